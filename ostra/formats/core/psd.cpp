/*
 * Decodes the merged image of a PSD file held in memory into a bitmap, and carries the small
 * shared part of the graphic base class. LoadIfValid tests the header and hands over to
 * LoadFromStream, which has ReadProperties fill ImageProperties, settles the colour scheme and
 * pixel format from them, and then walks the file a second time to reach the samples. PlaneReader
 * finds each channel's rows there, since the channels are stored one after another, and the row
 * loop weaves them into pixels. The picture is built in a local bitmap and handed over only when
 * whole, so an exception on the way leaves the graphic empty.
 */
#include "ostra/formats/core/psd.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "common/image_limits.h"
#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/color_schemes.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/packbits.h"

namespace ostra {

namespace {

// Signature 4, version 2, reserved 6, channels 2, height 4, width 4, depth 2 and mode 2 bytes.
constexpr std::size_t kHeaderSize = 26;
const char* const kRefused = "InvalidImage, PSD or PDD";

// The values are the mode numbers stored in the header, so they must not be renumbered.
enum Mode { Bitmap1 = 0, Grey = 1, Indexed = 2, Rgb = 3, Cmyk = 4, Multichannel = 7, Duotone = 8, Lab = 9 };

// The length does not count its own four bytes: a section of length 0 still moves the reader by 4.
void skipSection(ByteReader& in) { in.skip(in.u32be()); }

// Where each channel's rows are: raw planes follow one another; PackBits rows are
// found through the count table of height x all channels.
class PlaneReader {
public:
    // `in` must stand just after the compression word, where the count table begins when packed
    // and the samples when raw.
    PlaneReader(std::span<const std::uint8_t> file, ByteReader& in, bool packed, std::size_t channels,
                std::size_t height, std::size_t rowBytes)
        : file_(file), packed_(packed), height_(height), rowBytes_(rowBytes)
    {
        if (packed) {
            // Checked before the resize, so that a short file claiming many channels and rows is
            // refused without allocating its table.
            if (!in.canRead(2 * channels * height)) throw OstraFormatError();
            counts_.resize(channels * height);
            for (auto& c : counts_) c = in.u16be();
        }
        dataStart_ = in.pos();
    }

    // Start of each used plane's first row.
    void locate(std::size_t planes)
    {
        starts_.assign(planes, 0);
        std::size_t at = dataStart_;
        for (std::size_t c = 0; c < planes; ++c) {
            // Raw planes are height x rowBytes apart. Packed ones are as long as their counts add
            // up to: with two rows of 3 and 5 bytes in plane 0, plane 1 starts 8 bytes after it.
            starts_[c] = at;
            if (!packed_) {
                at += height_ * rowBytes_;
                continue;
            }
            for (std::size_t r = 0; r < height_; ++r) at += counts_[c * height_ + r];
        }
        // starts_ stays fixed for bytesGiven, while rowAt_ moves on with each row read.
        rowAt_ = starts_;
    }

    // What the used planes give, at most their rows' length each: all of it when raw,
    // what the packets give when PackBits. Data past the end of the file raises
    // OstraFormatError, as reading it would.
    std::size_t bytesGiven() const
    {
        if (!packed_) {
            // Called for its range check alone; a raw plane inside the file gives all its bytes.
            for (const std::size_t start : starts_) stored(start, height_ * rowBytes_);
            return starts_.size() * height_ * rowBytes_;
        }
        std::size_t given = 0;
        for (std::size_t c = 0; c < starts_.size(); ++c) {
            // A local position, so that measuring leaves rowAt_ at the first rows for nextRow.
            std::size_t at = starts_[c];
            for (std::size_t r = 0; r < height_; ++r) {
                const std::size_t length = counts_[c * height_ + r];
                given += packBitsLength(stored(at, length), rowBytes_);
                at += length;
            }
        }
        return given;
    }

    // The next row of plane c, in order of rows.
    void nextRow(std::size_t c, std::size_t r, std::span<std::uint8_t> out)
    {
        // r only picks the packed length; the position comes from rowAt_. Each plane's rows must
        // therefore be asked for from 0 upwards without gaps, after locate has set the starts.
        const std::size_t length = packed_ ? counts_[c * height_ + r] : rowBytes_;
        const auto data = stored(rowAt_[c], length);
        rowAt_[c] += length;
        if (packed_) {
            // The caller reuses its buffer, so without this a packed row that gives too few bytes
            // would show the end of the row before it.
            std::fill(out.begin(), out.end(), 0);
            unpackBits(data, out);
        } else {
            std::memcpy(out.data(), data.data(), length);
        }
    }

private:
    std::span<const std::uint8_t> stored(std::size_t at, std::size_t length) const
    {
        // Comparing with what is left avoids the sum at + length, which could overflow; the first
        // test keeps the subtraction from wrapping.
        if (at > file_.size() || length > file_.size() - at) throw OstraFormatError();
        return file_.subspan(at, length);
    }

    std::span<const std::uint8_t> file_;
    bool packed_;
    std::size_t height_;
    std::size_t rowBytes_;
    std::vector<std::uint16_t> counts_;
    std::size_t dataStart_ = 0;
    std::vector<std::size_t> starts_;
    std::vector<std::size_t> rowAt_;
};

}  // namespace

bool TGraphicExGraphic::LoadFromFileTested(const std::filesystem::path& path, MessageSink& sink)
{
    const InFile file(path);
    // LoadIfValid is virtual, so the derived class decides whether the bytes are its format.
    return LoadIfValid(file.readExact(0, file.size()), sink);
}

void TGraphicExGraphic::Assign(const TGraphicExGraphic& source)
{
    // OnProgress is not copied; the target keeps its own callback.
    ImageProperties = source.ImageProperties;
    bitmap_ = source.bitmap_;
}

bool TPSDGraphic::LoadIfValid(std::span<const std::uint8_t> file, MessageSink& sink)
{
    // Exactly 26 bytes would be a header with nothing behind it.
    if (file.size() <= kHeaderSize) return false;
    const bool signature = std::toupper(file[0]) == '8' && std::toupper(file[1]) == 'B' &&
                           std::toupper(file[2]) == 'P' && std::toupper(file[3]) == 'S';
    if (!signature || file[4] != 0 || file[5] != 1) return false;
    // The answer rests on the header test alone: LoadFromStream may show its message and leave the
    // bitmap empty, and the result is still true.
    LoadFromStream(file, sink);
    return true;
}

bool TPSDGraphic::ReadProperties(std::span<const std::uint8_t> file)
{
    ImageProperties = {};
    ByteReader in(file);
    const auto signature = in.bytes(4);
    if (std::memcmp(signature.data(), "8BPS", 4) != 0) return false;
    in.skip(2 + 6);  // version, reserved
    const std::uint16_t channels = in.u16be();
    const std::uint32_t height = in.u32be();
    const std::uint32_t width = in.u32be();
    const std::uint16_t depth = in.u16be();
    const std::uint16_t mode = in.u16be();

    TImageProperties& p = ImageProperties;
    p.Version = 2;
    p.BigEndian = true;
    p.BitsPerSample = static_cast<std::uint8_t>(depth);
    // ChannelCount keeps the stored number, which the size of the PackBits count table depends on;
    // only the sample count is cut to 4.
    p.SamplesPerPixel = static_cast<std::uint8_t>(std::min<std::uint16_t>(channels, 4));
    p.BitsPerPixel = static_cast<std::uint8_t>(p.SamplesPerPixel * depth);
    p.ChannelCount = channels;
    switch (mode) {
    case Bitmap1:
        p.ColorScheme = TColorScheme::csG;
        // A set bit is black in this mode, which turns the grey table round in LoadFromStream.
        p.MinimumIsWhite = true;
        break;
    case Grey:
    case Duotone: p.ColorScheme = TColorScheme::csG; break;
    case Indexed: p.ColorScheme = TColorScheme::csIndexed; break;
    case Rgb:
    case Multichannel: p.ColorScheme = channels == 3 ? TColorScheme::csRGB : TColorScheme::csRGBA; break;
    case Cmyk: p.ColorScheme = TColorScheme::csCMYK; break;
    case Lab: p.ColorScheme = TColorScheme::csCIELab; break;
    default: break;
    }
    p.Width = width;
    p.Height = height;
    // Colour mode data, image resources, and layer and mask data come before the compression word.
    for (int section = 0; section < 3; ++section) skipSection(in);
    p.Compression = in.u16be() == 1 ? ctPackedBits : ctNone;
    return true;
}

void TPSDGraphic::LoadFromStream(std::span<const std::uint8_t> file, MessageSink& sink)
{
    bitmap_ = Bitmap();
    if (!ReadProperties(file)) return sink.show(kRefused, MessageKind::Plain);
    const TImageProperties& p = ImageProperties;
    const int depth = p.BitsPerSample;
    const std::size_t channels = p.ChannelCount;
    TColorScheme scheme = p.ColorScheme;
    // A mode with fewer channels than it needs is read as grey from the first one.
    const std::size_t needed = scheme == TColorScheme::csCMYK                                     ? 4
                               : scheme == TColorScheme::csRGB || scheme == TColorScheme::csRGBA ||
                                         scheme == TColorScheme::csCIELab                         ? 3
                                                                                                  : 1;
    // This also keeps planes within the channels the file has, which locate relies on when it
    // indexes the counts. RGB mode with 2 channels arrives as csRGBA and ends here as grey with
    // one plane, so csRGBA goes on only with 4 or more.
    if (channels < needed) scheme = TColorScheme::csG;
    // One bit per sample is taken only with the single grey plane, because the colour branches
    // below read whole bytes.
    const bool validDepth = depth == 8 || depth == 16 || (depth == 1 && scheme == TColorScheme::csG);
    if (scheme == TColorScheme::csUnknown || !validDepth || channels == 0) return sink.show(kRefused, MessageKind::Plain);

    PixelFormat format;
    std::size_t planes;
    switch (scheme) {
    case TColorScheme::csG:
    case TColorScheme::csIndexed:
        format = depth == 1 ? PixelFormat::pf1 : PixelFormat::pf8;
        planes = 1;
        break;
    case TColorScheme::csRGBA:
        format = PixelFormat::pf32;
        planes = 4;
        break;
    case TColorScheme::csCMYK:
        format = PixelFormat::pf24;
        planes = 4;
        break;
    default:
        format = PixelFormat::pf24;
        planes = 3;
        break;
    }
    // The cut keeps the cast to int positive for any stored 32-bit size.
    const int width = static_cast<int>(std::min<std::uint32_t>(p.Width, 1u << 20));
    const int height = static_cast<int>(std::min<std::uint32_t>(p.Height, 1u << 20));
    const std::size_t pictureBytes = checkedImageSize(width, height, storageBits(format));
    // An empty picture is not an error: no message is shown and the bitmap stays empty.
    if (width == 0 || height == 0) return;

    // A second walk over the sections, because ReadProperties skipped the mode data that holds the
    // palette. It has to end just past the compression word, where PlaneReader takes over.
    ByteReader in(file);
    in.seek(kHeaderSize);
    const std::uint32_t modeDataLength = in.u32be();
    const auto modeData = in.bytes(modeDataLength);
    skipSection(in);
    skipSection(in);
    in.skip(2);

    const std::size_t bytesPerSample = depth == 16 ? 2 : 1;
    // One-bit rows are padded to whole bytes: 10 pixels take (10 + 7) / 8 = 2 bytes, against 20 at
    // 16 bits.
    const std::size_t rowBytes = depth == 1 ? (static_cast<std::size_t>(width) + 7) / 8 : width * bytesPerSample;
    PlaneReader reader(file, in, p.Compression == ctPackedBits, channels, static_cast<std::size_t>(height), rowBytes);
    reader.locate(planes);
    // Before the picture is allocated: planes that run past the end are refused, and
    // so are PackBits rows that give less than the cut-short share of the planes.
    const std::size_t planeBytes = planes * static_cast<std::size_t>(height) * rowBytes;
    if (!common::keepsCutShortPicture(static_cast<std::int64_t>(reader.bytesGiven()), static_cast<std::int64_t>(planeBytes),
                                      static_cast<std::int64_t>(pictureBytes)))
        throw OstraFormatError();

    Bitmap picture(width, height, format);
    if (format != PixelFormat::pf24 && format != PixelFormat::pf32) {
        ColorTable table(depth == 1 ? 2 : 256);
        if (scheme == TColorScheme::csIndexed) {
            // The palette is stored as all reds, then all greens, then all blues. With 768 bytes,
            // third is 256 and entry 5 takes blue from byte 517, green from 261 and red from 5.
            const std::size_t third = std::min<std::size_t>(modeData.size(), 768) / 3;
            for (std::size_t i = 0; i < third && i < table.size(); ++i)
                table[i] = {modeData[2 * third + i], modeData[third + i], modeData[i], 0};
        } else {
            const int last = static_cast<int>(table.size()) - 1;
            for (int i = 0; i <= last; ++i) {
                // With two entries and MinimumIsWhite, entry 0 becomes 255 and entry 1 becomes 0;
                // with 256 entries and no reversal, v equals i.
                const auto v = static_cast<std::uint8_t>(255 * (p.MinimumIsWhite ? last - i : i) / last);
                table[i] = {v, v, v, 0};
            }
        }
        picture.setColorTable(std::move(table));
    }

    if (OnProgress) OnProgress(0);
    // One row buffer per plane, since a pixel's samples lie in different planes of the file.
    std::vector<std::vector<std::uint8_t>> rows(planes, std::vector<std::uint8_t>(rowBytes));
    for (int y = 0; y < height; ++y) {
        for (std::size_t c = 0; c < planes; ++c) reader.nextRow(c, static_cast<std::size_t>(y), rows[c]);
        // 16-bit samples keep their most significant (first) byte.
        auto sample = [&](std::size_t c, int x) { return rows[c][static_cast<std::size_t>(x) * bytesPerSample]; };
        std::uint8_t* dst = picture.scanLine(y);
        switch (scheme) {
        case TColorScheme::csG:
        case TColorScheme::csIndexed:
            if (depth == 1)
                std::memcpy(dst, rows[0].data(), rowBytes);
            else
                for (int x = 0; x < width; ++x) dst[x] = sample(0, x);
            break;
        case TColorScheme::csCMYK:
            for (int x = 0; x < width; ++x, dst += 3) {
                const auto rgb = cmykToRgb(sample(0, x), sample(1, x), sample(2, x), sample(3, x));
                // Pixels are stored blue first, while the conversion returns red first.
                dst[0] = rgb[2];
                dst[1] = rgb[1];
                dst[2] = rgb[0];
            }
            break;
        case TColorScheme::csCIELab:
            for (int x = 0; x < width; ++x, dst += 3) {
                const auto rgb = labToSrgb(sample(0, x), sample(1, x), sample(2, x));
                dst[0] = rgb[2];
                dst[1] = rgb[1];
                dst[2] = rgb[0];
            }
            break;
        default:
            for (int x = 0; x < width; ++x) {
                *dst++ = sample(2, x);
                *dst++ = sample(1, x);
                *dst++ = sample(0, x);
                // Only csRGBA has four planes here, and its fourth channel fills the fourth byte
                // of pf32.
                if (planes == 4) *dst++ = sample(3, x);
            }
        }
        // This stays below 100: with 4 rows it gives 0, 25, 50 and 75, and the call after the loop
        // reports the 100.
        if (OnProgress) OnProgress(y * 100 / height);
    }
    if (OnProgress) OnProgress(100);
    bitmap_ = std::move(picture);
}

}  // namespace ostra
