/*
 * Turns BMP bytes, decoded pictures and platform bitmaps into the 32-bit surface of a c32bppDIB,
 * and writes such a surface out as a BMP. LoadStream copies uncompressed 32-bit pixels itself and
 * hands other formats to the platform loader, whose picture goes through ConvertstdPicTo32bpp. Raw
 * 32-bit pixels keep their alpha bytes until modParsers::RepairAlpha has judged them; the other
 * paths set the alpha themselves. The surface's rows lie bottom-up in memory, so sources stored
 * from the top are turned round while copying.
 */
#include "tessel/imaging/bmp_parser.h"

#include <climits>
#include <cstring>

#include <QPainter>

#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/mod_parsers.h"

namespace tessel::imaging {

namespace {
// 14 bytes of file header and 40 of info header, the amount SaveAsBMP writes ahead of the pixels.
constexpr std::size_t kHeaderBytes = 54;
constexpr std::size_t kFieldsEnd = 34;  // the last header field read ends here

void makeRowOpaque(std::uint8_t* row, int width)
{
    for (int x = 0; x < width; ++x) row[4 * x + 3] = 255;
}

// Pictures without transparency: every alpha byte 255.
void makeOpaque(const PixelView& view)
{
    for (int r = 0; r < view.rows; ++r) makeRowOpaque(view.memRow(r), view.width());
}

// Also takes the BMPs that LoadStream does not copy itself, such as 24-bit or compressed ones. The
// picture is moved on because the conversion may take its image over.
bool fromPlatformLoader(std::span<const std::uint8_t> range, c32bppDIB& host)
{
    auto picture = ArrayToStdPicture(range);
    return picture && cBMPparser::ConvertstdPicTo32bpp(std::move(*picture), host);
}
}  // namespace

bool cBMPparser::LoadStream(std::span<const std::uint8_t> bytes, c32bppDIB& host, std::size_t start,
                            std::size_t length)
{
    // start is tested first so that the subtraction cannot wrap, and no sum is formed that could
    // overflow: with 100 bytes and start 60, a length up to 40 passes.
    if (start > bytes.size() || length > bytes.size() - start) return false;
    const auto range = bytes.subspan(start, length);
    if (range.size() < kFieldsEnd || range[0] != 'B' || range[1] != 'M') return fromPlatformLoader(range, host);

    common::ByteReader header(range);
    header.seek(10);
    const std::uint32_t offset = header.u32le();
    header.seek(18);
    const auto width = static_cast<std::int32_t>(header.u32le());
    const auto height = static_cast<std::int32_t>(header.u32le());
    // Steps over the plane count at 26; the bit count follows at 28 and the compression at 30 to
    // 33, hence kFieldsEnd.
    header.skip(2);
    const std::uint16_t bits = header.u16le();
    const std::uint32_t compression = header.u32le();
    // A zero height has to leave here, because the size test below divides by the number of rows.
    if (width < 1 || height == 0) return false;

    // INT_MIN has no absolute value: it never fits.
    bool fits = height != INT_MIN && offset <= range.size();
    const std::int64_t rows = height < 0 ? -std::int64_t(height) : height;
    if (fits) {
        const std::int64_t stride = modParsers::AlignedRowBytes(bits, width);
        // Dividing avoids a product of stride and rows that could overflow. For 10 x 10 pixels at
        // 32 bits the stride is 40, so 400 bytes after offset pass and 399 give 39 and fail.
        fits = stride <= std::int64_t(range.size() - offset) / rows;
    }
    if (!fits || bits != 32 || compression != 0) return fromPlatformLoader(range, host);

    if (!host.InitializeDIB(width, static_cast<int>(rows))) return false;
    const std::size_t rowBytes = std::size_t(host.scanWidth());
    const std::uint8_t* src = range.data() + offset;
    // A positive height means the file starts with the bottom row, as the surface does, so one
    // copy is enough. A negative height starts with the top row: of three rows, surface row 0
    // takes file row 2.
    if (height > 0) {
        std::memcpy(host.BitsPointer(), src, rowBytes * rows);
    } else {
        for (std::int64_t i = 0; i < rows; ++i)
            std::memcpy(host.BitsPointer() + rowBytes * i, src + rowBytes * (rows - 1 - i), rowBytes);
    }
    host.setImageType(modParsers::RepairAlpha(host));
    return true;
}

bool cBMPparser::ConvertstdPicTo32bpp(StdPicture&& picture, c32bppDIB& host)
{
    if (picture.type == StdPicture::none || picture.image.isNull()) return false;
    const bool isMetafile = picture.type == StdPicture::metafile || picture.type == StdPicture::enhancedMetafile;
    // An image already at its target size needs no scaling, so the surface can take it over
    // instead of having it painted.
    if (!isMetafile && picture.px == picture.image.size()) {
        // Drawn over nothing at its own size, a picture gives its colours premultiplied;
        // made opaque, they are the surface.
        if (!host.TakePicture(std::move(picture.image), QImage::Format_ARGB32_Premultiplied, &makeRowOpaque))
            return false;
        host.setAlpha(c32bppDIB::AlphaNone);
        host.setImageType(picture.type);
        return true;
    }
    if (!host.InitializeDIB(picture.px.width(), picture.px.height(), picture.image.sizeInBytes())) return false;
    if (isMetafile) std::memset(host.BitsPointer(), 255, std::size_t(host.scanWidth()) * host.Height());
    QPainter* painter = host.LoadDIBinDC(true);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The target rectangle has the size px, so an image of another size is scaled to it.
    painter->drawImage(QRect(QPoint(0, 0), picture.px), picture.image);
    host.LoadDIBinDC(false);

    // The pixels are touched only after the painting has been closed by LoadDIBinDC(false).
    const PixelView view = host.pixelView();
    if (isMetafile) {
        host.setAlpha(MetafileAlpha(view));
    } else {
        makeOpaque(view);
        host.setAlpha(c32bppDIB::AlphaNone);
    }
    host.setImageType(picture.type);
    return true;
}

bool cBMPparser::ConvertstdPicTo32bpp(const PlatformBitmap& bitmap, c32bppDIB& host)
{
    const QImage& image = bitmap.image;
    if (image.isNull() || !host.InitializeDIB(image.width(), image.height())) return false;
    const QImage::Format format = image.format();
    if (format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied ||
        format == QImage::Format_RGB32) {
        // The raw 32-bit rows as they lie, turned bottom-up; the analysis decides what the alpha means.
        const std::size_t rowBytes = std::size_t(host.scanWidth());
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(host.BitsPointer() + rowBytes * (image.height() - 1 - y), image.constScanLine(y), rowBytes);
        host.setImageType(modParsers::RepairAlpha(host));
        return true;
    }
    // Other formats are painted, which leaves the conversion to 32 bits to Qt; whatever alpha they
    // had is then overwritten with 255.
    QPainter* painter = host.LoadDIBinDC(true);
    painter->drawImage(QPoint(0, 0), image);
    host.LoadDIBinDC(false);
    makeOpaque(host.pixelView());
    host.setAlpha(c32bppDIB::AlphaNone);
    host.setImageType(c32bppDIB::imgBitmap);
    return true;
}

int cBMPparser::MetafileAlpha(const PixelView& view)
{
    bool anyTransparent = false;
    for (int r = 0; r < view.rows; ++r) {
        std::uint8_t* p = view.memRow(r);
        for (int x = 0; x < view.width(); ++x, p += 4) {
            if (p[3] == 255) {
                std::memset(p, 0, 4);
                anyTransparent = true;
            } else {
                p[3] = 255;
            }
        }
    }
    return anyTransparent ? c32bppDIB::AlphaSimple : c32bppDIB::AlphaNone;
}

// Writes 24 bits per pixel unless the picture has transparency and Keep32bppFormat is set. Without
// that flag a transparent picture is first flattened on TransparentFillColor. A host without a
// picture gives false and an empty outStream.
bool cBMPparser::SaveAsBMP(const c32bppDIB& host, std::vector<std::uint8_t>& outStream, bool Keep32bppFormat,
                           std::uint32_t TransparentFillColor)
{
    outStream.clear();
    if (!host.hasPicture()) return false;
    int kind = 0;
    const bool transparent = modParsers::AnalyseAlpha(host, kind) != 0;
    std::vector<std::uint8_t> rows;
    int bits = 24;
    if (!transparent) {
        host.GetDIBbits(rows, true, true, false, true, true, 0, 0, 0, 0, true);
    } else if (!Keep32bppFormat) {
        modParsers::FlattenOnColor(host, TransparentFillColor, rows, true);
    } else {
        bits = 32;
        // The rows go out as they lie: they are already bottom-up, which is what the positive
        // height in the header announces.
        rows.assign(host.BitsPointer(), host.BitsPointer() + std::size_t(host.scanWidth()) * host.Height());
    }
    const auto imageSize = static_cast<std::uint32_t>(rows.size());
    common::ByteWriter out;
    out.u8('B');
    out.u8('M');
    // Whole file size: 10 x 10 pixels at 32 bits make 400 bytes of rows, so 454.
    out.u32le(static_cast<std::uint32_t>(kHeaderBytes) + imageSize);
    out.u32le(0);
    out.u32le(kHeaderBytes);
    out.u32le(40);
    out.u32le(static_cast<std::uint32_t>(host.Width()));
    out.u32le(static_cast<std::uint32_t>(host.Height()));
    out.u16le(1);
    out.u16le(static_cast<std::uint16_t>(bits));
    out.u32le(0);
    out.u32le(imageSize);
    // The four last header fields, two for resolution and two for palette colours, stay 0.
    out.zeros(16);
    out.append(rows);
    outStream = std::move(out.bytes());
    return true;
}

}  // namespace tessel::imaging
