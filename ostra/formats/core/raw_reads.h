#pragma once
// Raw block reads and the byte swap used for big-endian archive fields.

#include <cstdint>
#include <filesystem>

#include "ostra/formats/core/block.h"

namespace ostra {

// size bytes at offset; size 0 means the little-endian length stored at offset + 4
// (an SHPI header's total length). A negative size or one past the end of the file
// raises OstraIoError without allocating.
Block Ostra_ReadBlock(const std::filesystem::path& path, std::int64_t offset, std::int64_t size);

std::uint32_t Ostra_SwapLong(std::uint32_t value);

}  // namespace ostra
