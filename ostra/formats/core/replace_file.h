#pragma once
// Writes a file's new content next to it and renames it over the old one once it is
// on disk, so a failed write leaves the old file whole and no partial file behind.
// A link keeps pointing at the file it names; a read-only file is refused (callers
// that may overwrite one ask first and clear the flag themselves).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "platform/files/replacement_file.h"

namespace ostra {

// Raises OstraIoError (Write) when the content cannot be written or moved in place,
// and for a read-only target.
void replaceFileContent(const std::filesystem::path& target, std::span<const std::uint8_t> content);

// Takes the next piece of the content; raises OstraIoError (Write) when it cannot be written.
using ContentSink = std::function<void(std::span<const std::uint8_t>)>;

// The content in pieces, for files too large to hold whole: produce hands every piece
// to the sink in order. Anything produce throws leaves the target whole and no
// temporary file, and is passed on.
void replaceFileContent(const std::filesystem::path& target, const std::function<void(const ContentSink&)>& produce);

// For tests: while it lives, every replacement fails at the rename, after the
// content was written.
class ScopedFailingRename {
public:
    ScopedFailingRename();

private:
    platform::ScopedReplacementTestSettings settings_;
};

}  // namespace ostra
