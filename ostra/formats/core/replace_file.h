#pragma once
// Writes a file's new content next to it and renames it over the old one once it is
// on disk, so a failed write leaves the old file whole and no partial file behind.
// A link keeps pointing at the file it names; a read-only file is refused (callers
// that may overwrite one ask first and clear the flag themselves).

#include <cstdint>
#include <filesystem>
#include <span>

namespace ostra {

// Raises OstraIoError (Write) when the content cannot be written or moved in place,
// and for a read-only target.
void replaceFileContent(const std::filesystem::path& target, std::span<const std::uint8_t> content);

}  // namespace ostra
