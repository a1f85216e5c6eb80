// Files of a few hundred bytes whose headers promise pictures near the size cap:
// each reader refuses them without holding more than a few MB, decoder libraries
// included. The files are the readers' fuzz reproducers.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/dds.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/gif.h"
#include "ostra/formats/core/jpeg.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/metafile.h"
#include "ostra/formats/core/pcx.h"
#include "ostra/formats/core/psd.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/core/tga.h"
#include "ostra/formats/support/psd_test_builder.h"
#include "recording_sink.h"
#include "support/jpeg_test_files.h"
#include "support/peak_allocation.h"

using namespace ostra;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kHeldLimit = std::size_t(64) << 20;

Bytes corpusFile(const std::string& relative)
{
    std::ifstream in(std::filesystem::path(GT_CORPUS_DIR) / relative, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Runs one reader; true when it gave a picture. A refusal may throw.
using Reader = std::function<bool(const Bytes&)>;

bool readJpegFile(const Bytes& b) { return readJpeg(b).bitmap.width() > 0; }
bool readTga(const Bytes& b)
{
    TTGAImage tga;
    tga.LoadFromStream(b);
    return tga.bitmap().width() > 0;
}
bool readFsh(const Bytes& b)
{
    ostratest::RecordingSink sink;
    TSHPIData entry(sink);
    const int before = entry.picture().width();
    entry.LoadFromStream(b);
    return entry.picture().width() != before;
}
bool readPcx(const Bytes& b)
{
    ostratest::RecordingSink sink;
    TPCXBitmap pcx;
    return pcx.LoadFromStream(b, sink);
}
bool readPsd(const Bytes& b)
{
    ostratest::RecordingSink sink;
    TPSDGraphic psd;
    psd.LoadFromStream(b, sink);
    return !psd.bitmap().isEmpty();
}
bool readGifFile(const Bytes& b) { return !readGif(b).bitmap.isEmpty(); }
bool readMetafileFile(const Bytes& b) { return !readMetafile(b).bitmap.isEmpty(); }
bool readDds(const Bytes& b)
{
    ostratest::RecordingSink sink;
    TDDSData dds(sink);
    const int before = dds.picture().width();
    dds.LoadFromStream(b);
    return dds.picture().width() != before;
}

struct HostileCase {
    const char* file;
    Reader read;
    bool refused = true;  // else it loads what the file really holds
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.file; }

class HostileSize : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileSize, IsRefusedWithoutHoldingThePromisedPicture)
{
    if (!testsupport::PeakAllocation::available()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    const Bytes file = corpusFile(GetParam().file);
    ASSERT_FALSE(file.empty()) << GetParam().file;
    bool loaded = false;
    std::size_t held = 0;
    {
        testsupport::PeakAllocation peak;
        try {
            loaded = GetParam().read(file);
        } catch (const OstraError&) {
        }
        held = peak.bytes();
    }
    EXPECT_NE(loaded, GetParam().refused);
    EXPECT_LT(held, kHeldLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, HostileSize,
    ::testing::Values(HostileCase{"ostra_jpeg/progressive_17152x17142_no_scan_data.jpg", readJpegFile},
                      HostileCase{"ostra_jpeg/baseline_16384x16384_cut_16_bytes_into_scan.jpg", readJpegFile},
                      HostileCase{"ostra_jpeg/progressive_8192x8192_cut_16_bytes_into_scan.jpg", readJpegFile},
                      HostileCase{"ostra_tga/header_only_32768x10922_24bit.tga", readTga},
                      HostileCase{"ostra_tga/run_length_32768x8192_one_packet.tga", readTga},
                      HostileCase{"ostra_fsh/palette_only_entry_32767x32767.fsh", readFsh, false},
                      HostileCase{"ostra_fsh/unknown_type_entry_32767x32767.fsh", readFsh},
                      HostileCase{"ostra_fsh/raw_8bit_entry_32767x32767_cut_short.fsh", readFsh},
                      HostileCase{"ostra_fsh/dxt1_entry_16384x16384_no_blocks.fsh", readFsh},
                      HostileCase{"ostra_fsh/lzss_entry_32767x32767_16_byte_stream.fsh", readFsh},
                      HostileCase{"ostra_fsh/dxt1_packed_bit_entry_8192x16384_73_bytes.fsh", readFsh},
                      HostileCase{"ostra_fsh/lzss_entry_8192x8192_declares_16_mib_unpacks_1032.fsh", readFsh},
                      HostileCase{"ostra_bmp/run_length_32512x5121_end_of_bitmap.bmp",
                                  [](const Bytes& b) { return loadBmp(b).width() > 0; }},
                      HostileCase{"ostra_pcx/header_32768x32768_8bit_one_run.pcx", readPcx},
                      HostileCase{"ostra_dds/dxt1_32768x8192_header_only.dds", readDds},
                      HostileCase{"ostra_dds/dxt5_32768x8192_header_only.dds", readDds},
                      HostileCase{"ostra_psd/packbits_16384x16384_rgba_zero_row_counts.psd", readPsd},
                      HostileCase{"ostra_psd/packbits_16384x16384_grey_zero_row_counts.psd", readPsd},
                      HostileCase{"ostra_psd/raw_16384x16384_rgb_no_planes.psd", readPsd},
                      HostileCase{"ostra_gif/screen_32768x32768_background_1_one_1x1_frame_799_bytes.gif", readGifFile},
                      HostileCase{"ostra_metafile/stretch_dibits_1x1_over_8192x8192_frame_64_records.emf",
                                  readMetafileFile}));

// Valid pictures well above the floor still load whole; a progressive JPEG's
// coefficient buffers fit beside its picture within the cap.
TEST(ValidLargePicture, LoadsWhole)
{
    constexpr int side = 8192;
    Bitmap picture(side, side, PixelFormat::pf24);
    for (int y = 0; y < side; ++y) std::fill_n(picture.scanLine(y), 3 * side, static_cast<std::uint8_t>(y));
    for (bool progressive : {false, true}) {
        const JpegPicture read = readJpeg(writeJpeg(picture, 90, progressive));
        ASSERT_EQ(read.bitmap.width(), side) << progressive;
        EXPECT_NEAR(read.bitmap.scanLine(side - 1)[3 * (side - 1)], (side - 1) & 0xFF, 2) << progressive;
    }

    Bytes tga(18, 0);
    tga[2] = 2;
    tga[12] = tga[14] = 0;
    tga[13] = tga[15] = side >> 8;
    tga[16] = 24;
    tga[17] = 0x20;  // top-down
    for (int y = 0; y < side; ++y) tga.insert(tga.end(), picture.scanLine(y), picture.scanLine(y) + 3 * side);
    TTGAImage image;
    image.LoadFromStream(tga);
    ASSERT_EQ(image.bitmap().height(), side);
    EXPECT_EQ(image.bitmap().scanLine(side - 1)[0], (side - 1) & 0xFF);

    Bytes fsh = {'S', 'H', 'P', 'I', 0, 0, 0, 0, 1, 0, 0, 0, 'G', 'I', 'M', 'X', 'b', 'i', 'g', 0, 24, 0, 0, 0,
                 0x7B, 0, 0, 0, 0, side >> 8, 0, side >> 8, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int y = 0; y < side; ++y) fsh.insert(fsh.end(), side, static_cast<std::uint8_t>(y));
    ostratest::RecordingSink sink;
    TSHPIData entry(sink);
    entry.LoadFromStream(fsh);
    ASSERT_EQ(entry.picture().height(), side);
    EXPECT_EQ(entry.picture().scanLine(side - 1)[side - 1], (side - 1) & 0xFF);
}

// Valid files in every coding, as small as the coding lets them be, load whole.
class ValidLargeJpeg : public ::testing::TestWithParam<testsupport::JpegRecipe> {};

TEST_P(ValidLargeJpeg, LoadsWhole)
{
    const Bytes file = testsupport::encodeJpeg(GetParam());
    const JpegPicture read = readJpeg(file);
    ASSERT_EQ(read.bitmap.width(), 8192);
    ASSERT_EQ(read.bitmap.height(), 8192);
    EXPECT_NEAR(read.bitmap.scanLine(8191)[read.bitsPerPixel / 8 * 8191], GetParam().grey ? 90 : 210, 3) << file.size();
}

INSTANTIATE_TEST_SUITE_P(Codings, ValidLargeJpeg, ::testing::ValuesIn(testsupport::largeSolidJpegs()));

// A JPEG whose data ends early: kept with the data of 8 of its 64 MCU rows (an eighth),
// the rows present as the whole file gives them; refused with 7.
class CutShortJpeg : public ::testing::TestWithParam<testsupport::JpegRecipe> {};

TEST_P(CutShortJpeg, KeptFromAnEighthOfItsRows)
{
    const Bytes full = testsupport::encodeJpeg(GetParam());
    const JpegPicture kept = readJpeg(testsupport::firstMcuRows(full, 8));
    ASSERT_EQ(kept.bitmap.height(), 1024);
    if (!GetParam().coding.progressive) {
        const JpegPicture whole = readJpeg(full);
        for (int y = 0; y < 128; y += 9) {
            const std::uint8_t* row = kept.bitmap.scanLine(y);
            ASSERT_TRUE(std::equal(row, row + 3 * 2048, whole.bitmap.scanLine(y))) << y;
        }
    }
    EXPECT_THROW(readJpeg(testsupport::firstMcuRows(full, 7)), EInvalidGraphic);
}

INSTANTIATE_TEST_SUITE_P(Codings, CutShortJpeg, ::testing::ValuesIn(testsupport::restartMarkedJpegs()));

// Cut-short files above the small-picture floor: kept from one eighth of their
// data on, refused below it.
struct ShareCase {
    const char* name;
    std::function<Bytes(std::size_t present)> file;
    std::size_t needed;  // bytes the picture's data takes
    std::size_t step;    // the smallest amount of data that counts
    Reader read;
    const char* refusal = nullptr;  // the message a refusal throws, where the reader throws one
};

constexpr const char* kFshCutShort = "SHPI: the entry's pixel data is cut short";

void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.name; }

void put16(Bytes& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

Bytes tga8(bool runLength, std::size_t present)
{
    Bytes b(18, 0);
    b[2] = runLength ? 9 : 1;  // 8-bit, grey ramp without a colour map
    put16(b, 12, 2048);
    put16(b, 14, 4096);
    b[16] = 8;
    if (!runLength) {
        b.resize(18 + present, 0x33);
    } else {
        for (std::size_t n = 0; n < present; n += 128) b.insert(b.end(), {0xFF, 0x33});
    }
    return b;
}

// One 2048 x 4096 entry of the given type: its block header, then data.
Bytes fshEntry(std::uint8_t type, const Bytes& data)
{
    Bytes b = {'S', 'H', 'P', 'I', 0, 0, 0, 0, 1, 0, 0, 0, 'G', 'I', 'M', 'X', 'e', 'n', 't', 0, 24, 0, 0, 0};
    const Bytes header = {type, 0, 0, 0, 0, 8, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0};
    b.insert(b.end(), header.begin(), header.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Entries of the given type holding front, then the bytes present.
std::function<Bytes(std::size_t)> fshWith(std::uint8_t type, Bytes front = {})
{
    return [type, front](std::size_t present) {
        Bytes data = front;
        data.resize(front.size() + present, 0x33);
        return fshEntry(type, data);
    };
}

// Packed bit set behind a word that is no pack marker (an LZSS header declaring
// 16 MiB) or behind a DXT1 pack header: the blocks follow these 8 bytes either way.
const Bytes kLzssLikeWord = {0x10, 0xFB, 0xFF, 0xFF, 0xFF, 0, 0, 0};
const Bytes kDxt1PackHeader = {0x18, 0xFB, 0x80, 0, 0, 1, 0x08, 0};

// An LZSS stream that declares the whole 8-bit picture but unpacks to present bytes.
Bytes lzssRowsCutShort(std::size_t present)
{
    Block stream;
    LzssCompressStream(Bytes(present, 0x33), stream);
    stream[2] = 0x80;  // 2048 x 4096
    stream[3] = stream[4] = 0;
    return fshEntry(0xFB, stream);
}

Bytes ddsDxt1(std::size_t present)
{
    Bytes b(128, 0);
    const char* magic = "DDS |";
    std::copy(magic, magic + 4, b.begin());
    b[4] = 124;
    put16(b, 12, 2048);
    put16(b, 16, 2048);
    b[76] = 32;
    const char* code = "DXT1";
    std::copy(code, code + 4, b.begin() + 84);
    b.resize(128 + present, 0x33);
    return b;
}

// A 2048 x 4096 grey PackBits PSD whose rows give `present` bytes in all, the rest
// of its rows counted empty.
Bytes psdPackBits(std::size_t present)
{
    constexpr std::size_t width = 2048, height = 4096;
    ostratest::PsdSpec spec;
    spec.width = width;
    spec.height = height;
    spec.mode = 1;
    spec.packBits = true;
    spec.planes = {Bytes()};  // a count table of empty rows, filled in below
    Bytes file = ostratest::psdFile(spec);
    const std::size_t table = file.size() - 2 * height;
    for (std::size_t row = 0; row < height; ++row) {
        const std::size_t given = std::min(width, present - std::min(present, row * width));
        const Bytes packed = given == 0 ? Bytes() : ostratest::packBits(Bytes(given, 0x33));
        file[table + 2 * row] = static_cast<std::uint8_t>(packed.size() >> 8);
        file[table + 2 * row + 1] = static_cast<std::uint8_t>(packed.size());
        file.insert(file.end(), packed.begin(), packed.end());
    }
    return file;
}

class CutShortShare : public ::testing::TestWithParam<ShareCase> {};

TEST_P(CutShortShare, KeepsThePartialPictureFromAnEighthOfItsData)
{
    const ShareCase& c = GetParam();
    const std::size_t share = c.needed / 8;
    EXPECT_TRUE(c.read(c.file(share))) << c.name;
    bool loaded = false;
    std::string refusal;
    try {
        loaded = c.read(c.file(share - c.step));
    } catch (const OstraError& e) {
        refusal = e.what();
    }
    EXPECT_FALSE(loaded) << c.name;
    if (c.refusal != nullptr) {
        EXPECT_EQ(refusal, c.refusal) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, CutShortShare,
    ::testing::Values(
        ShareCase{"raw TGA", [](std::size_t n) { return tga8(false, n); }, std::size_t(8) << 20, 1, readTga},
        ShareCase{"run-length TGA", [](std::size_t n) { return tga8(true, n); }, std::size_t(8) << 20, 128, readTga},
        ShareCase{"raw FSH entry", fshWith(0x7B), std::size_t(8) << 20, 1, readFsh, kFshCutShort},
        ShareCase{"LZSS-packed FSH entry", lzssRowsCutShort, std::size_t(8) << 20, 1, readFsh, kFshCutShort},
        ShareCase{"DXT1 FSH entry", fshWith(0x60), std::size_t(4) << 20, 8, readFsh, kFshCutShort},
        ShareCase{"DXT1 FSH entry with the packed bit", fshWith(0xE0, kLzssLikeWord), std::size_t(4) << 20, 8, readFsh,
                  kFshCutShort},
        ShareCase{"DXT1 FSH entry behind a pack header", fshWith(0xE0, kDxt1PackHeader), std::size_t(4) << 20, 8, readFsh,
                  kFshCutShort},
        ShareCase{"raw-rows FSH entry behind a DXT1 pack header", fshWith(0xE2, kDxt1PackHeader), std::size_t(4) << 20, 8,
                  readFsh, kFshCutShort},
        ShareCase{"DXT1 DDS", ddsDxt1, std::size_t(2) << 20, 8, readDds},
        ShareCase{"PackBits PSD", psdPackBits, std::size_t(8) << 20, 1, readPsd}));

}  // namespace
