// Opening picture files into image windows, one table row per file kind.
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>

#include "ostra/editing/core/color_helpers.h"
#include "ostra/formats/core/dds.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/file_kinds.h"
#include "ostra/formats/core/gif.h"
#include "ostra/formats/core/ico.h"
#include "ostra/formats/core/jpeg.h"
#include "ostra/formats/core/metafile.h"
#include "ostra/formats/core/pcx.h"
#include "ostra/formats/core/png.h"
#include "ostra/formats/core/psd.h"
#include "ostra/formats/core/tga.h"
#include "ostra/formats/core/tiff.h"
#include "ostra/shell/window/activation_view.h"
#include "ostra/shell/window/counting_sink.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/safe_entry_name.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

namespace {

// The bit depth of a PNG file's header; 0 when the file has none.
int pngBitDepth(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // A PNG starts with an 8-byte signature, then the chunk length (bytes 8..11), its type
    // (12..15), the width (16..19) and the height (20..23). Byte 24 is therefore the bit depth,
    // and 25 bytes are just enough to reach it.
    const QByteArray head = file.read(25);
    // The size test comes first, so a shorter file gives 0 and byte 24 is not touched. The
    // unsigned cast keeps a byte above 127 from becoming a negative depth.
    return head.size() == 25 && head.mid(12, 4) == "IHDR" ? static_cast<std::uint8_t>(head[24]) : 0;
}

// Feeds the decoders that work from memory (JPEG, GIF, metafiles). A file that can't be opened
// throws instead of giving an empty block, which ends openImageFile at that point.
Block readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OstraIoError(OstraIoError::Stage::Open, path.toStdString(), file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    return Block(bytes.begin(), bytes.end());
}

// What a decoder gives: the picture, and OstraImage.Tag when its rule sets one.
struct Decoded {
    Bitmap picture;
    std::optional<int> imageTag;
    bool enhancedMetafile = false;
};

// The rows drive both isImageKind and openImageFile. A new kind needs a row and a case in the
// switch of openImageFile: with the row alone it would reach the default case and be finished as
// an opened window with no picture assigned.
struct ImageKindRow {
    int kind;
    bool emptiesTree;
    // Only permits the conversion; finishImageWindow also requires settings_.autoColorDepth.
    bool autoColorDepth;
};

// Rows 14 and 15 must keep equal flags, because openImageFile picks its row before a metafile's
// real kind is known.
constexpr ImageKindRow kImageKinds[] = {
    {8, true, true},    // BMP
    {9, true, false},   // JPEG
    {10, true, true},   // GIF
    {12, true, true},   // PNG
    {13, false, true},  // PCX
    {14, false, false}, // WMF
    {15, false, false}, // EMF
    {16, false, true},  // TIFF
    {17, false, true},  // ICO
    {18, false, true},  // PSD
    {19, false, true},  // DDS
};

}  // namespace

bool TOstraParent::isImageKind(int kind)
{
    for (const ImageKindRow& row : kImageKinds)
        if (row.kind == kind) return true;
    return false;
}

// The kind must have a row in kImageKinds, since the row is used without a null test;
// openUnguarded asks isImageKind first. Each case of the switch either assigns a picture or clears
// `decoded`, and only a decoded picture goes on to finishImageWindow.
void TOstraParent::openImageFile(int kind, const QString& path)
{
    const ImageKindRow* row = nullptr;
    for (const ImageKindRow& r : kImageKinds)
        if (r.kind == kind) row = &r;
    if (row->emptiesTree) tree_->clear();

    // Metafiles know whether they are enhanced only once read.
    std::optional<MetafilePicture> metafile;
    // Reading happens before the title, the state and the window are touched, so an exception from
    // a metafile leaves no new window behind.
    if (kind == 14 || kind == 15) {
        metafile = readMetafile(readWhole(path));
        // The content overrules the detected kind: a file passed in as 14 that proves enhanced
        // goes on as 15 in the caption, currentFileKind and the window's Tag.
        kind = metafile->enhanced ? 15 : 14;
    }
    setWindowTitle(windowTitle() + captionTagOf(kind));
    state_.currentFileKind = kind;
    ImageWindow* window = createImageWindow();
    edit::TImageEd& ed = window->image();
    bool opened = false;
    // Runs on each way out, including an exception from a decoder, so a window that got no picture
    // is still marked as a failed open.
    const auto keepFailed = qScopeGuard([&] {
        if (!opened) window->keepAsFailedOpen();
    });
    // Readers report through this wrapper, so the end of the function can tell whether the user
    // has already seen a message.
    CountingSink sink(sink_);

    // Stays empty for metafiles, and finishImageWindow then leaves the image's tag alone.
    std::optional<int> imageTag;
    bool decoded = true;
    switch (kind) {
    case 8:
        decoded = ed.LoadFromFile(path);
        imageTag = ed.BitsPerPixel;
        break;
    case 9: {
        JpegPicture jpeg = readJpeg(readWhole(path));
        imageTag = jpeg.bitsPerPixel;
        ed.Assign(std::move(jpeg.bitmap));
        break;
    }
    case 10: {
        GifPicture gif = readGif(readWhole(path));
        imageTag = gif.bitsPerPixel;
        ed.Assign(std::move(gif.bitmap));
        break;
    }
    case 12: {
        TPngImage png;
        // Both options must be set before the load, as the reader has no later chance to apply
        // them to this picture.
        png.Convert32Bmp = settings_.autoPNGCnvrt;
        png.ShowAlpha = settings_.displayTransparent;
        decoded = png.LoadFromPngFile(nativePath(path), sink);
        if (decoded) {
            ed.Assign(std::move(png.bitmap()));
        } else if (const int depth = pngBitDepth(path); depth > 0 && depth != 8) {
            // The reader turns only 8 bits per sample into a picture, and says nothing of other depths.
            sink.show(QString::fromLatin1(kPngDepthNotRead).arg(depth).toStdString(), MessageKind::Error);
        }
        imageTag = ed.BitsPerPixel;
        break;
    }
    case 13: {
        TPCXBitmap pcx;
        decoded = pcx.LoadFromFile(nativePath(path), sink);
        // A picture that decodes empty fails the open too.
        decoded = decoded && !pcx.bitmap().isEmpty();
        if (!decoded) break;
        ed.Assign(std::move(pcx.bitmap()));
        // PCX stores its depth per plane: 8 bits in 3 planes give 24, 1 bit in 4 planes gives 4.
        imageTag = pcx.bitsPerPixel() * pcx.planes();
        break;
    }
    // The picture was already read above, when the kind was settled, so only the hand-over is
    // left.
    case 14:
    case 15: ed.Assign(std::move(metafile->bitmap)); break;
    case 16: {
        Bitmap tiff;
        ReadTiffFile(nativePath(path), tiff, sink);
        // The reader says why it refused, or nothing; either way no picture came.
        decoded = !tiff.isEmpty();
        if (!decoded) break;
        ed.Assign(std::move(tiff));
        imageTag = ed.BitsPerPixel;
        break;
    }
    case 17: {
        TWinIcon icon;
        icon.BackGroundColor = edit::rgb(0, 255, 0);
        decoded = icon.LoadFromIconFile(nativePath(path));
        if (decoded) ed.Assign(std::move(icon.bitmap()));
        imageTag = ed.BitsPerPixel;
        break;
    }
    case 18: {
        TPSDGraphic psd;
        decoded = psd.LoadFromFileTested(nativePath(path), sink);
        if (decoded) ed.Assign(std::move(psd.bitmap()));
        imageTag = psd.ImageProperties.BitsPerPixel;
        break;
    }
    case 19: {
        TDDSData dds(sink);
        dds.LoadFromDdsFile(nativePath(path));
        // Only DXT1 and DXT3 are decoded; for the rest the reader has said why, and its
        // picture is a blank stand-in that must not pass for the file's.
        decoded = dds.DXType == 1 || dds.DXType == 3;
        if (!decoded) break;
        ed.Assign(dds.picture());
        imageTag = dds.BitsPerPixel();
        break;
    }
    default: break;
    }
    if (!decoded) {
        // Some readers refuse without a word; the user still learns that the open failed.
        if (sink.shown() == 0)
            services_.prompter->error(QString::fromLatin1(kPictureNotRead).arg(QFileInfo(path).fileName()));
        return;
    }
    // From here on the guard does nothing; the picture is in the window and only the finishing
    // touches remain.
    opened = true;
    finishImageWindow(*window, path, kind, imageTag, row->autoColorDepth);
}

// Reached when no kind was detected but the file suffix contains TGA. FilePath and Tag are set
// before the load, so a window kept after an exception already knows its file and kind.
void TOstraParent::openTga(const QString& path)
{
    state_.currentFileKind = 32;
    ImageWindow* window = createImageWindow();
    window->FilePath = path;
    window->Tag = 32;
    bool opened = false;
    const auto keepFailed = qScopeGuard([&] {
        if (!opened) window->keepAsFailedOpen();
    });
    TTGAImage tga;
    tga.Transparent = settings_.displayTransparent;
    tga.LoadFromFile(nativePath(path));
    window->image().Assign(std::move(tga.bitmap()));
    opened = true;
    finishImageWindow(*window, path, 32, tga.BitsPerPixel, true);
}

// Last step shared by openImageFile and openTga. The picture must already be assigned, because the
// window size, the depth conversion and the status text are all taken from it.
void TOstraParent::finishImageWindow(ImageWindow& window, const QString& path, int kind, std::optional<int> imageTag,
                                     bool autoColorDepth)
{
    window.sizeToPicture();
    window.setCaption(QFileInfo(path).fileName());
    window.FilePath = path;
    window.Tag = kind;
    // Conversion wins over the file's own depth. A pf4 picture with both flags on becomes pf8 and
    // gets tag 8; with the setting off it keeps its format and gets the tag its reader gave.
    if (autoColorDepth && settings_.autoColorDepth)
        window.image().tag = NormalizeBitDepth(window);
    else if (imageTag)
        window.image().tag = *imageTag;
    // Comes after the tag is set, since the status text falls back on the tag for formats other
    // than pf8 and pf24.
    UpdateImageStatus();
}

// Shows one SHPI entry in its own window; the caller has to have loaded it and settled its palette
// through exchangePalette.
void TOstraParent::CreateForm(TSHPIData& shpi)
{
    ImageWindow* window = createImageWindow();
    edit::TImageEd& ed = window->image();
    ed.Assign(shpi.picture());
    window->sizeToPicture();
    // The name ends at its first NUL; with no NUL, find gives npos and substr keeps the whole
    // name.
    const std::string name = shpi.DIBName.substr(0, shpi.DIBName.find('\0'));
    window->setCaption(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    // The tag has two meanings: the palette type plus kPaletteTypeTagBase for pictures up to 8
    // bits, and the plain depth above that, set a few lines down. The panel text subtracts the
    // base again, so palette type 42 shows as P42.
    ed.tag = shpi.PalType + kPaletteTypeTagBase;
    window->shpiType = shpi.DIBType;
    // The packed bit is masked off first, so packed and plain A1R5G5B5 entries are treated alike.
    ed.OpacityInTopBit = (shpi.DIBType & ~shpi::kPackedBit) == shpi::kPixelA1R5G5B5;
    const int bits = edit::bitsPerPixelOf(ed.picture());
    if (bits > 8) ed.tag = bits;
    // Path and Tag are those of the containing file, not of the entry.
    window->FilePath = state_.currentFileName;
    window->Tag = state_.currentFileKind;
    panels_[1]->setText(sizePanelText(ed.picture().width(), ed.picture().height(), bits));
    QString kindText = bits <= 8 ? QStringLiteral("P%1").arg(ed.tag - kPaletteTypeTagBase)
                                 : QStringLiteral("RGB %1").arg(shpi.DIBType);
    if (window->shpiType == 251) kindText += QStringLiteral(" LZ");
    panels_[2]->setText(kindText);
    action("actColorsEditTransp")->setEnabled(false);
}

// Opens an entry that jamPress got from the library as bytes. Content that is neither a bitmap nor
// a Targa is dropped without a window or a message.
void TOstraParent::StreamHandling(const QByteArray& bytes, const QString& name)
{
    // A view, not a copy: it is valid only while `bytes` lives, which covers both loads below.
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                             static_cast<std::size_t>(bytes.size()));
    const bool bitmap = bytes.startsWith("BM");
    // The first bytes go before the name. Data starting with BM is a bitmap even if it is called
    // sky.tga; otherwise the name must contain TGA in any letter case and the data must not start
    // with GI.
    const bool targa = !bitmap && !bytes.startsWith("GI") && name.toUpper().contains(QStringLiteral("TGA"));
    if (!bitmap && !targa) return;
    ImageWindow* window = createImageWindow();
    edit::TImageEd& ed = window->image();
    // Entry names are outside input: the window's file is a clean bare name, never saved yet.
    window->FilePath = safeEntryFileName(name);
    window->NeverSaved = true;
    if (bitmap) {
        window->Tag = 8;
        ed.LoadFromStream(data);
        window->setCaption(name);
    } else {
        window->Tag = 32;
        TTGAImage tga;
        tga.Transparent = settings_.displayTransparent;
        tga.LoadFromStream(data);
        ed.Assign(std::move(tga.bitmap()));
        window->setCaption(window->FilePath);
    }
    ed.tag = ed.BitsPerPixel;
    window->sizeToPicture();
    const Bitmap& picture = ed.picture();
    panels_[1]->setText(sizePanelText(picture.width(), picture.height(), ed.BitsPerPixel));
    // Up to 8 bits per pixel counts as indexed, and the transparency action is offered only above
    // that.
    const bool indexed = ed.BitsPerPixel < 9;
    panels_[2]->setText(indexed ? QStringLiteral("Idx") : QStringLiteral("RGB"));
    action("actColorsEditTransp")->setEnabled(!indexed);
}

// Brings the picture to one of two formats: pf1 and pf4 become pf8, and formats other than these
// and pf8 become pf24. The result, 8 or 24, is what finishImageWindow stores as the tag.
int TOstraParent::NormalizeBitDepth(ImageWindow& window)
{
    edit::TImageEd& ed = window.image();
    const PixelFormat format = ed.picture().format();
    if (format != PixelFormat::pf8 && format != PixelFormat::pf24) {
        Bitmap picture = ed.picture();
        picture.convertTo(format == PixelFormat::pf1 || format == PixelFormat::pf4 ? PixelFormat::pf8
                                                                                   : PixelFormat::pf24);
        ed.SetPicture(std::move(picture));
        window.OstraImage->refresh();
    }
    // Runs whether or not a conversion took place, and after it, so it works on the pf8 or pf24
    // picture.
    ed.SaveUndo();
    return ed.picture().format() == PixelFormat::pf8 ? 8 : 24;
}

// Describes the active image window, which it looks up itself; with none active the panels keep
// their text.
void TOstraParent::UpdateImageStatus()
{
    ImageWindow* window = activeImageWindow();
    if (!window) return;
    const edit::TImageEd& ed = window->image();
    const Bitmap& picture = ed.picture();
    // Used only for formats other than pf24 and pf8, which also leave the kind text empty.
    int bits = ed.tag;
    QString kindText;
    if (picture.format() == PixelFormat::pf24) {
        bits = 24;
        kindText = QStringLiteral("RGB");
    } else if (picture.format() == PixelFormat::pf8) {
        bits = 8;
        kindText = QStringLiteral("Idx");
    }
    panels_[1]->setText(sizePanelText(picture.width(), picture.height(), bits));
    panels_[2]->setText(kindText);
}

}  // namespace ostra::shell
