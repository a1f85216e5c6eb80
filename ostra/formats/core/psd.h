#pragma once
// Adobe Photoshop reader: the merged image of bitmap, grey, duotone, indexed, RGB,
// multichannel, CMYK and Lab files, raw or PackBits, at 1, 8 or 16 bits per sample.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/message_sink.h"

namespace ostra {

enum class TColorScheme : std::uint8_t {
    csUnknown = 0,
    csIndexed = 1,
    csG = 2,
    csRGB = 4,
    csRGBA = 5,
    csBGR = 6,
    csBGRA = 7,
    csCMYK = 9,
    csCIELab = 10,
};

enum TCompressionKind : std::uint8_t { ctNone = 1, ctPackedBits = 3 };

struct TImageProperties {
    std::uint32_t Version = 0;
    bool BigEndian = false;
    bool MinimumIsWhite = false;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    TColorScheme ColorScheme = TColorScheme::csUnknown;
    std::uint8_t BitsPerSample = 0;
    std::uint8_t SamplesPerPixel = 0;
    std::uint8_t BitsPerPixel = 0;  // the file's samples x depth (48 for 16-bit RGB)
    std::uint8_t Compression = 0;
    std::uint32_t ChannelCount = 0;  // as stored, before the cut to 4 samples
};

class TGraphicExGraphic {
public:
    virtual ~TGraphicExGraphic() = default;

    TImageProperties ImageProperties;
    // Percent done while loading: 0, then after each row, then 100.
    std::function<void(int percent)> OnProgress;

    Bitmap& bitmap() { return bitmap_; }
    const Bitmap& bitmap() const { return bitmap_; }

    virtual bool LoadIfValid(std::span<const std::uint8_t>, MessageSink&) { return false; }
    virtual bool ReadProperties(std::span<const std::uint8_t>)
    {
        ImageProperties = {};
        return false;
    }
    // LoadIfValid's answer; raises OstraIoError when the file cannot be read.
    bool LoadFromFileTested(const std::filesystem::path& path, MessageSink& sink);
    void Assign(const TGraphicExGraphic& source);

protected:
    Bitmap bitmap_;
};

class TPSDGraphic : public TGraphicExGraphic {
public:
    // Loads when the file is longer than 26 bytes, starts "8BPS" in any case and is
    // version 1; tells whether it did.
    bool LoadIfValid(std::span<const std::uint8_t> file, MessageSink& sink) override;
    // Needs exactly "8BPS"; data too short for the sections raises OstraFormatError.
    bool ReadProperties(std::span<const std::uint8_t> file) override;
    // Empties the bitmap first. A file it does not take shows "InvalidImage, PSD or
    // PDD"; data too short raises OstraFormatError and leaves the bitmap empty.
    void LoadFromStream(std::span<const std::uint8_t> file, MessageSink& sink);
};

}  // namespace ostra
