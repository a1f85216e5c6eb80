/*
 * Forwards messages to the prompter, turning each message kind into the matching icon.
 */
#include "ostra/formats/qt/prompter_sink.h"

namespace ostra {
namespace {

platform::MessageIcon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Plain: return platform::MessageIcon::None;
    case MessageKind::Information: return platform::MessageIcon::Information;
    case MessageKind::Warning: return platform::MessageIcon::Warning;
    case MessageKind::Error: return platform::MessageIcon::Error;
    }
    // Reached just by a value outside the enumeration; it then shows no icon.
    return platform::MessageIcon::None;
}

}  // namespace

void PrompterSink::show(const std::string& text, MessageKind kind)
{
    // The text is read as UTF-8; the empty second argument leaves the caption to the prompter.
    prompter_.message(QString::fromStdString(text), {}, iconOf(kind), platform::MessageButtons::Ok);
}

}  // namespace ostra
