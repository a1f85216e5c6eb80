#include "tessel/imaging/png_parser.h"

#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gdiplus_bridge.h"
#include "tessel/imaging/inflate.h"
#include "tessel/imaging/png_chunks.h"
#include "tessel/imaging/png_pixels.h"
#include "tessel/imaging/zlib_api.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tessel::imaging {

namespace {

bool hasSignature(std::span<const std::uint8_t> range)
{
    return range.size() >= png::kSignature.size() && std::equal(png::kSignature.begin(), png::kSignature.end(), range.begin());
}

// Fills `out` from the image data; bytes the stream does not reach become 0.
bool inflateImageData(const png::Document& doc, std::span<std::uint8_t> out, ZlibApi* zlib)
{
    std::size_t written = 0;
    bool inflated = false;
    if (zlib != nullptr) {
        try {
            unsigned long length = 0;
            inflated = zlib->uncompress(out, length, doc.imageData) == ZlibApi::kOk;
            written = length;
        } catch (const CallError&) {
            // A failing call is no error: the own inflate takes over.
        }
    }
    if (!inflated) {
        const InflateResult own = inflateZlibStream(doc.imageData, out);
        inflated = own.status == InflateStatus::Ok;
        written = own.written;
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(std::min(written, out.size())), out.end(), 0);
    return inflated;
}

}  // namespace

bool cPNGparser::LoadStream(std::span<const std::uint8_t> Stream, c32bppDIB& dibClass, std::size_t streamOffset,
                            std::size_t streamLength, std::int32_t GlobalToken)
{
    if (streamOffset > Stream.size() || streamLength > Stream.size() - streamOffset) return false;
    const auto range = Stream.subspan(streamOffset, streamLength);
    if (!hasSignature(range)) return false;

    cGDIPlus bridge;
    if (bridge.LoadPictureGDIplus(nullptr, range, dibClass, GlobalToken)) return true;

    auto zlib = ZlibApi::find("uncompress");
    decode(range, dibClass, zlib ? &*zlib : nullptr);
    return true;
}

bool cPNGparser::decode(std::span<const std::uint8_t> png, c32bppDIB& surface, ZlibApi* zlib)
{
    if (decodeInto(png, surface, zlib)) return true;
    surface.DestroyDIB();
    return false;
}

bool cPNGparser::decodeInto(std::span<const std::uint8_t> png, c32bppDIB& surface, ZlibApi* zlib)
{
    if (!hasSignature(png)) return false;
    auto doc = png::readChunks(png, zlib);
    if (!doc || !doc->hasHeader || doc->imageData.empty()) return false;
    const png::Header& h = doc->header;

    // Image data that cannot fill the picture even at deflate's best ratio is refused
    // before the buffer is allocated.
    const std::int64_t expected = png::expectedDataSize(h);
    if (common::png::beyondDeflateRatio(expected, static_cast<std::int64_t>(doc->imageData.size()))) return false;

    // The surface first, counted with the inflated data it is filled from.
    if (!surface.InitializeDIB(h.width, h.height, expected)) return false;
    // Not cleared on allocation: the inflate fills it and zeroes what it does not reach.
    const auto size = static_cast<std::size_t>(expected);
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[size]);
    const bool inflated = inflateImageData(*doc, std::span(data.get(), size), zlib);
    std::vector<std::uint8_t>().swap(doc->imageData);
    if (!inflated) return false;

    if (!png::decodePixels(*doc, std::span(data.get(), size), surface.pixelView())) return false;
    surface.setAlpha(png::alphaKind(*doc));
    surface.setImageType(c32bppDIB::imgPNG);
    return true;
}

ReadResult readPngSlot(const ReaderInput& input, c32bppDIB& surface)
{
    cPNGparser reader;
    if (!reader.LoadStream(input.bytes, surface, input.start, input.length, input.gdiToken)) return ReadResult::NotMine;
    return surface.hasPicture() ? ReadResult::Loaded : ReadResult::Broken;
}

}  // namespace tessel::imaging
