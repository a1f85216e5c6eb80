#pragma once
// Writes a file's new content next to it and renames it over the old one, so a
// failed write leaves the old file whole and no partial file behind.

#include <cstdint>
#include <filesystem>
#include <span>

namespace ostra {

// Raises OstraIoError (Write) when the content cannot be written or moved in place.
void replaceFileContent(const std::filesystem::path& target, std::span<const std::uint8_t> content);

}  // namespace ostra
