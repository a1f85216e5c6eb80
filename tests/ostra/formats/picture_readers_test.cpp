// The shell's own JPEG, GIF and metafile readers: JPEG and GIF against Qt's
// readers on the same files, metafiles against hand-built fixtures, and the
// hostile-input sweep over all three.

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include "common/byte_writer.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/gif.h"
#include "ostra/formats/core/jpeg.h"
#include "ostra/formats/core/metafile.h"
#include "ostra/formats/core/pixel_access.h"
#include "ostra/formats/gif_test_encoder.h"
#include "support/hostile_input.h"
#include "support/peak_allocation.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes toBytes(const QByteArray& a) { return Bytes(a.begin(), a.end()); }

// Gives the colour seen at a pixel whatever the format, so that one comparison serves all the
// readers. Rows of pf24 are blue first; in pf4 the left pixel is the high half of a byte, and in
// pf1 it is the top bit: x = 10 is bit 7 - 2 = 5 of byte 1. The caller must keep x and y inside
// the picture.
QColor pixelOf(const ostra::Bitmap& bitmap, int x, int y)
{
    const std::uint8_t* row = bitmap.scanLine(y);
    switch (bitmap.format()) {
    case ostra::PixelFormat::pf24: return QColor(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case ostra::PixelFormat::pf8: {
        // at() throws for an index beyond the table, so a table that is too short shows as a
        // failed test.
        const auto e = bitmap.colorTable().at(row[x]);
        return QColor(e.r, e.g, e.b);
    }
    case ostra::PixelFormat::pf4: {
        const auto e = bitmap.colorTable().at((x & 1) ? row[x >> 1] & 0xF : row[x >> 1] >> 4);
        return QColor(e.r, e.g, e.b);
    }
    case ostra::PixelFormat::pf1: {
        const auto e = bitmap.colorTable().at((row[x >> 3] >> (7 - (x & 7))) & 1);
        return QColor(e.r, e.g, e.b);
    }
    default: ADD_FAILURE() << "unexpected format"; return {};
    }
}

QImage gradientPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Dividing by the size keeps red and green below 255. Blue wraps at 256, which puts sharp
    // steps into the larger picture.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y) & 0xFF));
    return image;
}

Bytes jpegOf(const QImage& image, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPG", quality));
    return toBytes(data);
}

// Decodes the same file with Qt and keeps the largest difference found in any channel; a tolerance
// of 0 asks for equal pictures. The size checks must come first, since the loop reads our bitmap
// at Qt's coordinates. When they fail they leave only this helper, not the calling test.
void expectCloseToQt(const ostra::Bitmap& bitmap, const Bytes& file, int tolerance)
{
    QImage reference;
    ASSERT_TRUE(reference.loadFromData(file.data(), static_cast<int>(file.size())));
    ASSERT_EQ(bitmap.width(), reference.width());
    ASSERT_EQ(bitmap.height(), reference.height());
    int worst = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QColor ours = pixelOf(bitmap, x, y);
            const QColor theirs = reference.pixelColor(x, y);
            worst = std::max({worst, std::abs(ours.red() - theirs.red()), std::abs(ours.green() - theirs.green()),
                              std::abs(ours.blue() - theirs.blue())});
        }
    EXPECT_LE(worst, tolerance);
}

TEST(JpegReader, ColourAndGreyFilesAgreeWithQt)
{
    // Neither 37 nor 21 is a multiple of the 8-pixel JPEG block, so the blocks at the right and
    // bottom edges are cut.
    const QImage colour = gradientPicture(37, 21);
    const Bytes colourFile = jpegOf(colour, 90);
    const auto picture = ostra::readJpeg(colourFile);
    EXPECT_EQ(picture.bitmap.format(), ostra::PixelFormat::pf24);
    EXPECT_EQ(picture.bitsPerPixel, 24);
    // Two decoders may round differently, so a difference of up to 2 levels is allowed.
    expectCloseToQt(picture.bitmap, colourFile, 2);

    const Bytes greyFile = jpegOf(colour.convertToFormat(QImage::Format_Grayscale8), 85);
    const auto grey = ostra::readJpeg(greyFile);
    EXPECT_EQ(grey.bitmap.format(), ostra::PixelFormat::pf8);
    EXPECT_EQ(grey.bitsPerPixel, 8);
    ASSERT_EQ(grey.bitmap.colorTable().size(), 256u);
    // A grey file comes as indexes into a table of greys, where entry 200 is level 200.
    EXPECT_EQ(grey.bitmap.colorTable()[200], (ostra::ColorEntry{200, 200, 200, 0}));
    expectCloseToQt(grey.bitmap, greyFile, 2);
}

TEST(JpegReader, CorruptAndHostileFilesFailCleanly)
{
    EXPECT_THROW(ostra::readJpeg({}), ostra::EInvalidGraphic);
    Bytes notJpeg(100, 0x42);
    EXPECT_THROW(ostra::readJpeg(notJpeg), ostra::EInvalidGraphic);
    const Bytes file = jpegOf(gradientPicture(16, 16), 50);
    ASSERT_LT(file.size(), 4096u);
    testsupport::forEachHostileVariant(file, 9, [](const Bytes& variant) {
        try {
            // A damaged file may still load, but then it must give a picture with pixels;
            // otherwise only an OstraError is accepted.
            const auto picture = ostra::readJpeg(variant);
            EXPECT_FALSE(picture.bitmap.isEmpty());
        } catch (const ostra::OstraError&) {
        }
    });
}

// One frame that fills a 23 x 17 screen. About three in four indexes are i / 3 and the others
// random, all taken modulo the number of colours so that they stay inside the table. Table and
// indexes come from one seeded generator, so a seed gives the same frame again.
giftest::Frame randomFrame(int colours, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    giftest::Frame frame;
    frame.screenWidth = frame.width = 23;
    frame.screenHeight = frame.height = 17;
    frame.table.resize(static_cast<std::size_t>(colours));
    for (auto& e : frame.table)
        e = {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), 0};
    // GIF allows no code size below 2, so a two-colour table, which would need 1, is raised to 2;
    // 256 colours give 8.
    frame.minCodeSize = std::max(2, giftest::sizeField(frame.table) + 1);
    // Runs of one colour, so the codes grow past their first widths.
    for (int i = 0; i < frame.width * frame.height; ++i)
        frame.indexes.push_back(static_cast<std::uint8_t>((rng() % 4 == 0 ? rng() : i / 3) % colours));
    return frame;
}

TEST(GifReader, AgreesExactlyWithQtForEachTableSize)
{
    struct Case {
        int colours;
        bool interlaced;
        bool localTable;
        ostra::PixelFormat format;
        int bits;
    };
    // The table sizes reach all three indexed formats. Eight colours need 3 bits but are held as
    // pf4, so bitsPerPixel reports the file's depth and not the bitmap's. The cases also vary the
    // row order and the place of the table.
    for (const Case c : {Case{2, false, false, ostra::PixelFormat::pf1, 1},
                         Case{16, true, false, ostra::PixelFormat::pf4, 4},
                         Case{8, false, true, ostra::PixelFormat::pf4, 3},
                         Case{256, true, true, ostra::PixelFormat::pf8, 8}}) {
        SCOPED_TRACE(c.colours);
        giftest::Frame frame = randomFrame(c.colours, static_cast<std::uint32_t>(c.colours));
        frame.interlaced = c.interlaced;
        frame.localTable = c.localTable;
        const Bytes file = giftest::encode(frame);
        const auto picture = ostra::readGif(file);
        EXPECT_EQ(picture.bitmap.format(), c.format);
        EXPECT_EQ(picture.bitsPerPixel, c.bits);
        // GIF loses nothing, so the picture must equal Qt's exactly.
        expectCloseToQt(picture.bitmap, file, 0);
    }
}

TEST(GifReader, LongRunsFillTheCodeTable)
{
    // Table and code size are kept from randomFrame, but size and indexes must be replaced
    // together, as a full frame needs width * height indexes.
    giftest::Frame frame = randomFrame(256, 3);
    frame.screenWidth = frame.width = 128;
    frame.screenHeight = frame.height = 96;
    std::mt19937 rng(5);
    frame.indexes.clear();
    // 128 * 96 = 12288 random indexes are three times the 4096 codes a GIF table can hold.
    for (int i = 0; i < frame.width * frame.height; ++i) frame.indexes.push_back(static_cast<std::uint8_t>(rng()));
    const Bytes file = giftest::encode(frame);
    expectCloseToQt(ostra::readGif(file).bitmap, file, 0);
}

TEST(GifReader, FrameIsDrawnOnTheBackgroundAtItsOffset)
{
    giftest::Frame frame;
    frame.screenWidth = 6;
    frame.screenHeight = 4;
    frame.left = 2;
    frame.top = 1;
    frame.width = 3;
    frame.height = 2;
    // Entries are blue first: entry 2 is red and entry 3, the background, green.
    frame.table = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}};
    frame.background = 3;
    frame.minCodeSize = 2;
    // Two rows of three, on columns 2 to 4 and rows 1 to 2 of the screen. So (2, 2) is the first
    // index of the second row, red, while (5, 3) lies outside the frame and shows the background.
    frame.indexes = {1, 2, 1, 2, 1, 2};
    const auto picture = ostra::readGif(giftest::encode(frame));
    ASSERT_EQ(picture.bitmap.width(), 6);
    EXPECT_EQ(pixelOf(picture.bitmap, 0, 0), QColor(0, 255, 0));
    EXPECT_EQ(pixelOf(picture.bitmap, 2, 1), QColor(255, 255, 255));
    EXPECT_EQ(pixelOf(picture.bitmap, 2, 2), QColor(255, 0, 0));
    EXPECT_EQ(pixelOf(picture.bitmap, 3, 2), QColor(255, 255, 255));
    EXPECT_EQ(pixelOf(picture.bitmap, 5, 3), QColor(0, 255, 0));
}

TEST(GifReader, FrameOfFewCodesOnALargeScreenHoldsOnlyTheScreen)
{
    if (!testsupport::PeakAllocation::available()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    // The frame claims the whole 1024 x 1024 screen, but its codes give two pixels.
    giftest::Frame frame;
    frame.screenWidth = frame.width = 1024;
    frame.screenHeight = frame.height = 1024;
    frame.table = ostra::ColorTable(256, {0, 0, 0, 0});
    frame.table[1] = {255, 255, 255, 0};
    frame.table[5] = {0, 0, 255, 0};
    frame.background = 5;
    frame.indexes = {1, 1};
    const Bytes file = giftest::encode(frame);
    const std::size_t screenBytes = 1024u * 1024u;

    // Created after the file is built, so only the read lies between it and the check. The screen
    // takes 1 MiB at one byte a pixel and the limit is 1.25 MiB, so a second buffer of the frame's
    // claimed size would break it.
    testsupport::PeakAllocation peak;
    const auto picture = ostra::readGif(file);
    EXPECT_LT(peak.bytes(), screenBytes + screenBytes / 4);
    ASSERT_EQ(picture.bitmap.width(), 1024);
    EXPECT_EQ(pixelOf(picture.bitmap, 1, 0), QColor(255, 255, 255));
    // Only pixels 0 and 1 have codes; the rest of the frame, though inside it, shows the
    // background.
    EXPECT_EQ(pixelOf(picture.bitmap, 2, 0), QColor(255, 0, 0));
    EXPECT_EQ(pixelOf(picture.bitmap, 1023, 1023), QColor(255, 0, 0));
}

// A square screen with a 1 x 1 frame whose data (one pixel's codes, then padding)
// takes dataBytes.
Bytes gifWithFrameData(int screenSide, std::size_t dataBytes)
{
    giftest::Frame frame;
    frame.screenWidth = frame.screenHeight = screenSide;
    frame.width = frame.height = 1;
    frame.table = ostra::ColorTable(256);
    // The red value is the index itself, so a colour tells which index was drawn: 7 for the
    // frame's one pixel, 1 for the background.
    for (int i = 0; i < 256; ++i) frame.table[std::size_t(i)] = {0x40, 0x80, std::uint8_t(i), 0};  // red i
    frame.background = 1;
    frame.indexes = {7};
    frame.paddedDataBytes = dataBytes;
    return giftest::encode(frame);
}

// The screen is kept while the frame's data could fill an eighth of it (each 9-bit
// code gives at most 4096 pixels), as the other program's GIF road decides, and
// always when it is small.
TEST(GifReader, ScreenIsRefusedWhenTheFrameDataCannotFillAnEighthOfIt)
{
    // 4096 x 4096 / 8 pixels need 576 bytes: 576 * 8 / 9 * 4096 = 2 Mi.
    const auto kept = ostra::readGif(gifWithFrameData(4096, 576));
    ASSERT_EQ(kept.bitmap.width(), 4096);
    EXPECT_EQ(pixelOf(kept.bitmap, 0, 0), QColor(7, 0x80, 0x40));
    EXPECT_EQ(pixelOf(kept.bitmap, 4095, 4095), QColor(1, 0x80, 0x40));
    try {
        // One byte less: 575 * 8 / 9 gives 511 whole codes, and 511 * 4096 falls short of the
        // 2097152 pixels needed.
        ostra::readGif(gifWithFrameData(4096, 575));
        ADD_FAILURE() << "a screen the data cannot cover loaded";
    } catch (const ostra::EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "GIF error: the file is not a valid GIF image");
    }
    // Four bytes hold three 9-bit codes, or 12288 pixels, far from an eighth of 1024 x 1024, but a
    // screen of this size is kept all the same.
    EXPECT_EQ(ostra::readGif(gifWithFrameData(1024, 4)).bitmap.height(), 1024);
}

TEST(GifReader, MalformedAndHostileFilesFailCleanly)
{
    EXPECT_THROW(ostra::readGif(Bytes{'G', 'I', 'F'}), ostra::EInvalidGraphic);
    giftest::Frame frame = randomFrame(16, 7);
    // Colour indexes are at most 8 bits wide, so a code size of 9 is refused.
    frame.minCodeSize = 9;
    EXPECT_THROW(ostra::readGif(giftest::encode(frame)), ostra::EInvalidGraphic);
    // A screen without width and a background to fill: nothing to draw.
    giftest::Frame empty = randomFrame(4, 4);
    empty.screenWidth = 0;
    empty.background = 1;
    try {
        // Both outcomes are accepted, a picture without width or an OstraError.
        EXPECT_EQ(ostra::readGif(giftest::encode(empty)).bitmap.width(), 0);
    } catch (const ostra::OstraError&) {
    }
    const Bytes file = giftest::encode(randomFrame(16, 8));
    ASSERT_LT(file.size(), 4096u);
    testsupport::forEachHostileVariant(file, 11, [](const Bytes& variant) {
        try {
            ostra::readGif(variant);
        } catch (const ostra::OstraError&) {
        }
    });
}

// A 2 x 1 picture: red, blue.
Bytes packedDib()
{
    ostra::Bitmap source(2, 1, ostra::PixelFormat::pf24);
    std::uint8_t* row = source.scanLine(0);
    // Byte 2 is the red of pixel 0 and byte 3 the blue of pixel 1; the other channels rely on a
    // new bitmap being zeroed.
    row[2] = 255;  // red
    row[3] = 255;  // blue
    const Bytes file = ostra::saveBmp(source);
    // A metafile record holds the bitmap without its file header: the info header first, then the
    // pixel rows.
    return Bytes(file.begin() + ostra::bmp::kFileHeaderBytes, file.end());
}

// Builds the header, an optional bitmap record and the end record by hand, each starting with its
// type and its length in bytes. The lengths must match what is written: the header fills 44 bytes
// and is padded to 88, and the end record is 8 + 12 = 20.
Bytes emfFixture(bool withBitmap)
{
    common::ByteWriter w;
    w.u32le(1);
    w.u32le(88);
    for (std::uint32_t v : {0u, 0u, 9u, 4u}) w.u32le(v);  // bounds 10 x 5
    w.zeros(16);                                         // frame
    w.u32le(0x464D4520);
    w.zeros(88 - 44);
    if (withBitmap) {
        const Bytes dib = packedDib();
        // A 24-bit bitmap has no colour table, so its pixels begin right after the 40-byte info
        // header.
        const std::uint32_t info = 40, bits = static_cast<std::uint32_t>(dib.size() - 40);
        w.u32le(81);
        w.u32le(80 + static_cast<std::uint32_t>(dib.size()));
        w.zeros(16);
        for (std::uint32_t v : {2u, 1u, 0u, 0u, 2u, 1u}) w.u32le(v);  // dest (2,1), source 2 x 1
        // Offsets count from the start of the record, whose fixed part is 80 bytes: the info
        // header follows at 80 and the pixels at 80 + 40 = 120.
        w.u32le(80);
        w.u32le(info);
        w.u32le(80 + info);
        w.u32le(bits);
        w.u32le(0);
        w.u32le(0x00CC0020);
        w.u32le(4);  // dest 4 x 2
        w.u32le(2);
        w.append(dib);
    }
    w.u32le(14);
    w.u32le(20);
    w.zeros(12);
    return w.bytes();
}

void wmfRecord(common::ByteWriter& w, std::uint16_t function, std::initializer_list<std::uint16_t> words,
               const Bytes& tail = {})
{
    // The length is in 16-bit words and includes the 3-word head, so two parameters give 3 + 2 =
    // 5. The tail is halved and must have an even length, which holds for a DIB because its rows
    // are padded to 4 bytes.
    w.u32le(static_cast<std::uint32_t>(3 + words.size() + tail.size() / 2));
    w.u16le(function);
    for (auto v : words) w.u16le(v);
    w.append(tail);
}

// withExtent counts only for a standard file; the placeable one always gets its extent record. Its
// 1440 x 720 units are 1 x 0.5 inch, which gives 96 x 48 at 96 pixels an inch.
Bytes wmfFixture(bool placeable, bool withExtent)
{
    common::ByteWriter w;
    if (placeable) {
        w.u32le(0x9AC6CDD7);
        w.u16le(0);
        for (std::uint16_t v : {0, 0, 1440, 720}) w.u16le(v);
        w.u16le(1440);  // units per inch: 96 x 48 pixels
        w.u32le(0);
        w.u16le(0);
    }
    w.u16le(1);
    w.u16le(9);
    w.u16le(0x300);
    w.zeros(12);
    const Bytes dib = packedDib();
    if (placeable) {
        // WMF parameters come in reverse, height before width.
        wmfRecord(w, 0x020C, {720, 1440});
        // META_STRETCHDIB: source 2 x 1 to logical (720, 360) 720 x 360 -> pixels (48, 24) 48 x 24.
        wmfRecord(w, 0x0F43, {0x0020, 0x00CC, 0, 1, 2, 0, 0, 360, 720, 360, 720}, dib);
    } else {
        if (withExtent) wmfRecord(w, 0x020C, {6, 8});
        // META_DIBSTRETCHBLT: source 2 x 1 to (0, 0) 4 x 2.
        wmfRecord(w, 0x0B41, {0x0020, 0x00CC, 1, 2, 0, 0, 2, 4, 0, 0}, dib);
    }
    wmfRecord(w, 0, {});
    return w.bytes();
}

TEST(MetafileReader, EnhancedMetafileDrawsItsStretchedBitmapOnWhite)
{
    const auto picture = ostra::readMetafile(emfFixture(true));
    EXPECT_TRUE(picture.enhanced);
    ASSERT_EQ(picture.bitmap.width(), 10);
    ASSERT_EQ(picture.bitmap.height(), 5);
    EXPECT_EQ(picture.bitmap.format(), ostra::PixelFormat::pf24);
    EXPECT_EQ(pixelOf(picture.bitmap, 0, 0), QColor(255, 255, 255));
    // Two source pixels over four columns: red at 2 and 3, blue at 4 and 5, on rows 1 and 2. The
    // points around them must stay white.
    EXPECT_EQ(pixelOf(picture.bitmap, 2, 1), QColor(255, 0, 0));
    EXPECT_EQ(pixelOf(picture.bitmap, 3, 2), QColor(255, 0, 0));
    EXPECT_EQ(pixelOf(picture.bitmap, 4, 1), QColor(0, 0, 255));
    EXPECT_EQ(pixelOf(picture.bitmap, 5, 2), QColor(0, 0, 255));
    EXPECT_EQ(pixelOf(picture.bitmap, 6, 1), QColor(255, 255, 255));
    EXPECT_EQ(pixelOf(picture.bitmap, 2, 3), QColor(255, 255, 255));
}

TEST(MetafileReader, PlaceableAndStandardWmfSizesAndBitmaps)
{
    const auto placeable = ostra::readMetafile(wmfFixture(true, true));
    EXPECT_FALSE(placeable.enhanced);
    ASSERT_EQ(placeable.bitmap.width(), 96);
    ASSERT_EQ(placeable.bitmap.height(), 48);
    // A WMF is drawn on an 8-bit picture with the default palette, while the EMF above gives 24
    // bits.
    EXPECT_EQ(placeable.bitmap.format(), ostra::PixelFormat::pf8);
    EXPECT_EQ(placeable.bitmap.colorTable(), ostra::defaultPalette(8));
    // Just outside and just inside the corner of the drawn bitmap, then its last pixel, so that a
    // shift by one shows.
    EXPECT_EQ(pixelOf(placeable.bitmap, 47, 23), QColor(255, 255, 255));
    EXPECT_EQ(pixelOf(placeable.bitmap, 48, 24), QColor(255, 0, 0));
    EXPECT_EQ(pixelOf(placeable.bitmap, 95, 47), QColor(0, 0, 255));

    const auto standard = ostra::readMetafile(wmfFixture(false, true));
    ASSERT_EQ(standard.bitmap.width(), 8);
    ASSERT_EQ(standard.bitmap.height(), 6);
    EXPECT_EQ(pixelOf(standard.bitmap, 1, 1), QColor(255, 0, 0));
    EXPECT_EQ(pixelOf(standard.bitmap, 2, 0), QColor(0, 0, 255));
    EXPECT_EQ(pixelOf(standard.bitmap, 4, 0), QColor(255, 255, 255));

    // With neither an extent record nor a placeable header there is no size to go by, and the
    // picture is 1 x 1.
    const auto noExtent = ostra::readMetafile(wmfFixture(false, false));
    EXPECT_EQ(noExtent.bitmap.width(), 1);
    EXPECT_EQ(noExtent.bitmap.height(), 1);
    const auto vectorOnly = ostra::readMetafile(emfFixture(false));
    EXPECT_EQ(pixelOf(vectorOnly.bitmap, 9, 4), QColor(255, 255, 255));
}

// One stretched-bitmap record, in the picture's own pixels.
struct Stretch {
    // A negative destination size mirrors the drawing, which then runs left from destX or up from
    // destY.
    int destX, destY, destWidth, destHeight;
    int srcX, srcY, srcWidth, srcHeight;
};

Bytes packedDibOf(const ostra::Bitmap& source)
{
    const Bytes file = ostra::saveBmp(source);
    return Bytes(file.begin() + ostra::bmp::kFileHeaderBytes, file.end());
}

// An EMF of width x height whose records draw `source` as the stretches say.
Bytes emfDrawing(int width, int height, const ostra::Bitmap& source, const std::vector<Stretch>& stretches)
{
    const Bytes dib = packedDibOf(source);
    // The pixels follow the 40-byte info header and 4 bytes for each table entry: 16 colours give
    // 104.
    const auto info = static_cast<std::uint32_t>(40 + 4 * source.colorTable().size());
    common::ByteWriter w;
    w.u32le(1);
    w.u32le(88);
    // The bounds include their last column and row, hence the - 1.
    for (int v : {0, 0, width - 1, height - 1}) w.u32le(static_cast<std::uint32_t>(v));
    w.zeros(16);
    w.u32le(0x464D4520);
    w.zeros(88 - 44);
    for (const Stretch& s : stretches) {
        w.u32le(81);
        w.u32le(80 + static_cast<std::uint32_t>(dib.size()));
        w.zeros(16);
        // Negative values go out as their two's complement. The destination size is not among
        // these fields; it ends the fixed part of the record.
        for (int v : {s.destX, s.destY, s.srcX, s.srcY, s.srcWidth, s.srcHeight}) w.u32le(static_cast<std::uint32_t>(v));
        w.u32le(80);
        w.u32le(info);
        w.u32le(80 + info);
        w.u32le(static_cast<std::uint32_t>(dib.size()) - info);
        w.u32le(0);
        w.u32le(0x00CC0020);
        w.u32le(static_cast<std::uint32_t>(s.destWidth));
        w.u32le(static_cast<std::uint32_t>(s.destHeight));
        w.append(dib);
    }
    w.u32le(14);
    w.u32le(20);
    w.zeros(12);
    return w.bytes();
}

// A standard WMF whose window is width x height, so logical units are pixels.
Bytes wmfDrawing(int width, int height, const ostra::Bitmap& source, const std::vector<Stretch>& stretches)
{
    common::ByteWriter w;
    w.u16le(1);
    w.u16le(9);
    w.u16le(0x300);
    w.zeros(12);
    wmfRecord(w, 0x020C, {static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(width)});
    const Bytes dib = packedDibOf(source);
    for (const Stretch& s : stretches) {
        // The same values as in the EMF record, but with height before width, y before x and the
        // source ahead of the destination. Negative ones keep their low 16 bits.
        std::initializer_list<int> words = {0x0020, 0x00CC, 0, s.srcHeight, s.srcWidth, s.srcY, s.srcX,
                                            s.destHeight, s.destWidth, s.destY, s.destX};
        // 14 words come before the bitmap: 3 of head and 11 parameters.
        w.u32le(static_cast<std::uint32_t>(3 + words.size() + dib.size() / 2));
        w.u16le(0x0F43);
        for (int v : words) w.u16le(static_cast<std::uint16_t>(v));
        w.append(dib);
    }
    wmfRecord(w, 0, {});
    return w.bytes();
}

// The plain nearest-neighbour drawing: step (i, j) of the destination rectangle takes
// source pixel (srcX + i * srcWidth / |destWidth|, srcY + j * srcHeight / |destHeight|),
// where both lie inside their pictures.
void drawByHand(ostra::Bitmap& target, const ostra::Bitmap& source, const Stretch& s)
{
    // An empty size draws nothing, and returning here also keeps the divisions below from dividing
    // by zero.
    if (s.destWidth == 0 || s.destHeight == 0 || s.srcWidth <= 0 || s.srcHeight <= 0) return;
    const int spanX = std::abs(s.destWidth), spanY = std::abs(s.destHeight);
    for (int j = 0; j < spanY; ++j)
        for (int i = 0; i < spanX; ++i) {
            // A mirrored rectangle starts at destX itself and goes left: destX = 20 with destWidth
            // = -14 covers columns 20 down to 7, and step 0 still takes the first source column.
            const int x = s.destX + (s.destWidth < 0 ? -i : i), y = s.destY + (s.destHeight < 0 ? -j : j);
            // With 5 source columns spread over 15, step 14 takes 14 * 5 / 15 = 4, the last one.
            const int sx = s.srcX + i * s.srcWidth / spanX, sy = s.srcY + j * s.srcHeight / spanY;
            if (x < 0 || y < 0 || x >= target.width() || y >= target.height()) continue;
            // A step that falls outside the source leaves the target as it was, so the background
            // shows there.
            if (sx < 0 || sy < 0 || sx >= source.width() || sy >= source.height()) continue;
            const auto c = ostra::pixel::readPixel(source.scanLine(sy), sx, source.format(), source.colorTable());
            std::uint8_t* row = target.scanLine(y);
            // An 8-bit target cannot hold the colour itself, so it takes the nearest palette
            // entry.
            if (target.format() == ostra::PixelFormat::pf8)
                row[x] = static_cast<std::uint8_t>(ostra::nearestPaletteIndex(target.colorTable(), c.r, c.g, c.b));
            else
                ostra::pixel::writeTrueColor(row, x, target.format(), c);
        }
}

ostra::Bitmap randomSource(int width, int height, ostra::PixelFormat format, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    ostra::Bitmap source(width, height, format);
    if (format != ostra::PixelFormat::pf24) {
        // The table is as large as an index can count, so whatever random bytes are written below,
        // each index has an entry.
        ostra::ColorTable table(format == ostra::PixelFormat::pf4 ? 16 : 256);
        for (auto& e : table)
            e = {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), 0};
        source.setColorTable(std::move(table));
    }
    for (auto& byte : source.pixels()) byte = static_cast<std::uint8_t>(rng());
    return source;
}

// Enlarged, shrunk, mirrored either way, clipped by the picture on every side and
// by the source: each record gives what the plain drawing gives, on both targets
// (24-bit EMF, 8-bit WMF matched to its palette) and from each source depth.
TEST(MetafileReader, StretchedBitmapsMatchThePlainDrawing)
{
    constexpr int width = 23, height = 17;
    const std::vector<Stretch> cases = {
        {2, 3, 15, 11, 0, 0, 5, 4},          // enlarged
        {1, 1, 3, 2, 0, 0, 5, 4},            // shrunk
        {20, 2, -14, 9, 1, 0, 4, 3},         // mirrored left to right
        {3, 15, 12, -13, 0, 1, 5, 3},        // mirrored top to bottom
        {25, 19, -30, -22, 0, 0, 5, 4},      // both, over every edge
        {-6, -4, 40, 30, 0, 0, 5, 4},        // over every edge
        {4, 2, 16, 12, -2, -1, 9, 7},        // source rectangle beyond the source on every side
        {0, 0, 23, 17, 5, 0, 3, 4},          // source rectangle outside the source
        {40, 3, -10, 5, 0, 0, 5, 4},         // outside the picture
        {5, 5, 0, 7, 0, 0, 5, 4},            // empty
    };
    for (const ostra::PixelFormat depth : {ostra::PixelFormat::pf24, ostra::PixelFormat::pf8, ostra::PixelFormat::pf4}) {
        const ostra::Bitmap source = randomSource(5, 4, depth, static_cast<std::uint32_t>(depth) + 3);
        for (const Stretch& s : cases) {
            SCOPED_TRACE(testing::Message() << "source " << static_cast<int>(depth) << ", dest " << s.destX << ','
                                            << s.destY << ' ' << s.destWidth << 'x' << s.destHeight);
            for (const bool enhanced : {true, false}) {
                const auto read = ostra::readMetafile(enhanced ? emfDrawing(width, height, source, {s})
                                                               : wmfDrawing(width, height, source, {s}));
                ostra::Bitmap expected(width, height, enhanced ? ostra::PixelFormat::pf24 : ostra::PixelFormat::pf8);
                // In 24 bits every byte of white is 0xFF; in 8 bits white is the index nearest to
                // it in the palette a new pf8 bitmap has.
                const auto white = static_cast<std::uint8_t>(
                    enhanced ? 0xFF : ostra::nearestPaletteIndex(expected.colorTable(), 255, 255, 255));
                for (auto& byte : expected.pixels()) byte = white;
                // The expected picture is drawn from the Stretch itself and not from the file, so
                // it does not depend on the record or on the reader.
                drawByHand(expected, source, s);
                EXPECT_TRUE(read.bitmap == expected) << (enhanced ? "EMF" : "WMF");
            }
        }
    }
}

// Drawing costs in proportion to the pixels drawn, so a file whose records would
// together cover the picture more than 16 times is refused; what falls outside the
// picture does not count.
TEST(MetafileReader, RecordsDrawingOverThePictureMoreThanSixteenTimesAreRefused)
{
    const ostra::Bitmap source = randomSource(3, 2, ostra::PixelFormat::pf24, 1);
    const Stretch whole{0, 0, 10, 8, 0, 0, 3, 2};
    // Of its 10 x 16 pixels only columns 5 to 9 and rows 0 to 7 lie in the 10 x 8 picture: 40
    // pixels, or half a layer. So 32 records make 1280 pixels, the same 16 layers as 16 whole
    // ones.
    const Stretch halfOutside{5, -8, 10, 16, 0, 0, 3, 2};
    for (const bool enhanced : {true, false}) {
        SCOPED_TRACE(enhanced ? "EMF" : "WMF");
        auto file = [&](const Stretch& s, std::size_t records) {
            const std::vector<Stretch> stretches(records, s);
            return enhanced ? emfDrawing(10, 8, source, stretches) : wmfDrawing(10, 8, source, stretches);
        };
        EXPECT_EQ(ostra::readMetafile(file(whole, 16)).bitmap.width(), 10);
        EXPECT_EQ(ostra::readMetafile(file(halfOutside, 32)).bitmap.width(), 10);
        try {
            // 17 * 80 = 1360 pixels, one layer over the limit of 1280.
            ostra::readMetafile(file(whole, 17));
            ADD_FAILURE() << "17 layers loaded";
        } catch (const ostra::EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Metafile is not valid");
        }
    }
}

TEST(MetafileReader, MalformedAndHostileFilesFailCleanly)
{
    EXPECT_THROW(ostra::readMetafile(Bytes{3, 0, 9, 0}), ostra::EInvalidGraphic);
    // One fixture for each layout, EMF, placeable WMF and standard WMF, each with a bitmap record
    // that can be damaged.
    for (const Bytes& file : {emfFixture(true), wmfFixture(true, true), wmfFixture(false, true)}) {
        ASSERT_LT(file.size(), 4096u);
        testsupport::forEachHostileVariant(file, 13, [](const Bytes& variant) {
            try {
                ostra::readMetafile(variant);
            } catch (const ostra::OstraError&) {
            }
        });
    }
}

}  // namespace
