// Saving: every writer encodes into memory; file members then replace the target.
#include <system_error>

#include <QByteArrayView>
#include <QString>

#include "platform/file_replacement.h"

#include "tessel/imaging/bmp_parser.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gdiplus_bridge.h"
#include "tessel/imaging/gif_parser.h"
#include "tessel/imaging/jpeg_writer.h"
#include "tessel/imaging/png_writer.h"
#include "tessel/imaging/tga_parser.h"

namespace tessel::imaging {

namespace {
// The finished bytes replace the target. A read-only target is replaced too, as its
// attributes are cleared before it goes: it is made writable for the replacement
// only, and gets its mode back when the replacement fails.
bool replaceFileContents(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes)
{
    namespace fs = std::filesystem;
    // The error_code overloads report failure instead of throwing. A status that can't be read
    // counts as not existing here, so no mode is changed or put back for it.
    std::error_code error;
    const fs::file_status old = fs::status(target, error);
    const bool existed = fs::exists(old);
    // The old mode is read before this line, since the way back needs it. Adding owner_write keeps
    // the other bits: 0444 becomes 0644. The error is ignored, because the replacement below
    // decides the outcome.
    if (existed) fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, error);
    if (platform::replaceFileContents(QString::fromStdString(target.string()),
                                      QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))))
        return true;
    // Reached when the replacement failed, so the target's earlier mode is set whole, for example
    // 0644 back to 0444. The result stays false whether or not this works.
    if (existed) fs::permissions(target, old.permissions(), fs::perm_options::replace, error);
    return false;
}

// The fill colour for SaveToStream_JPG, which takes none from its caller.
constexpr std::uint32_t kWhite = 0xFFFFFF;
}  // namespace

bool c32bppDIB::PrepareSaveFile(const std::filesystem::path& FileName) const
{
    // The file writers call this before they encode, so an empty name, an empty surface or an
    // unsuitable target costs no encoding. Nothing on disk is touched here.
    if (FileName.empty() || !hasPicture()) return false;
    std::error_code error;
    // status follows symbolic links, so a link to a regular file passes and a link to a directory
    // is refused. When the status can't be read, exists gives false and the save goes on; the
    // replacement then has the last word.
    const auto status = std::filesystem::status(FileName, error);
    // An existing target is replaced only when it is a file.
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

bool c32bppDIB::SaveToFile_Bitmap(const std::filesystem::path& FileName, bool KeepPreMultipliedPixels,
                                  std::uint32_t TransparentFillColor, [[maybe_unused]] bool PromptOverwrite)
{
    if (!PrepareSaveFile(FileName)) return false;
    std::vector<std::uint8_t> bytes;
    // The order of the two operands matters: the target is touched only after the whole picture
    // has been encoded, so a failed encoding leaves the old file as it was.
    return cBMPparser::SaveAsBMP(*this, bytes, KeepPreMultipliedPixels, TransparentFillColor) &&
           replaceFileContents(FileName, bytes);
}

bool c32bppDIB::SaveToStream_Bitmap(std::vector<std::uint8_t>& outStream, bool KeepPreMultipliedPixels,
                                    std::uint32_t TransparentFillColor)
{
    // Cleared before the picture check, so a caller with an empty surface gets an empty stream and
    // not the bytes of an earlier save.
    outStream.clear();
    if (!hasPicture()) return false;
    return cBMPparser::SaveAsBMP(*this, outStream, KeepPreMultipliedPixels, TransparentFillColor);
}

bool c32bppDIB::SaveToStream_PNG(std::vector<std::uint8_t>& outStream)
{
    outStream.clear();
    if (!hasPicture()) return false;
    // Declared at method level so that a bridge placed in it lives until the encoding below has
    // finished.
    std::unique_ptr<cGDIPlus> temporary;
    // With stored properties the own writer goes first, else the bridge.
    if (pngProperties_)
        return pngProperties_->SaveAsPNG(*this, outStream) ||
               bridgeForUse(temporary).SaveToPNG(outStream, *this, gdiToken_);
    // Without stored properties a fresh cPNGwriter, which carries no properties, is the fallback
    // when the bridge fails.
    return bridgeForUse(temporary).SaveToPNG(outStream, *this, gdiToken_) || cPNGwriter().SaveAsPNG(*this, outStream);
}

bool c32bppDIB::SaveToFile_PNG(const std::filesystem::path& FileName, [[maybe_unused]] bool PromptOverwrite)
{
    if (!PrepareSaveFile(FileName)) return false;
    std::vector<std::uint8_t> bytes;
    // Encoding through the stream method gives files and streams the same choice between the
    // bridge and the own writer.
    return SaveToStream_PNG(bytes) && replaceFileContents(FileName, bytes);
}

bool c32bppDIB::SaveToFile_JPG(const std::filesystem::path& FileName, int Quality, std::uint32_t TransparentFillColor,
                               [[maybe_unused]] bool PromptOverwrite)
{
    if (!PrepareSaveFile(FileName)) return false;
    std::unique_ptr<cGDIPlus> temporary;
    std::vector<std::uint8_t> bytes;
    // The bridge gets Quality as given. The fallback takes one byte, so the range is tested before
    // the cast: 256 would turn into 0 and -1 into 255. Outside 0 to 255 a failed bridge therefore
    // means a failed save.
    const bool encoded =
        bridgeForUse(temporary).SaveToJPG(bytes, *this, Quality, TransparentFillColor, gdiToken_) ||
        (Quality >= 0 && Quality <= 255 &&
         cJPGWriter().SaveAsJPG(bytes, *this, static_cast<std::uint8_t>(Quality), TransparentFillColor));
    return encoded && replaceFileContents(FileName, bytes);
}

bool c32bppDIB::SaveToStream_JPG(std::vector<std::uint8_t>& outStream, int Quality)
{
    outStream.clear();
    if (!hasPicture()) return false;
    std::unique_ptr<cGDIPlus> temporary;
    // The bridge is the only encoder here, and transparent parts are given white as their fill
    // colour.
    return bridgeForUse(temporary).SaveToJPG(outStream, *this, Quality, kWhite, gdiToken_);
}

bool c32bppDIB::SaveToStream_GIF(std::vector<std::uint8_t>& outStream, bool UseAdaptivePalette,
                                 int OpaquenessTolerance, [[maybe_unused]] bool unread, bool* adaptivePaletteUsed)
{
    outStream.clear();
    if (!hasPicture()) return false;
    // A local copy goes to the writer, and its value after the call is what the caller is told. It
    // is reported even when the save fails, but not when the surface is empty, as the method has
    // returned by then.
    bool adaptive = UseAdaptivePalette;
    const bool saved = cGIFparser::SaveAsGIF(*this, outStream, adaptive, OpaquenessTolerance);
    if (adaptivePaletteUsed) *adaptivePaletteUsed = adaptive;
    return saved;
}

bool c32bppDIB::SaveToFile_GIF(const std::filesystem::path& FileName, bool UseAdaptivePalette, int OpaquenessTolerance,
                               [[maybe_unused]] bool PromptOverwrite, bool* adaptivePaletteUsed)
{
    if (!PrepareSaveFile(FileName)) return false;
    std::vector<std::uint8_t> bytes;
    return SaveToStream_GIF(bytes, UseAdaptivePalette, OpaquenessTolerance, false, adaptivePaletteUsed) &&
           replaceFileContents(FileName, bytes);
}

bool c32bppDIB::SaveToStream_TGA(std::vector<std::uint8_t>& outStream, bool Compress, bool ReduceBitDepth,
                                 bool AllowPreMultipliedPixels, [[maybe_unused]] bool unread)
{
    outStream.clear();
    if (!hasPicture()) return false;
    // SaveAsTGA takes the premultiplied flag first, then compression, then bit depth, while this
    // method's own order is compression, bit depth, premultiplied. All three are bool, so the
    // compiler would accept a mix-up.
    return cTGAparser().SaveAsTGA(outStream, *this, AllowPreMultipliedPixels, Compress, ReduceBitDepth);
}

bool c32bppDIB::SaveToFile_TGA(const std::filesystem::path& FileName, bool Compress, bool ReduceBitDepth,
                               bool AllowPreMultipliedPixels, [[maybe_unused]] bool PromptOverwrite)
{
    if (!PrepareSaveFile(FileName)) return false;
    std::vector<std::uint8_t> bytes;
    return SaveToStream_TGA(bytes, Compress, ReduceBitDepth, AllowPreMultipliedPixels, false) &&
           replaceFileContents(FileName, bytes);
}

bool c32bppDIB::PngPropertySet(int PropertyID, const std::optional<QVariant>& PropertyValue,
                               const QString& Caption_Misc)
{
    // -1 drops every stored property at once, whatever value came with it, and SaveToStream_PNG
    // goes back to trying the bridge first.
    if (PropertyID == -1) {
        pngProperties_.reset();
        return true;
    }
    // No value means removal. With nothing stored this answers false and creates no writer.
    if (!PropertyValue) return pngProperties_ && pngProperties_->PropertyRemove(PropertyID, Caption_Misc);
    // The mere existence of this writer makes SaveToStream_PNG prefer it to the bridge. It stays
    // when PropertySet fails or when properties are removed one by one; only -1 drops it.
    if (!pngProperties_) pngProperties_ = std::make_unique<cPNGwriter>();
    return pngProperties_->PropertySet(PropertyID, *PropertyValue, Caption_Misc);
}

QVariant c32bppDIB::PngPropertyGet(int PropertyID, const QString& Caption_Misc) const
{
    // Reading creates no writer, so a query can't change which encoder goes first. Without one,
    // the answers below stand in: -1 for the background colour, a zero date, and an empty string
    // for any other property.
    if (pngProperties_) return pngProperties_->PropertyGet(PropertyID, Caption_Misc);
    if (PropertyID == pngBackgroundColor) return -1;
    if (PropertyID == pngLastModified) return zeroPngDate();
    return QString();
}

}  // namespace tessel::imaging
