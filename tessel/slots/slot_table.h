#pragma once
// The 17 graphic slots: every title, folder and layout fact of a slot comes from
// this one table.

#include <array>

namespace tessel {

constexpr int SlotCount = 17;

enum class SlotBox { Enable, Uninstall, Hidden };

struct SlotInfo {
    int number;
    const char* title;
    // The folder of the slot's sets under the program folder.
    const char* kindFolder;
    // Name pattern of flat sets; nullptr for kinds whose sets are sub-folders.
    const char* listPattern;
    // Characters dropped from a listed file name to give the set name.
    int strippedChars;
    int tab;
    // Cell on its tab, row by row: 0-2 top row, 3-5 bottom row.
    int cell;
    SlotBox box;
    // Name of the slot's create dialog; nullptr when it has none.
    const char* createDialog;
    bool listEnabled;
    int previewBoxes;
};

extern const std::array<SlotInfo, SlotCount> SlotTable;

// Slot n counts from 1.
const SlotInfo& slotInfo(int n);

constexpr int TabCount = 3;
extern const std::array<const char*, TabCount> TabCaptions;

}  // namespace tessel
