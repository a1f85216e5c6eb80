#pragma once
// The palette workbench without widgets: the entry's 8-bit picture, the palette
// being edited with its undo ring, and the opacity view.

#include <QString>
#include <array>
#include <deque>
#include <optional>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/color_entry.h"

namespace ostra::shell {

using Palette256 = std::array<ColorEntry, 256>;

struct PaletteUndoRecord {
    int index = 0;
    ColorEntry previous;
    bool operator==(const PaletteUndoRecord&) const = default;
};

// The last 100 changes; a push on a full ring drops the oldest.
class PaletteUndoRing {
public:
    static constexpr int kCapacity = 100;
    void push(const PaletteUndoRecord& record);
    std::optional<PaletteUndoRecord> pop();
    void clear() { records_.clear(); }
    // -1 when empty.
    int top() const { return static_cast<int>(records_.size()) - 1; }

private:
    std::deque<PaletteUndoRecord> records_;
};

class PaletteWorkbenchModel {
public:
    // Takes the entry's 8-bit picture and its palette (opacity in the fourth byte)
    // and resets the edit state.
    void show(const Bitmap& picture, const Palette256& palette);

    // Sets the entry at index to value, remembering the old one.
    void update(int index, const ColorEntry& value);
    // Restores and selects the newest remembered entry; false when there is none.
    bool undo();
    // Every opacity 255; remembered records stay.
    void resetOpacities();
    // Selects index and sets its opacity to fillOpacity, keeping its colour.
    void alphaFill(int index);
    // The custom fill value typed by the user: not a whole number gives 255, else clamped.
    static int parseFillOpacity(const QString& text);

    // Maps every index of the picture to the nearest importPalette colour (squared
    // blue, green, red distance; the lowest index wins ties). 4-bit entries map into 0..15.
    void performColorMatch(bool fourBitEntry);
    // The picture's colour table := workPalette; the indices stay.
    void applyWorkPalette();

    // The picture over the transparency checkerboard, each pixel blended by its opacity.
    Bitmap renderOpacityView() const;

    Palette256 workPalette{};
    Palette256 importPalette{};
    int currentIndex = 0;
    int fillOpacity = 255;
    bool paletteChanged = false;
    bool saveToImageEnabled = false;
    bool palUpdateEnabled = false;
    bool undoEnabled = false;
    Bitmap image1;
    PaletteUndoRing undoRing;
};

}  // namespace ostra::shell
