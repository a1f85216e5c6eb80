/*
 * Replaces the picture of one existing entry in a SHPI image. prepare() decides which image is
 * meant, makes a working copy if it is packed or archived, and loadTarget() records the entry's
 * size, type and palette. importFile() then brings the source into that form, patches the image,
 * and complete() packs it and puts it back where it came from. The steps share workFile_, info_,
 * packed_ and inArchive_, and importFile() drops the working file at its end, so each import needs
 * a prepare() that returned Ready.
 */
#include "ostra/shell/tools/entry_importer.h"

#include <QFile>
#include <QFileInfo>

#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/color_depth.h"
#include "ostra/formats/core/dds.h"
#include "ostra/formats/core/dxt_data_size.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/file_type.h"
#include "ostra/formats/core/gif.h"
#include "ostra/formats/core/jpeg.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/patched_rewrite.h"
#include "ostra/formats/core/pcx.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/png.h"
#include "ostra/formats/core/psd.h"
#include "ostra/formats/core/raw_reads.h"
#include "ostra/formats/core/replace_file.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/core/tga.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/run_guarded.h"
#include "ostra/shell/safe_entry_name.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/shell/tools/work_folder.h"
#include "platform/platform_profile.h"

namespace ostra::shell {

namespace {

constexpr const char* kWorkingFileName = "target.fsh";
constexpr const char* kNotYetSupported =
    "The Target is a Filetype which is not yet supported . Please report this file type to the authors.";
constexpr const char* kGlobalPaletteQuestion =
    "The Target uses a global palette. The palette information that you are importing will be lost. Is this OK?";
constexpr const char* kOverwriteGlobalPaletteQuestion =
    "The file you are importing to has a global palette. \rIf you proceed, you will overwrite that palette \rand "
    "all sub-graphics will use the imported palette.\r\rIs this what you want to do?";
constexpr const char* kDdsMismatch =
    "The DDS file you are importing does not\r\nmatch the target on one of the following:\r\n\r\n1.  Width\r\n2.  "
    "Height\r\n3. DXTC type\r\n4. Number of MipMaps\r\n\r\nPlease choose another file type";

bool isOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The output is sized from the packed block's own header before unpacking. A block under 5 bytes
// has no readable size and gets an empty output; the unpacker's result then decides whether it
// counts as complete.
Block unpackWhole(const Block& packed, bool& complete)
{
    Block out;
    if (packed.size() >= 5) {
        // Bytes 2 to 4 hold the unpacked size, highest byte first: 00 12 34 gives 0x1234, or 4660
        // bytes.
        const std::size_t declared = (std::size_t(packed[2]) << 16) | (std::size_t(packed[3]) << 8) | packed[4];
        out.resize(declared);
    }
    const UnpackResult result = Ostra_LzssUnpack(packed, out);
    complete = result.complete;
    out.resize(std::min(out.size(), result.declaredSize));
    return out;
}

// Goes by the pixel format alone and looks at no pixel, so a fully opaque 32-bit picture passes
// too.
bool hasWordsOrAlpha(const Bitmap& b)
{
    return b.format() == PixelFormat::pf15 || b.format() == PixelFormat::pf16 || b.format() == PixelFormat::pf32;
}

// Formats not listed count as 24 bits, so convertForType() treats them as deeper than 8 and
// reduces their colours for palette types.
int bitsOf(PixelFormat format)
{
    switch (format) {
    case PixelFormat::pf1: return 1;
    case PixelFormat::pf4: return 4;
    case PixelFormat::pf8: return 8;
    case PixelFormat::pf15: return 15;
    case PixelFormat::pf16: return 16;
    case PixelFormat::pf32: return 32;
    default: return 24;
    }
}

Bitmap reducedTo(Bitmap picture, int bits)
{
    // The reduction starts from 24-bit pixels whatever the source was, so the alpha of a 32-bit
    // picture is lost here. The picture came in by value, which leaves the caller's own untouched.
    picture.convertTo(PixelFormat::pf24);
    return reduceColorsToBits(picture, bits, Dither::Nearest);
}

// The picture in the form the entry's writer expects for the target type.
void convertForType(Bitmap& a, int type, PixelFormat entryFormat)
{
    const int bits = bitsOf(a.format());
    switch (type) {
    case 64:
    case 122: a = reducedTo(a, 4); return;
    case 65:
    case 123:
        // Up to 4 bits the picture is just widened, 8 bits stay as they are, and deeper pictures
        // go through the lossy reduction.
        if (bits <= 4) a.convertTo(PixelFormat::pf8);
        else if (bits > 8) a = reducedTo(a, 8);
        return;
    case 66:
        // For type 66 the depth follows the entry as it was loaded. With a pf4 entry a 24-bit
        // source is first reduced to 4 bits, while a 1-bit source is converted directly.
        if (entryFormat == PixelFormat::pf4) {
            if (bits > 4) a = reducedTo(a, 4);
            a.convertTo(PixelFormat::pf4);
        } else if (entryFormat == PixelFormat::pf8) {
            if (bits > 8) a = reducedTo(a, 8);
            else a.convertTo(PixelFormat::pf8);
        } else {
            a.convertTo(entryFormat);
        }
        return;
    case 109:
    case 120:
    case 126:
        if (a.format() == PixelFormat::pf15 || a.format() == PixelFormat::pf16) Set16To32(a);
        else a.convertTo(PixelFormat::pf32);
        return;
    case 125: a.convertTo(PixelFormat::pf32); return;
    case 127: a.convertTo(PixelFormat::pf24); return;
    default: return;
    }
}

}  // namespace

WriterPlatform profileWriterPlatform()
{
    // The flag is the reverse of ntFamily: it is set when the profile's Windows version is not of
    // the NT family.
    return WriterPlatform{!platform::currentPlatformProfile().windowsVersion.ntFamily};
}

std::optional<SourcePicture> readImportPicture(const QString& path, int kind, MessageSink& sink,
                                               std::array<std::uint8_t, 256>& alphaTable)
{
    const std::filesystem::path native = nativePath(path);
    // Wrapped in a lambda so that the file is read whole just for the readers that take bytes
    // (kinds 8, 9 and 10); the others are given the path.
    const auto whole = [&] { return Ostra_ReadBlock(native, 0, QFileInfo(path).size()); };
    switch (kind) {
    case 2:
    case 4:
    case 7: {
        TSHPIData data(sink);
        if (!data.LoadFromShpiFile(native, 0, 0, 1)) return std::nullopt;
        // The top bit of the type is masked off before comparing, so 253 counts as 125.
        return SourcePicture{data.picture(), isOneOf(data.DIBType & 0x7F, {120, 125, 126})};
    }
    case 8: {
        Bitmap b = loadBmp(whole());
        const bool alpha = hasWordsOrAlpha(b);
        return SourcePicture{std::move(b), alpha};
    }
    case 9: return SourcePicture{readJpeg(whole()).bitmap, false};
    case 10: return SourcePicture{readGif(whole()).bitmap, false};
    case 12: {
        TPngImage png;
        png.Convert32Bmp = true;
        if (!png.LoadFromPngFile(native, sink)) return std::nullopt;
        // The caller's table is overwritten just here. For every other source it keeps what it
        // held, and writeBlocks() passes it on in either case.
        if (png.HasAlpha) alphaTable = png.AlphaTable;
        return SourcePicture{png.bitmap(), png.HasAlpha};
    }
    case 13: {
        TPCXBitmap pcx;
        if (!pcx.LoadFromFile(native, sink)) return std::nullopt;
        return SourcePicture{pcx.bitmap(), false};
    }
    case 18: {
        TPSDGraphic psd;
        if (!psd.LoadFromFileTested(native, sink)) return std::nullopt;
        const bool alpha = hasWordsOrAlpha(psd.bitmap());
        return SourcePicture{psd.bitmap(), alpha};
    }
    default: break;
    }
    // A TGA is taken by its name, once the kind lookup has given -1. The suffix is upper-cased
    // first, so "sky.tga" and "SKY.TGA" both match.
    if (kind == -1 && QFileInfo(path).suffix().toUpper().contains("TGA")) {
        TTGAImage tga;
        tga.LoadFromFile(native);
        return SourcePicture{tga.bitmap(), tga.BitsPerPixel == 32};
    }
    return std::nullopt;
}

EntryImporter::EntryImporter(Environment environment) : env_(std::move(environment)) {}

void EntryImporter::discardWorkingCopy()
{
    // For a packed or archived image the working file lies in this folder and goes with it. For a
    // plain file there is no folder, and just the path is forgotten.
    workFolder_.reset();
    workFile_.clear();
}

bool EntryImporter::batchAvailable() const
{
    return QFileInfo::exists(env_.programFolder + u'/' + QString::fromLatin1(kBatchProgramFileName));
}

// Clears what an earlier call left, then goes by kind: 2 is written in place, 4 is unpacked into a
// copy, and 3 and 6 are archives whose entry is cut out first. Other kinds end in NoTarget, with a
// message for 7 and 11. On an early return workFile_ stays empty, which makes importFile() refuse.
EntryImporter::Step EntryImporter::prepare(const QString& targetFile, int kind, const std::optional<EntryNode>& node,
                                           PickProbe& probe)
{
    discardWorkingCopy();
    targetFile_ = targetFile;
    kind_ = kind;
    inArchive_ = packed_ = false;
    archiveSpan_.reset();
    auto& prompter = env_.prompter;
    if (kind == 7 || kind == 11) {
        prompter.error(QString::fromLatin1(kFileTypeNotSupported).arg(kind));
        return Step::NoTarget;
    }
    if (kind != 2 && kind != 3 && kind != 4 && kind != 6) return Step::NoTarget;
    // Archives put one level above the graphics: there the picture is a level 1 node below the
    // archive entry. Selecting the archive entry itself, at level 0, is therefore refused.
    const int wantedLevel = kind == 3 || kind == 6 ? 1 : 0;
    if (!node || node->level != wantedLevel) {
        prompter.error(QString::fromLatin1(kNoGraphicTargetText));
        return Step::NoTarget;
    }
    node_ = *node;

    std::optional<Block> image;  // a working copy's content
    if (kind == 2) {
        workFile_ = targetFile;
    } else if (kind == 4) {
        packed_ = true;
        image = Ostra_ReadBlock(nativePath(targetFile), 0, QFileInfo(targetFile).size());
    } else {
        archiveSpan_ = archiveEntrySpan(kind, node->parentData, probe);
        if (!archiveSpan_) return Step::NoTarget;
        inArchive_ = true;
        // An archived image can be packed as well. Then both flags are set, and complete() has to
        // undo both layers in the right order.
        const int kindInside = probe.kindAt(archiveSpan_->offset);
        if (kindInside != 2 && kindInside != 4) {
            prompter.error(QString::fromLatin1(kNotYetSupported));
            return Step::NoTarget;
        }
        packed_ = kindInside == 4;
        image = Ostra_ReadBlock(nativePath(targetFile), archiveSpan_->offset, archiveSpan_->size);
    }
    if (image) {
        if (packed_) {
            bool complete = false;
            image = unpackWhole(*image, complete);
            // A partly unpacked image is refused before a working folder exists, so nothing has to
            // be cleaned up.
            if (!complete) {
                prompter.error(QString::fromLatin1(kShpHeaderNotAShapeFile));
                return Step::NoTarget;
            }
        }
        workFolder_ = makeWorkFolder();
        workFile_ = workFolder_->filePath(QString::fromLatin1(kWorkingFileName));
        replaceFileContent(nativePath(workFile_), *image);
    }
    Step step = Step::Ready;
    if (!loadTarget(step)) discardWorkingCopy();
    return step;
}

bool EntryImporter::loadTarget(Step& step)
{
    TSHPIData data(env_.sink);
    // The loader's entry number is node_.data plus one: node 0 loads entry 1. The patcher calls
    // further down take node_.data unchanged.
    if (!data.LoadFromShpiFile(nativePath(workFile_), 0, 0, node_.data + 1)) {
        env_.prompter.error(QString::fromLatin1(kShpHeaderNotAShapeFile));
        step = Step::NoTarget;
        return false;
    }
    info_ = {static_cast<std::int64_t>(data.EntryBlockOffset), data.DIBType, data.PalOff, data.PalType,
             data.picture().width(), data.picture().height(), data.picture().format(), data.Mipmaps,
             data.S3TCPackType};
    // Compared with the top bit included: 251 is 123 + 128, so type 123 itself passes.
    if (info_.type == 251) {
        env_.prompter.error(QStringLiteral("Importing to this file type is not allowed."));
        step = Step::Cancel;
        return false;
    }
    const int low = info_.type & 0x7F;
    // The question is the last operand, so it appears just when the other conditions hold. Type
    // 123 with palType 64 asks, while 125 with the same palType goes straight on. Answering no
    // leads back to the intro page.
    if ((info_.type & 0x40) && !isOneOf(low, {96, 97, 98, 120, 125, 126, 127}) && info_.palType > 63 &&
        !env_.prompter.askYesNo(QString::fromLatin1(kGlobalPaletteQuestion), platform::MessageIcon::Warning)) {
        step = Step::BackToIntro;
        return false;
    }
    // Types such as 42, or 170 (42 + 128), end here. Their 0x40 bit is clear, so the palette
    // question above was skipped for them.
    if (low < 0x40) {
        env_.prompter.error(QStringLiteral(
            "The Target you have selected contains only palette information. This import is forbidden."));
        step = Step::BackToIntro;
        return false;
    }
    step = Step::Ready;
    return true;
}

QString EntryImporter::targetText() const
{
    QString shown = inArchive_ ? safeEntryFileName(QString::fromLatin1(node_.parentName))
                               : QFileInfo(targetFile_).fileName();
    // An archive entry whose name comes out empty is shown under the working file's name, so the
    // text does not begin with the bare separator.
    if (shown.isEmpty()) shown = QString::fromLatin1(kWorkingFileName);
    return shown + " : " + node_.text;
}

QString EntryImporter::sizeText() const
{
    return QStringLiteral("w:%1 x h:%2").arg(info_.width).arg(info_.height);
}

bool EntryImporter::importFile(const QString& source, std::array<std::uint8_t, 256>& alphaTable,
                               const ArchiveWriter::Hooks& archiveHooks)
{
    if (workFile_.isEmpty()) return false;
    const int sourceKind = guardedFileKind(env_.prompter, source, 0);
    // Kind 19 is a DDS, whose compressed data is copied without decoding. The other kinds are read
    // as pictures and converted.
    const bool written = sourceKind == 19 ? writeDds(source) : writeBlocks(source, alphaTable);
    // Packing and archive writing wait for a successful patch, so a refused import leaves a packed
    // file or an archive as it was.
    if (written) complete(archiveHooks);
    discardWorkingCopy();
    return written;
}

bool EntryImporter::refuseNotFitting()
{
    env_.prompter.error(QString::fromLatin1(kDoesNotFitTemplate).arg(QString::fromLatin1(kImportedPicture)));
    return false;
}

bool EntryImporter::writeBlocks(const QString& source, std::array<std::uint8_t, 256>& alphaTable)
{
    const std::optional<SourcePicture> read =
        readImportPicture(source, guardedFileKind(env_.prompter, source, 0), env_.sink, alphaTable);
    if (!read || read->bitmap.isEmpty()) return false;
    // The entry keeps its own size: a 512 x 512 source for a 256 x 128 entry becomes 256 x 128,
    // whatever that does to its proportions. Colours are converted after scaling.
    Bitmap a = scaleNearest(read->bitmap, info_.width, info_.height);
    convertForType(a, info_.type & 0x7F, info_.format);

    TSHPIData data(env_.sink);
    data.Mipmaps = info_.mipmaps;
    // Loading fills data with the old entry, including its picture, so the new alpha table,
    // picture and transparency have to be set after it and before saving.
    if (!data.LoadFromShpiFile(nativePath(workFile_), 0, 0, node_.data + 1)) {
        env_.prompter.error(QString::fromLatin1(kShpHeaderNotAShapeFile));
        return false;
    }
    data.SetAlphaData(alphaTable);
    data.Assign(a);
    data.Transparency = read->alpha;
    Block stream;
    data.SaveToShpiStream(stream, profileWriterPlatform());
    // A negative palOff means that the palette lies before the entry's block. The question comes
    // before the working file is written, so a no changes nothing.
    if (info_.palOff < 0 &&
        !env_.prompter.askYesNo(QString::fromLatin1(kOverwriteGlobalPaletteQuestion), platform::MessageIcon::Warning))
        return false;

    const Block image = Ostra_ReadBlock(nativePath(workFile_), 0, QFileInfo(workFile_).size());
    // This span and the palette's point into stream without owning it, so stream must not change
    // or go away while the patcher uses them.
    const std::span<const std::uint8_t> entryBlock(stream.data() + data.EntryBlockOffset, data.EntryBlockSize);
    std::optional<PaletteBlockPatch> palette;
    // A palette is patched for these four types when palType is below 50 and the writer produced
    // one. The place comes from the target and the bytes from the new stream: dibOff 1000 with
    // palOff -900 patches at 100.
    if (info_.palType < 50 && isOneOf(info_.type & 0x7F, {64, 65, 122, 123}) && data.PaletteBlockSize > 0)
        palette = PaletteBlockPatch{info_.dibOff + info_.palOff,
                                    {stream.data() + data.PaletteBlockOffset, data.PaletteBlockSize}};
    const PatchResult result =
        ShpiEntryPatcher(image).replaceBlocks(static_cast<std::uint32_t>(node_.data), entryBlock, palette, false);
    // The image has just been read so far, so a picture that does not fit leaves the file
    // untouched.
    if (!result.fits()) return refuseNotFitting();
    rewriteWithPatches(nativePath(workFile_), 0, result.patches);
    return true;
}

bool EntryImporter::writeDds(const QString& source)
{
    TDDSData dds(env_.sink);
    dds.LoadFromDdsFile(nativePath(source));
    const std::uint64_t size = DxtDataSize(info_.width, info_.height, info_.s3tcPackType, info_.mipmaps);
    // The source may hold more than the entry needs but not less: 5 mipmaps pass for an entry with
    // 3, and the copy below takes size bytes. The test on Memory keeps that copy inside the file's
    // data, and a pack type of 0 is refused even if both sides agree.
    const bool matches = dds.headerWidth() == std::uint32_t(info_.width) &&
                         dds.headerHeight() == std::uint32_t(info_.height) &&
                         dds.headerMipmapCount() >= info_.mipmaps && info_.s3tcPackType != 0 &&
                         dds.DXType == info_.s3tcPackType && dds.Memory.size() >= TDDSData::kHeaderSize + size;
    if (!matches) {
        env_.prompter.warn(QString::fromLatin1(kDdsMismatch));
        return false;
    }
    // The new data goes in 16 bytes from the start of the entry for types 96 and 97, and 24 bytes
    // in for the rest; what stands before that is not part of the data handed over.
    const std::int64_t offset = info_.type == 96 || info_.type == 97 ? 16 : 24;
    const Block image = Ostra_ReadBlock(nativePath(workFile_), 0, QFileInfo(workFile_).size());
    const PatchResult result = ShpiEntryPatcher(image).writeIntoEntry(
        static_cast<std::uint32_t>(node_.data), offset, {dds.Memory.data() + TDDSData::kHeaderSize, size});
    if (!result.fits()) return refuseNotFitting();
    rewriteWithPatches(nativePath(workFile_), 0, result.patches);
    return true;
}

void EntryImporter::complete(const ArchiveWriter::Hooks& archiveHooks)
{
    // A plain file was patched in place and needs nothing more.
    if (!packed_ && !inArchive_) return;
    // Packing comes first, because the archive writer takes the working file from disk as it is.
    // Outside an archive the packed result goes straight over the target file.
    if (packed_) {
        Block content = Ostra_ReadBlock(nativePath(workFile_), 0, QFileInfo(workFile_).size());
        LzssCompressStream(content, content);
        replaceFileContent(nativePath(inArchive_ ? workFile_ : targetFile_), content);
    }
    if (!inArchive_) return;
    ArchiveWriter writer(env_.sink, env_.freeBytes, archiveHooks);
    // The entry goes back under its raw name bytes, not under the cleaned name that targetText()
    // shows.
    const std::vector<ArchiveWriteItem> items{
        {nativePath(workFile_), std::string(node_.parentName.constData(), std::size_t(node_.parentName.size()))}};
    writer.run(nativePath(targetFile_), kind_, items);
}

}  // namespace ostra::shell
