#pragma once
// The file layer's messages shown through the program's prompter.

#include "ostra/formats/core/message_sink.h"
#include "platform/prompter.h"

namespace ostra {

class PrompterSink : public MessageSink {
public:
    explicit PrompterSink(platform::Prompter& prompter) : prompter_(prompter) {}
    // A message box with an OK button, captioned with the program's name.
    void show(const std::string& text, MessageKind kind) override;

private:
    platform::Prompter& prompter_;
};

}  // namespace ostra
