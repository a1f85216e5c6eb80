#pragma once
// Saving a window's picture in one of the ten formats. One table ties the Save
// As dialog's type index, the extension, the routine and the file-kind tag.
//
// Every routine writes through a temporary file and a rename, answers its
// outcome and sets the window's Tag only when it wrote; FilePath and the dirty
// mark are the caller's. Exceptions of the format layer are shown and end as
// Failed.

#include <QString>
#include <array>

#include "ostra/shell/save/save_context.h"
#include "ostra/shell/shell_services.h"

namespace ostra::shell {

using SaveRoutine = SaveOutcome (*)(ImageWindow& window, const QString& target, SaveContext& context);

SaveOutcome SaveAsBmp(ImageWindow& window, const QString& target, SaveContext& context);
SaveOutcome SaveAsFsh(ImageWindow& window, const QString& target, SaveContext& context);
SaveOutcome SaveAsGif(ImageWindow& window, const QString& target, SaveContext& context);
SaveOutcome SaveAsJpeg(ImageWindow& window, const QString& target, SaveContext& context);
SaveOutcome SaveAsPcx(ImageWindow& window, const QString& target, SaveContext& context);
SaveOutcome SaveAsWmf(ImageWindow& window, const QString& target, SaveContext& context);
SaveOutcome SaveAsEmf(ImageWindow& window, const QString& target, SaveContext& context);
SaveOutcome SaveAsMetafile(ImageWindow& window, const QString& target, SaveContext& context, bool enhanced);
SaveOutcome SaveAsTiff(ImageWindow& window, const QString& target, SaveContext& context);
SaveOutcome SaveAsIco(ImageWindow& window, const QString& target, SaveContext& context);
SaveOutcome SaveAsPng(ImageWindow& window, const QString& target, SaveContext& context);

struct SaveFormatRow {
    int index;           // the Save As dialog's type index, from 1
    const char* extension;
    SaveRoutine routine;
    int tag;             // the file kind the routine writes
    const char* menuCaption;
};

inline constexpr std::array<SaveFormatRow, 10> kSaveFormats{{
    {1, "bmp", SaveAsBmp, 8, "Save as &BMP"},
    {2, "fsh", SaveAsFsh, 2, "Save as &FSH"},
    {3, "gif", SaveAsGif, 10, "Save as &GIF"},
    {4, "jpg", SaveAsJpeg, 9, "Save as &JPG"},
    {5, "pcx", SaveAsPcx, 13, "Save as PC&X"},
    {6, "wmf", SaveAsWmf, 14, "Save as &WMF"},
    {7, "emf", SaveAsEmf, 15, "Save as &EMF"},
    {8, "tiff", SaveAsTiff, 16, "Save as &TIFF"},
    {9, "ico", SaveAsIco, 17, "Save as &ICO"},
    {10, "png", SaveAsPng, 12, "Save as &PNG"},
}};

// The row of a type index, or null.
const SaveFormatRow* saveFormatByIndex(int index);
// The row Save runs for a window's Tag (2, 4 and 7 all give FSH), or null.
const SaveFormatRow* saveFormatForTag(int tag);

}  // namespace ostra::shell
