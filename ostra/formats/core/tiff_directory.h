#pragma once
// The TIFF reader's view of a file: its header and chain of image directories, with
// every value read by its field type in the file's byte order.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ostra::tiff {

enum Tag : std::uint16_t {
    NewSubfileType = 254,
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    Photometric = 262,
    StripOffsets = 273,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    StripByteCounts = 279,
    XResolution = 282,
    YResolution = 283,
    PlanarConfiguration = 284,
    ResolutionUnit = 296,
    Software = 305,
    ColorMap = 320,
};

enum FieldType : std::uint16_t { Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5 };

struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::size_t valueAt = 0;  // file position of the value field
};

struct Strip {
    std::uint32_t offset = 0;
    std::uint32_t byteCount = 0;
};

class TFileTiff;

// One image directory.
class TGraphicTiff {
public:
    TGraphicTiff(const TFileTiff& owner, std::vector<Entry> entries) : owner_(owner), entries_(std::move(entries)) {}

    // The last entry with the tag.
    const Entry* FindEntry(std::uint16_t tag) const;
    // The entry's values (BYTE, SHORT or LONG), as many as lie inside the file.
    std::vector<std::uint32_t> values(const Entry& entry) const;
    std::optional<std::uint32_t> firstValue(std::uint16_t tag) const;
    // The strip table, or nothing when the offsets and byte counts are missing or
    // their counts differ.
    std::optional<std::vector<Strip>> strips() const;

private:
    const TFileTiff& owner_;
    std::vector<Entry> entries_;
};

class TFileTiff {
public:
    // Reads the header and the directory chain; the chain ends at offset 0, at an
    // offset outside the file, and after 256 directories. A chain with a directory
    // that overlaps one before it (or repeats it) makes the file not valid.
    explicit TFileTiff(std::span<const std::uint8_t> file);
    TFileTiff(const TFileTiff&) = delete;
    TFileTiff& operator=(const TFileTiff&) = delete;

    bool valid() const { return valid_; }
    std::size_t ImageCount() const { return directories_.size(); }
    const TGraphicTiff* Images(std::size_t index) const
    {
        return index < directories_.size() ? &directories_[index] : nullptr;
    }

    std::span<const std::uint8_t> bytes() const { return file_; }
    std::uint32_t u16(std::size_t at) const;
    std::uint32_t u32(std::size_t at) const;

private:
    std::span<const std::uint8_t> file_;
    bool littleEndian_ = true;
    bool valid_ = false;
    std::vector<TGraphicTiff> directories_;
};

}  // namespace ostra::tiff
