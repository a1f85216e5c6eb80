#pragma once
// The fixed records of an SHPI image, all little-endian. parse() and write() go
// field by field, so layout and byte order never depend on the compiler.

#include <array>
#include <cstdint>
#include <span>

namespace ostra {

struct TShpiFileHeader {
    static constexpr std::size_t kSize = 16;
    std::array<char, 4> magic{};
    std::uint32_t totalLength = 0;
    std::uint32_t entryCount = 0;
    std::array<char, 4> directoryId{};

    // Both raise OstraFormatError when the span is shorter than kSize.
    static TShpiFileHeader parse(std::span<const std::uint8_t> bytes);
    void write(std::span<std::uint8_t> bytes) const;
    bool operator==(const TShpiFileHeader&) const = default;
};

struct TShpiDirEntry {
    static constexpr std::size_t kSize = 8;
    std::array<char, 4> name{};
    std::uint32_t offset = 0;  // of the entry's first block, from the image start

    static TShpiDirEntry parse(std::span<const std::uint8_t> bytes);
    void write(std::span<std::uint8_t> bytes) const;
    bool operator==(const TShpiDirEntry&) const = default;
};

struct TShpiBlockHeader {
    static constexpr std::size_t kSize = 16;
    std::uint8_t blockType = 0;   // bit 7: packed; low 7 bits below 0x40: a palette block
    std::uint32_t nextOffset = 0; // 24 bits from this block's start; 0 ends the chain
    std::uint16_t width = 0;      // of a palette block: its entry count
    std::uint16_t height = 0;
    std::uint16_t centreX = 0;    // of a palette block: the entries written
    std::uint16_t centreY = 0;    // of a palette block: the byte where writing starts
    std::uint16_t xPos = 0;
    std::uint16_t yPos = 0;       // top 4 bits: mipmap levels after the main image

    int mipCount() const { return yPos >> 12; }
    bool packed() const { return (blockType & 0x80) != 0; }
    // A palette stored before its entry is reached by a negative offset (0x1000000 - distance).
    std::int32_t signedNext() const
    {
        return (nextOffset & 0x800000) ? static_cast<std::int32_t>(nextOffset) - 0x1000000
                                       : static_cast<std::int32_t>(nextOffset);
    }

    static TShpiBlockHeader parse(std::span<const std::uint8_t> bytes);
    void write(std::span<std::uint8_t> bytes) const;
    bool operator==(const TShpiBlockHeader&) const = default;
};

}  // namespace ostra
