/*
 * Helpers for surfaces with blue, green, red and alpha bytes per pixel, beside a few library, file
 * and number utilities. ValidateAlphaChannel classifies the alpha of a pixel view and rewrites the
 * pixels on request: AnalyseAlpha uses it just for reading, while RepairAlpha lets it write and
 * then records the alpha type in the surface. FlattenOnColor keeps the stored row order, whereas
 * RegionFromAlpha turns the bottom-up rows into coordinates counted from the top.
 */
#include "tessel/imaging/mod_parsers.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/imaging_environment.h"
#include "tessel/imaging/runtime_library.h"

namespace tessel::imaging::modParsers {

bool DllFunctionExists(std::string_view library, std::string_view exportName)
{
    // Nothing is loaded from the working or program folder: only the libraries the
    // program knows are answered.
    if (sameLibraryName(library, "gdiplus.dll"))
        return exportName == "GdiplusStartup" && ImagingEnvironment::bridgeAvailable();
    // The copy into a string supplies the terminating zero a view need not have.
    return isSystemZlibName(library) && runtimeExportExists(library, std::string(exportName).c_str());
}

std::uint32_t SwapByteOrder(std::uint32_t value)
{
    // 0x11223344 becomes 0x44332211.
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

std::int64_t AlignedRowBytes(int bitsPerPixel, std::int64_t width)
{
    // Rounds the bits up to a multiple of 32: 5 pixels of 24 bits are 120, rounded to 128, so 16
    // bytes.
    return ((width * bitsPerPixel + 31) & ~std::int64_t(31)) / 8;
}

// Binary search over an ascending list with positions counted from 1. Answers the position of the
// value or, with isNew set, the one to insert it at; an empty list gives 1.
int FindInSortedList(std::span<const std::int32_t> list, std::int32_t value, bool& isNew)
{
    isNew = true;
    if (list.empty()) return 1;
    int lo = 1;
    int hi = static_cast<int>(list.size());
    int mid = 1;
    while (lo <= hi) {
        mid = lo + (hi - lo) / 2;
        const std::int32_t at = list[static_cast<std::size_t>(mid - 1)];
        if (at == value) {
            isNew = false;
            return mid;
        }
        if (at < value)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // The last probe lies beside the gap. In 10, 20, 30 a search for 25 ends at position 3 and
    // answers 3; a search for 35 ends there too and answers 4.
    return list[static_cast<std::size_t>(mid - 1)] < value ? mid + 1 : mid;
}

bool DeleteFileForced(const std::filesystem::path& path)
{
    std::error_code error;
    // A failure here does not decide the result, as remove() sets the error anew. A file that does
    // not exist answers false.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                 error);
    return std::filesystem::remove(path, error) && !error;
}

void ValidateAlphaChannel(const PixelView& view, bool repair, int& alphaType, int& kind)
{
    const std::int64_t total = std::int64_t(view.rows) * view.width();
    auto setAllOpaque = [&] {
        if (!repair) return;
        for (int r = 0; r < view.rows; ++r) {
            std::uint8_t* p = view.memRow(r);
            for (int x = 0; x < view.width(); ++x) p[4 * x + 3] = 255;
        }
    };
    // kind is also an input: -1 asks for the picture to be treated as having no alpha, without a
    // scan.
    if (kind == -1 || view.empty()) {
        alphaType = 0;
        kind = kindNoAlpha;
        if (!view.empty()) setAllOpaque();
        return;
    }

    // Consistent means no colour byte exceeds its alpha, as premultiplied pixels require. Colour
    // under zero alpha is still acceptable if all alphas are 0, so that state lasts until the
    // first other alpha.
    enum { consistent, colourUnderZeroAlpha, inconsistent } state = consistent;
    std::int64_t zeroAlpha = 0;
    std::int64_t opaque = 0;
    int found = 0;
    for (int r = 0; r < view.rows && state != inconsistent; ++r) {
        const std::uint8_t* p = view.memRow(r);
        for (int x = 0; x < view.width(); ++x, p += 4) {
            const std::uint8_t a = p[3];
            if (a == 0) {
                if (state == consistent && (p[0] | p[1] | p[2]) != 0) state = colourUnderZeroAlpha;
                ++zeroAlpha;
            } else if (a == 255) {
                if (state == consistent)
                    ++opaque;
                else
                    state = inconsistent;
            } else if (state == consistent && p[0] <= a && p[1] <= a && p[2] <= a) {
                found = 2;
            } else {
                state = inconsistent;
            }
            if (state == inconsistent) break;
        }
    }

    // A uniform alpha of 0 or 255 carries no information and counts as none; with repair such a
    // picture becomes opaque instead of invisible.
    if (zeroAlpha == total || opaque == total) {
        alphaType = 0;
        kind = kindNoAlpha;
        setAllOpaque();
        return;
    }
    alphaType = std::max(found, 1);
    if (state == consistent) {
        kind = kindPremultipliedAlpha;
        return;
    }
    kind = kindStraightAlpha;
    if (!repair) return;
    bool partial = false;
    for (int r = 0; r < view.rows; ++r) {
        std::uint8_t* p = view.memRow(r);
        for (int x = 0; x < view.width(); ++x, p += 4) {
            const std::uint8_t a = p[3];
            if (a == 0) {
                // Premultiplied pixels have no colour where alpha is 0.
                p[0] = p[1] = p[2] = 0;
            } else if (a != 255) {
                partial = true;
                for (int c = 0; c < 3; ++c) p[c] = Premultiply(p[c], a);
            }
        }
    }
    // The repair has visited all pixels, so its answer replaces that of the scan, which may have
    // stopped early.
    alphaType = partial ? 2 : 1;
}

int AnalyseAlpha(const c32bppDIB& surface, int& kind)
{
    // Without repair the analysis only reads, so the const surface is safe to view.
    const PixelView view{const_cast<std::uint8_t*>(surface.BitsPointer()), surface.Height(), surface.scanWidth()};
    int alphaType = 0;
    // Must not be -1, which would skip the scan.
    kind = 0;
    ValidateAlphaChannel(view, false, alphaType, kind);
    return alphaType;
}

int RepairAlpha(c32bppDIB& surface)
{
    int alphaType = 0;
    int kind = 0;
    ValidateAlphaChannel(surface.pixelView(), true, alphaType, kind);
    surface.setAlpha(alphaType);
    // The kind found before the repair: straight alpha is reported even though the pixels are
    // premultiplied by now.
    return kind;
}

bool FlattenOnColor(const c32bppDIB& surface, std::uint32_t colorRef, std::vector<std::uint8_t>& out, bool as24bit)
{
    out.clear();
    if (!surface.hasPicture()) return false;
    const int w = surface.Width();
    const int h = surface.Height();
    const std::uint8_t fill[3] = {blueOf(colorRef), greenOf(colorRef), redOf(colorRef)};
    // Rows of 24 bits are padded to 4 bytes, so dst is set anew for each row; 32-bit source rows
    // have no padding, and src just runs on.
    const std::size_t outRow = as24bit ? static_cast<std::size_t>(AlignedRowBytes(24, w)) : std::size_t(4) * w;
    const int outPixel = as24bit ? 3 : 4;
    out.assign(outRow * h, 0);
    const std::uint8_t* src = surface.BitsPointer();
    for (int r = 0; r < h; ++r) {
        std::uint8_t* dst = out.data() + outRow * r;
        for (int x = 0; x < w; ++x, src += 4, dst += outPixel) {
            const std::uint8_t a = src[3];
            for (int c = 0; c < 3; ++c) {
                if (a == 255)
                    dst[c] = src[c];
                else if (a == 0)
                    dst[c] = fill[c];
                else
                    dst[c] = CompositeOverFill(src[c], a, fill[c]);
            }
            // Fully transparent pixels take the fill colour but keep alpha 0.
            if (!as24bit) dst[3] = a == 0 ? 0 : 255;
        }
    }
    return true;
}

GrayWeights GrayScaleWeights(int formula)
{
    // Apart from -1, which weighs all channels with 1, the weights of a formula add up to 1, so
    // the brightness range is kept.
    switch (formula) {
    case -1: return {1.f, 1.f, 1.f};
    case 1: return {0.213f, 0.715f, 0.072f};
    case 2: return {0.333f, 0.334f, 0.333f};
    case 3: return {0.8f, 0.1f, 0.1f};
    case 4: return {0.1f, 0.8f, 0.1f};
    case 5: return {0.1f, 0.1f, 0.8f};
    case 6: return {0.45f, 0.45f, 0.1f};
    case 7: return {0.1f, 0.45f, 0.45f};
    default: return {0.299f, 0.587f, 0.114f};
    }
}

// Style 0 gives the bounding rectangle of the visible pixels, 1 a span per row from the first to
// the last one, 2 the exact runs. A surface without alpha gives its full rectangle.
QRegion RegionFromAlpha(const c32bppDIB& surface, int style)
{
    const int w = surface.Width();
    const int h = surface.Height();
    if (!surface.hasPicture() || w == 0 || h == 0) return {};
    if (surface.Alpha() == 0) return QRegion(0, 0, w, h);

    const std::uint8_t* bits = surface.BitsPointer();
    auto visible = [&](int x, int y) { return bits[4 * (std::size_t(w) * (h - 1 - y) + x) + 3] != 0; };
    std::vector<QRect> rects;
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x) {
            if (!visible(x, y)) continue;
            if (style == 2) {
                int end = x;
                while (end < w && visible(end, y)) ++end;
                rects.emplace_back(x, y, end - x, 1);
                // The pixel at end is invisible or past the row, so the loop's increment may skip
                // it. As first stays -1, style 2 does not reach the bounds below.
                x = end;
                continue;
            }
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        if (style == 1) rects.emplace_back(first, y, last - first + 1, 1);
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // right is still -1 if nothing was visible.
    if (style == 0) return right < 0 ? QRegion() : QRegion(left, top, right - left + 1, bottom - top + 1);
    QRegion region;
    for (const QRect& rect : rects) region += rect;
    return region;
}

}  // namespace tessel::imaging::modParsers
