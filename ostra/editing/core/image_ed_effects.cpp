// The pixel effects as surface operations.

#include <cstring>
#include <memory>

#include "ostra/editing/core/busy_scope.h"
#include "ostra/editing/core/effects.h"
#include "ostra/editing/core/image_ed.h"
#include "ostra/editing/core/picture_ops.h"
#include "ostra/editing/core/random_source.h"
#include "platform/prompter.h"

namespace ostra::edit {

// Runs pixel effects on 24-bit pictures. Filter, brightness and colourizing go through
// runPendingPaste, which may ask about a pending block or text and then takes the snapshot; emboss
// and plasma ask nothing, so they keep what is shown and save the snapshot themselves. The two
// colourizers share colorize(), which picks the area and passes its pixels through a callback.
// Filter and brightness do nothing while a region exists, whereas colourizing follows the region's
// shape.
void TImageEd::ApplyFilter(const TFilterKernel& kernel)
{
    if (regionExists_) return;
    runPendingPaste(PendingPasteOp::ApplyFilter);
    if (picture_.format() != PixelFormat::pf24) {
        prompter_.error(QStringLiteral("Filters only apply to 24bpp images"));
        return;
    }
    std::optional<QRect> selection;
    if (HasSelection) selection = ClipRectToPicture();
    picture_ = convolve(picture_, kernel, selection);
    IsDirty = true;
}

void TImageEd::BrightnessContrast(int contrast, int brightness)
{
    // Checked before the pending-paste step, so a refused picture brings no question and leaves
    // the snapshot alone.
    if (picture_.format() != PixelFormat::pf24) {
        prompter_.error(QStringLiteral("This operation requires 24 bits per pixel"));
        return;
    }
    if (regionExists_) return;
    runPendingPaste(PendingPasteOp::BrightnessContrast);
    if (HasSelection) {
        const QRect rect = ClipRectToPicture();
        if (rect.isEmpty()) return;
        Bitmap block = copyRect(picture_, rect);
        AdjustBrightnessContrast(block, contrast, brightness);
        // The adjusted block goes back row by row at 3 bytes a pixel: a rectangle with left 10 and
        // width 5 overwrites 15 bytes from offset 30.
        for (int y = 0; y < rect.height(); ++y)
            std::memcpy(picture_.scanLine(rect.top() + y) + 3 * rect.left(), block.scanLine(y),
                        std::size_t(rect.width()) * 3);
    } else {
        AdjustBrightnessContrast(picture_, contrast, brightness);
    }
    IsDirty = true;
}

void TImageEd::colorize(const std::function<Bgr(Bgr)>& change)
{
    if (picture_.format() != PixelFormat::pf24) return;
    runPendingPaste(PendingPasteOp::Colorize);
    const QRect pictureRect(0, 0, picture_.width(), picture_.height());
    QRect box = pictureRect;
    // A region takes precedence over the rectangle; its box may reach past the picture, hence the
    // intersection.
    if (regionExists_) box = region_.boundingRect() & pictureRect;
    else if (HasSelection) box = ClipRectToPicture();
    // For an empty box bottom() lies above top(), so the loop body does not run.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        std::uint8_t* row = picture_.scanLine(y);
        for (int x = box.left(); x <= box.right(); ++x) {
            if (regionExists_ && !region_.contains(QPoint(x, y))) continue;
            const Bgr changed = change({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
            row[3 * x] = changed.b;
            row[3 * x + 1] = changed.g;
            row[3 * x + 2] = changed.r;
        }
    }
    IsDirty = true;
}

void TImageEd::ColorizeRGB(int red, int green, int blue)
{
    // The sums are formed as int, so 250 + 20 reaches ClampByte as 270 instead of wrapping to 14.
    colorize([&](Bgr p) { return Bgr{ClampByte(p.b + blue), ClampByte(p.g + green), ClampByte(p.r + red)}; });
}

void TImageEd::ColorizeHSV(int hue, int saturation, int value)
{
    colorize([&](Bgr p) {
        const Hsv hsv = RgbToHsv(p.r, p.g, p.b);
        return HsvToRgb(hsv.h + hue, hsv.s + saturation, hsv.v + value);
    });
}

void TImageEd::ApplyEmboss(int depth, bool useImageColors, double azimuth, double elevation)
{
    // Must precede SaveUndo: the snapshot then contains the block or text, and Undo takes back the
    // emboss alone.
    keepPendingPasteAsShown();
    SaveUndo();
    if (picture_.format() == PixelFormat::pf24) EmbossBitmap(picture_, depth, useImageColors, azimuth, elevation);
    IsDirty = true;
}

void TImageEd::FillPlasma(int roughness)
{
    if (picture_.format() != PixelFormat::pf24) {
        prompter_.error(QStringLiteral("Plasma only applies to 24bpp images"));
        return;
    }
    const BusyScope busy;
    keepPendingPasteAsShown();
    SaveUndo();
    // Declared outside the if so that the generator made there outlives it; random is a plain
    // pointer to it.
    std::unique_ptr<RandomSource> clockSeeded;
    RandomSource* random = random_;
    if (!random) {
        clockSeeded = std::make_unique<SeededRandomSource>();
        random = clockSeeded.get();
    }
    const std::vector<std::int32_t> values = MakePlasma(roughness, picture_.width(), picture_.height(), *random);
    for (int y = 0; y < picture_.height(); ++y) {
        std::uint8_t* row = picture_.scanLine(y);
        for (int x = 0; x < picture_.width(); ++x) {
            // Values are stored row by row: in a picture 100 wide, pixel (5, 2) reads entry 205.
            const auto grey = static_cast<std::uint8_t>(values[std::size_t(y) * picture_.width() + x]);
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = grey;
        }
    }
}

}  // namespace ostra::edit
