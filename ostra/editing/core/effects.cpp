/*
 * Works on pictures of three bytes per pixel, except for the plasma, which fills a plain integer
 * buffer. Convolution and emboss read neighbouring pixels and therefore write into a separate
 * result, while brightness and contrast map each byte on its own and work in place. The plasma
 * takes its draws from the caller's random source in a fixed order, so reordering its steps
 * changes the picture.
 */
#include "ostra/editing/core/effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "ostra/editing/core/random_source.h"
#include "ostra/formats/core/round_half_even.h"

namespace ostra::edit {

std::uint8_t ClampByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// --- convolution ---

Bitmap convolutionSource(const Bitmap& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    Bitmap source = makeFreshBitmap(PixelFormat::pf24, width + 4, height + 4);
    // The copy at offset 2 must come last: it overwrites the first one, which survives only in the
    // top two rows and left two columns. The right two columns and bottom two rows stay white.
    // This margin feeds the 5 x 5 window at the picture's edges.
    for (const int offset : {0, 2}) {
        for (int y = 0; y < height; ++y)
            std::memcpy(source.scanLine(y + offset) + 3 * offset, picture.scanLine(y), std::size_t(width) * 3);
    }
    return source;
}

Bitmap convolve(const Bitmap& picture, const TFilterKernel& kernel, std::optional<QRect> selection)
{
    const int width = picture.width();
    const int height = picture.height();
    const Bitmap source = convolutionSource(picture);
    Bitmap result = selection ? picture : Bitmap(width, height, PixelFormat::pf24);

    QRect area(0, 0, width, height);
    // Within these bounds the window covers picture columns x - 2 to x + 2, and rows likewise, so
    // no margin pixel enters the sum.
    if (selection) area = *selection & QRect(QPoint(2, 2), QPoint(width - 3, height - 3));
    if (area.isEmpty()) return result;

    struct Tap {
        int row;     // 0..4: source row offset is 4 - row
        int column;  // 0..4
        int weight;
    };
    std::array<Tap, 25> taps{};
    int tapCount = 0;
    // Zero weights are left out, so a kernel such as AntiAlias costs 9 taps per pixel instead of
    // 25.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (const int w = kernel.weights[std::size_t(r * 5 + c)]; w != 0) taps[std::size_t(tapCount++)] = {r, c, w};
    const int divisor = kernel.divisor == 0 ? 1 : kernel.divisor;
    const int bias = kernel.bias;

    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint8_t* rows[5];
        // Kernel row 0 reads the lowest source row, y + 4, and the centre row reads y + 2, which
        // is picture row y. The flip matters for kernels that differ between top and bottom.
        for (int r = 0; r < 5; ++r) rows[r] = source.scanLine(y + 4 - r);
        std::uint8_t* out = result.scanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            int sumB = 0, sumG = 0, sumR = 0;
            for (int t = 0; t < tapCount; ++t) {
                const Tap& tap = taps[std::size_t(t)];
                const std::uint8_t* p = rows[tap.row] + 3 * (x + tap.column);
                sumB += tap.weight * p[0];
                sumG += tap.weight * p[1];
                sumR += tap.weight * p[2];
            }
            out[3 * x] = ClampByte(sumB / divisor + bias);
            out[3 * x + 1] = ClampByte(sumG / divisor + bias);
            out[3 * x + 2] = ClampByte(sumR / divisor + bias);
        }
    }
    return result;
}

// --- brightness and contrast ---

void AdjustBrightnessContrast(Bitmap& bitmap, int contrast, int brightness)
{
    std::array<std::uint8_t, 256> brightnessTable{};
    std::array<std::uint8_t, 256> contrastTable{};
    for (int i = 0; i < 256; ++i) {
        // Negative values scale towards 0, positive ones move towards 255 by a share of the
        // remaining distance: brightness 51 takes 100 to 100 + 155 * 51 / 255 = 131.
        const double value = brightness < 0 ? i * (brightness + 255) / 255.0 : i + (255 - i) * brightness / 255.0;
        brightnessTable[std::size_t(i)] = ClampByte(int(roundHalfEven(value)));
    }
    double exponent;
    // The exponent is 1 at contrast 0, which leaves values unchanged, and 0 at -127, which
    // flattens them to 127 or 128. From 127 on it is fixed, as the division would hit zero there.
    if (contrast < 0) exponent = (contrast + 127) / 127.0;
    else if (contrast < 127) exponent = 127.0 / (127 - contrast);
    else exponent = 127;
    for (int i = 0; i < 256; ++i) {
        // The upper half is handled as a mirror image of the lower one: 200 is computed as 55 and
        // flipped back below.
        double f = i <= 127 ? i : 255 - i;
        // Keeps a zero base away from pow, whose exponent can be zero or negative here.
        if (contrast < 0) f = std::max(f, 1.0);
        const int value = ClampByte(int(roundHalfEven(127.0 * std::pow(f / 127.0, exponent))));
        contrastTable[std::size_t(i)] = static_cast<std::uint8_t>(i <= 127 ? value : 255 - value);
    }
    std::array<std::uint8_t, 256> combined{};
    // Brightness is applied first and contrast to its result; swapping the two lookups gives other
    // values.
    for (int i = 0; i < 256; ++i) combined[std::size_t(i)] = contrastTable[brightnessTable[std::size_t(i)]];
    const std::size_t rowBytes = std::size_t(bitmap.width()) * 3;
    for (int y = 0; y < bitmap.height(); ++y) {
        std::uint8_t* row = bitmap.scanLine(y);
        for (std::size_t i = 0; i < rowBytes; ++i) row[i] = combined[row[i]];
    }
}

// --- HSV ---

Hsv RgbToHsv(int red, int green, int blue)
{
    Hsv hsv;
    hsv.v = std::max({red, green, blue});
    const int delta = hsv.v - std::min({red, green, blue});
    hsv.s = hsv.v == 0 ? 0 : mulDivRound(delta, 255, hsv.v);
    // Greys leave here with hue 0, before delta, which is 0 for them, is used as a divisor.
    if (hsv.s == 0) return hsv;
    if (red == hsv.v) hsv.h = mulDivRound(green - blue, 60, delta);
    else if (green == hsv.v) hsv.h = mulDivRound(blue - red, 60, delta) + 120;
    else hsv.h = mulDivRound(red - green, 60, delta) + 240;
    // Only the red branch can go below zero: (255, 0, 10) gives -2 and becomes 358.
    if (hsv.h < 0) hsv.h += 360;
    return hsv;
}

Bgr HsvToRgb(int hue, int saturation, int value)
{
    const int v = ClampByte(value);
    const int s = ClampByte(saturation);
    auto make = [](int r, int g, int b) { return Bgr{ClampByte(b), ClampByte(g), ClampByte(r)}; };
    if (s == 0) return make(v, v, v);
    // 360 is folded here because the remainder by 361 would leave it alone, and sector 6 gives
    // black.
    int h = hue == 360 ? 0 : hue;
    h %= 361;
    const int f = h % 60;
    const int sector = h / 60;
    const int p = v - (v * s) / 255;
    // 15300 is 255 * 60, the full saturation times the width of a sector. Hue 90, saturation 255,
    // value 200 has f = 30, so q = 200 - 100 = 100 and the colour is (100, 200, 0).
    const int q = v - (v * s * f) / 15300;
    const int t = v - (v * s * (60 - f)) / 15300;
    // Division truncates towards zero, so without this check a hue of -30 would land in sector 0
    // instead of giving black.
    if (h < 0) return make(0, 0, 0);
    switch (sector) {
    case 0: return make(v, t, p);
    case 1: return make(q, v, p);
    case 2: return make(p, v, t);
    case 3: return make(p, q, v);
    case 4: return make(t, p, v);
    case 5: return make(v, p, q);
    default: return make(0, 0, 0);
    }
}

// --- emboss ---

void EmbossBitmap(Bitmap& bitmap, int depth, bool useImageColors, double azimuth, double elevation)
{
    if (depth < 1) depth = 1;
    const int width = bitmap.width();
    const int height = bitmap.height();
    const double lx = std::cos(azimuth) * std::cos(elevation) * 255.9;
    const double ly = std::sin(azimuth) * std::cos(elevation) * 255.9;
    const double lz = std::sin(elevation) * 255.9;
    // The z part of the surface normal; a greater depth makes it smaller, so the same brightness
    // step tilts the surface more.
    const double nz = 1530.0 / depth;
    const double nz2 = nz * nz;
    const double nzlz = nz * lz;
    // With no slope the general formula reduces to nz * lz / nz, so the flat shade is computed
    // once.
    const int flatShade = ClampByte(int(roundHalfEven(lz)));

    Bitmap result = makeFreshBitmap(PixelFormat::pf24, width, height);
    // The 3 x 3 window starts at (x, y) and its result goes to that corner, not to the centre. The
    // last two rows and columns have no full window and stay white.
    for (int y = height - 3; y >= 0; --y) {
        const std::uint8_t* top = bitmap.scanLine(y);
        const std::uint8_t* middle = bitmap.scanLine(y + 1);
        const std::uint8_t* bottom = bitmap.scanLine(y + 2);
        std::uint8_t* out = result.scanLine(y);
        for (int x = 0; x + 2 < width; ++x) {
            // The relief takes its heights from the red channel alone.
            auto red = [&](const std::uint8_t* row, int column) { return int(row[3 * column + 2]); };
            const int nx = (red(top, x) + red(middle, x) + red(bottom, x)) -
                           (red(top, x + 2) + red(middle, x + 2) + red(bottom, x + 2));
            const int ny = (red(bottom, x) + red(bottom, x + 1) + red(bottom, x + 2)) -
                           (red(top, x) + red(top, x + 1) + red(top, x + 2));
            int shade;
            if (nx == 0 && ny == 0) {
                shade = flatShade;
            } else {
                const double dot = nx * lx + ny * ly + nzlz;
                shade = dot < 0 ? 0 : ClampByte(int(roundHalfEven(dot / std::sqrt(double(nx) * nx + double(ny) * ny + nz2))));
            }
            if (useImageColors) {
                for (int c = 0; c < 3; ++c) out[3 * x + c] = static_cast<std::uint8_t>((shade * top[3 * x + c]) >> 8);
            } else {
                out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = static_cast<std::uint8_t>(shade);
            }
        }
    }
    bitmap = std::move(result);
}

// --- plasma ---

namespace {

// Fills a rectangle by recursive halving, with 0 in the buffer meaning not yet computed. Values
// already set are kept, which lets neighbouring rectangles share an edge. The buffer and the
// random source belong to the caller and must outlive this object.
class Plasma {
public:
    Plasma(std::vector<std::int32_t>& buffer, int stride, int roughness, RandomSource& random)
        : buffer_(buffer), stride_(stride), roughness_(roughness), random_(random)
    {}

    std::int32_t& at(int x, int y) { return buffer_[std::size_t(y) * stride_ + x]; }

    void subdivide(int x1, int y1, int x2, int y2)
    {
        // Both sides must be short to stop; a long, narrow rectangle is still halved along its
        // length.
        if (x2 - x1 < 2 && y2 - y1 < 2) return;
        ++level_;
        const int xm = (x1 + x2) / 2;
        const int ym = (y1 + y2) / 2;
        displace(xm, y1, x1, y1, x2, y1);
        displace(x2, ym, x2, y1, x2, y2);
        displace(xm, y2, x1, y2, x2, y2);
        displace(x1, ym, x1, y1, x1, y2);
        // The centre needs the four edge midpoints, so it comes after the displacements, and it
        // gets no random offset of its own.
        if (at(xm, ym) == 0) at(xm, ym) = (at(xm, y1) + at(x2, ym) + at(xm, y2) + at(x1, ym) + 2) / 4;
        subdivide(x1, y1, xm, ym);
        subdivide(xm, y1, x2, ym);
        subdivide(xm, ym, x2, y2);
        subdivide(x1, ym, xm, y2);
        --level_;
    }

    void resetLevel() { level_ = 0; }

private:
    void displace(int x, int y, int ax, int ay, int bx, int by)
    {
        if (at(x, y) != 0) return;
        // Each level halves the offset: a draw of 40 counts as 20 at level 1 and 10 at level 2.
        int r = roughness_ > 0 ? random_.random(roughness_) >> level_ : 0;
        // The sign is drawn even when r is 0; skipping it would shift all later draws.
        if (random_.random(2) == 0) r = -r;
        // The lower bound of 1 keeps a computed value from looking like an empty cell.
        at(x, y) = std::clamp((at(ax, ay) + at(bx, by) + 1) / 2 + r, 1, 255);
    }

    std::vector<std::int32_t>& buffer_;
    int stride_;
    int roughness_;
    RandomSource& random_;
    int level_ = 0;
};

}  // namespace

std::vector<std::int32_t> MakePlasma(int roughness, int width, int height, RandomSource& random)
{
    std::vector<std::int32_t> buffer(std::size_t(std::max(width, 0)) * std::max(height, 0), 0);
    if (width < 2 || height < 2) return buffer;
    // Only 2 * hw columns and 2 * hh rows are filled, so an odd width or height leaves its last
    // column or row at 0.
    const int hw = width / 2;
    const int hh = std::abs(height / 2);
    Plasma plasma(buffer, width, roughness, random);
    plasma.at(0, 0) = random.random(255);
    plasma.at(hw, 0) = random.random(255);
    plasma.at(0, hh) = random.random(255);
    plasma.at(hw, hh) = random.random(255);
    plasma.resetLevel();
    plasma.subdivide(0, 0, hw, hh);
    // The copied edge is in place before the next quarter is computed, which then grows to meet
    // it. This and the two copies below make opposite edges equal, so the quarters must keep their
    // order.
    for (int y = 0; y <= hh; ++y) plasma.at(2 * hw - 1, y) = plasma.at(0, y);
    plasma.resetLevel();
    plasma.subdivide(hw, 0, 2 * hw - 1, hh);
    for (int x = 0; x <= 2 * hw - 1; ++x) plasma.at(x, 2 * hh - 1) = plasma.at(x, 0);
    plasma.resetLevel();
    plasma.subdivide(hw, hh, 2 * hw - 1, 2 * hh - 1);
    for (int y = hh; y <= 2 * hh - 1; ++y) plasma.at(0, y) = plasma.at(2 * hw - 1, y);
    plasma.resetLevel();
    plasma.subdivide(0, hh, hw, 2 * hh - 1);
    return buffer;
}

}  // namespace ostra::edit
