/*
 * Reads a byte range from a file in one call, and reverses the byte order of a 32-bit value.
 */
#include "ostra/formats/core/raw_reads.h"

#include <array>

#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/in_file.h"

namespace ostra {

Block Ostra_ReadBlock(const std::filesystem::path& path, std::int64_t offset, std::int64_t size)
{
    const InFile file(path);
    if (size == 0) {
        std::array<std::uint8_t, 4> field{};
        file.readExact(offset + 4, field);
        size = ByteReader(field).u32le();
    }
    // The stored length counts from offset itself, so the read starts there again and not behind
    // the length field.
    return file.readExact(offset, size);
}

std::uint32_t Ostra_SwapLong(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

}  // namespace ostra
