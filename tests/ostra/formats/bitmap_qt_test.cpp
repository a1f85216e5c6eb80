/*
 * Checks that a bitmap and its Qt image show the same pixels in both directions, and that BMP
 * files, printing and the event pump work together with Qt. Random pixels come from fixed seeds,
 * so a failure repeats on the next run. The view and import tests compare through
 * expectSameColors, which takes its reference colour from shownColor. The file tests compare bytes
 * directly instead, because Qt's BMP reader and QImage::pixel widen short components differently.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <random>
#include <thread>

#include "ostra/formats/core/bmp.h"
#include "ostra/formats/qt/event_pump.h"
#include "ostra/formats/qt/print_bitmap.h"
#include "ostra/formats/qt/qimage_view.h"
#include "bmp_fixture.h"
#include "random_bitmap.h"

using namespace ostra;
using ostratest::randomBitmap;

namespace {

const PixelFormat kAllFormats[] = {PixelFormat::pf1,  PixelFormat::pf4,  PixelFormat::pf8, PixelFormat::pf15,
                                   PixelFormat::pf16, PixelFormat::pf24, PixelFormat::pf32};

// Colour of a pixel the way Qt shows it: 5- and 6-bit components with bit replication.
QRgb shownColor(const Bitmap& bitmap, int x, int y)
{
    const std::uint8_t* row = bitmap.scanLine(y);
    // Repeating the top bits at the bottom lets full scale reach 255: 31 becomes 248 | 7 = 255,
    // and 16 becomes 128 | 4 = 132. A plain shift would stop at 248.
    auto five = [](unsigned v) { return static_cast<int>((v << 3) | (v >> 2)); };
    auto six = [](unsigned v) { return static_cast<int>((v << 2) | (v >> 4)); };
    switch (bitmap.format()) {
    case PixelFormat::pf15: {
        const unsigned w = row[2 * x] | row[2 * x + 1] << 8;
        return qRgb(five((w >> 10) & 31), five((w >> 5) & 31), five(w & 31));
    }
    case PixelFormat::pf16: {
        const unsigned w = row[2 * x] | row[2 * x + 1] << 8;
        return qRgb(five(w >> 11), six((w >> 5) & 63), five(w & 31));
    }
    default: {
        // convertTo works in place and the argument is const, so a copy is converted. This happens
        // once per pixel, so keep the test pictures small.
        Bitmap copy = bitmap;
        copy.convertTo(PixelFormat::pf32);
        const std::uint8_t* p = copy.scanLine(y) + 4 * x;
        return qRgb(p[2], p[1], p[0]);
    }
    }
}

// A failed ASSERT leaves only this helper, and the calling test goes on. Alpha is forced to 255
// before comparing, so transparency needs checks of its own.
void expectSameColors(const QImage& image, const Bitmap& bitmap)
{
    ASSERT_EQ(image.width(), bitmap.width());
    ASSERT_EQ(image.height(), bitmap.height());
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            ASSERT_EQ(image.pixel(x, y) | 0xFF000000u, shownColor(bitmap, x, y)) << x << "," << y;
}

}  // namespace

TEST(QImageViewTest, ViewsShowTheBitmapsPixelsAndShareItsMemory)
{
    // Qt has no four-bit format, so pf4 has to be expanded to one byte per pixel, while the other
    // formats can be wrapped as they are.
    const std::pair<PixelFormat, QImage::Format> expected[] = {
        {PixelFormat::pf1, QImage::Format_Mono},    {PixelFormat::pf4, QImage::Format_Indexed8},
        {PixelFormat::pf8, QImage::Format_Indexed8}, {PixelFormat::pf15, QImage::Format_RGB555},
        {PixelFormat::pf16, QImage::Format_RGB16},  {PixelFormat::pf24, QImage::Format_BGR888},
        {PixelFormat::pf32, QImage::Format_RGB32}};
    std::uint32_t seed = 10;
    for (auto [format, qtFormat] : expected) {
        SCOPED_TRACE(static_cast<int>(format));
        const Bitmap bitmap = randomBitmap(5, 3, format, seed++);
        const QImage view = qimageView(bitmap);
        EXPECT_EQ(view.format(), qtFormat);
        expectSameColors(view, bitmap);
        // Equal addresses prove that no pixels were copied. constBits matters here, since bits()
        // may detach the image and return the address of a copy.
        if (format == PixelFormat::pf4) EXPECT_NE(view.constBits(), bitmap.scanLine(0));
        else EXPECT_EQ(view.constBits(), bitmap.scanLine(0));
        // Qt reads the top byte of an entry as alpha, so a zero there would make indexed pixels
        // transparent. Direct-colour views have an empty table and skip the loop.
        for (QRgb entry : view.colorTable()) EXPECT_EQ(qAlpha(entry), 255);
    }

    Bitmap withAlpha = randomBitmap(2, 2, PixelFormat::pf32, 3);
    // Byte 7 is the alpha of pixel (1, 1): 4 * 1 + 3.
    withAlpha.scanLine(1)[7] = 0x40;
    const QImage argb = qimageView(std::as_const(withAlpha), ViewAlpha::Use);
    EXPECT_EQ(argb.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(argb.pixel(1, 1)), 0x40);
    EXPECT_TRUE(qimageView(Bitmap()).isNull());
}

TEST(QImageViewTest, PaintingOnAWritableViewChangesTheBitmap)
{
    Bitmap bitmap(4, 4, PixelFormat::pf24);
    {
        // Locals go in reverse order, so the painter ends before the image it paints on, and both
        // are gone before the bytes are read.
        QImage view = qimageView(bitmap);
        QPainter painter(&view);
        painter.fillRect(QRect(1, 1, 2, 2), QColor(10, 20, 30));
    }
    EXPECT_EQ(bitmap.scanLine(1)[3], 30);  // B, G, R of pixel (1, 1)
    EXPECT_EQ(bitmap.scanLine(1)[4], 20);
    EXPECT_EQ(bitmap.scanLine(1)[5], 10);
    // The rectangle covers rows and columns 1 and 2, so row 0 keeps its zeros.
    EXPECT_EQ(bitmap.scanLine(0)[3], 0);
}

TEST(QImageViewTest, FromQImagePicksTheNearestFormat)
{
    // MonoLSB keeps the leftmost pixel in the lowest bit, so its bits must be reversed for pf1.
    // Grayscale8 goes to pf24, although it too has one byte per pixel.
    const std::pair<QImage::Format, PixelFormat> cases[] = {
        {QImage::Format_Mono, PixelFormat::pf1},       {QImage::Format_MonoLSB, PixelFormat::pf1},
        {QImage::Format_Indexed8, PixelFormat::pf8},   {QImage::Format_RGB555, PixelFormat::pf15},
        {QImage::Format_RGB16, PixelFormat::pf16},     {QImage::Format_RGB32, PixelFormat::pf32},
        {QImage::Format_ARGB32, PixelFormat::pf32},    {QImage::Format_BGR888, PixelFormat::pf24},
        {QImage::Format_RGB888, PixelFormat::pf24},    {QImage::Format_ARGB32_Premultiplied, PixelFormat::pf32},
        {QImage::Format_Grayscale8, PixelFormat::pf24}};
    QImage source(7, 3, QImage::Format_ARGB32);
    std::mt19937 rng(5);
    // qRgb makes opaque pixels, so premultiplying by alpha leaves their colours alone.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) source.setPixel(x, y, qRgb(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF));
    for (auto [qtFormat, format] : cases) {
        SCOPED_TRACE(qtFormat);
        const QImage image = source.convertToFormat(qtFormat);
        const Bitmap bitmap = fromQImage(image);
        EXPECT_EQ(bitmap.format(), format);
        // The reference is the converted image and not source, because Mono or RGB555 has already
        // lost colour.
        expectSameColors(image, bitmap);
    }

    QImage translucent(1, 1, QImage::Format_ARGB32);
    translucent.setPixel(0, 0, qRgba(1, 2, 3, 4));
    const Bitmap withAlpha = fromQImage(translucent);
    EXPECT_EQ(withAlpha.scanLine(0)[3], 4);
    EXPECT_TRUE(fromQImage(QImage()).isEmpty());
}

TEST(QImageViewTest, QtsBmpReaderAgreesWithOurFiles)
{
    std::uint32_t seed = 100;
    for (PixelFormat format : kAllFormats) {
        // Odd widths leave padding to skip: at 24 bits, rows of 3, 9 and 15 bytes fill strides of
        // 4, 12 and 16.
        for (int width : {1, 3, 5}) {
            SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(format) << ", width " << width);
            const Bitmap bitmap = randomBitmap(width, 3, format, seed++);
            const auto file = saveBmp(bitmap);
            QImage image;
            ASSERT_TRUE(image.loadFromData(file.data(), static_cast<int>(file.size()), "BMP"));
            // Qt's reader widens 5- and 6-bit fields by shifting, as our conversion does.
            Bitmap converted = bitmap;
            // shownColor would not fit here: it turns a five-bit 31 into 255, while this shift
            // gives 248.
            converted.convertTo(PixelFormat::pf24);
            for (int y = 0; y < bitmap.height(); ++y) {
                for (int x = 0; x < bitmap.width(); ++x) {
                    const std::uint8_t* p = converted.scanLine(y) + 3 * x;
                    ASSERT_EQ(image.pixel(x, y) | 0xFF000000u, qRgb(p[2], p[1], p[0])) << x << "," << y;
                }
            }
        }
    }
}

TEST(QImageViewTest, BitFieldsOfAnyLayoutReadLikeQt)
{
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::vector<std::uint32_t> masks;  // red, green, blue
        std::uint32_t headerBytes;
    };
    // These layouts match no raw PixelFormat, so loadBmp has to extract each field and widen the
    // short ones to eight bits. The green field of the first case straddles two bytes.
    const Case cases[] = {
        {"32-bit, fields spread", 32, {0xFF000000, 0x00000FF0, 0x00FF0000}, 40},
        {"32-bit, RGB order", 32, {0x000000FF, 0x0000FF00, 0x00FF0000}, 40},
        {"32-bit, 6 bits each", 32, {0x00FC0000, 0x00003F00, 0x0000003F}, 108},
        {"16-bit 4-4-4", 16, {0x0F00, 0x00F0, 0x000F}, 40},
        {"16-bit 3-3-2 high", 16, {0xE000, 0x1C00, 0x0300}, 40},
    };
    std::mt19937 rng(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ostratest::BmpFixture file{.headerBytes = c.headerBytes, .width = 3, .height = -2, .bits = c.bits,
                                   .compression = 3, .masks = c.masks};
        // Three pixels take 12 bytes at 32 bits; at 16 bits they take 6, rounded up to 8.
        const std::size_t stride = (3u * c.bits / 8 + 3) / 4 * 4;
        for (std::size_t i = 0; i < stride * 2; ++i) file.pixels.push_back(static_cast<std::uint8_t>(rng()));
        const ostratest::Bytes bytes = file.build();
        const Bitmap bitmap = loadBmp(bytes);
        ASSERT_EQ(bitmap.format(), PixelFormat::pf24);
        const QImage qt = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP")
                              .convertToFormat(QImage::Format_ARGB32);
        // An image that Qt could not read is null and measures 0 x 0, so the test stops here
        // before pixel() gets invalid coordinates.
        ASSERT_EQ(qt.size(), QSize(3, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const std::uint8_t* p = bitmap.scanLine(y) + 3 * x;
                const QRgb expected = qt.pixel(x, y);
                EXPECT_EQ(qRgb(p[2], p[1], p[0]), qRgb(qRed(expected), qGreen(expected), qBlue(expected)))
                    << x << "," << y;
            }
    }
    // The usual layouts keep their raw storage.
    const std::pair<std::vector<std::uint32_t>, PixelFormat> usual[] = {
        {{0x7C00, 0x03E0, 0x001F}, PixelFormat::pf15}, {{0xF800, 0x07E0, 0x001F}, PixelFormat::pf16}};
    for (const auto& [masks, format] : usual) {
        const ostratest::BmpFixture file{.width = 2, .height = 1, .bits = 16, .compression = 3, .masks = masks,
                                         .pixels = {1, 2, 3, 4}};
        EXPECT_EQ(loadBmp(file.build()).format(), format);
    }
}

TEST(PrintBitmapTest, PaintsEachPixelAsAnUnsmoothedBlock)
{
    Bitmap trueColor(2, 2, PixelFormat::pf24);
    const std::uint8_t rows[2][6] = {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}};  // B, G, R
    for (int y = 0; y < 2; ++y) std::copy(rows[y], rows[y] + 6, trueColor.scanLine(y));
    Bitmap indexed(2, 2, PixelFormat::pf8);
    indexed.scanLine(0)[0] = 9, indexed.scanLine(0)[1] = 10;  // VGA red, green
    indexed.scanLine(1)[0] = 12, indexed.scanLine(1)[1] = 15;  // blue, white

    // Both bitmaps hold these four colours, one as B, G, R bytes and one as palette indexes.
    const QRgb expected[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)}, {qRgb(0, 0, 255), qRgb(255, 255, 255)}};
    for (const Bitmap* bitmap : {&trueColor, &indexed}) {
        QImage page(4, 4, QImage::Format_RGB32);
        // Black is not an expected colour, so a page pixel left unpainted fails.
        page.fill(Qt::black);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);  // the print must switch it off
        Ostra_PrintBitmap(painter, QRect(0, 0, 4, 4), *bitmap);
        painter.end();
        // Each source pixel covers a 2 x 2 block: page pixel (3, 1) maps to expected[0][1], green.
        // Smoothing would blend colours at the block edges.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(page.pixel(x, y), expected[y / 2][x / 2]) << x << "," << y;
    }
}

TEST(EventPumpTest, LetsPendingEventsThroughOnceTheIntervalHasPassed)
{
    bool delivered = false;
    // The timer fires only when this thread processes events, and sleeping does not do that, so
    // delivered stays false until pump() runs.
    QTimer::singleShot(0, [&] { delivered = true; });
    const PumpHook pump = qtEventPump();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pump();
    EXPECT_TRUE(delivered);
}
