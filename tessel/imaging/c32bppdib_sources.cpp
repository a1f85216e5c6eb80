// Other picture sources: the clipboard, copied and dropped file lists, resources,
// picture objects and handles, and the kept source bytes.
#include <QFile>
#include <QMimeData>

#include "platform/qt_clipboard_port.h"

#include "tessel/imaging/bmp_parser.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/capped_image_reader.h"
#include "tessel/imaging/ico_parser.h"

namespace tessel::imaging {

namespace {
// A path that can't be opened gives an empty vector, so callers can't tell it from an empty
// resource.
std::vector<std::uint8_t> resourceBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

// Two to the power of the depth for the palette depths, so 4 bits give 16 colours. Other depths,
// such as 24 or 32, give -1 for no palette count.
int colourCountOfDepth(int bits)
{
    switch (bits) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 16;
    case 8: return 256;
    default: return -1;
    }
}
}  // namespace

platform::ClipboardPort& c32bppDIB::systemClipboard()
{
    // Made at the first call and kept until the program ends, so every caller shares one port.
    static platform::QtClipboardPort clipboard;
    return clipboard;
}

bool c32bppDIB::LoadPicture_ClipBoard(platform::ClipboardPort& clipboard)
{
    try {
        const std::optional<QImage> image = clipboard.image();
        // A clipboard without an image leaves the present picture alone. Once
        // LoadPicture_StdPicture is called, the old picture is gone even if the conversion fails.
        if (!image) return false;
        const StdPicture picture{StdPicture::bitmap, *image, image->size()};
        return LoadPicture_StdPicture(&picture);
    } catch (const std::exception&) {
        return false;
    }
}

int c32bppDIB::GetPastedFileNames(QStringList& ListOfFiles, platform::ClipboardPort& clipboard) const
{
    ListOfFiles = clipboard.localFileNames();
    return static_cast<int>(ListOfFiles.size());
}

bool c32bppDIB::LoadPicture_PastedFiles(int FileIndex, int iconCx, int iconCy, bool SaveFormat, int iconBitDepth,
                                        int& FileCount, platform::ClipboardPort& clipboard)
{
    QStringList names;
    // FileCount is set before the index is checked, so the caller learns the count even when the
    // call returns false.
    FileCount = GetPastedFileNames(names, clipboard);
    if (FileIndex < 0 || FileIndex > FileCount) return false;
    // Index 0 asks for the count alone: it succeeds and loads nothing. Files count from 1, so with
    // three names index 3 loads names[2] and index 4 was refused above.
    if (FileIndex == 0) return true;
    return LoadPicture_File(names[FileIndex - 1].toStdU16String(), iconCx, iconCy, SaveFormat, iconBitDepth);
}

bool c32bppDIB::GetDroppedFileNames(const QMimeData* DragDrop_DataObject, QStringList& ListOfFiles)
{
    // Emptied before the checks, so a refused object leaves no names from an earlier drop.
    ListOfFiles.clear();
    if (!DragDrop_DataObject || !DragDrop_DataObject->hasUrls()) return false;
    ListOfFiles = platform::localFileNamesOf(DragDrop_DataObject->urls());
    // True means that URLs were present, not that one of them was a local file; the list can still
    // be empty.
    return true;
}

bool c32bppDIB::LoadPicture_DropedFiles(const QMimeData* DragDrop_DataObject, int FileIndex, int iconCx, int iconCy,
                                        bool SaveFormat, int iconBitDepth)
{
    QStringList names;
    if (!GetDroppedFileNames(DragDrop_DataObject, names)) return false;
    // Unlike the pasted files, index 0 is refused here. An empty list refuses every index.
    if (FileIndex < 1 || FileIndex > names.size()) return false;
    return LoadPicture_File(names[FileIndex - 1].toStdU16String(), iconCx, iconCy, SaveFormat, iconBitDepth);
}

bool c32bppDIB::LoadPicture_Resource(int ResIndex, const QVariant& ResSection, [[maybe_unused]] const QObject* owner,
                                     int iconCx, int iconCy, std::int64_t streamStart, std::int64_t streamLength,
                                     int iconBitDepth)
{
    try {
        const QString index = QString::number(ResIndex);
        // A string section is a folder name, so "DATA" with index 101 reads :/DATA/101. The type
        // is tested before the conversion to a number, so the string "1" means a folder called 1
        // and not the icon section.
        if (ResSection.typeId() == QMetaType::QString) {
            const auto bytes = resourceBytes(":/" + ResSection.toString() + "/" + index);
            return !bytes.empty() && LoadPicture_Stream(bytes, iconCx, iconCy, streamStart, streamLength, false,
                                                        iconBitDepth);
        }
        bool isNumber = false;
        const int kind = ResSection.toInt(&isNumber);
        if (!isNumber) return false;
        // Bitmaps and icons are decoded whole as a StdPicture, so the icon size, depth and stream
        // range arguments play no part here.
        if (kind == 0 || kind == 1) {
            const auto bytes = resourceBytes((kind == 0 ? ":/BITMAP/" : ":/ICON/") + index);
            const std::optional<StdPicture> picture = ArrayToStdPicture(bytes);
            return picture && LoadPicture_StdPicture(&*picture);
        }
        // LoadPicture_StdPicture converts bitmaps and icons only, so a cursor takes the icon
        // handle's way instead.
        if (kind == 2) {
            const QImage cursor = readCappedImage(resourceBytes(":/CURSOR/" + index), "cur");
            return LoadPicture_ByHandle(PlatformIcon::fromImage(cursor, true));
        }
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool c32bppDIB::LoadPicture_StdPicture(const StdPicture* Picture)
{
    // The old picture goes first, so a null Picture also empties the surface.
    DestroyDIB();
    if (!Picture) return false;
    switch (Picture->type) {
    case StdPicture::icon: cICOparser().ConvertstdPicTo32bpp(PlatformIcon::fromImage(Picture->image, false), *this); break;
    case StdPicture::bitmap: cBMPparser::ConvertstdPicTo32bpp(PlatformBitmap{Picture->image}, *this); break;
    default: break;  // no metafiles on this platform
    }
    // Success is judged by the surface and not by what the converter answers. When no picture came
    // out, whatever the converter left behind is reset.
    if (!hasPicture()) DestroyDIB();
    return hasPicture();
}

bool c32bppDIB::LoadPicture_ByHandle(const PictureHandle& Handle)
{
    DestroyDIB();
    // A handle that holds neither a bitmap nor an icon matches no branch, which leaves the surface
    // empty and the result false.
    if (const auto* bitmap = std::get_if<PlatformBitmap>(&Handle)) {
        if (!bitmap->image.isNull()) cBMPparser::ConvertstdPicTo32bpp(*bitmap, *this);
    } else if (const auto* icon = std::get_if<PlatformIcon>(&Handle)) {
        // One of the two images is enough, so an icon with just a mask is converted too.
        if (!icon->colour.isNull() || !icon->mask.isNull()) cICOparser().ConvertstdPicTo32bpp(*icon, *this);
    }
    if (!hasPicture()) DestroyDIB();
    return hasPicture();
}

bool c32bppDIB::LoadPicture_FromOrignalFormat(int iconCx, int iconCy, int iconBitDepth)
{
    // There is something to reload only while the source bytes are kept. The present picture stays
    // when there are none.
    if (sourceBytes_.empty()) return false;
    // LoadPicture_Stream copies the bytes before it empties the surface (and the kept bytes).
    return LoadPicture_Stream(sourceBytes_, iconCx, iconCy, 0, 0, true, iconBitDepth);
}

int c32bppDIB::SourceIconSizes(std::vector<std::array<int, 4>>& sizeArray) const
{
    // Each entry holds width, height, bit depth and colour count, and the return value equals the
    // number of entries. Pictures that are not icons or cursors give none.
    sizeArray.clear();
    if (!hasPicture()) return 0;
    switch (imageType_) {
    case imgIcon:
    case imgCursor:
    case imgIconARGB:
    case imgPNGicon:
    case imgCursorARGB: break;
    default: return 0;
    }
    // Without source bytes the surface itself is the one known size. It is listed as 32 bits deep
    // with -1 colours, the count colourCountOfDepth gives for 32.
    if (sourceBytes_.empty()) {
        sizeArray.push_back({width_, height_, 32, -1});
        return 1;
    }
    cICOparser parser;
    // The bytes are parsed again by a parser of its own, so the present picture is not touched.
    // The parser's icons are numbered from 1, hence the loop bounds below.
    if (!parser.LoadStream(sourceBytes_, 32, 32, nullptr, 0, 0, 32, 0)) return 0;
    for (int i = 1; i <= parser.IconCount(); ++i)
        sizeArray.push_back({parser.Width(i), parser.Height(i), parser.bitDepth(i),
                             colourCountOfDepth(parser.bitDepth(i))});
    return parser.IconCount();
}

}  // namespace tessel::imaging
