#pragma once
// The "SHPI Properties" dialog without widgets: the state of its controls, the
// handlers that run when a control's state changes (also when the program
// changes it), the size estimate and the save into the shared SHPI header copy.
//
// A radio button's handler runs only when the button becomes selected, never
// when it already is; the "Pack Data" handler on every change of the tick; the
// compression handler on every change of the index. The view forwards user
// changes here and redraws from state() without firing anything itself.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "ostra/formats/core/shpi_records.h"
#include "ostra/shell/shell_state.h"

namespace ostra::shell {

// The seven format buttons in the order of the table below.
enum class FshFormat { Bit4, Bit8, Bit16x109, Bit16x120, Bit16x126, Bit24, Bit32 };
inline constexpr int kFshFormatCount = 7;
// The six palette buttons.
enum class FshPalette { P35, P36, P41, P42, P44, P45 };
inline constexpr int kFshPaletteCount = 6;
enum class FshCompression { None = 0, Lzss = 1, Dxt1 = 2, Dxt3 = 3 };

struct FshFormatRow {
    FshFormat format;
    std::uint8_t code;      // entry type byte
    std::uint8_t shppCode;  // with "SHPP" as the magic
    const char* objectName;
    const char* caption;
};
inline constexpr std::array<FshFormatRow, kFshFormatCount> kFshFormats{{
    {FshFormat::Bit4, 122, 64, "rd_4Bit", " 4 Bpp (122)"},
    {FshFormat::Bit8, 123, 65, "rd_8Bit", " 8 Bpp (123)"},
    {FshFormat::Bit16x109, 109, 109, "rd_16Bit109", "16 Bpp (109)"},
    {FshFormat::Bit16x120, 120, 120, "rd_16Bit", "16 Bpp (120)"},
    {FshFormat::Bit16x126, 126, 66, "rd_16Bit126", "16 Bpp (126)"},
    {FshFormat::Bit24, 127, 67, "rd_24Bit", "24 Bpp (127)"},
    {FshFormat::Bit32, 125, 125, "rd_32Bit", "32 bpp (125)"},
}};

struct FshPaletteRow {
    FshPalette palette;
    std::uint8_t type;  // palette block type
    int bytes;          // palette bytes the estimate counts
    bool hasHandler;    // "32b: P44(8565)" computes nothing
    const char* objectName;
    const char* caption;
};
inline constexpr std::array<FshPaletteRow, kFshPaletteCount> kFshPalettes{{
    {FshPalette::P35, 35, 512, true, "_BGR16", "16b: P35(1555)"},
    {FshPalette::P36, 36, 768, true, "RGB24", "24b: P36(RGB)"},
    {FshPalette::P41, 41, 512, true, "RG_B16", "16b: P41(565)"},
    {FshPalette::P42, 42, 1024, true, "BGRA32", "32b: P42(BGRA)"},
    {FshPalette::P44, 44, 1024, false, "RGB32_16", "32b: P44(8565)"},
    {FshPalette::P45, 45, 512, true, "_RGB16", "16b: P45(1555)"},
}};

// Paletted codes: 64, 65, 122 and 123 (bit 7 not included).
bool isPalettedFshCode(std::uint8_t code);
// The button a palette type selects: 0..34 and 36 P36, 35, 41, 42, 44, 45 their own, else none.
std::optional<FshPalette> paletteButtonForType(std::uint8_t type);

class FshSaveDialogModel {
public:
    struct State {
        std::optional<FshFormat> format = FshFormat::Bit8;
        std::array<bool, kFshFormatCount> formatEnabled{true, true, true, true, true, true, true};
        std::optional<FshPalette> palette;
        std::array<bool, kFshPaletteCount> paletteEnabled{true, true, true, true, true, true};
        bool useSourceTransparency = false;
        bool transparencyEnabled = false;  // both transparency buttons together
        bool packed = false;
        FshCompression compression = FshCompression::None;
        // Group flags for the palette workbench; apart from the buttons' own states.
        bool formatGroupEnabled = true;
        bool compressionEnabled = true;
        QString id;
        QString size;
        QString objects;
        QString label;
        QString type = QStringLiteral("GIMX");
        QString x = QStringLiteral("0");
        QString y = QStringLiteral("0");
        QString mipmaps = QStringLiteral("0");
    };

    // How often each handler ran, for tests and the view's checks.
    struct HandlerRuns {
        std::array<int, kFshFormatCount> format{};
        std::array<int, kFshPaletteCount> palette{};
        int packed = 0;
        int compression = 0;
    };

    FshSaveDialogModel(ShpiHeaderCopy& copy, bool win9xPlatform);

    const State& state() const { return state_; }
    const HandlerRuns& handlerRuns() const { return runs_; }

    // FormShow.
    void show();
    void selectFormat(FshFormat format);
    void selectPalette(FshPalette palette);
    void setPacked(bool packed);
    void setCompression(FshCompression compression);
    void setUseSourceTransparency(bool useSource) { state_.useSourceTransparency = useSource; }
    // The edit texts; at most 4 characters where the control allows no more.
    void setId(const QString& text) { state_.id = text.left(4); }
    void setLabel(const QString& text) { state_.label = text.left(4); }
    void setObjects(const QString& text) { state_.objects = text; }
    void setType(const QString& text) { state_.type = text.left(4); }
    void setX(const QString& text) { state_.x = text; }
    void setY(const QString& text) { state_.y = text; }
    void setMipmaps(const QString& text) { state_.mipmaps = text; }
    void setFormatGroupEnabled(bool enabled) { state_.formatGroupEnabled = enabled; }
    void setCompressionEnabled(bool enabled) { state_.compressionEnabled = enabled; }

    // btn_SaveClick: writes the fields into the header copy, EntryHeader and the pack flags.
    void save();

    // The estimated file length for `paletteBytes` (0: none), stored as the copy's total length.
    void CalcFileSize(int paletteBytes);

    // The dialog's working copy of the copy's entry header; its type byte is the current code.
    TShpiBlockHeader EntryHeader{};
    // The written image is to be LZSS-compressed as a whole.
    bool FshWholeFileLzss = false;

private:
    void runFormatHandler(FshFormat format);
    void runPaletteHandler(FshPalette palette);
    void runPackedHandler();
    void runCompressionHandler();
    // Selects the copy's palette kind again and computes its estimate even when
    // its button is already selected.
    void reselectCopyPalette();
    void showTotalLength();
    bool shpp() const { return state_.id == QStringLiteral("SHPP"); }

    ShpiHeaderCopy& copy_;
    bool win9x_;
    State state_;
    HandlerRuns runs_;
};

}  // namespace ostra::shell
