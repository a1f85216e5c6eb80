/*
 * Keeps the state of a palette edit and applies changes to it without any widget. show() loads a
 * picture with its palette; after that update() records the old entry, writes the new one and puts
 * the palette into the picture's colour table, and undo() runs the same path backwards.
 * alphaFill() goes through update(), while resetOpacities() changes the palette directly and adds
 * no record. performColorMatch() alone rewrites the picture's indices. The enabled flags are kept
 * here for the dialog to copy to its buttons.
 */
#include "ostra/shell/tools/palette_workbench_model.h"

#include <algorithm>

#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/round_half_even.h"

namespace ostra::shell {

void PaletteUndoRing::push(const PaletteUndoRecord& record)
{
    // Dropping the oldest before adding keeps the size at 100 or below.
    if (records_.size() == kCapacity) records_.pop_front();
    records_.push_back(record);
}

std::optional<PaletteUndoRecord> PaletteUndoRing::pop()
{
    if (records_.empty()) return std::nullopt;
    // Copied before pop_back, which destroys the element that back() refers to.
    const PaletteUndoRecord record = records_.back();
    records_.pop_back();
    return record;
}

void PaletteWorkbenchModel::show(const Bitmap& picture, const Palette256& palette)
{
    image1 = picture;
    workPalette = palette;
    importPalette = palette;
    currentIndex = 0;
    fillOpacity = 255;
    paletteChanged = false;
    saveToImageEnabled = false;
    palUpdateEnabled = false;
    undoEnabled = false;
    // Old records belong to the previous palette; undoing one would write its colour into the new
    // palette.
    undoRing.clear();
}

void PaletteWorkbenchModel::update(int index, const ColorEntry& value)
{
    // The old value must be recorded before the next line overwrites it. The index is not checked
    // and must be 0..255.
    undoRing.push({index, workPalette[static_cast<std::size_t>(index)]});
    workPalette[static_cast<std::size_t>(index)] = value;
    paletteChanged = true;
    saveToImageEnabled = true;
    undoEnabled = true;
    palUpdateEnabled = false;
    applyWorkPalette();
}

bool PaletteWorkbenchModel::undo()
{
    const std::optional<PaletteUndoRecord> record = undoRing.pop();
    if (!record) return false;
    workPalette[static_cast<std::size_t>(record->index)] = record->previous;
    currentIndex = record->index;
    // With one record left before the pop, top() is now -1 and undo is switched off.
    undoEnabled = undoRing.top() >= 0;
    applyWorkPalette();
    return true;
}

void PaletteWorkbenchModel::resetOpacities()
{
    for (ColorEntry& entry : workPalette) entry.x = 255;
    paletteChanged = true;
    saveToImageEnabled = true;
    palUpdateEnabled = false;
    // The records remain in the ring, so the next update() makes them reachable again.
    undoEnabled = false;
    applyWorkPalette();
}

void PaletteWorkbenchModel::alphaFill(int index)
{
    currentIndex = index;
    ColorEntry value = workPalette[static_cast<std::size_t>(index)];
    value.x = static_cast<std::uint8_t>(fillOpacity);
    update(index, value);
}

int PaletteWorkbenchModel::parseFillOpacity(const QString& text)
{
    bool whole = false;
    const int value = text.trimmed().toInt(&whole);
    // "abc" and "12.5" give 255; "300" is clamped to 255 and "-5" to 0.
    if (!whole) return 255;
    return std::clamp(value, 0, 255);
}

void PaletteWorkbenchModel::performColorMatch(bool fourBitEntry)
{
    const int candidates = fourBitEntry ? 16 : 256;
    std::array<std::uint8_t, 256> map{};
    for (int i = 0; i < 256; ++i) {
        // workPalette must still hold the old colours here, as they tell what each index looked
        // like before the import.
        const ColorEntry& from = workPalette[static_cast<std::size_t>(i)];
        int best = 0;
        // -1 marks that no candidate has been measured, so the first one is taken whatever its
        // distance.
        int bestDistance = -1;
        for (int j = 0; j < candidates; ++j) {
            const ColorEntry& to = importPalette[static_cast<std::size_t>(j)];
            const int db = from.b - to.b, dg = from.g - to.g, dr = from.r - to.r;
            // Opacity does not count. The largest distance is 3 * 255 * 255 = 195075, well within
            // an int.
            const int distance = db * db + dg * dg + dr * dr;
            // The strict comparison keeps the lower index: at distance 4 for both 3 and 7, 3
            // stays.
            if (bestDistance < 0 || distance < bestDistance) {
                best = j;
                bestDistance = distance;
            }
        }
        map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(best);
    }
    // The map is complete before the pixels change, and each pixel is visited once, so a new index
    // is not mapped again.
    for (int y = 0; y < image1.height(); ++y) {
        std::uint8_t* row = image1.scanLine(y);
        for (int x = 0; x < image1.width(); ++x)
            setIndex(row, x, image1.format(), map[static_cast<std::size_t>(indexAt(row, x, image1.format()))]);
    }
}

void PaletteWorkbenchModel::applyWorkPalette()
{
    image1.setColorTable(ColorTable(workPalette.begin(), workPalette.end()));
}

Bitmap PaletteWorkbenchModel::renderOpacityView() const
{
    Bitmap view(image1.width(), image1.height(), PixelFormat::pf24);
    for (int y = 0; y < image1.height(); ++y) {
        const std::uint8_t* source = image1.scanLine(y);
        std::uint8_t* target = view.scanLine(y);
        for (int x = 0; x < image1.width(); ++x) {
            const ColorEntry& c = workPalette[static_cast<std::size_t>(indexAt(source, x, image1.format()))];
            const float a = c.x / 255.0f;
            const float b = checkerCell(x, y, 16);
            const auto blend = [&](std::uint8_t channel) {
                // Opacity 51 makes a = 0.2, so a channel of 200 over a checker level of 100 gives
                // 0.8 * 100 + 0.2 * 200 = 120.
                return static_cast<std::uint8_t>(roundHalfEven((1.0f - a) * b + a * channel));
            };
            // A pf24 pixel takes three bytes, stored blue, green, red.
            target[3 * x] = blend(c.b);
            target[3 * x + 1] = blend(c.g);
            target[3 * x + 2] = blend(c.r);
        }
    }
    return view;
}

}  // namespace ostra::shell
