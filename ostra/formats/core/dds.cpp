/*
 * Turns DDS data into a Bitmap and shows a refusal through the sink. DDS bytes go into Memory
 * first; readHeader then fills Header, Mipmaps and DXType, and decode runs only after it succeeds,
 * because it takes the sides and the block kind from those members. A BMP stream goes straight to
 * loadBmp and leaves the header members as they were.
 */
#include "ostra/formats/core/dds.h"

#include <algorithm>
#include <cstring>

#include "common/image_limits.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/dxt.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/in_file.h"

namespace ostra {
namespace {

constexpr const char* kNotDdsText = "TDDSData_Error:  This is not a valid DDS file.";
constexpr const char* kCompressionText = "TDDSData_Error: Compression Type Not Supported.";
constexpr const char* kDxt5Text = "TDDSData_LoadError:  DXT5 not yet supported";

void putField(std::array<std::uint8_t, TDDSData::kHeaderSize>& header, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

// Starts out describing a 100 x 100 DXT1 surface, so the header getters and the picture agree
// before any load; 124 and 32 are the DDS sizes of the header and of its pixel format part.
TDDSData::TDDSData(MessageSink& sink) : sink_(sink), picture_(100, 100, PixelFormat::pf24)
{
    std::memcpy(Header.data(), "DDS ", 4);
    putField(Header, 4, 124);
    putField(Header, 12, 100);
    putField(Header, 16, 100);
    putField(Header, 76, 32);
    std::memcpy(Header.data() + 84, "DXT1", 4);
}

void TDDSData::LoadFromDdsFile(const std::filesystem::path& path)
{
    FileName = path.string();
    const InFile file(path);
    Memory = file.readExact(0, file.size());
    if (readHeader(Memory)) decode(Memory);
}

void TDDSData::LoadFromStream(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() >= 2 && bytes[0] == 'D' && bytes[1] == 'D') {
        Memory.assign(bytes.begin(), bytes.end());
        if (readHeader(Memory)) decode(Memory);
    } else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        picture_ = loadBmp(bytes);
    }
}

bool TDDSData::readHeader(std::span<const std::uint8_t> bytes)
{
    const auto field = [&](std::size_t at) {
        // The top byte is shifted as unsigned, so a side of 0xFFFFFFFF reaches the size check as
        // 4294967295 and not as -1.
        return std::int64_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24);
    };
    bool sidesFit = false;
    if (bytes.size() >= kHeaderSize && std::memcmp(bytes.data(), "DDS ", 4) == 0) {
        try {
            // 32 bits a pixel covers both pf24 and pf32 output; a limit error ends in the same
            // refusal as a bad signature.
            checkedImageSize(field(16), field(12), 32);
            sidesFit = true;
        } catch (const OstraLimitError&) {
        }
    }
    if (!sidesFit) {
        sink_.show(kNotDdsText, MessageKind::Error);
        return false;
    }
    const std::string_view code(reinterpret_cast<const char*>(bytes.data()) + 84, 4);
    const std::uint8_t type = code == "DXT1" ? 1 : code == "DXT3" ? 3 : code == "DXT5" ? 5 : 0;
    if (type == 0) {
        sink_.show(kCompressionText, MessageKind::Error);
        return false;
    }
    std::copy_n(bytes.begin(), kHeaderSize, Header.begin());
    // headerMipmapCount reads Header, so the copy above has to come first.
    Mipmaps = static_cast<std::uint8_t>(headerMipmapCount());
    DXType = type;
    return true;
}

void TDDSData::decode(std::span<const std::uint8_t> bytes)
{
    const int width = static_cast<int>(headerWidth());
    const int height = static_cast<int>(headerHeight());
    const S3tcPackKind kind = DXType == 1 ? S3tcPackKind::Dxt1 : S3tcPackKind::Dxt3;
    // DXT5 keeps the format the picture already has, since no blocks are decoded for it.
    const PixelFormat format = DXType == 5 ? picture_.format() : kind == S3tcPackKind::Dxt3 ? PixelFormat::pf32 : PixelFormat::pf24;
    // DXT5 blocks take as many bytes as DXT3 ones.
    const std::size_t needed = dxtLevelSize(width, height, kind);
    const std::size_t present = bytes.size() - std::min(bytes.size(), kHeaderSize);
    // Decided before create, so a refusal here leaves the previous picture in place. A 5 x 5 DXT1
    // level, for instance, needs 2 x 2 blocks of 8 bytes, 32 in all.
    if (!common::keepsCutShortPicture(static_cast<std::int64_t>(present), static_cast<std::int64_t>(needed),
                                      static_cast<std::int64_t>(checkedImageSize(width, height, storageBits(format))))) {
        sink_.show(kNotDdsText, MessageKind::Error);
        return;
    }
    picture_.create(width, height, format);
    if (DXType == 5) {
        sink_.show(kDxt5Text, MessageKind::Error);
        return;
    }
    decodeDxtLevel(bytes.subspan(kHeaderSize), width, height, kind, picture_, 0, 0);
}

}  // namespace ostra
