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

// Where an entry whose first block is at start ends at the latest: the smallest
// directory offset above start, or the image's end. An entry's bytes are its own,
// whatever its chain says.
std::size_t fshEntryLimit(std::span<const std::uint8_t> image, std::uint64_t start);

// For the bytes of one entry copied out of its image: the chain's last block that
// points outside them (backward, or at or past their end) gets next offset 0, so
// that the chain never leads into what surrounds the copy.
void keepChainInside(std::span<std::uint8_t> entry);

// The entry's first block offset and the bytes of its block chain: attached palette,
// mipmap levels and attachment blocks, never past fshEntryLimit. False with size 0
// for an index or offset outside the image, and for a packed entry (after a message).
bool Ostra_FshSubInfo(std::span<const std::uint8_t> image, std::uint16_t index, std::int64_t& offset,
                      std::int64_t& size, MessageSink& sink);

}  // namespace ostra
