#pragma once
// Archive entry names are outside input. Where the shell turns one into a file
// name, it keeps only a clean bare name, so nothing lands outside the folder the
// user chose.

#include <QString>

namespace ostra::shell {

// The text after the last "/" or "\" (a drive "X:" dropped), without control
// characters and <>:"|?*, trailing blanks and dots trimmed, at most 255
// characters. "", "." and ".." give "" (the caller has its fallback).
QString safeEntryFileName(const QString& text);

}  // namespace ostra::shell
