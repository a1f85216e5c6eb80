/*
 * Encodes a window's picture in the chosen format, writes it to the target and reports how that
 * ended. A routine first settles what can stop it, a cancelled option dialog or an unsuitable
 * colour depth, and only then enters guardedWrite, which turns a thrown error into Failed and sets
 * the Tag after success. Formats encoded in memory go through replaceFileContent; ICO, PCX and
 * TIFF give the path to their codec. GIF and PNG can also change the picture the window shows.
 */
#include "ostra/shell/save/save_formats.h"

#include "ostra/editing/core/color_helpers.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/color_depth.h"
#include "ostra/formats/core/gif.h"
#include "ostra/formats/core/jpeg.h"
#include "ostra/formats/core/metafile.h"
#include "ostra/formats/core/pcx.h"
#include "ostra/formats/core/replace_file.h"
#include "ostra/formats/core/tiff.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/run_guarded.h"
#include "ostra/shell/save/save_routine_steps.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

namespace {

// Writes what `produce` gives; a thrown error is shown and ends as Failed.
SaveOutcome writeProduced(ImageWindow& window, const QString& target, SaveContext& context, int tag,
                          const std::function<Block()>& produce)
{
    return guardedWrite(window, context, tag, [&] {
        // The block is encoded in full before replaceFileContent is entered, so an encoder that
        // throws leaves the target as it was.
        replaceFileContent(nativePath(target), produce());
        return true;
    });
}

bool isTrueColour(PixelFormat format) { return !isIndexed(format); }

}  // namespace

SaveOutcome guardedWrite(ImageWindow& window, SaveContext& context, int tag, const std::function<bool()>& write)
{
    bool wrote = false;
    // Two ways to fail meet here: runGuarded answers false after an exception, while wrote stays
    // false when the codec itself returned false. Either way the Tag keeps its old value.
    if (!runGuarded(context.prompter, [&] { wrote = write(); }) || !wrote) return SaveOutcome::Failed;
    window.Tag = tag;
    return SaveOutcome::Written;
}

void replaceWindowPicture(ImageWindow& window, SaveContext& context, Bitmap picture)
{
    edit::TImageEd& image = window.image();
    // The mark is read before SetPicture and put back afterwards, so a change of depth made only
    // for saving neither marks the window as edited nor clears a pending edit.
    const bool dirty = image.IsDirty;
    image.SetPicture(std::move(picture));
    image.BitsPerPixel = edit::bitsPerPixelOf(image.picture());
    image.IsDirty = dirty;
    // Called last, so the listener sees the new picture, its depth and the restored mark together;
    // it may be unset.
    if (context.pictureReplaced) context.pictureReplaced(window);
}

const SaveFormatRow* saveFormatByIndex(int index)
{
    for (const auto& row : kSaveFormats)
        if (row.index == index) return &row;
    // Reached for an index outside 1 to 10, such as 0 or 11.
    return nullptr;
}

const SaveFormatRow* saveFormatForTag(int tag)
{
    // No row has tag 4 or 7, so without this step such windows would get null. Tags are not type
    // indexes: tag 8 finds BMP, while index 8 is TIFF with tag 16.
    if (tag == 4 || tag == 7) tag = 2;
    for (const auto& row : kSaveFormats)
        if (row.tag == tag) return &row;
    return nullptr;
}

SaveOutcome SaveAsBmp(ImageWindow& window, const QString& target, SaveContext& context)
{
    return writeProduced(window, target, context, 8, [&] { return saveBmp(window.image().picture()); });
}

// Pictures above 8 bits are reduced to at most 256 colours; the window then shows
// what was written. Pictures of 8 bits or fewer are written as they are.
SaveOutcome SaveAsGif(ImageWindow& window, const QString& target, SaveContext& context)
{
    const Bitmap& picture = window.image().picture();
    if (!isTrueColour(picture.format()))
        return writeProduced(window, target, context, 10, [&] { return writeGif(picture); });
    // Declared outside the lambda so the reduced picture outlives the write and can be moved into
    // the window afterwards.
    Bitmap reduced;
    const SaveOutcome outcome = writeProduced(window, target, context, 10, [&] {
        reduced = reduceColorsToBits(picture, 8, Dither::Nearest);
        return writeGif(reduced);
    });
    if (outcome == SaveOutcome::Written) replaceWindowPicture(window, context, std::move(reduced));
    return outcome;
}

SaveOutcome SaveAsIco(ImageWindow& window, const QString& target, SaveContext& context)
{
    const std::optional<IcoOptions> options = context.options.askIco();
    if (!options) return SaveOutcome::Cancelled;
    return guardedWrite(window, context, 17, [&] {
        TWinIcon icon;
        icon.bitmap() = window.image().picture();
        icon.IconDimensions = options->size;
        const int bits = options->colors256 ? 8 : 4;
        ConvertColorDepth(icon.bitmap(), bits, bits, Dither::Nearest);
        return icon.SaveToIconFile(nativePath(target));
    });
}

SaveOutcome SaveAsJpeg(ImageWindow& window, const QString& target, SaveContext& context)
{
    const std::optional<JpegOptions> options = context.options.askJpeg();
    if (!options) return SaveOutcome::Cancelled;
    return writeProduced(window, target, context, 9, [&] {
        return writeJpeg(window.image().picture(), options->quality, options->progressive);
    });
}

// A picture that is neither 8 nor 24 bits becomes 24 bits in the window before
// it is encoded, and stays so when the encoding fails.
SaveOutcome SaveAsPng(ImageWindow& window, const QString& target, SaveContext& context)
{
    // askPng works on the encoder itself, so the object handed to the dialog has to be the one
    // that encodes below.
    TPNG png(context.sink);
    if (!context.options.askPng(png)) return SaveOutcome::Cancelled;
    const PixelFormat format = window.image().picture().format();
    // Runs only once the dialog is accepted, so cancelling leaves the window's picture at its old
    // depth.
    if (format != PixelFormat::pf8 && format != PixelFormat::pf24) {
        Bitmap wide = window.image().picture();
        wide.convertTo(PixelFormat::pf24);
        replaceWindowPicture(window, context, std::move(wide));
    }
    return guardedWrite(window, context, 12, [&] {
        // A refused encoding returns before replaceFileContent, so the old file survives.
        if (!png.EncodeGraphic(window.image().picture())) return false;
        replaceFileContent(nativePath(target), png.data());
        return true;
    });
}

SaveOutcome SaveAsPcx(ImageWindow& window, const QString& target, SaveContext& context)
{
    TPCXBitmap pcx;
    pcx.bitmap() = window.image().picture();
    if (pcx.bitmap().format() != PixelFormat::pf8) {
        pcx.SaveToFile(nativePath(target), context.sink);  // shows the codec's refusal
        return SaveOutcome::Refused;
    }
    return guardedWrite(window, context, 13, [&] { return pcx.SaveToFile(nativePath(target), context.sink); });
}

SaveOutcome SaveAsTiff(ImageWindow& window, const QString& target, SaveContext& context)
{
    if (window.image().picture().format() != PixelFormat::pf24) {
        context.prompter.error(QString::fromLatin1(kTiffOnly24BitText));
        return SaveOutcome::Refused;
    }
    return guardedWrite(window, context, 16,
                        [&] { return WriteTiffFile(nativePath(target), window.image().picture()); });
}

SaveOutcome SaveAsMetafile(ImageWindow& window, const QString& target, SaveContext& context, bool enhanced)
{
    // 15 and 14 have to match the emf and wmf rows of kSaveFormats.
    return writeProduced(window, target, context, enhanced ? 15 : 14,
                         [&] { return writeMetafile(window.image().picture(), enhanced); });
}

SaveOutcome SaveAsWmf(ImageWindow& window, const QString& target, SaveContext& context)
{
    // SaveRoutine has no enhanced parameter, so the table needs this wrapper and SaveAsEmf to fix
    // the flag.
    return SaveAsMetafile(window, target, context, false);
}

SaveOutcome SaveAsEmf(ImageWindow& window, const QString& target, SaveContext& context)
{
    return SaveAsMetafile(window, target, context, true);
}

}  // namespace ostra::shell
