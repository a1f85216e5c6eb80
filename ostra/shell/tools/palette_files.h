#pragma once
// The palette workbench's palette files: importing JASC-PAL and RIFF PAL files with a
// nearest-colour remap of the entry's pixels, and writing RIFF, JASC and one-entry
// SHPI palette files.

#include <QString>
#include <optional>

#include "ostra/formats/core/block.h"
#include "ostra/formats/core/message_sink.h"
#include "ostra/formats/core/progress_ui.h"
#include "ostra/formats/core/pump_hook.h"
#include "ostra/shell/shell_state.h"
#include "ostra/shell/tools/palette_workbench_model.h"
#include "platform/prompter.h"

namespace ostra::shell {

inline constexpr const char* kPaletteFileNotSupported = "Palette Wizard Error: Palette File Type Not Supported";

// True when the file's palette replaced the work palette. A refused file (its reader's
// message shown), an SHPI palette file or an unknown kind leave the model as it was.
// The reader shows its progress window through progress and lets events through pump.
bool importPaletteFile(MessageSink& sink, const QString& path, PaletteWorkbenchModel& model, bool fourBitEntry,
                       PumpHook pump, ProgressFactory progress);

// The header copy preset for a palette file: "SHPI", 1 entry, "GIMX"; "!pal" at 24;
// palette header 0x2A, 256 entries, height 1.
void presetPaletteFileHeader(ShpiHeaderCopy& header);

// The one-entry SHPI palette file of the palette in the header copy's palette type
// (the entry header's width becomes 0); nothing for a type without a record.
std::optional<Block> shpiPaletteFile(const Palette256& palette, ShpiHeaderCopy& header);

// By the save dialog's filter: 1 RIFF from the work palette, 3 JASC from the picture's
// table, 2 the SHPI palette file of the header copy ("Palette type not supported,
// please report this bug" and nothing written for a type without a record).
void savePaletteFile(MessageSink& sink, platform::Prompter& prompter, const QString& path, int filterIndex,
                     const PaletteWorkbenchModel& model, ShpiHeaderCopy& header);

}  // namespace ostra::shell
