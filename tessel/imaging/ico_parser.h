#pragma once
// ICO and CUR reader of the image surface: the directory, the choice of the entry that
// best fits a wanted size and depth, bitmap entries with their AND mask and PNG entries.
// Also turns an icon handed over by handle into the surface.

#include <cstdint>
#include <span>
#include <vector>

#include "tessel/imaging/reader_slots.h"
#include "tessel/imaging/std_picture.h"

namespace tessel::imaging {

class c32bppDIB;

class cICOparser {
public:
    // The n bytes from s (n = 0: to the end). Without a host only the directory is read:
    // True when it is valid. With one: True when the host holds the chosen entry.
    bool LoadStream(std::span<const std::uint8_t> inStream, int desiredWidth, int desiredHeight, c32bppDIB* cHost,
                    std::size_t streamOffset, std::size_t streamLength, int icoBitDepth, std::int32_t GlobalToken);
    bool ConvertstdPicTo32bpp(const PlatformIcon& icon, c32bppDIB& cHost);

    // Entries are numbered from 1.
    int IconCount() const { return static_cast<int>(entries_.size()); }
    int Width(int index) const;
    int Height(int index) const;
    int bitDepth(int index) const;
    bool IsIconPNG(int index) const;
    int ColorCount(int index) const;
    std::int64_t ColorByteOffset(int index) const;
    bool isCursor() const { return directoryType_ == 2; }

private:
    struct Entry {
        std::uint8_t width = 0;
        std::uint8_t height = 0;
        int planes = 1;
        int bitCount = 0;
        std::uint32_t bytesInRes = 0;
        std::uint32_t offset = 0;
        // Bitmap entries: positions counted from the start of the data.
        std::int64_t headerSize = 0;
        std::int64_t colorByteOffset = 0;
        std::int64_t maskOffset = 0;
        int colorCount = 0;
    };
    const Entry* entry(int index) const;
    bool readDirectory(std::span<const std::uint8_t> data);
    bool checkPngEntry(std::span<const std::uint8_t> data, Entry& e) const;
    bool checkBitmapEntry(std::span<const std::uint8_t> data, Entry& e) const;
    int chooseEntry(int wantedWidth, int wantedHeight, int wantedDepth) const;
    bool decodeBitmapEntry(std::span<const std::uint8_t> data, const Entry& e, c32bppDIB& host) const;

    std::vector<Entry> entries_;
    int directoryType_ = 0;
};

// The load sequence's ICO slot: Loaded, or NotMine so the BMP reader still gets the data.
ReadResult readIcoSlot(const ReaderInput& input, c32bppDIB& surface);

}  // namespace tessel::imaging
