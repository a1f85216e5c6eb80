/*
 * Turns choices of pixel format, palette, packing and compression into header values and estimates
 * the resulting file length. show() loads the shared copy into the control state, the select and
 * set methods change one control and run its handler when the value differs, and save() writes the
 * state out. Handlers drive other controls through the same methods: compression sets format and
 * packing, and a format or packing change with a paletted code brings the palette back to the
 * copy's kind. The estimate goes straight into the copy's total length, so the copy changes before
 * save() is called.
 */
#include "ostra/shell/save/fsh_save_dialog_model.h"

#include <QRegularExpression>
#include <algorithm>

namespace ostra::shell {

namespace {

// The enumerator is the row index, so the table must keep its rows in enumerator order; Bit24, the
// sixth, reads row 5.
const FshFormatRow& rowOf(FshFormat format) { return kFshFormats[static_cast<std::size_t>(format)]; }
const FshPaletteRow& rowOf(FshPalette palette) { return kFshPalettes[static_cast<std::size_t>(palette)]; }

// Decimal integers with an optional sign; anything else is not a number.
std::optional<long long> numberOf(const QString& text)
{
    // Eighteen digits always fit in long long, so the conversion below cannot overflow. Empty
    // text, spaces or more digits give nullopt, and the caller picks the fallback.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    if (!decimal.match(text).hasMatch()) return std::nullopt;
    return text.toLongLong();
}

// The first four characters as Latin-1, zero-filled.
std::array<char, 4> fourCharacters(const QString& text)
{
    std::array<char, 4> field{};
    // Cutting to four keeps the copy below inside the field; "GI" fills two bytes and leaves two
    // zeros.
    const QByteArray bytes = text.left(4).toLatin1();
    std::copy(bytes.begin(), bytes.end(), field.begin());
    return field;
}

// Characters up to the first zero byte.
QString textOf(const std::array<char, 4>& field)
{
    // Without a zero byte the search stops at field.end(), and all four characters count.
    const auto end = std::find(field.begin(), field.end(), '\0');
    return QString::fromLatin1(field.data(), end - field.begin());
}

// Bytes per pixel of a code without bit 7; 0 for codes the estimate does not know.
int bytesPerPixel(std::uint8_t code)
{
    switch (code) {
    // 64 and 122 pack two pixels into a byte but answer 1 here; CalcFileSize halves the width for
    // them itself.
    case 64: case 65: case 122: case 123: return 1;
    case 66: case 109: case 120: case 126: return 2;
    case 67: case 127: return 3;
    case 125: return 4;
    default: return 0;
    }
}

std::optional<FshFormat> formatForCode(std::uint8_t code)
{
    // Folds both code columns of kFshFormats into one button, so 66 and 126 both give Bit16x126.
    switch (code) {
    case 64: case 122: return FshFormat::Bit4;
    case 65: case 123: return FshFormat::Bit8;
    case 66: case 126: return FshFormat::Bit16x126;
    case 67: case 127: return FshFormat::Bit24;
    case 109: return FshFormat::Bit16x109;
    case 120: return FshFormat::Bit16x120;
    case 125: return FshFormat::Bit32;
    default: return std::nullopt;
    }
}

}  // namespace

bool isPalettedFshCode(std::uint8_t code) { return code == 64 || code == 65 || code == 122 || code == 123; }

std::optional<FshPalette> paletteButtonForType(std::uint8_t type)
{
    if (type <= 34 || type == 36) return FshPalette::P36;
    for (const auto& row : kFshPalettes)
        if (row.type == type) return row.palette;
    return std::nullopt;
}

// The copy is held by reference and must outlive the model. The platform flag affects only the
// fill bytes of the estimate.
FshSaveDialogModel::FshSaveDialogModel(ShpiHeaderCopy& copy, bool win9xPlatform) : copy_(copy), win9x_(win9xPlatform) {}

// Adds pixels, fill, 8 bytes per entry, three blocks of 16 and the palette; without a palette one
// 16 drops out. A 64 x 64 image of code 123 with one entry and a 1024-byte palette gives 4096 + 48
// + 8 + 1024 = 5176; code 125 without palette gives 16384 + 48 + 8 - 16 = 16424.
void FshSaveDialogModel::CalcFileSize(int paletteBytes)
{
    const std::int64_t w = EntryHeader.width, h = EntryHeader.height;
    const std::int64_t n = copy_.fileHeader.entryCount;
    const std::uint8_t code = EntryHeader.blockType & 0x7F;
    const int b = bytesPerPixel(code);
    // Odd widths round up per row: 5 x 3 pixels take 6 / 2 * 3 = 9 bytes.
    const std::int64_t pixels = (code == 64 || code == 122) ? (w + w % 2) / 2 * h : w * h * b;
    // The outer remainder turns a fill of 4 into 0: 6 bytes get 2 more, 8 bytes get none.
    const std::int64_t fill = win9x_ ? (4 - (w * b * h) % 4) % 4 : 0;
    std::int64_t estimate = pixels + fill + 16 + 8 * n + 16 + 16 + paletteBytes;
    if (w == 0 || paletteBytes == 0) estimate -= 16;
    copy_.fileHeader.totalLength = static_cast<std::uint32_t>(estimate);
}

void FshSaveDialogModel::showTotalLength() { state_.size = QString::number(copy_.fileHeader.totalLength); }

void FshSaveDialogModel::show()
{
    EntryHeader = copy_.entryHeader;
    setPacked((EntryHeader.blockType & 0x80) != 0);
    const std::uint8_t flags = copy_.packFlags;
    // The low six bits hold the compression index. 0x43 ticks packing and selects DXT3, 0x81
    // selects LZSS; a plain 0x40 skips this block, and the tick stays as bit 7 of the type byte
    // set it.
    if ((flags & 0x3F) != 0) {
        setPacked((flags & 0x40) != 0);
        if (flags & 0x80) setCompression(FshCompression::Lzss);
        else if ((flags & 0x3F) <= 3) setCompression(static_cast<FshCompression>(flags & 0x3F));
    }
    state_.id = textOf(copy_.fileHeader.magic);
    // Read after the setters above, whose handlers may have stored a new estimate.
    state_.size = QString::number(copy_.fileHeader.totalLength);
    state_.objects = QString::number(copy_.fileHeader.entryCount);
    state_.label = textOf(copy_.dirEntry.name).trimmed().left(4);
    state_.x = QString::number(EntryHeader.xPos & 0xFFF);
    state_.y = QString::number(EntryHeader.yPos & 0xFFF);
    state_.mipmaps = QString::number(EntryHeader.yPos >> 12);
    state_.type = QStringLiteral("GIMX");
    state_.useSourceTransparency = false;

    // Taken from the working header at this point because a DXT handler above may have replaced
    // the code with 120 or 125.
    const std::uint8_t code = EntryHeader.blockType & 0x7F;
    if (const auto format = formatForCode(code)) {
        selectFormat(*format);
        // Set here as well because selectFormat does nothing, and so enables nothing, when the
        // format is already selected.
        state_.paletteEnabled.fill(isPalettedFshCode(code));
        state_.transparencyEnabled = true;
    }
    if (isPalettedFshCode(code)) {
        if (const auto palette = paletteButtonForType(copy_.paletteHeader.blockType)) selectPalette(*palette);
    }
    FshWholeFileLzss = false;
}

void FshSaveDialogModel::selectFormat(FshFormat format)
{
    if (state_.format == format) return;
    state_.format = format;
    runFormatHandler(format);
}

void FshSaveDialogModel::selectPalette(FshPalette palette)
{
    if (state_.palette == palette) return;
    state_.palette = palette;
    runPaletteHandler(palette);
}

void FshSaveDialogModel::setPacked(bool packed)
{
    if (state_.packed == packed) return;
    state_.packed = packed;
    runPackedHandler();
}

void FshSaveDialogModel::setCompression(FshCompression compression)
{
    if (state_.compression == compression) return;
    // Stored before the handler runs, since the handler switches on it.
    state_.compression = compression;
    runCompressionHandler();
}

// Goes by the palette type in the copy, which a user's choice reaches only in save(), so that
// choice is replaced here. A type without a button, such as 43, leaves selection and estimate
// alone.
void FshSaveDialogModel::reselectCopyPalette()
{
    const auto palette = paletteButtonForType(copy_.paletteHeader.blockType);
    if (!palette) return;
    if (state_.palette == palette) runPaletteHandler(*palette);
    else selectPalette(*palette);
}

void FshSaveDialogModel::runFormatHandler(FshFormat format)
{
    ++runs_.format[static_cast<std::size_t>(format)];
    const FshFormatRow& row = rowOf(format);
    // Bit8 gives 123, or 65 with "SHPP"; packing turns these into 251 and 193.
    std::uint8_t code = shpp() ? row.shppCode : row.code;
    if (state_.packed) code |= 0x80;
    EntryHeader.blockType = code;
    state_.useSourceTransparency = false;
    switch (format) {
    case FshFormat::Bit4:
    case FshFormat::Bit8:
        state_.paletteEnabled.fill(true);
        state_.transparencyEnabled = false;
        // The palette handler computes the estimate here, so blockType must already hold the new
        // code.
        reselectCopyPalette();
        break;
    case FshFormat::Bit24:
        state_.paletteEnabled.fill(false);
        state_.transparencyEnabled = false;
        CalcFileSize(0);
        break;
    default:
        state_.paletteEnabled.fill(false);
        state_.transparencyEnabled = true;
        CalcFileSize(0);
    }
    showTotalLength();
}

void FshSaveDialogModel::runPaletteHandler(FshPalette palette)
{
    ++runs_.palette[static_cast<std::size_t>(palette)];
    const FshPaletteRow& row = rowOf(palette);
    // Leaves the copy's total length at its last value.
    if (!row.hasHandler) return;
    CalcFileSize(row.bytes);
    showTotalLength();
}

void FshSaveDialogModel::runPackedHandler()
{
    ++runs_.packed;
    // Other codes keep their size text; bit 7 is then added by save() or the next format handler.
    if (!isPalettedFshCode(EntryHeader.blockType & 0x7F)) return;
    state_.paletteEnabled.fill(true);
    reselectCopyPalette();
    state_.useSourceTransparency = false;
    state_.transparencyEnabled = false;
    // Comes after the palette is reselected, because that handler writes a number into the size
    // text.
    state_.size = QStringLiteral("varies");
}

void FshSaveDialogModel::runCompressionHandler()
{
    ++runs_.compression;
    switch (state_.compression) {
    case FshCompression::None:
    case FshCompression::Lzss:
        setPacked(false);
        state_.formatEnabled.fill(true);
        break;
    case FshCompression::Dxt1:
        // Called directly so that it runs even when the button is already selected; otherwise
        // selectFormat runs it a second time. The format goes before the packing tick: with 120 in
        // place the packed handler returns early and the number stays in the size text.
        runFormatHandler(FshFormat::Bit16x120);
        selectFormat(FshFormat::Bit16x120);
        setPacked(true);
        state_.formatEnabled.fill(false);
        state_.formatEnabled[static_cast<std::size_t>(FshFormat::Bit16x120)] = true;
        break;
    case FshCompression::Dxt3:
        runFormatHandler(FshFormat::Bit32);
        selectFormat(FshFormat::Bit32);
        setPacked(true);
        state_.formatEnabled.fill(false);
        for (const FshFormat f : {FshFormat::Bit16x126, FshFormat::Bit32, FshFormat::Bit16x109})
            state_.formatEnabled[static_cast<std::size_t>(f)] = true;
        break;
    }
}

void FshSaveDialogModel::save()
{
    copy_.fileHeader.magic = fourCharacters(state_.id);
    if (state_.size != QStringLiteral("varies")) {
        if (const auto size = numberOf(state_.size)) copy_.fileHeader.totalLength = static_cast<std::uint32_t>(*size);
    }
    copy_.fileHeader.entryCount = static_cast<std::uint32_t>(numberOf(state_.objects).value_or(1));
    EntryHeader.xPos = static_cast<std::uint16_t>(numberOf(state_.x).value_or(0) & 0xFFF);
    EntryHeader.yPos = static_cast<std::uint16_t>(numberOf(state_.y).value_or(0) & 0xFFF);
    const long long mipmaps = numberOf(state_.mipmaps).value_or(0);
    // The count sits above the 12 bits of Y, so 1 to 15 fit: Y 5 with 3 mipmaps is stored as
    // 0x3005.
    if (mipmaps > 0) EntryHeader.yPos = static_cast<std::uint16_t>(EntryHeader.yPos | (mipmaps << 12));
    copy_.dirEntry.name = fourCharacters(state_.label);
    copy_.fileHeader.directoryId = fourCharacters(state_.type);

    // The code is chosen again because an edited ID does not run the format handler. This drops
    // bit 7, which the packing tick then restores.
    const bool shppMagic = textOf(copy_.fileHeader.magic) == QStringLiteral("SHPP");
    if (state_.format) {
        const FshFormatRow& row = rowOf(*state_.format);
        EntryHeader.blockType = shppMagic ? row.shppCode : row.code;
    }
    if (state_.packed) EntryHeader.blockType |= 0x80;

    // Normalises the type: a copy with type 10 selects P36 and is saved as 36.
    if (state_.palette) copy_.paletteHeader.blockType = rowOf(*state_.palette).type;
    const bool knownType = std::any_of(kFshPalettes.begin(), kFshPalettes.end(),
                                       [&](const auto& row) { return row.type == copy_.paletteHeader.blockType; });
    if (isPalettedFshCode(EntryHeader.blockType) && !knownType) copy_.paletteHeader.blockType = 42;

    // Packing alone gives 0x40, LZSS without packing 0x81, and packed DXT1 and DXT3 give 0x42 and
    // 0x43, the values show() reads back.
    copy_.packFlags = state_.packed ? 0x40 : 0;
    if (!state_.packed && state_.compression == FshCompression::Lzss) {
        FshWholeFileLzss = true;
        copy_.packFlags = 0x81;
    } else if (state_.packed && state_.compression != FshCompression::None) {
        FshWholeFileLzss = false;
        copy_.packFlags = static_cast<std::uint8_t>(0x40 + static_cast<int>(state_.compression));
    }
}

}  // namespace ostra::shell
