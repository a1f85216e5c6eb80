#pragma once
// The editor's palette tool: JASC-PAL and RIFF PAL files, putting a palette into
// an 8-bit picture, and remapping a picture to another palette by nearest colour.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/lazy_progress.h"
#include "ostra/formats/core/log_palette.h"
#include "ostra/formats/core/message_sink.h"
#include "ostra/formats/core/pump_hook.h"

namespace ostra {

class TPalettizer {
public:
    // The progress window ("Nearest Color Matching in Progress", 0..768) is made
    // only when a file reader first shows it, and stays up while the object lives.
    TPalettizer(MessageSink& sink, PumpHook pump = {}, ProgressFactory progress = {});

    // Scratch copy of the last palette read; entries a shorter palette does not
    // reach keep their values.
    std::array<LogPaletteEntry, 256> WorkPalette{};
    // Old colour index -> new colour index of the last remapping.
    std::array<std::uint8_t, 256> IndexMap{};

    // 1 for a file starting "JASC", 2 for "RIFF", 3 for "SHPI", else 0. A file
    // under 4 bytes raises OstraIoError.
    int PaletteFileKind(const std::filesystem::path& path);

    // The readers fill entries from 0 as they read (b, g, r, 255 for JASC; the
    // stored bytes for RIFF); entries past the file's count keep their values.
    // A refused header shows its message and changes nothing; a file that ends
    // early raises OstraIoError, a JASC count that is no integer OstraFormatError.
    // JASC counts above 256 are cut to 256.
    void ReadJascPalette(const std::filesystem::path& path, std::span<ColorEntry, 256> entries);
    void ReadRiffPalette(const std::filesystem::path& path, std::span<ColorEntry, 256> entries);
    // Read the file into a palette and remap the picture to it (8-bit pictures only);
    // false when the reader refused the file, the picture then unchanged.
    bool LoadJascPalette(Bitmap& graphic, const std::filesystem::path& path);
    bool LoadRiffPalette(Bitmap& graphic, const std::filesystem::path& path);

    // Writers build the file in memory and replace the target whole (1052 bytes
    // for RIFF, 259 CRLF lines for JASC). The palette ones go through WorkPalette.
    void WriteRiffPalette(std::span<const ColorEntry, 256> entries, const std::filesystem::path& path);
    void SaveRiffPalette(const LogPalette& palette, const std::filesystem::path& path);
    void SaveJascPalette(const LogPalette& palette, const std::filesystem::path& path);

    // 8-bit pictures only: the 256 table entries become WorkPalette (after the
    // palette is read into it) with x = flags; indices stay.
    void ApplyPalette(Bitmap& graphic, const LogPalette& palette);
    // 8-bit pictures only: every pixel moves to the palette entry nearest to its
    // colour, and the palette becomes the table. One gauge step per old colour
    // and per row.
    void RemapToPalette(Bitmap& graphic, const LogPalette& palette);
    // A palette of count (at most 256) entries: slot first + k = entries[k] with
    // flags 4 (no collapse) while first + k < count and k is inside entries; the
    // other slots are zero.
    LogPalette CreatePaletteFrom(std::span<const ColorEntry> entries, int first, int count);

private:
    // Shows the window, lets events through once.
    void beginReading();
    void readWorkPalette(const LogPalette& palette);
    // The JASC entries as (r, g, b), or nothing after a refused header.
    std::optional<std::vector<LogPaletteEntry>> readJasc(const std::filesystem::path& path,
                                                          std::span<ColorEntry, 256>* entries);
    std::optional<std::vector<LogPaletteEntry>> readRiff(const std::filesystem::path& path,
                                                          std::span<ColorEntry, 256>* entries);

    MessageSink& sink_;
    PumpHook pump_;
    LazyProgress status_;
};

}  // namespace ostra
