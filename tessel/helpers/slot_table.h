#pragma once
// The 17 graphic slots: every title, folder and layout fact of a slot comes from
// this one table.

#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

namespace tessel {

constexpr int SlotCount = 17;

enum class SlotBox { Enable, Uninstall, Hidden };

// What choosing a set draws into the slot's preview box.
enum class PreviewRule {
    Preview,            // set name + "~p.jpg"; the box cleared when it is missing
    PreviewOrOwn,       // set name + "~p.jpg", else the set's own picture
    FolderPreview,      // set folder + "\p.jpg"; the box cleared when it is missing
    OwnPicture,         // the set's own picture, scaled to the box
    OwnPictureNatural,  // the set's own picture at its own size from the top left
    Adboard,            // "\1.png".."\3.png" into the three boxes, only when all exist
};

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
    PreviewRule preview;
};

// Where a switch puts what it copies or saves.
enum class TargetFolder { GameRoot, ProgramFolder };

enum class SwitchSteps {
    Copy,         // copy each source to its target
    DrawAndSave,  // draw each PNG into its preview box, save the surface as a 24-bit BMP
    Popups,       // slot 3: copy the pop-up archives in, or delete them
    Import,       // slots 13-17: import into "data\zdata_48.big"
};

enum class SwitchTool { NoTool, Decompress, FshBuilder, DdsConverter, FlagBuilder, ArchiveImport };

// A DDS splice: the PNG the converter reads (template and DDS are named after it),
// its option, the splice values and the game-root file written.
struct SpliceValues {
    const char* png;
    const char* option;
    qint64 A, B, C;
    const char* output;
};

struct SlotSwitch {
    SwitchSteps steps;
    // Appended to the set's path (kind folder + item): ".fsh", "\1.png"...
    std::vector<const char*> sources;
    // One per source: the copy's target or the saved bitmap, bare file names.
    std::vector<const char*> targets;
    TargetFolder targetFolder;
    SwitchTool tool;
    // The FSH builder's template.
    const char* builderTemplate;
    std::optional<SpliceValues> splice;
    // Slots 13-17: the names given to the archive tool, and those the Uninstall box removes.
    std::vector<const char*> importNames;
    std::vector<const char*> removalNames;
    // The slot's pairs of the scene patch: [firstScenePair, firstScenePair + scenePairs).
    int firstScenePair;
    int scenePairs;
};

extern const std::array<SlotInfo, SlotCount> SlotTable;

// Slot n counts from 1.
const SlotInfo& slotInfo(int n);
const SlotSwitch& slotSwitch(int n);

// The pop-up archives of slot 3, in the order they are copied.
extern const std::array<const char*, 9> PopupArchives;
// The order in which they are deleted.
extern const std::array<const char*, 9> PopupArchivesDeleted;

constexpr int TabCount = 3;
extern const std::array<const char*, TabCount> TabCaptions;

}  // namespace tessel
