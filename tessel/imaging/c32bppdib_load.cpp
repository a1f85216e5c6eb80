// The surface's load sequence: the bytes of a file or a caller's array are offered
// to the readers in a fixed order until one of them fills the surface.
#include <fstream>
#include <new>
#include <stdexcept>

#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gdiplus_bridge.h"

namespace tessel::imaging {

namespace {
constexpr std::uint64_t kSmallestFile = 57;
constexpr std::uint64_t kLargestFile = 0x7FFFFFFF;
constexpr std::int64_t kSmallestStreamRange = 20;

ReadResult runSlot(const ReaderSlot& slot, const ReaderInput& input, c32bppDIB& surface)
{
    if (!slot) return ReadResult::NotMine;
    const ReadResult result = slot(input, surface);
    // False always means empty, whatever the reader left behind.
    if (result != ReadResult::Loaded) surface.DestroyDIB();
    return result;
}
}  // namespace

bool c32bppDIB::LoadPicture_File(const std::filesystem::path& fileName, int iconCx, int iconCy, bool SaveFormat,
                                 int iconBitDepth)
{
    std::vector<std::uint8_t> working;
    try {
        std::error_code error;
        if (!std::filesystem::is_regular_file(fileName, error)) return false;
        const std::uint64_t size = std::filesystem::file_size(fileName, error);
        if (error || size < kSmallestFile || size > kLargestFile) return false;
        std::ifstream file(fileName, std::ios::binary);
        if (!file) return false;
        working.resize(static_cast<std::size_t>(size));
        file.read(reinterpret_cast<char*>(working.data()), static_cast<std::streamsize>(size));
        if (file.gcount() != static_cast<std::streamsize>(size)) return false;
    } catch (const std::exception&) {
        return false;  // nothing has been touched yet
    }
    return LoadGuarded(working, &fileName, 0, working.size(), SaveFormat, iconCx, iconCy, iconBitDepth);
}

bool c32bppDIB::LoadPicture_Stream(std::span<const std::uint8_t> inStream, int iconCx, int iconCy,
                                   std::int64_t streamStart, std::int64_t streamLength, bool SaveFormat,
                                   int iconBitDepth)
{
    if (inStream.empty()) return false;
    const auto size = static_cast<std::int64_t>(inStream.size());
    const std::int64_t start = streamStart < 0 ? 0 : streamStart;
    const std::int64_t length = streamLength == 0 ? size - start : streamLength;
    if (start >= size || length < kSmallestStreamRange || length > size - start) return false;
    std::vector<std::uint8_t> working;
    try {
        working.assign(inStream.begin(), inStream.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return LoadGuarded(working, nullptr, static_cast<std::size_t>(start), static_cast<std::size_t>(length),
                       SaveFormat, iconCx, iconCy, iconBitDepth);
}

bool c32bppDIB::LoadGuarded(std::vector<std::uint8_t>& working, const std::filesystem::path* fileName,
                            std::size_t start, std::size_t length, bool SaveFormat, int iconCx, int iconCy,
                            int iconBitDepth)
{
    try {
        return DispatchLoad(working, fileName, start, length, SaveFormat, iconCx, iconCy, iconBitDepth);
    } catch (const std::exception&) {
        DestroyDIB();
        return false;
    }
}

bool c32bppDIB::DispatchLoad(std::vector<std::uint8_t>& working, const std::filesystem::path* fileName,
                             std::size_t start, std::size_t length, bool SaveFormat, int iconCx, int iconCy,
                             int iconBitDepth)
{
    DestroyDIB();
    ReaderInput input;
    input.bytes = working;
    input.start = start;
    input.length = length;
    input.iconCx = iconCx < 0 ? 0 : iconCx;
    input.iconCy = iconCy < 0 ? 0 : iconCy;
    input.iconBitDepth = (iconBitDepth < 0 || iconBitDepth > 32) ? 32 : iconBitDepth;
    input.gdiToken = gdiToken_;

    // The PNG reader claims any PNG signature, so the picture decides, not its answer.
    runSlot(readers_.png, input, *this);
    if (!hasPicture() && runSlot(readers_.gif, input, *this) == ReadResult::NotMine &&
        runSlot(readers_.ico, input, *this) == ReadResult::NotMine)
        runSlot(readers_.bmp, input, *this);

    if (!hasPicture() && isGDIplusEnabled()) {
        std::unique_ptr<cGDIPlus> temporary;
        cGDIPlus& bridge = bridgeForUse(temporary);
        if (bridge.LoadPictureGDIplus(fileName, working, *this, gdiToken_)) {
            if (SaveFormat) {
                std::vector<std::uint8_t> reencoded;
                // The encoder reads rows top-down: the pixels are turned in place for it and
                // back, so no upright copy is held beside them (an exception empties the
                // surface anyway). It gets a plain view of them, without the text and colour
                // space a decoded picture carries. A failing re-encode keeps the original bytes.
                pixels_.mirror(false, true);
                const bool encoded = bridge.SaveToPNG(reencoded, upsideDownView(), gdiToken_);
                pixels_.mirror(false, true);
                if (encoded) {
                    working = std::move(reencoded);
                    input.bytes = working;
                }
            }
            imageType_ = imgPNG;
        }
    }
    if (!hasPicture()) runSlot(readers_.tga, input, *this);
    if (!hasPicture()) {
        DestroyDIB();
        return false;
    }
    if (SaveFormat) sourceBytes_ = std::move(working);
    return true;
}

}  // namespace tessel::imaging
