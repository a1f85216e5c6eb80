#pragma once
// The fifteen create dialogs as one table: every value in which one dialog differs
// from another, read by the one dialog class.

#include <QSize>
#include <QString>
#include <span>

namespace tessel {

// Where a source file's path is kept: one of the text boxes F_T2, F_T5..F_T10, or a
// cell of the SourceFile store (adboard, lightning patch).
struct SourceSlot {
    int box = 0;   // 2, 5..10; 0 when it is a cell
    int cell = 0;  // 1..12; 0 when it is a box
};

enum class SaveCheck {
    None,
    Named,     // not empty and a file there: "Please browse to the file !"
    NotEmpty,  // not empty: "Missing files !"
};

// The ball dialog's rows change with its texture check box.
enum class RowShown { Always, WithoutTexture, WithTexture };

// One source file of a set: its row in the dialog, its chooser and viewer, and its
// place in the set layout.
struct SourceSpec {
    const char* label;       // caption over the row
    SourceSlot slot;
    int chooseIndex;         // image button of the chooser
    const char* filter;      // the chooser's filter
    int viewIndex;           // image button of VIEW (boxes) or of the text opener (cells); 0: none
    int drawnIn;             // 1..3: Picture1..3 draws the chosen file; 0: none
    // The file in the set: after the set name in a flat set (".fsh"), or inside the
    // set folder ("fixture.big"); nullptr for the ball texture, which is converted.
    const char* setFile;
    SaveCheck check;
    RowShown shown = RowShown::Always;
};

enum class PreviewKind {
    NoPreview,     // net, tunnel, linesmen flag
    PathOnly,      // adboard: F_T3 only, no box
    Box,           // a box that only a pick fills
    BoxAndChooser, // a box and the chooser of image button 10
};

// What CLEAR empties beyond the name box.
struct ClearSpec {
    bool sources;        // every source box or cell
    bool previewPath;    // F_T3
    bool avatarPath;     // F_T4
    bool previewBox;     // P1
    bool drawnBoxes;     // Picture1..3
};

struct KindSpec {
    const char* dialogName;
    int slot;
    const char* caption;
    bool surface;
    int clientHeight;
    std::span<const SourceSpec> sources;
    PreviewKind preview;
    // SAVE asks "No preview picture ! Do you want to continue ?" when F_T3 names no file.
    bool asksForPreview;
    QSize previewSize;   // P1
    QSize drawnSize;     // Picture1..3
    ClearSpec clear;
    // DEL: after the set name (flat kinds) or patterns inside the set folder.
    std::span<const char* const> deletes;
    bool refButton;      // the greyed "REF" button at the top edge
    bool textureMode;    // the ball dialog's "FROM TEXTURE (PNG 256x256)"

    // From the slot table.
    QString kindFolder() const;
    bool isFlat() const;
    QString listPattern() const;
    int strippedChars() const;
    // "~p.jpg" / "~a.jpg" after the set name, "p.jpg" / "a.jpg" in the set folder.
    QString previewFile() const;
    QString avatarFile() const;
    int drawnBoxCount() const;
};

constexpr int KindCount = 15;
std::span<const KindSpec> kindSpecs();
// Null for the slots without a create dialog.
const KindSpec* kindSpecOfSlot(int slot);

}  // namespace tessel
