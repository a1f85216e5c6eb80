#pragma once
// The question before a tool writes into a read-only target.

#include <QString>

#include "platform/file_attributes.h"
#include "platform/prompter.h"

namespace ostra::shell {

// True when the file may be written: it is not read-only (nothing asked), or the
// user agreed and the attribute was cleared ("Attribute changed."). No, or a failed
// change (failText as an error box), gives false. With unreadableIsReadOnly, a file
// whose attributes cannot be read is asked about like a read-only one.
bool askRemoveReadOnly(platform::Prompter& prompter, platform::FileAttributes& attributes, const QString& path,
                       const QString& failText, bool unreadableIsReadOnly = false);

}  // namespace ostra::shell
