// Files of a few hundred bytes whose headers promise pictures near the size cap:
// the decoders and the surface's load sequence refuse them without holding more
// than a few MB, decoder libraries included. The files are the fuzz reproducers.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <QBuffer>
#include <QImageWriter>

#include "common/byte_writer.h"
#include "support/jpeg_test_files.h"
#include "support/peak_allocation.h"
#include "tessel/imaging/bmp_parser.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gif_parser.h"
#include "tessel/imaging/ico_parser.h"
#include "tessel/imaging/jpeg_decoder.h"
#include "tessel/imaging/png_parser.h"
#include "tessel/imaging/std_picture.h"

using namespace tessel::imaging;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kHeldLimit = std::size_t(64) << 20;

Bytes corpusFile(const std::string& relative)
{
    std::ifstream in(std::filesystem::path(GT_CORPUS_DIR) / relative, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct HostileCase {
    const char* file;
    std::function<bool(const Bytes&)> read;  // true when a picture resulted
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.file; }

bool decodes(const Bytes& b) { return !decodeJpeg(b).isNull(); }

bool loadSequence(const Bytes& b)
{
    c32bppDIB surface;
    return surface.LoadPicture_Stream(b, 0, 0, 0, 0, false, 32);
}

bool readByBmpParser(const Bytes& b)
{
    c32bppDIB surface;
    return cBMPparser::LoadStream(b, surface, 0, b.size());
}

bool readAsStdPicture(const Bytes& b) { return ArrayToStdPicture(b).has_value(); }

class HostileSize : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileSize, IsRefusedWithoutHoldingThePromisedPicture)
{
    if (!testsupport::PeakAllocation::available()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    const Bytes file = corpusFile(GetParam().file);
    ASSERT_FALSE(file.empty()) << GetParam().file;
    bool loaded = true;
    std::size_t held = 0;
    {
        testsupport::PeakAllocation peak;
        loaded = GetParam().read(file);
        held = peak.bytes();
    }
    EXPECT_FALSE(loaded);
    EXPECT_LT(held, kHeldLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, HostileSize,
    ::testing::Values(
        HostileCase{"tessel_jpeg/progressive_9984x20484_no_scan_data.jpg", decodes},
        HostileCase{"tessel_jpeg/baseline_16384x16384_cut_16_bytes_into_scan.jpg", decodes},
        HostileCase{"tessel_jpeg/progressive_8192x8192_cut_16_bytes_into_scan.jpg", decodes},
        HostileCase{"tessel_bmp/raw_24bit_32512x5121_cut_short.bmp", readByBmpParser},
        // A header size Qt does not know: Qt reads it as the old header with 16-bit sides.
        HostileCase{"tessel_bmp/odd_header_size_read_as_old_16896x13901.bmp", readByBmpParser},
        // A depth Qt refuses (here 15399 bits a pixel) must not size a padded copy.
        HostileCase{"tessel_bmp/depth_qt_refuses_48_bytes.bmp", readByBmpParser},
        HostileCase{"tessel_gif/screen_and_frame_11401x11308_little_data.gif",
                    [](const Bytes& b) {
                        c32bppDIB surface;
                        return cGIFparser::LoadStream(b, surface, 0, b.size()) == ReadResult::Loaded;
                    }},
        HostileCase{"tessel_load/progressive_9984x20484_no_scan_data.jpg", loadSequence},
        HostileCase{"tessel_load/raw_24bit_32512x5121_cut_short.bmp", loadSequence},
        HostileCase{"tessel_load/screen_and_frame_11401x11308_little_data.gif", loadSequence},
        // Qt grows a screen without height to hold the image below its top edge.
        HostileCase{"tessel_load/image_below_a_screen_without_height_55_bytes.gif", loadSequence},
        // A chunk that claims 2 GiB behind the image: Qt's PNG decoder allocates it, also
        // for an icon's PNG entry, which the BMP slot hands to Qt's icon reader.
        HostileCase{"tessel_load/text_chunk_past_end_68_bytes.png", loadSequence},
        // Qt allocates the picture before it inflates: 1560 bytes of data cannot fill it.
        HostileCase{"tessel_bridge_png/idat_not_inflating_31264x6400.png", loadSequence},
        HostileCase{"tessel_load/png_entry_text_chunk_past_end.ico", loadSequence},
        // Valid run-length data for an eighth of the rows: its 256 MiB of indices do not fit
        // beside the 1 GiB surface, so they are never expanded.
        HostileCase{"tessel_bmp/rle8_16384x16384_2049_rows_of_runs.bmp", readByBmpParser},
        HostileCase{"tessel_load/rle8_16384x16384_2049_rows_of_runs.bmp", loadSequence},
        HostileCase{"tessel_load/rle8_16384x16384_2049_rows_of_runs.bmp", readAsStdPicture},
        // Rows past the cap that the own decoder refuses: Qt would allocate the picture.
        HostileCase{"tessel_bridge_png/ihdr_16384x16384_rgba_100_zero_bytes.png",
                    [](const Bytes& b) {
                        c32bppDIB surface;
                        // The reader answers true for any PNG; the picture tells.
                        return cPNGparser().LoadStream(b, surface, 0, b.size(), 0) && surface.hasPicture();
                    }},
        HostileCase{"tessel_load/ihdr_16384x16384_rgba_100_zero_bytes.png", loadSequence},
        HostileCase{"tessel_load/png_entry_16384x16384_rgba_100_zero_bytes.ico", loadSequence},
        HostileCase{"tessel_load/png_entry_16384x16384_rgba_100_zero_bytes.ico", readAsStdPicture},
        HostileCase{"tessel_ico/png_entry_16384x16384_rgba_100_zero_bytes.ico",
                    [](const Bytes& b) {
                        c32bppDIB surface;
                        return cICOparser().LoadStream(b, 256, 256, &surface, 0, 0, 32, 0);
                    }},
        HostileCase{"tessel_load/png_entry_text_chunk_past_end.ico", readAsStdPicture}));

// A valid progressive JPEG well above the floor still loads: its coefficient buffers
// fit beside the picture within the cap.
TEST(ValidLargePicture, ProgressiveJpegLoads)
{
    constexpr int side = 8192;
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), side, qRgb(y & 0xFF, 40, 200));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(image));
    const Bytes jpeg(encoded.begin(), encoded.end());

    const QImage decoded = decodeJpeg(jpeg);
    ASSERT_EQ(decoded.size(), QSize(side, side));
    EXPECT_NEAR(qRed(decoded.pixel(side - 1, side - 1)), (side - 1) & 0xFF, 3);
    c32bppDIB surface;
    ASSERT_TRUE(surface.LoadPicture_Stream(jpeg, 0, 0, 0, 0, false, 32));
    EXPECT_EQ(surface.Height(), side);
}

// Valid files in every coding, as small as the coding lets them be, decode whole.
class ValidLargeJpeg : public ::testing::TestWithParam<testsupport::JpegRecipe> {};

TEST_P(ValidLargeJpeg, DecodesWhole)
{
    const Bytes file = testsupport::encodeJpeg(GetParam());
    const QImage decoded = decodeJpeg(file);
    ASSERT_EQ(decoded.size(), QSize(8192, 8192));
    EXPECT_NEAR(qBlue(decoded.pixel(8191, 8191)), GetParam().grey ? 90 : 210, 3) << file.size();
}

INSTANTIATE_TEST_SUITE_P(Codings, ValidLargeJpeg, ::testing::ValuesIn(testsupport::largeSolidJpegs()));

// A JPEG whose data ends early: kept with the data of 8 of its 64 MCU rows (an eighth),
// the rows present as the whole file gives them; refused with 7.
class CutShortJpeg : public ::testing::TestWithParam<testsupport::JpegRecipe> {};

TEST_P(CutShortJpeg, KeptFromAnEighthOfItsRows)
{
    const Bytes full = testsupport::encodeJpeg(GetParam());
    const QImage kept = decodeJpeg(testsupport::firstMcuRows(full, 8));
    ASSERT_EQ(kept.size(), QSize(2048, 1024));
    if (!GetParam().coding.progressive) {
        const QImage whole = decodeJpeg(full);
        for (int y = 0; y < 128; y += 9) {
            const uchar* row = kept.constScanLine(y);
            ASSERT_TRUE(std::equal(row, row + 4 * 2048, whole.constScanLine(y))) << y;
        }
    }
    EXPECT_TRUE(decodeJpeg(testsupport::firstMcuRows(full, 7)).isNull());
}

INSTANTIATE_TEST_SUITE_P(Codings, CutShortJpeg, ::testing::ValuesIn(testsupport::restartMarkedJpegs()));

// A complete progressive grey file of one DC scan whose differences are all zero, each
// a one-bit code: a mid-grey picture of any size.
Bytes dcOnlyProgressiveGrey(int width, int height)
{
    common::ByteWriter out;
    out.u16be(0xFFD8);
    out.u16be(0xFFDB);  // one quantization table of ones
    out.u16be(67);
    out.u8(0);
    out.append(Bytes(64, 1));
    out.u16be(0xFFC2);
    out.u16be(11);
    out.u8(8);
    out.u16be(static_cast<std::uint16_t>(height));
    out.u16be(static_cast<std::uint16_t>(width));
    out.append(Bytes{1, 1, 0x11, 0});
    out.u16be(0xFFC4);  // DC table 0: the one symbol 0 as code "0"
    out.u16be(20);
    out.u8(0);
    Bytes lengths(16, 0);
    lengths[0] = 1;
    out.append(lengths);
    out.u8(0);
    out.u16be(0xFFDA);
    out.u16be(8);
    out.append(Bytes{1, 1, 0x00, 0, 0, 0});
    const std::size_t blocks = std::size_t((width + 7) / 8) * ((height + 7) / 8);
    out.zeros((blocks + 7) / 8);
    out.u16be(0xFFD9);
    return out.bytes();
}

// A progressive file whose picture alone takes the whole cap gets no coefficient
// buffers beside it.
TEST(WholeCapPicture, ProgressiveJpegIsRefusedBeforeItsCoefficients)
{
    // Above the floor and exactly at the least its codes cost: it loads.
    const QImage smaller = decodeJpeg(dcOnlyProgressiveGrey(2048, 1024));
    ASSERT_EQ(smaller.size(), QSize(2048, 1024));
    EXPECT_EQ(smaller.pixel(2047, 1023), qRgb(128, 128, 128));

    if (!testsupport::PeakAllocation::available()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    const Bytes file = dcOnlyProgressiveGrey(16384, 16384);
    testsupport::PeakAllocation peak;
    EXPECT_TRUE(decodeJpeg(file).isNull());
    EXPECT_LT(peak.bytes(), kHeldLimit);
}

}  // namespace
