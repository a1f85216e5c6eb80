/*
 * Asks before a read-only file is written, clearing the attribute only after a yes.
 */
#include "ostra/shell/tools/read_only_question.h"

#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

bool askRemoveReadOnly(platform::Prompter& prompter, platform::FileAttributes& attributes, const QString& path,
                       const QString& failText, bool unreadableIsReadOnly)
{
    const std::optional<bool> readOnly = attributes.readOnly(path);
    // An attribute that could not be read takes the value of unreadableIsReadOnly, so with the
    // default false the caller may write without a question.
    if (!readOnly.value_or(unreadableIsReadOnly)) return true;
    if (!prompter.askYesNo(QString::fromLatin1(kReadOnlyQuestion), platform::MessageIcon::Warning)) return false;
    if (!attributes.clearReadOnly(path)) {
        prompter.error(failText);
        return false;
    }
    prompter.inform(QString::fromLatin1(kAttributeChanged));
    return true;
}

}  // namespace ostra::shell
