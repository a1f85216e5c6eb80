#pragma once
// Writes a whole file under a temporary name in the target's folder and renames
// it over the target, so a failed write leaves the old file whole and no partial
// file behind.

#include <cstdint>
#include <filesystem>
#include <span>

namespace tessel::imaging {

bool replaceFileContents(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace tessel::imaging
