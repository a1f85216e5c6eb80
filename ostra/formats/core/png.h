#pragma once
// PNG codec: TPNG encodes an 8- or 24-bit picture with one chosen row filter;
// TPngImage reads PNG files of 8 bits per sample into a Bitmap.

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/block.h"
#include "ostra/formats/core/message_sink.h"

namespace ostra {

enum TFilterType : std::uint8_t { ftNone = 0, ftSub = 1, ftUp = 2, ftAverage = 3, ftPaeth = 4 };

// What the writer takes from its surroundings: the screen's logical resolution for
// pHYs and the local clock for tIME.
struct PngWriteEnv {
    double dpi = 96.0;
    std::function<std::tm()> localTime = [] {
        const std::time_t now = std::time(nullptr);
        std::tm broken{};
#if defined(_WIN32)
        localtime_s(&broken, &now);
#else
        localtime_r(&now, &broken);
#endif
        return broken;
    };
};

class TPNG {
public:
    explicit TPNG(MessageSink& sink) : sink_(sink) {}

    std::uint8_t Compression = 0;
    bool Interlace = false;
    std::uint8_t Filter = ftNone;
    int CompressionLevel = 0;  // callers always set it
    bool WriteGamma = false;
    bool WriteChromaticity = false;
    bool WriteAspect = false;
    bool WriteTime = false;
    PngWriteEnv Env;

    // Encodes the whole file into data(). A picture that is neither 8- nor 24-bit is
    // encoded from a 24-bit copy. A failed deflate shows zlib's message and answers
    // false; data() is then empty.
    bool EncodeGraphic(const Bitmap& picture);
    const Block& data() const { return data_; }

private:
    MessageSink& sink_;
    Block data_;
};

// The chunk walk's working record.
struct PngState {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colorType = 0;
    std::uint8_t compression = 0;
    std::uint8_t filter = 0;
    std::uint8_t interlace = 0;
    bool signature = false;
    bool headerRead = false;
    int bytesPerPixel = 0;
    // Every IDAT's data in order, inside the file; empty when it cannot give a picture.
    std::vector<std::span<const std::uint8_t>> imageData;
    std::uint32_t background = 0;  // red in the low byte
    bool transparencyRead = false;
    std::array<std::uint8_t, 256> alphaTable{};
    int paletteCount = 0;
    std::array<std::uint8_t, 768> palette{};  // R, G, B
};

// Walks the chunks of a PNG file into the state. The image data is kept (for
// PngRowStream to inflate) only when the header allows a picture and the data could
// fill its rows at deflate's best ratio. Raises OstraLimitError for a picture past the
// cap. Tells whether a tRNS chunk was read.
bool PngReadImage(std::span<const std::uint8_t> file, PngState& state);

class TPngImage {
public:
    std::uint32_t Background = 0xFFFFFF;
    std::uint8_t Compression = 0;
    std::uint8_t Filter = 0;
    std::uint8_t Interlace = 0;
    bool HasAlpha = false;
    bool ShowAlpha = false;     // blend transparent colours over Background
    bool Convert32Bmp = false;  // colour types 4 and 6 give 32-bit pixels with alpha
    int CompressionLevel = 6;
    std::array<std::uint8_t, 256> AlphaTable{};

    Bitmap& bitmap() { return bitmap_; }
    const Bitmap& bitmap() const { return bitmap_; }

    // Whether a picture was loaded; without one the bitmap keeps its content.
    bool LoadFromPngStream(std::span<const std::uint8_t> file, MessageSink& sink);
    // Raises OstraIoError when the file cannot be read.
    bool LoadFromPngFile(const std::filesystem::path& path, MessageSink& sink);

private:
    Bitmap bitmap_;
};

}  // namespace ostra
