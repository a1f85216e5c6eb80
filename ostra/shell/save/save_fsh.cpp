// The FSH save road: defaults for the header copy, the "SHPI Properties" dialog,
// the picture brought to the chosen code, the one-entry SHPI image written
// (optionally LZSS-packed as a whole), and the picture put back.

#include "ostra/formats/core/color_depth.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/replace_file.h"
#include "ostra/shell/save/fsh_save_dialog_model.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/save/save_formats.h"
#include "ostra/shell/save/save_routine_steps.h"

namespace ostra::shell {

namespace {

bool magicIs(const std::array<char, 4>& magic, const char* text)
{
    return std::equal(magic.begin(), magic.end(), text);
}

void fillDefaults(ShpiHeaderCopy& copy, std::uint32_t width, std::uint32_t height, std::uint32_t fill)
{
    copy.fileHeader = {{'S', 'H', 'P', 'I'}, width * height + fill + 1080, 1, {'G', 'I', 'M', 'X'}};
    copy.dirEntry = {{'0', '0', '0', '0'}, 24};
    copy.paletteHeader = {42, 0, 256, 1, 256, 0, 0, 0};
    copy.entryHeader = {123, width * height + fill + 16, std::uint16_t(width), std::uint16_t(height), 0, 0, 0, 0};
}

// The base code of a packed or SHPP code: its layout is that of the plain SHPI code.
std::uint8_t layoutCode(std::uint8_t code)
{
    switch (code & 0x7F) {
    case 64: return 122;
    case 65: return 123;
    case 66: return 126;
    case 67: return 127;
    default: return code & 0x7F;
    }
}

// The picture in the layout of the code. Codes 122 and 109, the SHPP codes and
// the packed codes get their base code's layout too, so the writer never cuts an
// 8-bit index to a nibble or skips the quantizer.
Bitmap convertedFor(const Bitmap& source, std::uint8_t code)
{
    Bitmap picture = source;
    switch (layoutCode(code)) {
    case 123:
        if (picture.format() != PixelFormat::pf8) {
            picture.convertTo(PixelFormat::pf24);
            picture = reduceColorsToBits(picture, 8, Dither::Nearest);
            ColorTable table = picture.colorTable();
            table.resize(256);
            picture.setColorTable(table);
        }
        break;
    case 122: ConvertColorDepth(picture, 4, 4, Dither::Nearest); break;
    case 120:
    case 126:
        if (picture.format() == PixelFormat::pf15 || picture.format() == PixelFormat::pf16) Set16To32(picture);
        else picture.convertTo(PixelFormat::pf32);
        break;
    case 109:
    case 125: picture.convertTo(PixelFormat::pf32); break;
    case 127: picture.convertTo(PixelFormat::pf24); break;
    default: break;
    }
    return picture;
}

Block shpiImage(const Bitmap& picture, const FshSaveDialogModel& model, const ShpiHeaderCopy& copy,
                bool useSource, SaveContext& context)
{
    TSHPIData shpi(context.sink);
    shpi.Assign(picture);
    const std::uint8_t code = model.EntryHeader.blockType;
    shpi.DIBName.assign(copy.dirEntry.name.data(), copy.dirEntry.name.size());
    shpi.DirectoryIdentifier.assign(copy.fileHeader.directoryId.data(), copy.fileHeader.directoryId.size());
    shpi.DIBType = code;
    Block image;
    if (model.FshWholeFileLzss) {
        shpi.PalType = copy.paletteHeader.blockType;
        shpi.SaveToShpiStream(image, context.writerPlatform);
        Block packed;
        LzssCompressStream(image, packed);
        return packed;
    }
    shpi.Transparency = useSource;
    shpi.PalType = isPalettedFshCode(code) ? copy.paletteHeader.blockType : 100;
    shpi.XPos = model.EntryHeader.xPos;
    shpi.YPos = model.EntryHeader.yPos;
    shpi.Mipmaps = static_cast<std::uint8_t>(model.EntryHeader.yPos >> 12);
    shpi.IsPacked = (copy.packFlags & 0x40) != 0;
    const int low = copy.packFlags & 0x3F;
    shpi.S3TCPackType = low == 2 ? 1 : low == 3 ? 3 : 0;
    shpi.SaveToShpiStream(image, context.writerPlatform);
    return image;
}

}  // namespace

SaveOutcome SaveAsFsh(ImageWindow& window, const QString& target, SaveContext& context)
{
    edit::TImageEd& image = window.image();
    ShpiHeaderCopy& copy = context.shpiHeader;
    const auto width = static_cast<std::uint32_t>(image.picture().width());
    const auto height = static_cast<std::uint32_t>(image.picture().height());
    const std::uint32_t fill = context.writerPlatform.win9x ? (4 - (width * height) % 4) % 4 : 0;
    if (!magicIs(copy.fileHeader.magic, "SHPI") && !magicIs(copy.fileHeader.magic, "SHPP"))
        fillDefaults(copy, width, height, fill);

    FshSaveDialogModel model(copy, context.writerPlatform.win9x);
    if (!context.options.askFsh(model)) return SaveOutcome::Cancelled;
    const bool useSource = model.state().useSourceTransparency;

    image.SaveUndo();
    // A failed save leaves the converted picture in the window until the user undoes it.
    const SaveOutcome outcome = guardedWrite(window, context, 2, [&] {
        replaceWindowPicture(window, context, convertedFor(image.picture(), model.EntryHeader.blockType));
        replaceFileContent(nativePath(target), shpiImage(image.picture(), model, copy, useSource, context));
        return true;
    });
    if (outcome == SaveOutcome::Written) {
        const bool dirty = image.IsDirty;
        image.Undo();
        replaceWindowPicture(window, context, image.picture());
        image.IsDirty = dirty;
    }
    return outcome;
}

}  // namespace ostra::shell
