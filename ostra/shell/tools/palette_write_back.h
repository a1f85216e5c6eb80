#pragma once
// Writes the palette workbench's palette (and the entry's remapped pixels) back into
// the SHPI image in place, relative to the image's place in the file.

#include "ostra/formats/core/message_sink.h"
#include "ostra/shell/tools/palette_workbench_model.h"
#include "ostra/shell/tools/selected_entry.h"
#include "platform/file_attributes.h"
#include "platform/prompter.h"

namespace ostra::shell {

inline constexpr const char* kNotAPlainShpiTarget =
    "The Target you have chosen is not a standard, non-compressed \"SHPI\" file type. Writing to this file would "
    "corrupt the Target.You should try extracting, and decompressing the image first.  Then, edit the palette in the "
    "extracted file, and then use the import wizard to save it back to the original file.";
inline constexpr const char* kPaletteTypeNotSupported = "Palette type not supported, please report this bug";

struct PaletteWriteBackContext {
    platform::Prompter& prompter;
    MessageSink& sink;
    platform::FileAttributes& attributes;
    int currentFileKind = 0;
};

// SavePalette: true once the file was rewritten. Every refusal is shown and leaves the
// file as it was; write failures raise OstraIoError.
bool writeBackPalette(const PaletteWriteBackContext& context, const SelectedEntry& entry,
                      const PaletteWorkbenchModel& model);

}  // namespace ostra::shell
