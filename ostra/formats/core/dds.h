#pragma once
// DirectDraw Surface files compressed as DXT1 or DXT3: the top level only, DXT1
// into a 24-bit picture, DXT3 into a 32-bit one with alpha. Nothing is written.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/block.h"
#include "ostra/formats/core/message_sink.h"

namespace ostra {

class TDDSData {
public:
    static constexpr std::size_t kHeaderSize = 128;

    // Refusals are shown through the sink as error boxes.
    explicit TDDSData(MessageSink& sink);

    Bitmap& picture() { return picture_; }
    const Bitmap& picture() const { return picture_; }
    void Assign(const Bitmap& bitmap) { picture_ = bitmap; }

    // Reads the whole file (OstraIoError passes) and decodes it when its header is accepted.
    void LoadFromDdsFile(const std::filesystem::path& path);
    // "DD": header, then the top level; "BM": a BMP file; anything else is ignored.
    void LoadFromStream(std::span<const std::uint8_t> bytes);
    // DDS files are never written: always empty.
    Block SaveToStream() const { return {}; }

    // 24 or 32, from the picture.
    std::uint8_t BitsPerPixel() const { return picture_.format() == PixelFormat::pf32 ? 32 : 24; }

    std::uint32_t headerHeight() const { return headerField(12); }
    std::uint32_t headerWidth() const { return headerField(16); }
    std::uint32_t headerMipmapCount() const { return headerField(28); }
    std::string fourCC() const { return std::string(reinterpret_cast<const char*>(Header.data()) + 84, 4); }

    std::uint8_t DXType = 0;  // 1 DXT1, 3 DXT3, 5 DXT5; kept after a refused header
    std::uint8_t Mipmaps = 0;
    std::array<std::uint8_t, kHeaderSize> Header{};
    std::string FileName;
    Block Memory;  // the file last loaded

private:
    std::uint32_t headerField(std::size_t at) const
    {
        return Header[at] | Header[at + 1] << 8 | Header[at + 2] << 16 | std::uint32_t(Header[at + 3]) << 24;
    }
    // Every check before any change; false after showing the refusal.
    bool readHeader(std::span<const std::uint8_t> bytes);
    void decode(std::span<const std::uint8_t> bytes);

    MessageSink& sink_;
    Bitmap picture_;
};

}  // namespace ostra
