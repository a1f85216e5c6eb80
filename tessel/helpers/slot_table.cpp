/*
 * Holds the fixed facts of the graphic slots in two parallel tables, one for what a slot shows and
 * one for what switching it does, and hands out rows by slot number. Position is the key: slot n
 * is row n - 1 in both tables, so a row that moves in one has to move in the other. The scene
 * pairs follow each other without gaps: slot 1 has pairs 0 to 2, slot 2 has pair 3, slot 4 has
 * pair 4, and slot 12 ends the run with 66 to 90. Changing one slot's count therefore shifts the
 * first pair of the slots after it.
 */
#include "tessel/helpers/slot_table.h"

#include <stdexcept>

namespace tessel {

// clang-format off
const std::array<SlotInfo, SlotCount> SlotTable = {{
    // n  title              kind folder    pattern   cut tab cell box                dialog    list  previews preview
    { 1, "CROWDS",          "Crowds",      "*.fsh",  4, 0, 0, SlotBox::Enable,    "C_CR",   true,  1, PreviewRule::Preview},
    { 2, "SCOREBOARD",      "Scoreboard",  "*.fsh",  4, 0, 1, SlotBox::Enable,    "C_SB",   true,  1, PreviewRule::Preview},
    { 3, "TV POPUPS",       "Popups",      nullptr,  0, 0, 2, SlotBox::Enable,    "C_PO",   true,  1, PreviewRule::FolderPreview},
    { 4, "ADBOARD",         "ADB",         nullptr,  0, 0, 3, SlotBox::Enable,    "C_AD",   true,  3, PreviewRule::Adboard},
    { 5, "TURF DETAIL",     "T DE",        "*.png",  4, 1, 2, SlotBox::Enable,    "C_TDE",  true,  1, PreviewRule::PreviewOrOwn},
    { 6, "TURF STRIPE",     "T MOW",       "*.png",  4, 1, 5, SlotBox::Enable,    "C_TS",   true,  1, PreviewRule::PreviewOrOwn},
    { 7, "GLOVES",          "Glov",        "*.png",  4, 1, 0, SlotBox::Enable,    nullptr,  true,  1, PreviewRule::OwnPicture},
    { 8, "NET",             "Nets",        "*.png",  4, 1, 1, SlotBox::Enable,    "C_NE",   true,  1, PreviewRule::PreviewOrOwn},
    { 9, "BALL",            "Ball",        nullptr,  0, 0, 4, SlotBox::Enable,    "C_BA",   true,  1, PreviewRule::FolderPreview},
    {10, "TUNEL",           "TUN",         "*.png",  4, 1, 3, SlotBox::Enable,    "C_TU",   true,  1, PreviewRule::OwnPicture},
    {11, "Linesmen Flag",   "LMF",         "*.png",  4, 1, 4, SlotBox::Enable,    "C_LMF",  true,  1, PreviewRule::OwnPictureNatural},
    {12, "Untucked Shirt",  "Uns",         "*.o",    2, 0, 5, SlotBox::Enable,    "C_US",   true,  1, PreviewRule::Preview},
    {13, "SKY PATCH",       "Sky",         nullptr,  0, 2, 0, SlotBox::Hidden,    nullptr,  false, 1, PreviewRule::FolderPreview},
    {14, "Lightning Patch", "LIG",         nullptr,  0, 2, 1, SlotBox::Uninstall, "C_LI",   true,  1, PreviewRule::FolderPreview},
    {15, "Face Sharpness",  "Face",        "*.tga",  4, 2, 2, SlotBox::Uninstall, "C_FA",   true,  1, PreviewRule::Preview},
    {16, "KIT SHADOW",      "KSHA",        "*.tga",  4, 2, 3, SlotBox::Uninstall, "C_KS",   true,  1, PreviewRule::PreviewOrOwn},
    {17, "3D GRASS",        "3DT",         "*.tga",  4, 2, 4, SlotBox::Uninstall, "C_3T",   true,  1, PreviewRule::PreviewOrOwn},
}};
// clang-format on

const std::array<const char*, TabCount> TabCaptions = {
    "ON-THE-FLY TESSEL 01", "ON-THE-FLY TESSEL 02", "FIXED PATCH"};

namespace {

// The four lists stand above SwitchTable because its rows copy them while the table is built.
// Variables of one source file are initialised from top to bottom, so a list moved below the table
// would be copied before it exists.
const std::vector<const char*> skyTexts = {"scfx-xxx-0.txt", "scfx-xxx-1.txt", "scfx-xxx-2.txt",
                                           "scfx-xxx-2d.txt", "scfx-xxx-2s.txt", "scfx-xxx-4.txt",
                                           "scfx-xxx-5.txt", "scfx-xxx-5d.txt", "scfx-xxx-5s.txt"};
// The names of skyTexts in the same order, each with one leading backslash so that it can be
// appended to a set's folder: a set "Sky\Blue" gives "Sky\Blue\scfx-xxx-0.txt". Nothing ties the
// two lists together, so a name changed in one has to be changed in the other by hand.
const std::vector<const char*> skySources = {"\\scfx-xxx-0.txt", "\\scfx-xxx-1.txt", "\\scfx-xxx-2.txt",
                                             "\\scfx-xxx-2d.txt", "\\scfx-xxx-2s.txt", "\\scfx-xxx-4.txt",
                                             "\\scfx-xxx-5.txt", "\\scfx-xxx-5d.txt", "\\scfx-xxx-5s.txt"};
// Row 14 uses this list twice, as the names to import and as the names to remove, so an entry
// added here takes part in both. Row 13 uses skyTexts for the import only; its removal list is
// empty and its box is hidden.
const std::vector<const char*> lightTexts = {
    "new_pitch_grass_lighting_1.txt", "new_pitch_grass_lighting_2.txt", "new_pitch_grass_lighting_4.txt",
    "new_pitch_grass_lighting_5.txt", "pitch_light_1.txt",              "pitch_light_2.txt",
    "pitch_light_4.txt",              "pitch_light_5.txt",              "pitch_shadow_1.txt",
    "pitch_shadow_2.txt",             "pitch_shadow_4.txt",             "pitch_shadow_5.txt"};
// Runs parallel to lightTexts: twelve names in three groups, each with the endings 1, 2, 4 and 5.
const std::vector<const char*> lightSources = {
    "\\new_pitch_grass_lighting_1.txt", "\\new_pitch_grass_lighting_2.txt", "\\new_pitch_grass_lighting_4.txt",
    "\\new_pitch_grass_lighting_5.txt", "\\pitch_light_1.txt",              "\\pitch_light_2.txt",
    "\\pitch_light_4.txt",              "\\pitch_light_5.txt",              "\\pitch_shadow_1.txt",
    "\\pitch_shadow_2.txt",             "\\pitch_shadow_4.txt",             "\\pitch_shadow_5.txt"};

using SwitchSteps::Copy;
using SwitchSteps::DrawAndSave;
using SwitchSteps::Popups;
using enum SwitchTool;
using enum TargetFolder;

// clang-format off
const std::array<SlotSwitch, SlotCount> SwitchTable = {{
    /* 1 */ {Copy, {".fsh"}, {"x203__10_10.fsh"}, GameRoot, Decompress, nullptr, {}, {}, {}, 0, 3},
    /* 2 */ {Copy, {".fsh"}, {"xo23_s.fsh"}, GameRoot, Decompress, nullptr, {}, {}, {}, 3, 1},
    /* 3 */ {Popups, {}, {}, GameRoot, NoTool, nullptr, {}, {}, {}, 0, 0},
    /* 4 */ {DrawAndSave, {"\\1.png", "\\2.png", "\\3.png"}, {"a1.bmp", "a2.bmp", "a3.bmp"}, ProgramFolder, FshBuilder,
             "conv2.fsh", {}, {}, {}, 4, 1},
    /* 5 */ {Copy, {".png"}, {"tde.png"}, ProgramFolder, DdsConverter, nullptr,
             SpliceValues{"tde.png", "-u8888", 64, 128, 340, "x229__10_10_10_10.fsh"}, {}, {}, 5, 1},
    /* 6 */ {Copy, {".png"}, {"tmo.png"}, ProgramFolder, DdsConverter, nullptr,
             SpliceValues{"tmo.png", "-u8888", 48, 128, 4, "x231__10.fsh"}, {}, {}, 6, 1},
    /* 7 */ {DrawAndSave, {".png"}, {"conv.bmp"}, ProgramFolder, FshBuilder, "conv.fsh", {}, {}, {}, 7, 25},
    /* 8 */ {Copy, {".png"}, {"net.png"}, ProgramFolder, DdsConverter, nullptr,
             SpliceValues{"net.png", "-u4444", 48, 128, 0, "x19__10.fsh"}, {}, {}, 32, 5},
    /* 9 */ {Copy, {"\\2.o", "\\3.o", "\\9.fsh"}, {"x222__10.o", "x316__10.o", "x99__10.fsh"}, GameRoot, Decompress,
             nullptr, {}, {}, {}, 37, 3},
    /*10 */ {DrawAndSave, {".png"}, {"tun.bmp"}, ProgramFolder, FshBuilder, "conv3.fsh", {}, {}, {}, 40, 1},
    /*11 */ {Copy, {".png"}, {"lmf.png"}, ProgramFolder, FlagBuilder, nullptr, {}, {}, {}, 41, 25},
    /*12 */ {Copy, {".o"}, {"x200__.o"}, GameRoot, NoTool, nullptr, {}, {}, {}, 66, 25},
    /*13 */ {SwitchSteps::Import, skySources, {}, ProgramFolder, ArchiveImport, nullptr, {}, skyTexts, {}, 0, 0},
    /*14 */ {SwitchSteps::Import, lightSources, {}, ProgramFolder, ArchiveImport, nullptr, {}, lightTexts, lightTexts, 0, 0},
    /*15 */ {SwitchSteps::Import, {".tga"}, {}, ProgramFolder, ArchiveImport, nullptr, {}, {"eff.tga"}, {"eff.tga"}, 0, 0},
    /*16 */ {SwitchSteps::Import, {".tga"}, {}, ProgramFolder, ArchiveImport, nullptr, {}, {"body_nm.tga"}, {"body_nm.tga"}, 0, 0},
    /*17 */ {SwitchSteps::Import, {".tga"}, {}, ProgramFolder, ArchiveImport, nullptr, {}, {"grass_stripwithalpha.tga"},
             {"grass_stripwithalpha.tga"}, 0, 0},
}};
// clang-format on

}  // namespace

// Slot 3 has empty sources and targets in SwitchTable; its file names are here instead. The size 9
// is written out, so dropping a name without lowering it still compiles and leaves a null pointer
// at the end.
const std::array<const char*, 9> PopupArchives = {"fixture.big", "formatio.big", "gscorers.big",
                                                   "stats.big",   "substitu.big", "trophy.big",
                                                   "popbg.big",   "form2.big",    "lineup.big"};
// The same nine names as PopupArchives in another order: "form2.big" is eighth there and second
// here. A name added to the other list alone would be copied in but not deleted again.
const std::array<const char*, 9> PopupArchivesDeleted = {"fixture.big", "form2.big",    "formatio.big",
                                                          "gscorers.big", "lineup.big",  "stats.big",
                                                          "substitu.big", "trophy.big",  "popbg.big"};

// Turns the slot number into a row: slotInfo(5) gives the "TURF DETAIL" row at index 4. The
// reference points into the constant table, so it can be kept.
const SlotInfo& slotInfo(int n)
{
    // The subscript of std::array need not check its index, and slot 0 would ask for -1, which
    // becomes a huge unsigned position. Slots 0 and 18 throw instead.
    if (n < 1 || n > SlotCount) throw std::out_of_range("slot number out of range");
    return SlotTable[n - 1];
}

// Takes the same numbers as slotInfo, so one n gives the two rows that belong together. Look
// before using the optional parts: splice is filled for slots 5, 6 and 8 only, builderTemplate for
// 4, 7 and 10 only. The rows contain vectors and are built at program start, so a static
// initialiser in another source file must not call this; it may run before the table exists.
const SlotSwitch& slotSwitch(int n)
{
    if (n < 1 || n > SlotCount) throw std::out_of_range("slot number out of range");
    return SwitchTable[n - 1];
}

}  // namespace tessel
