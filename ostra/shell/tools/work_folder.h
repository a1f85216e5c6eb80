#pragma once
// A private temporary folder for one operation's working files, removed with the object.

#include <QTemporaryDir>
#include <memory>

namespace ostra::shell {

// Raises OstraIoError (Open) when no folder can be made.
std::unique_ptr<QTemporaryDir> makeWorkFolder();

}  // namespace ostra::shell
