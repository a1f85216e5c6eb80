/*
 * Holds the fixed facts of the slots as one constant table and looks them up by slot number. Rows
 * must stay in number order, because the lookup goes by position and doesn't read the number
 * column. The cut column has to match the pattern's ending: 4 for ".fsh", 2 for ".o", and 0 where
 * the pattern is null and sets are folders. Tabs 0 and 1 each fill cells 0 to 5 once, while tab 2
 * holds slots 13 to 17 in cells 0 to 4, so a moved slot needs a free cell.
 */
#include "tessel/slots/slot_table.h"

#include <stdexcept>

namespace tessel {

// clang-format off
const std::array<SlotInfo, SlotCount> SlotTable = {{
    // n  title              kind folder    pattern   cut tab cell box                dialog    list  previews
    { 1, "CROWDS",          "Crowds",      "*.fsh",  4, 0, 0, SlotBox::Enable,    "C_CR",   true,  1},
    { 2, "SCOREBOARD",      "Scoreboard",  "*.fsh",  4, 0, 1, SlotBox::Enable,    "C_SB",   true,  1},
    { 3, "TV POPUPS",       "Popups",      nullptr,  0, 0, 2, SlotBox::Enable,    "C_PO",   true,  1},
    { 4, "ADBOARD",         "ADB",         nullptr,  0, 0, 3, SlotBox::Enable,    "C_AD",   true,  3},
    { 5, "TURF DETAIL",     "T DE",        "*.png",  4, 1, 2, SlotBox::Enable,    "C_TDE",  true,  1},
    { 6, "TURF STRIPE",     "T MOW",       "*.png",  4, 1, 5, SlotBox::Enable,    "C_TS",   true,  1},
    { 7, "GLOVES",          "Glov",        "*.png",  4, 1, 0, SlotBox::Enable,    nullptr,  true,  1},
    { 8, "NET",             "Nets",        "*.png",  4, 1, 1, SlotBox::Enable,    "C_NE",   true,  1},
    { 9, "BALL",            "Ball",        nullptr,  0, 0, 4, SlotBox::Enable,    "C_BA",   true,  1},
    {10, "TUNEL",           "TUN",         "*.png",  4, 1, 3, SlotBox::Enable,    "C_TU",   true,  1},
    {11, "Linesmen Flag",   "LMF",         "*.png",  4, 1, 4, SlotBox::Enable,    "C_LMF",  true,  1},
    {12, "Untucked Shirt",  "Uns",         "*.o",    2, 0, 5, SlotBox::Enable,    "C_US",   true,  1},
    {13, "SKY PATCH",       "Sky",         nullptr,  0, 2, 0, SlotBox::Hidden,    nullptr,  false, 1},
    {14, "Lightning Patch", "LIG",         nullptr,  0, 2, 1, SlotBox::Uninstall, "C_LI",   true,  1},
    {15, "Face Sharpness",  "Face",        "*.tga",  4, 2, 2, SlotBox::Uninstall, "C_FA",   true,  1},
    {16, "KIT SHADOW",      "KSHA",        "*.tga",  4, 2, 3, SlotBox::Uninstall, "C_KS",   true,  1},
    {17, "3D GRASS",        "3DT",         "*.tga",  4, 2, 4, SlotBox::Uninstall, "C_3T",   true,  1},
}};
// clang-format on

const std::array<const char*, TabCount> TabCaptions = {
    "ON-THE-FLY TESSEL 01", "ON-THE-FLY TESSEL 02", "FIXED PATCH"};

// The reference points into the constant table, so callers may keep it.
const SlotInfo& slotInfo(int n)
{
    // Both 0 and 18 throw here, before they could index outside the array.
    if (n < 1 || n > SlotCount) throw std::out_of_range("slot number out of range");
    return SlotTable[n - 1];
}

}  // namespace tessel
