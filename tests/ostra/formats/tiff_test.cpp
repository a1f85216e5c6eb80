// TIFF reader and writer: the writer's exact bytes, Qt's plugin reading our files and
// writing files for ours, a table of hand-built files in both byte orders, the
// messages and hostile input.

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "common/byte_reader.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/tiff.h"
#include "ostra/formats/random_bitmap.h"
#include "ostra/formats/recording_sink.h"
#include "ostra/formats/support/codec_oracles.h"
#include "ostra/formats/support/tiff_test_builder.h"
#include "support/hostile_input.h"

namespace {

using ostra::Bitmap;
using ostra::PixelFormat;
using ostratest::RecordingSink;
using ostratest::TiffField;
using ostratest::TiffImage;
using Bytes = std::vector<std::uint8_t>;
using ostratest::asQBytes;


// The name t.tif passed here is what the reader's messages show in angle brackets. When the file
// is refused, as in the directory chain test, the bitmap comes back empty.
Bitmap readTiff(const Bytes& file, RecordingSink& sink)
{
    Bitmap bitmap;
    ostra::ReadTiffBytes(file, "t.tif", bitmap, sink);
    return bitmap;
}

// The fixed offsets follow from the layout: 8 header bytes, two 8-byte resolution values at 8 and
// 16, three 2-byte sample depths at 24, 21 characters of software name at 30, and 2 x 2 x 3 = 12
// pixel bytes at 51. The directory therefore starts at 63 and takes 2 + 15 x 12 + 4 = 186 bytes,
// which gives 249. A longer software name or another tag moves these numbers and has to be carried
// through all of them.
TEST(TiffWriter, TwoByTwoRgbFileIsExact)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("2x2.tif").toStdString();
    const Bitmap picture = ostratest::randomBitmap(2, 2, PixelFormat::pf24, 1);
    ASSERT_TRUE(ostra::WriteTiffFile(path, picture));
    const Bytes file = ostratest::readFileBytes(QString::fromStdString(path));
    ASSERT_EQ(file.size(), 249u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{'I', 'I', 42, 0, 63, 0, 0, 0}));
    EXPECT_EQ(std::string(file.begin() + 30, file.begin() + 51), "Ostra Graphics Editor");
    // Bitmap rows hold blue first, so the red that leads each pixel in the file is byte 2 in
    // memory.
    EXPECT_EQ(file[51], picture.scanLine(0)[2]);  // R of the top-left pixel

    ostratest::TiffWriter expected(false);
    common::ByteWriter dirBytes;
    dirBytes.u16le(15);
    // Each row is tag, field type, count, and value or offset. Values of up to four bytes stand in
    // the entry itself, and in little-endian order a 16-bit value written as 32 bits lands in the
    // right place. Larger ones are offsets: the three depths take 6 bytes, so 258 points to 24.
    const std::uint32_t entries[15][4] = {{254, 4, 1, 0},   {256, 3, 1, 2},  {257, 3, 1, 2},  {258, 3, 3, 24},
                                          {259, 3, 1, 1},   {262, 3, 1, 2},  {273, 4, 1, 51}, {277, 3, 1, 3},
                                          {278, 4, 1, 2},   {279, 4, 1, 12}, {282, 5, 1, 8},  {283, 5, 1, 16},
                                          {284, 3, 1, 1},   {296, 3, 1, 2},  {305, 2, 21, 30}};
    for (const auto& e : entries) {
        dirBytes.u16le(static_cast<std::uint16_t>(e[0]));
        dirBytes.u16le(static_cast<std::uint16_t>(e[1]));
        dirBytes.u32le(e[2]);
        dirBytes.u32le(e[3]);
    }
    dirBytes.u32le(0);
    EXPECT_EQ(Bytes(file.begin() + 63, file.end()), dirBytes.bytes());

    RecordingSink sink;
    const Bitmap back = readTiff(file, sink);
    EXPECT_EQ(ostratest::differingPixels(ostratest::toArgb(back), ostratest::toArgb(picture)), 0);
    EXPECT_TRUE(sink.messages.empty());
}

// The refusal has to come before the output file is created, or a failed save would leave an empty
// file behind.
TEST(TiffWriter, RefusesOneBitAndCreatesNoFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("mono.tif").toStdString();
    EXPECT_FALSE(ostra::WriteTiffFile(path, Bitmap(4, 4, PixelFormat::pf1)));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TiffWriter, QtReadsOurFiles)
{
    QTemporaryDir dir;
    std::vector<Bitmap> pictures;
    // In memory a row is padded to a multiple of four bytes, while the file's rows are packed.
    // These widths cover each amount of padding: 3, 6, 9 and 111 bytes need 1, 2, 3 and 1 more.
    for (const int width : {1, 2, 3, 37}) pictures.push_back(ostratest::randomBitmap(width, 5, PixelFormat::pf24, width));
    pictures.push_back(ostratest::randomBitmap(6, 4, PixelFormat::pf32, 7));
    pictures.push_back(ostratest::randomBitmap(9, 4, PixelFormat::pf8, 8));
    pictures.push_back(ostratest::randomBitmap(7, 3, PixelFormat::pf4, 9));
    pictures.push_back(ostratest::randomBitmap(5, 3, PixelFormat::pf16, 10));
    int n = 0;
    for (const Bitmap& picture : pictures) {
        // The counter is raised here, so the number in a failure message is one higher than the
        // number in the file name.
        const std::string path = dir.filePath(QString("p%1.tif").arg(n++)).toStdString();
        ASSERT_TRUE(ostra::WriteTiffFile(path, picture));
        // Naming the format makes Qt use its TIFF handler. Without that plugin the image is null
        // and the test stops at the next line.
        const QImage qt(QString::fromStdString(path), "TIFF");
        ASSERT_FALSE(qt.isNull()) << n;
        Bitmap written = picture;  // 16-bit pictures are written as their 24-bit conversion
        if (written.format() == PixelFormat::pf16) written.convertTo(PixelFormat::pf24);
        EXPECT_EQ(ostratest::differingPixels(qt, ostratest::toArgb(written)), 0) << n;
        // Qt's image has just been matched with the source picture, so a difference from here on
        // points to our reader and not to the writer.
        RecordingSink sink;
        Bitmap back;
        ostra::ReadTiffFile(path, back, sink);
        EXPECT_TRUE(sink.messages.empty()) << n;
        EXPECT_EQ(ostratest::differingPixels(ostratest::toArgb(back), qt), 0) << n;
    }
}

TEST(TiffReader, ReadsFilesQtWrites)
{
    const int w = 11, h = 6;
    QImage rgb(w, h, QImage::Format_RGB888), argb(w, h, QImage::Format_ARGB32), grey(w, h, QImage::Format_Grayscale8),
        mono(w, h, QImage::Format_Mono), indexed(w, h, QImage::Format_Indexed8);
    QVector<QRgb> table;
    // Red equals the index, so all 256 colours differ and a wrong index cannot pass unnoticed.
    // Green wraps, for example 52 x 5 = 260 becomes 4.
    for (int i = 0; i < 256; ++i) table.push_back(qRgb(i, (i * 5) & 255, 255 - i));
    indexed.setColorTable(table);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    std::mt19937 rng(3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            rgb.setPixel(x, y, qRgb(rng() & 255, rng() & 255, rng() & 255));
            // Alpha stays at 255, so the comparison does not depend on how either side treats
            // transparency.
            argb.setPixel(x, y, qRgba(rng() & 255, rng() & 255, rng() & 255, 255));
            grey.setPixel(x, y, qRgb(x * 20, x * 20, x * 20));
            mono.setPixel(x, y, rng() & 1);
            indexed.setPixel(x, y, rng() & 255);
        }
    }
    for (const QImage& image : {rgb, argb, grey, mono, indexed}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&buffer, "tiff").write(image));
        // The reference is Qt's decoding of the written bytes, not the source image. Whatever Qt's
        // writer changes on the way is then the same for both sides.
        const QImage qt = QImage::fromData(bytes, "TIFF");
        RecordingSink sink;
        const Bitmap ours = readTiff(Bytes(bytes.begin(), bytes.end()), sink);
        EXPECT_TRUE(sink.messages.empty()) << image.format() << " " << (sink.messages.empty() ? "" : sink.messages[0].text);
        EXPECT_EQ(ostratest::differingPixels(ostratest::toArgb(ours), qt), 0) << image.format();
    }
}

// The tables below fill this by position: {5, 7, 2, 8, 3} is 5 pixels wide, 7 high, photometric 2
// (RGB), 8 bits per sample, 3 samples. Photometric 0 and 1 are grey with white or black as zero,
// and 3 is a palette.
struct Plain {
    int width, height, photometric, bits, samples;
};

// Rows of random samples, strips of rowsPerStrip rows.
TiffImage plainImage(const Plain& p, std::uint32_t rowsPerStrip, bool writeRowsPerStrip, unsigned seed,
                     std::vector<TiffField> extra = {})
{
    std::mt19937 rng(seed);
    // Rows are packed in bits and rounded up to whole bytes: 13 one-bit pixels take (13 + 7) / 8 =
    // 2 bytes, and 5 four-bit pixels take 27 / 8 = 3. The unused bits at the end are random too,
    // so a reader that took them for pixels would be caught.
    const std::size_t rowBytes = (static_cast<std::size_t>(p.width) * p.bits * p.samples + 7) / 8;
    TiffImage image;
    // The order matters to MessagesForMissingAndBadTags, which erases the bit depth entry (258) by
    // its position, 4. New fields belong after the existing ones.
    image.fields = {{256, 3, {std::uint32_t(p.width)}}, {257, 4, {std::uint32_t(p.height)}},
                    {259, 3, {1}}, {262, 3, {std::uint32_t(p.photometric)}},
                    {258, 3, std::vector<std::uint32_t>(static_cast<std::size_t>(p.samples), std::uint32_t(p.bits))},
                    {277, 3, {std::uint32_t(p.samples)}}};
    // Leaving the tag out does not change how the strips are cut. The reader then has to take the
    // picture as one strip, so rowsPerStrip should cover the full height in that case.
    if (writeRowsPerStrip) image.fields.push_back({278, 4, {rowsPerStrip}});
    for (auto& f : extra) image.fields.push_back(f);
    // The limit to the height keeps 0xFFFFFFFF from turning into -1 in the int arithmetic below.
    // For a height of 3 it gives 3, one strip. A rowsPerStrip of zero is not allowed, since the
    // loop would never advance.
    const std::uint32_t perStrip = std::min<std::uint32_t>(rowsPerStrip, std::uint32_t(p.height));
    for (int y = 0; y < p.height; y += static_cast<int>(perStrip)) {
        Bytes strip;
        // The last strip holds just the rows that are left: height 7 with 3 rows per strip gives
        // strips of 3, 3 and 1.
        for (int r = y; r < std::min(p.height, y + static_cast<int>(perStrip)); ++r)
            for (std::size_t i = 0; i < rowBytes; ++i) strip.push_back(static_cast<std::uint8_t>(rng()));
        image.strips.push_back(strip);
    }
    return image;
}

// Alpha 255 in every 4-sample pixel, so that Qt's view shows the plain colours.
TiffImage opaque(TiffImage image)
{
    // This fits 8-bit samples only, with strips that start on a pixel boundary, so that bytes 3,
    // 7, 11 and so on are the alpha samples.
    for (auto& strip : image.strips)
        for (std::size_t i = 3; i < strip.size(); i += 4) strip[i] = 255;
    return image;
}

// A TIFF colour map lists all reds, then all greens, then all blues, so 256 entries make 768
// values. They are 16 bits wide, and multiplying by 257 repeats the 8-bit value in both bytes:
// entry 1 has red 1 x 3 x 37 = 111, stored as 28527. Taking the high byte gives 111 back.
TiffField colorMap(int entries)
{
    TiffField map{320, 3, {}};
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < entries; ++i) map.values.push_back(static_cast<std::uint32_t>(((i * (channel + 3) * 37) & 255) * 257));
    return map;
}

// Each row is built in both byte orders and must give the same picture as Qt, without messages and
// in the expected pixel format. The format is checked separately because the comparison in ARGB
// would hide a palette picture that was widened to 24 bits.
TEST(TiffReader, BuilderTableInBothByteOrders)
{
    struct Row {
        const char* name;
        std::vector<TiffImage> images;
        PixelFormat format;
        bool qtReadsTheSame;  // Qt shows the first directory, we the last
    };
    // The RGB row with an extra alpha sample still expects pf24, so the fourth sample is skipped
    // and not kept. In the last row the two directories differ in size and format, which shows
    // clearly which one was read.
    const std::vector<Row> rows = {
        {"3 strips, short last", {plainImage({5, 7, 2, 8, 3}, 3, true, 1)}, PixelFormat::pf24, true},
        {"no RowsPerStrip", {plainImage({4, 3, 2, 8, 3}, 3, false, 2)}, PixelFormat::pf24, true},
        {"RowsPerStrip 2^32-1", {plainImage({4, 3, 2, 8, 3}, 0xFFFFFFFFu, true, 3)}, PixelFormat::pf24, true},
        {"4-bit grey", {plainImage({5, 3, 1, 4, 1}, 3, true, 4)}, PixelFormat::pf4, true},
        {"4-bit palette", {plainImage({5, 3, 3, 4, 1}, 3, true, 5, {colorMap(16)})}, PixelFormat::pf4, true},
        {"8-bit palette, 768 entries", {plainImage({6, 2, 3, 8, 1}, 2, true, 6, {colorMap(256)})}, PixelFormat::pf8, true},
        {"bilevel, min is white", {plainImage({13, 3, 0, 1, 1}, 3, true, 7)}, PixelFormat::pf1, true},
        {"bilevel, min is black", {plainImage({13, 3, 1, 1, 1}, 3, true, 8)}, PixelFormat::pf1, true},
        {"3-px RGB", {plainImage({3, 2, 2, 8, 3}, 2, true, 9)}, PixelFormat::pf24, true},
        {"RGB with alpha", {opaque(plainImage({4, 2, 2, 8, 4}, 2, true, 10, {{338, 3, {2}}}))}, PixelFormat::pf24, true},
        {"grey, then RGB", {plainImage({4, 4, 1, 8, 1}, 4, true, 11), plainImage({3, 2, 2, 8, 3}, 2, true, 12)},
         PixelFormat::pf24, false},
    };
    for (const Row& row : rows) {
        Bytes little;
        for (const bool big : {false, true}) {
            const Bytes file = ostratest::TiffWriter(big).file(row.images);
            RecordingSink sink;
            const Bitmap ours = readTiff(file, sink);
            const std::string label = std::string(row.name) + (big ? " MM" : " II");
            EXPECT_TRUE(sink.messages.empty()) << label << " " << (sink.messages.empty() ? "" : sink.messages[0].text);
            EXPECT_EQ(ours.format(), row.format) << label;
            // Three pixels take 9 bytes, and the bitmap pads the row to 12. A reader that copied
            // strips without regard to the stride would shear the second row.
            if (row.name == std::string("3-px RGB")) {
                EXPECT_EQ(ours.stride(), 12u);
            }
            if (row.qtReadsTheSame) {
                const QImage qt = QImage::fromData(asQBytes(file), "TIFF");
                ASSERT_FALSE(qt.isNull()) << label;
                EXPECT_EQ(ostratest::differingPixels(ostratest::toArgb(ours), qt), 0) << label;
            } else {
                // Qt would show the first directory of the full file, so the reference is a file
                // that holds the last picture alone.
                TiffImage last = row.images.back();
                const Bytes single = ostratest::TiffWriter(big).file({last});
                EXPECT_EQ(ostratest::differingPixels(ostratest::toArgb(ours), QImage::fromData(asQBytes(single), "TIFF")), 0)
                    << label;
            }
        }
    }
}

TEST(TiffReader, MessagesForMissingAndBadTags)
{
    // Removes one tag from an otherwise good 2 x 2 RGB picture, so the expected message can only
    // come from that tag.
    auto without = [](std::uint16_t tag) {
        TiffImage image = plainImage({2, 2, 2, 8, 3}, 2, true, 1);
        std::erase_if(image.fields, [tag](const TiffField& f) { return f.tag == tag; });
        return image;
    };
    // Replaces the values of a tag that plainImage already writes; a tag it does not write is left
    // out silently. The field type stays as it was, so SHORT values must fit in 16 bits.
    auto with = [](std::uint16_t tag, std::vector<std::uint32_t> values, Plain p = {2, 2, 2, 8, 3}) {
        TiffImage image = plainImage(p, 2, true, 1);
        for (auto& f : image.fields)
            if (f.tag == tag) f.values = values;
        return image;
    };
    TiffImage noStrips = plainImage({2, 2, 2, 8, 3}, 2, true, 1);
    noStrips.strips.clear();
    // The strip should have 2 x 2 x 3 = 12 bytes, so 10 leaves the last pixel incomplete.
    TiffImage shortStrip = plainImage({2, 2, 2, 8, 3}, 2, true, 1);
    shortStrip.strips[0].resize(10);
    // A LONG sample count beyond int's range must meet the same bound as 65.
    TiffImage hugeSamples = plainImage({2, 2, 2, 8, 3}, 2, true, 1);
    // The type changes to LONG along with the value, because a SHORT cannot hold 0x80000000. As a
    // signed int that number would be negative and slip under a plain upper limit.
    for (auto& f : hugeSamples.fields)
        if (f.tag == 277) f = {277, 4, {0x80000000u}};
    // An empty text means the picture must be read without any message. The palette row declares 2
    // bits per sample, but the error expected is the one for the colour map, which that picture
    // does not have.
    const std::vector<std::pair<TiffImage, std::string>> table = {
        {without(262), "Error reading tag Photometric interpretation"},
        {with(262, {7}), "Error evaluating Photometric interpretation: 7"},
        {without(256), "Error reading tag Image Width"},
        {without(257), "Error reading tag Image Height"},
        {without(259), "Error reading tag Compression"},
        {with(259, {5}), "Read of Compressed TIFF format not supported"},
        {with(258, {8, 8, 16}), "Error: Bits Per Sample (RGB) not 8"},
        {plainImage({2, 2, 1, 4, 1}, 2, true, 1, {}), ""},
        {with(258, {2}, {2, 2, 3, 8, 1}), "Error reading tag Color Table Offset"},
        {noStrips, "Error reading image data"},
        {shortStrip, "Error reading image data"},
        {with(277, {65}), "Error reading image data"},
        {hugeSamples, "Error reading image data"},
    };
    // Exactly one message is expected, so the reader has to stop at the first error and not report
    // others that follow from it.
    for (const auto& [image, text] : table) {
        RecordingSink sink;
        readTiff(ostratest::TiffWriter(false).file({image}), sink);
        if (text.empty()) {
            EXPECT_TRUE(sink.messages.empty());
            continue;
        }
        ASSERT_EQ(sink.messages.size(), 1u) << text;
        EXPECT_EQ(sink.messages[0].text, text);
    }
    TiffImage grey16 = plainImage({2, 2, 1, 8, 1}, 2, true, 1);
    grey16.fields.push_back({258, 3, {16}});  // the last entry counts
    // Position 4 is the 8-bit depth entry written by plainImage. With it gone, the 16 added above
    // is the only depth in the file.
    grey16.fields.erase(grey16.fields.begin() + 4);
    RecordingSink sink;
    const Bytes file = ostratest::TiffWriter(false).file({grey16});
    readTiff(file, sink);
    EXPECT_TRUE(sink.messages.empty());  // neither bilevel nor grey: nothing decoded

    // The sink was empty until here, so the single message belongs to this header, which has 43
    // where TIFF requires 42.
    readTiff(Bytes{'I', 'I', 43, 0, 8, 0, 0, 0}, sink);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "<t.tif> is not a valid TIFF file");

    QTemporaryDir dir;
    const std::string missing = dir.filePath("missing.tif").toStdString();
    Bitmap bitmap;
    // The sink still holds the message from the bad header, hence the check of the last one.
    // Trying to read a file that does not exist must not create it.
    ostra::ReadTiffFile(missing, bitmap, sink);
    EXPECT_EQ(sink.messages.back().text, "<" + missing + "> is not a valid TIFF file");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Directories that share bytes would hold the same entries more than once: a chain
// that comes back to a directory or starts one inside another is refused.
TEST(TiffReader, ChainOfDirectoriesSharingBytesIsNotValid)
{
    const Bytes valid = ostratest::TiffWriter(false).file({plainImage({3, 2, 2, 8, 3}, 2, true, 4)});
    common::ByteReader header(valid);
    header.seek(4);
    const std::size_t directoryAt = header.u32le();
    // This relies on the builder placing the directory at the end of the file, so that its last
    // four bytes are the link to the next directory.
    const std::size_t nextAt = valid.size() - 4;
    auto linkedTo = [&](std::size_t target) {
        Bytes file = valid;
        // Writes the link in little-endian order to match the file: 0x1234 becomes 34 12 00 00.
        for (int i = 0; i < 4; ++i) file[nextAt + i] = static_cast<std::uint8_t>(target >> (8 * i));
        return file;
    };
    // The offset of 10 skips the 2-byte entry count and the tag, type and count of the first entry
    // (2 + 2 + 4 bytes), and so lands on that entry's value.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"back to itself", linkedTo(directoryAt)},
        // The first entry's value (the width, 3) read as an entry count.
        {"back into its own entries", linkedTo(directoryAt + 10)},
        {"looped in big-endian order",
         ostratest::TiffWriter(true).file({plainImage({3, 2, 2, 8, 3}, 2, true, 4), plainImage({2, 2, 2, 8, 3}, 2, true, 5)},
                                          true)},
    };
    for (const auto& [name, file] : cases) {
        RecordingSink sink;
        const Bitmap read = readTiff(file, sink);
        // The first directory describes a good picture, yet nothing of it may be returned once the
        // chain is found to be bad.
        EXPECT_TRUE(read.isEmpty()) << name;
        ASSERT_EQ(sink.messages.size(), 1u) << name;
        EXPECT_EQ(sink.messages[0].text, "<t.tif> is not a valid TIFF file") << name;
    }
    // The unchanged file must load, which shows that the refusals above come from the altered link
    // and not from the picture.
    RecordingSink sink;
    EXPECT_EQ(readTiff(valid, sink).width(), 3);
    EXPECT_TRUE(sink.messages.empty());
}

// A picture, a message or an OstraError are all acceptable results here. Any other exception
// passes through and fails the test.
void loadHostile(const Bytes& bytes)
{
    RecordingSink sink;
    Bitmap bitmap;
    try {
        ostra::ReadTiffBytes(bytes, "h.tif", bitmap, sink);
    } catch (const ostra::OstraError&) {
    }
}

// The two base files lead through different code: little-endian RGB in strips of 2, 2 and 1 rows,
// and a big-endian palette picture whose colour map lies outside its directory entry.
TEST(TiffReader, HostileInputFailsCleanly)
{
    testsupport::forEachHostileVariant(ostratest::TiffWriter(false).file({plainImage({7, 5, 2, 8, 3}, 2, true, 1)}), 7,
                                       loadHostile);
    testsupport::forEachHostileVariant(
        ostratest::TiffWriter(true).file({plainImage({5, 4, 3, 8, 1}, 3, true, 2, {colorMap(256)})}), 8, loadHostile);
}

}  // namespace
