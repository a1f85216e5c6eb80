#pragma once
// ZSoft PCX codec: reads 16-colour (1 bit x 4 planes) and 256-colour (8 bits x 1
// plane) pictures, writes 8-bit pictures as 256-colour files.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/message_sink.h"

namespace ostra {

class TPCXBitmap {
public:
    Bitmap& bitmap() { return bitmap_; }
    const Bitmap& bitmap() const { return bitmap_; }

    // The first 70 header bytes of the last file read.
    const std::array<std::uint8_t, 70>& header() const { return header_; }
    int bitsPerPixel() const { return header_[3]; }
    int planes() const { return header_[65]; }
    // 1 for 256 colours, 0 for 16.
    int decoderKind() const { return decoderKind_; }

    // Whether a picture was loaded; otherwise the bitmap is unchanged.
    bool LoadFromStream(std::span<const std::uint8_t> file, MessageSink& sink);
    // Raises OstraIoError when the file cannot be read.
    bool LoadFromFile(const std::filesystem::path& path, MessageSink& sink);
    // Only 8-bit pictures; otherwise the message, false and no file. A failed write
    // raises OstraIoError and leaves any old file whole.
    bool SaveToFile(const std::filesystem::path& path, MessageSink& sink) const;

private:
    Bitmap bitmap_;
    int decoderKind_ = 0;
    std::array<std::uint8_t, 70> header_{};
};

}  // namespace ostra
