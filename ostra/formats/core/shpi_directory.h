#pragma once
// Directory routines over an SHPI image held in memory. Every index, offset and
// chain step is checked against the image.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ostra/formats/core/archive_item.h"
#include "ostra/formats/core/message_sink.h"

namespace ostra {

// The entry count at byte 8; 0 for an image too short to hold it.
std::uint32_t Ostra_FshEntryCount(std::span<const std::uint8_t> image);

// The entry count of the SHPI image in the file at path, plain or packed as a
// whole (LZSS or HUFF, unpacked through the bounded unpackers, complete streams
// only). Nothing for a file that cannot be read or is no SHPI image; callers
// check for a missing file first.
std::optional<std::uint32_t> shpiEntryCountAt(const std::filesystem::path& path);

// The 4-byte name of entry index (from 0), zero bytes kept; "" when the directory
// record lies outside the image.
std::string Ostra_FshEntryName(std::span<const std::uint8_t> image, std::uint16_t index);

// {name, index} for each directory record that lies inside the image.
std::vector<ArchiveItem> Ostra_FshToTree(std::span<const std::uint8_t> image);

// The entry's first block offset and the bytes of its block chain with an attached
// palette and mipmap levels, clamped to the image. False with size 0 for an index
// or offset outside the image, and for a packed entry (after a message).
bool Ostra_FshSubInfo(std::span<const std::uint8_t> image, std::uint16_t index, std::int64_t& offset,
                      std::int64_t& size, MessageSink& sink);

}  // namespace ostra
