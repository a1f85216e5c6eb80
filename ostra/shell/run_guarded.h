#pragma once
// No exception crosses the event loop: a command that throws ends with an error
// box holding the exception's text; a file error also names its step and file.

#include <QString>
#include <functional>

#include "platform/prompter.h"

namespace ostra::shell {

// False when fn threw (the text was shown).
bool runGuarded(platform::Prompter& prompter, const std::function<void()>& fn);

// The file kind at an offset of a file; a file that cannot be opened shows
// "Error Opening File" and gives -1. Other errors propagate.
int guardedFileKind(platform::Prompter& prompter, const QString& path, std::int64_t offset);

}  // namespace ostra::shell
