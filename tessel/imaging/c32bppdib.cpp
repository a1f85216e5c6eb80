/*
 * Keeps the surface's pixels, capability flags and painter in step through creation, use and
 * teardown. InitializeDIB and TakePicture both start with DestroyDIB, so a refused or failed call
 * leaves an empty surface, not the previous picture. The painter and the upside-down view work
 * directly on the pixel memory, which is why teardown ends painting before it releases the pixels.
 * GDI+ work goes through one helper that picks the kept bridge or a short-lived one.
 */
#include "tessel/imaging/c32bppdib.h"

#include <cstring>

#include <QPainter>

#include "common/image_limits.h"
#include "platform/platform_profile.h"
#include "tessel/imaging/gdiplus_bridge.h"
#include "tessel/imaging/mod_parsers.h"
#include "tessel/imaging/png_writer.h"

namespace tessel::imaging {

namespace {
std::uint32_t systemFlagsFor(const platform::WindowsVersion& version)
{
    using F = c32bppDIB::SystemFlags;
    // Outside the NT family the minor version alone decides: 0 rules GDI+ out, anything else sets
    // the 98/Me flag.
    if (!version.ntFamily) return version.minor != 0 ? F::flagWin98Me : F::flagNoGDIplus;
    std::uint32_t flags = 0;
    // Major 5 gives 1 + 8 + 64 = 73; major 4 gives 32 + 64 = 96 below service pack 6 and plain 64
    // from it on.
    if (version.major > 4)
        flags = F::flagAlphaBlendFriendly | F::flagNT5;
    else if (version.servicePackMajor < 6)
        flags = F::flagNoGDIplus;
    return flags | F::flagNT;
}
}  // namespace

c32bppDIB::c32bppDIB() : flags_(systemFlagsFor(platform::currentPlatformProfile().windowsVersion)), readers_(defaultReaderSlots())
{
    setGDIplusEnabled(true);
    if (isGDIplusEnabled()) highQualityInterpolation_ = true;
}

c32bppDIB::~c32bppDIB() { DestroyDIB(); }

void c32bppDIB::setGDIplusEnabled(bool enabled)
{
    if (enabled == isGDIplusEnabled()) return;
    // The bit is cleared before probing, so a ruled-out system or a failed probe leaves GDI+ off.
    flags_ &= ~std::uint32_t(flagGDIplusEnabled);
    if (!enabled || (flags_ & flagNoGDIplus)) return;
    std::unique_ptr<cGDIPlus> temporary;
    std::int32_t probeToken = 0;
    if (bridgeForUse(temporary).isGDIplusOk(probeToken, false)) flags_ |= flagGDIplusEnabled;
}

void c32bppDIB::setAlphaBlendFriendly(bool enabled)
{
    // Turning it on has no effect unless the NT5 or 98/Me flag is present; turning it off always
    // works.
    if (!enabled)
        flags_ &= ~std::uint32_t(flagAlphaBlendFriendly);
    else if (flags_ & (flagNT5 | flagWin98Me))
        flags_ |= flagAlphaBlendFriendly;
}

void c32bppDIB::setGdiToken(std::int32_t token)
{
    dropKeptBridge();
    gdiToken_ = token;
}

void c32bppDIB::setKeepGDIplusActive(bool keepActive)
{
    keepGDIplusActive_ = keepActive && isGDIplusEnabled();
    if (!keepGDIplusActive_) dropKeptBridge();
}

void c32bppDIB::dropKeptBridge() { keptBridge_.reset(); }

// The caller's temporary owns a newly made bridge, so it must outlive the returned reference.
cGDIPlus& c32bppDIB::bridgeForUse(std::unique_ptr<cGDIPlus>& temporary)
{
    if (keptBridge_) return *keptBridge_;
    temporary = std::make_unique<cGDIPlus>();
    return *temporary;
}

bool c32bppDIB::isZlibEnabled() const
{
    return modParsers::DllFunctionExists("zlib1.dll", "crc32") || modParsers::DllFunctionExists("zlib.dll", "crc32");
}

bool c32bppDIB::InitializeDIB(int width, int height, std::int64_t heldBeside)
{
    DestroyDIB();
    if (width < 0 || height == 0 || width == 0 || heldBeside < 0) return false;
    // Widened before negating, because the lowest int has no positive int counterpart; a height of
    // -50 gives 50 rows.
    const std::int64_t rows = height < 0 ? -std::int64_t(height) : height;
    const auto bytes = common::checkedImageBytes(width, rows, 32);
    // Compared by subtraction, so a huge heldBeside cannot overflow a sum.
    if (!bytes || heldBeside > common::kMaxImageBytes - *bytes) return false;
    QImage pixels(width, static_cast<int>(rows), QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull()) return false;
    pixels.fill(0);
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = static_cast<int>(rows);
    // The new pixels are zero already; only the erased state is left to set.
    imageType_ = imgNone;
    alpha_ = AlphaSimple;
    return true;
}

bool c32bppDIB::TakePicture(QImage&& picture, QImage::Format rowFormat, RowFinisher finishRow)
{
    DestroyDIB();
    const int width = picture.width();
    const int height = picture.height();
    if (picture.isNull() || !common::checkedImageBytes(width, height, 32)) return false;
    const QImage::Format format = picture.format();
    const bool fourBytePixels = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                                format == QImage::Format_ARGB32_Premultiplied;
    // Qt converts between these formats in place; a shared picture would be copied first.
    if (fourBytePixels && picture.isDetached() && picture.bytesPerLine() == 4 * qsizetype(width)) {
        picture.convertTo(rowFormat);
        for (int y = 0; y < height; ++y) finishRow(picture.scanLine(y), width);
        // Flips the top-down rows so that memory row 0 becomes the bottom row.
        picture.mirror(false, true);
        // Only the label changes. Converting instead would multiply by alpha again: a finished 128
        // at alpha 128 would drop to about 64.
        picture.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        pixels_ = std::move(picture);
        width_ = width;
        height_ = height;
        imageType_ = imgNone;
        alpha_ = AlphaSimple;
        return true;
    }
    // The decoded picture stays alive during the row copy, so its size counts towards the cap.
    if (!InitializeDIB(width, height, picture.sizeInBytes())) return false;
    const PixelView view = pixelView();
    for (int y = 0; y < height; ++y) {
        QImage row = picture.copy(0, y, width, 1).convertToFormat(rowFormat);
        if (row.isNull()) {
            DestroyDIB();
            return false;
        }
        finishRow(row.bits(), width);
        std::memcpy(view.pixel(0, y), row.constBits(), 4 * std::size_t(width));
    }
    return true;
}

void c32bppDIB::EraseDIB()
{
    // Unlike DestroyDIB, this keeps the size, the kept source bytes and the painter.
    if (!hasPicture()) return;
    pixels_.fill(0);
    imageType_ = imgNone;
    alpha_ = AlphaSimple;
}

void c32bppDIB::DestroyDIB()
{
    dropKeptBridge();
    // Must precede the pixel release, since the painter's target points into that memory.
    endPainter();
    pixels_ = QImage();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(sourceBytes_);
    width_ = height_ = 0;
    alpha_ = AlphaNone;
    imageType_ = imgError;
}

QImage c32bppDIB::upsideDownView()
{
    if (!hasPicture()) return {};
    return QImage(pixels_.bits(), width_, height_, scanWidth(), QImage::Format_ARGB32_Premultiplied);
}

QPainter* c32bppDIB::LoadDIBinDC(bool load)
{
    if (!load) {
        endPainter();
        return nullptr;
    }
    if (!hasPicture()) return nullptr;
    if (!painter_) {
        painterTarget_ = std::make_unique<QImage>(upsideDownView());
        painter_ = std::make_unique<QPainter>(painterTarget_.get());
        // Maps y to height - y: with 10 rows, the top picture row spans 10 down to 9, the last row
        // in memory.
        painter_->setTransform(QTransform(1, 0, 0, -1, 0, height_));
    }
    return painter_.get();
}

void c32bppDIB::endPainter()
{
    // The painter goes before its target image, which it must not outlive while active.
    if (painter_) painter_->end();
    painter_.reset();
    painterTarget_.reset();
}

bool c32bppDIB::GetOrginalFormat(std::vector<std::uint8_t>& outStream) const
{
    // The caller's buffer is overwritten even when nothing was kept and the answer is false.
    outStream = sourceBytes_;
    return !outStream.empty();
}

std::int32_t c32bppDIB::CreateGDIplusToken()
{
    std::unique_ptr<cGDIPlus> temporary;
    std::int32_t token = 0;
    return bridgeForUse(temporary).isGDIplusOk(token, true) ? token : 0;
}

bool c32bppDIB::DestroyGDIplusToken(std::int32_t token)
{
    if (token == 0) return false;
    std::unique_ptr<cGDIPlus> temporary;
    return bridgeForUse(temporary).InitializeGDIplus(token, true);
}

}  // namespace tessel::imaging
