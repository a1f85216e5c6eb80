/*
 * Saves pictures as SHPI entries through TSHPIData and checks the bytes three ways: against sizes
 * worked out by hand, against what the reader makes of them, and against a second save of the
 * entry that was read back. The fixture's save() covers single entries, while the large round trip
 * walks a table of types, palettes, sizes and level counts, with a source picture made to suit
 * each row. In a one-entry image the entry block starts at byte 24 and its pixel data at byte 40,
 * which is where the fixed positions in the checks come from. Writing updates the entry's own
 * headers, offsets and level count, so tests read those fields after the save.
 */
#include <gtest/gtest.h>

#include <random>

#include "file_layer_fixtures.h"
#include "ostra/formats/core/core_globals.h"
#include "ostra/formats/core/dxt.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/core/shpi_directory.h"
#include "ostra/formats/core/shpi_types.h"
#include "ostra/formats/support/shpi_oracle.h"
#include "random_bitmap.h"
#include "recording_sink.h"
#include "support/hostile_input.h"

using namespace ostra;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The top byte is widened to unsigned before the shift; as a promoted int, a value of 0x80 or more
// would run into the sign bit.
std::uint32_t le32(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24; }
// Works for the entry at byte 24: that byte is the type and the next three hold the offset to the
// following block, low byte first. 0 means nothing is chained.
std::uint32_t next24(const Bytes& b) { return b[25] | b[26] << 8 | b[27] << 16; }

// Resets the global flags around each test and owns the entry saved last, so its fields can be
// examined after the bytes are written.
class ShpiWriteTest : public ::testing::Test {
protected:
    void SetUp() override { coreGlobals() = CoreGlobals{}; }
    void TearDown() override { coreGlobals() = CoreGlobals{}; }

    // An entry of the type over the picture, written once.
    Bytes save(const Bitmap& picture, std::uint8_t type, std::uint8_t palType = 0x24, int mipmaps = 0, int dxt = 0,
               bool win9x = false, TSHPIData** keep = nullptr)
    {
        // Each call destroys the entry of the call before, so a pointer obtained through keep is
        // valid until the next save() and no longer.
        entry_ = std::make_unique<TSHPIData>(sink_);
        entry_->Assign(picture);
        entry_->DIBType = type;
        entry_->PalType = palType;
        entry_->Mipmaps = static_cast<std::uint8_t>(mipmaps);
        entry_->S3TCPackType = static_cast<std::uint8_t>(dxt);
        // The flag has to agree with bit 0x80 of the type, so it is derived from it and not passed
        // separately.
        entry_->IsPacked = (type & 0x80) != 0;
        Bytes out;
        entry_->SaveToShpiStream(out, WriterPlatform{win9x});
        // Reached when the save succeeded; after a throw the caller's pointer is unchanged.
        if (keep) *keep = entry_.get();
        return out;
    }

    ostratest::RecordingSink sink_;
    std::unique_ptr<TSHPIData> entry_;
};

// Pixels equal row by row; stride padding is no part of a picture.
bool samePixels(const Bitmap& a, const Bitmap& b)
{
    if (a.format() != b.format() || a.width() != b.width() || a.height() != b.height()) return false;
    // Rounds the row up to whole bytes: 9 pixels of 1 bit compare 2 bytes. Unused bits within that
    // last byte do take part in the comparison.
    const std::size_t bytes = (static_cast<std::size_t>(a.width()) * storageBits(a.format()) + 7) / 8;
    for (int y = 0; y < a.height(); ++y)
        if (!std::equal(a.scanLine(y), a.scanLine(y) + bytes, b.scanLine(y))) return false;
    return true;
}

Bitmap indexed(int w, int h, int colours, std::uint32_t seed)
{
    Bitmap b = ostratest::randomBitmap(w, h, PixelFormat::pf8, seed);
    // Folds the indexes into 0 to colours - 1, so 16 gives values that fit a nibble; 256 leaves
    // them as they are.
    for (auto& p : b.pixels()) p = static_cast<std::uint8_t>(p % colours);
    return b;
}

}  // namespace

TEST_F(ShpiWriteTest, SizesAndHeadersOfTheFormat)
{
    TSHPIData* e = nullptr;
    Bytes out = save(indexed(64, 64, 256, 1), 0x7B, 0x24, 0, 0, false, &e);
    // The total is 24 bytes of file header and directory, 16 + 4096 for the entry and 16 + 768 for
    // the palette.
    EXPECT_EQ(out.size(), 4920u);
    EXPECT_EQ(le32(out, 4), 4920u);
    EXPECT_EQ(next24(out), 4112u);
    EXPECT_EQ(e->PaletteHeader.width, 256);
    EXPECT_EQ(e->PaletteHeader.centreX, 256);
    EXPECT_EQ(e->PaletteBlockOffset, 24u + 4112);
    EXPECT_EQ(e->PaletteBlockSize, 784u);
    const ColorEntry c = e->picture().colorTable()[255];
    // The file ends with palette entry 255, three bytes in red, green, blue order.
    EXPECT_EQ(Bytes(out.end() - 3, out.end()), (Bytes{c.r, c.g, c.b}));

    out = save(indexed(3, 3, 256, 2), 0x7B, 0x7B, 0, 0, true, &e);
    // A palette type equal to the entry type means no palette is written. The block of 16 + 9 = 25
    // bytes is then filled up to 28, and the three fill bytes at 24 + 25 = 49 must be zero.
    EXPECT_EQ(e->EntryBlockSize, 16u + 9 + 3);
    EXPECT_EQ(Bytes(out.begin() + 49, out.begin() + 52), (Bytes{0, 0, 0}));

    out = save(indexed(5, 2, 16, 3), 0x7A, 0x24, 0, 0, false, &e);
    // Five 4-bit pixels take 3 bytes a row. With a palette following, the 22 bytes are not padded,
    // while the unchained block of 16 + 6 bytes further down grows to 24.
    EXPECT_EQ(e->EntryBlockSize, 16u + 6);
    EXPECT_EQ(e->PaletteBlockSize, 64u);

    save(indexed(3, 2, 256, 4), 0x41, 0x7B, 0, 0, false, &e);
    EXPECT_EQ(e->EntryBlockSize, 24u);

    Bitmap eight(8, 8, PixelFormat::pf32);
    out = save(eight, 0x7D, 0, 0, 1);
    // 24 + 16 bytes of headers, 8 bytes of pack header and four DXT1 blocks of 8 bytes. Type 0x60
    // below has no pack header and comes out 8 bytes shorter.
    EXPECT_EQ(out.size(), 80u);
    EXPECT_EQ(Bytes(out.begin() + 40, out.begin() + 48), (Bytes{0x18, 0xFB, 0x00, 0x01, 0x00, 0x01, 0x00, 0x08}));
    out = save(eight, 0x60, 0, 0, 1, false, &e);
    EXPECT_EQ(e->EntryBlockSize, 48u);
    EXPECT_EQ(out.size(), 72u);

    Bytes packed;
    out = save(indexed(32, 32, 4, 5), 0xFB, 0x24, 0, 0, false, &e);
    LzssCompressStream(Bytes(32 * 32, 0), packed);
    // The size of packed data varies with its content, so the chain offset must be the size
    // actually written.
    EXPECT_EQ(next24(out), e->EntryBlockSize);
    EXPECT_LT(e->EntryBlockSize, 16u + 1024);
    EXPECT_EQ(e->PaletteBlockSize, 784u);
    EXPECT_EQ(out.size(), 24 + e->EntryBlockSize + 784);

    // Three levels are requested for an indexed picture. The writer stores none and sets the
    // entry's own count to 0, so the header and the object agree.
    save(indexed(8, 8, 256, 6), 0x7B, 0x24, 3, 0, false, &e);
    EXPECT_EQ(e->Mipmaps, 0);
    EXPECT_EQ(e->EntryHeader.yPos >> 12, 0);

    out = save(indexed(8, 8, 256, 6), 0x7B, 0x2E, 0, 0, false, &e);
    // An unsupported palette type does not stop the save: one message is reported, the palette is
    // left out and the entry is written in full.
    EXPECT_EQ(e->PaletteBlockSize, 0u);
    EXPECT_EQ(out.size(), 24u + 16 + 64);
    // A count of one also shows that none of the earlier saves in this test reported anything.
    ASSERT_EQ(sink_.messages.size(), 1u);
    EXPECT_EQ(sink_.messages[0], (ostratest::RecordedMessage{"Palette type not supported, please report this bug", MessageKind::Plain}));

    save(Bitmap(16, 16, PixelFormat::pf32), 0x7D, 0, 10, 0, false, &e);
    // Sixteen can be halved four times, to 8, 4, 2 and 1, so ten requested levels are cut to 4.
    // The count goes into the top four bits of y as 4 << 12 = 0x4000.
    EXPECT_EQ(e->Mipmaps, 4);
    EXPECT_EQ(e->EntryHeader.yPos, 0x4000);
    EXPECT_EQ(e->EntryBlockSize, 16u + 4 * (256 + 64 + 16 + 4 + 1));

    // 0x62 (left out of the round trip: the reader takes W bytes a row back) stores 2W bytes a row.
    Bitmap raw(2, 1, PixelFormat::pf16);
    for (int i = 0; i < 4; ++i) raw.scanLine(0)[i] = static_cast<std::uint8_t>(0x10 + i);
    out = save(raw, 0x62, 0x7B);
    EXPECT_EQ(Bytes(out.begin() + 40, out.end()), (Bytes{0x10, 0x11, 0x12, 0x13}));

    save(indexed(4, 4, 16, 7), 0x7B, 0x23, 0, 0, false, &e);
    // Sixteen entries of two bytes plus the header. The 0x24 palette saved above for a four-colour
    // picture keeps 256 entries, so the length of a palette does not follow from an 8-bit type
    // alone.
    EXPECT_EQ(e->PaletteBlockSize, 48u);
    EXPECT_EQ(e->PaletteHeader.width, 16);
    save(indexed(4, 4, 16, 7), 0x7A, 0x2A, 0, 0, false, &e);
    EXPECT_EQ(e->PaletteBlockSize, 80u);
}

// The size counts the levels below the main image, never the main image itself. The first level
// has half the sides, odd sides round up, and the number of levels is limited by how often the
// smaller side can be halved.
TEST(ShpiMipLevelsSize, FollowsTheLevelRule)
{
    // For DXT rows pack is nonzero and bytes is 0, because the size then follows from whole 4x4
    // blocks: 8 bytes each for pack 1, 16 for pack 3.
    struct Row {
        int width, height, pack, levels, bytes;
        std::uint64_t size;
    };
    for (const Row& r : {
             Row{16, 16, 0, 10, 4, 256 + 64 + 16 + 4},      // 8, 4, 2, 1: the smaller side's halvings cap 10
             Row{16, 8, 0, 2, 2, 64 + 16},                  // 8x4, 4x2
             Row{5, 3, 0, 5, 1, 6 + 2},                     // 3x2, 2x1: 3 halves twice
             Row{1, 9, 0, 3, 4, 20},                        // no halving of 1, yet at least one level: 1x5
             Row{64, 64, 0, 0, 4, 32 * 32 * 4},             // 0 levels still counts one
             // DXT1 8x8, 4x4, 2x2 in whole blocks; twice the sides and one level more
             // give a main image with its levels (here 8x8 with 2 levels)
             Row{16, 16, 1, 3, 0, 32 + 8 + 8},
             Row{12, 12, 3, 1, 0, 64},                      // DXT3 6x6: four blocks
             Row{16, 16, 1, 9, 0, 32 + 8 + 8 + 8},          // capped at the 4 halvings of 16; 1x1 is one block
         }) {
        EXPECT_EQ(TSHPIData::MipLevelsSize(r.width, r.height, r.pack, r.levels, r.bytes), r.size)
            << r.width << "x" << r.height << " pack " << r.pack << " levels " << r.levels;
    }
}

TEST_F(ShpiWriteTest, LargeEntriesAndMismatchedFormats)
{
    TSHPIData* e = nullptr;
    Bitmap big(2048, 1024, PixelFormat::pf32);
    // A mark in the last pixel makes the final comparison depend on the very end of the data.
    big.scanLine(1023)[4 * 2047] = 9;
    const Bytes out = save(big, 0x7D, 0, 0, 0, false, &e);
    // The block is 8388624 bytes long, more than the 8388607 a signed 24-bit offset can express.
    // It can still be saved because nothing follows it and the offset is 0.
    EXPECT_EQ(next24(out), 0u);
    EXPECT_EQ(e->EntryBlockSize, 16u + 8 * 1024 * 1024);
    TSHPIData back(sink_);
    back.LoadFromStream(out);
    EXPECT_EQ(back.picture(), big);

    // Again 8 MiB of pixels, but this time a palette has to be chained behind them, and its offset
    // would not fit. The save throws and does not write a truncated offset.
    EXPECT_THROW(save(Bitmap(4096, 2048, PixelFormat::pf8), 0x7B, 0x24), OstraLimitError);
    EXPECT_THROW(save(Bitmap(2048, 2048, PixelFormat::pf32), 0xFD), OstraLimitError);

    // An 8-bit picture written as 24 and 32 bits is converted on a copy.
    const Bitmap eight = indexed(5, 3, 256, 8);
    for (std::uint8_t type : {0x43, 0x7D}) {
        TSHPIData readBack(sink_);
        readBack.LoadFromStream(save(eight, type));
        EXPECT_TRUE(samePixels(readBack.picture(), ostratest::expectedReadBack(type, 0, eight, false))) << int(type);
    }
}

namespace {

// Rows are filled by position and rely on the defaults at the end, so a new field belongs after
// the existing ones. With constant set, the level checks of the round trip run as well.
struct RoundTrip {
    std::uint8_t type;
    int dxt;
    int palType;  // -1: no palette written
    int width, height;
    int mipmaps = 0;
    bool transparency = false;
    bool win9x = false;
    bool constant = false;  // a one-colour picture, for the levels
    // Starts from a pf4 picture in place of an 8-bit one whose indexes stay below 16.
    bool fourBitSource = false;
};

std::string describe(const RoundTrip& r)
{
    char text[96];
    // A palType of -1 is masked and printed as PFF.
    std::snprintf(text, sizeof text, "type %02X S%d P%02X %dx%d M%d%s%s", r.type, r.dxt, r.palType & 0xFF, r.width, r.height, r.mipmaps,
                  r.transparency ? " T" : "", r.win9x ? " 9x" : "");
    return text;
}

std::vector<RoundTrip> roundTripRows()
{
    std::vector<RoundTrip> rows;
    // OR-ing 0x80 into the type gives the packed twin of a row, so 0x7B is also tried as 0xFB.
    for (std::uint8_t packed : {0x00, 0x80}) {
        for (std::uint8_t type : {0x7B, 0x41})
            for (int pal : {0x00, 0x22, 0x24, 0x23, 0x29, 0x2A, 0x2C, 0x2D, -1})
                for (int w : {1, 3, 64}) rows.push_back({std::uint8_t(type | packed), 0, pal, w, 3});
        if (!packed)  // packed 4-bit entries are not decoded by the reader
            for (std::uint8_t type : {0x7A, 0x40})
                for (int w : {1, 5}) {
                    rows.push_back({type, 0, 0x2A, w, 3});
                    rows.push_back({type, 0, 0x24, w, 2, 0, false, false, false, true});
                }
        for (std::uint8_t type : {0x42, 0x43, 0x7F})
            for (int w : {1, 3, 5}) rows.push_back({std::uint8_t(type | packed), 0, -1, w, 3});
        for (std::uint8_t type : {0x6D, 0x7E})
            for (bool t : {false, true}) rows.push_back({std::uint8_t(type | packed), 0, -1, 7, 3, 0, t});
        for (std::uint8_t type : {0x78, 0x7D}) rows.push_back({std::uint8_t(type | packed), 0, -1, 7, 3});
        if (!packed)
            for (int w : {1, 9, 33}) rows.push_back({0x79, 0, -1, w, 3});
        // Sides of 12 and 10 halve to 6x5, 3x3 and 2x2, which brings the rounding up of odd sides
        // into the level data.
        for (std::uint8_t type : {0x6D, 0x78, 0x7D, 0x7E, 0x7F}) rows.push_back({std::uint8_t(type | packed), 0, -1, 12, 10, 3, false, false, true});
    }
    for (auto [type, dxt] : {std::pair{0x60, 1}, {0x61, 3}, {0xE0, 1}, {0xE1, 3}, {0xF8, 1}, {0xFD, 3}}) {
        // 6x6 does not fill its 4x4 blocks, so the cut-off blocks at the right and bottom edges
        // are covered too.
        for (auto [w, h] : {std::pair{8, 8}, {6, 6}, {64, 32}}) rows.push_back({std::uint8_t(type), dxt, -1, w, h});
        rows.push_back({std::uint8_t(type), dxt, -1, 16, 12, 3, false, false, true});
    }
    rows.push_back({0x7D, 0, -1, 16, 16, 10, false, false, true});
    // Asks for levels on an indexed type, which the writer has to reduce to 0.
    rows.push_back({0x7B, 0, 0x2A, 16, 16, 3});
    rows.push_back({0x7B, 0, 0x24, 3, 3, 0, false, true});
    rows.push_back({0x43, 0, -1, 3, 3, 0, false, true});
    return rows;
}

Bitmap sourceFor(const RoundTrip& r, std::uint32_t seed)
{
    const std::uint8_t low = r.type & 0x7F;
    std::mt19937 rng(seed);
    // Must come before the DXT branch: DXT rows that request levels also need a single colour, or
    // their levels could not be compared with the main image.
    if (r.constant) {
        Bitmap b(r.width, r.height, PixelFormat::pf32);
        const std::uint8_t c[4] = {0x51, 0x93, 0xC7, 0xB5};
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) std::copy(c, c + 4, b.scanLine(y) + 4 * x);
        return b;
    }
    if (r.dxt) {  // flat 4x4 blocks in 565-exact colours survive DXT exactly
        Bitmap b(r.width, r.height, PixelFormat::pf32);
        for (int by = 0; by < r.height; by += 4)
            for (int bx = 0; bx < r.width; bx += 4) {
                // Masking to the top 5, 6 and 5 bits leaves values that 565 holds without loss.
                // Values in braces are evaluated left to right, so a seed gives the same colours
                // each time.
                const std::uint8_t c[4] = {std::uint8_t(rng() & 0xF8), std::uint8_t(rng() & 0xFC), std::uint8_t(rng() & 0xF8), std::uint8_t(rng())};
                for (int y = by; y < std::min(by + 4, r.height); ++y)
                    for (int x = bx; x < std::min(bx + 4, r.width); ++x) std::copy(c, c + 4, b.scanLine(y) + 4 * x);
            }
        return b;
    }
    switch (low) {
    case 0x40:
    case 0x7A:
        if (r.fourBitSource) return ostratest::randomBitmap(r.width, r.height, PixelFormat::pf4, seed);
        return indexed(r.width, r.height, 16, seed);
    case 0x41:
    case 0x7B: return ostratest::randomBitmap(r.width, r.height, PixelFormat::pf8, seed);
    case 0x42: return ostratest::randomBitmap(r.width, r.height, PixelFormat::pf15, seed);
    case 0x43:
    case 0x7F: return ostratest::randomBitmap(r.width, r.height, PixelFormat::pf24, seed);
    case 0x79: return ostratest::randomBitmap(r.width, r.height, PixelFormat::pf1, seed);
    // The remaining types start from 32-bit pixels, so the writer's own conversion is part of the
    // test.
    default: return ostratest::randomBitmap(r.width, r.height, PixelFormat::pf32, seed);
    }
}

// Colour fields of one stored pixel of the type, for comparing level pixels.
std::vector<int> fields(std::uint8_t low, const std::uint8_t* p)
{
    const unsigned w = p[0] | p[1] << 8;
    switch (low) {
    // Splitting the word lets a difference of one step be measured per channel; in the packed
    // word, one step of the top field would be 2048. For example 0x5678 gives 10, 51 and 24.
    case 0x78: return {int(w >> 11), int((w >> 5) & 63), int(w & 31)};
    case 0x7E: return {int(w >> 15), int((w >> 10) & 31), int((w >> 5) & 31), int(w & 31)};
    case 0x6D: return {int(w >> 12), int((w >> 8) & 15), int((w >> 4) & 15), int(w & 15)};
    case 0x7D: return {p[0], p[1], p[2], p[3]};
    default: return {p[0], p[1], p[2]};
    }
}

}  // namespace

TEST_F(ShpiWriteTest, WriteReadRoundTripOfEveryWritableType)
{
    std::uint32_t seed = 100;
    for (const RoundTrip& r : roundTripRows()) {
        SCOPED_TRACE(describe(r));
        const std::uint8_t low = r.type & 0x7F;
        const Bitmap source = sourceFor(r, ++seed);
        // Alpha cycles through 0, 127, 128 and 255, so palette types that store a single alpha bit
        // see values on both sides of the middle.
        std::array<std::uint8_t, 256> alpha{};
        for (int i = 0; i < 256; ++i) alpha[i] = std::array<std::uint8_t, 4>{0, 127, 128, 255}[i % 4];

        TSHPIData entry(sink_);
        entry.Assign(source);
        entry.DIBType = r.type;
        // Rows without a palette use 0x7B here, a value for which the writer stores no palette
        // block.
        entry.PalType = static_cast<std::uint8_t>(r.palType < 0 ? 0x7B : r.palType);
        entry.Mipmaps = static_cast<std::uint8_t>(r.mipmaps);
        entry.S3TCPackType = static_cast<std::uint8_t>(r.dxt);
        entry.IsPacked = (r.type & 0x80) != 0;
        entry.Transparency = r.transparency;
        entry.SetAlphaData(alpha);
        Bytes first;
        entry.SaveToShpiStream(first, WriterPlatform{r.win9x});

        // Structure.
        ASSERT_EQ(first.size(), le32(first, 4));
        EXPECT_EQ(Bytes(first.begin(), first.begin() + 4), (Bytes{'S', 'H', 'P', 'I'}));
        EXPECT_EQ(le32(first, 8), 1u);
        EXPECT_EQ(le32(first, 20), 24u);
        EXPECT_EQ(entry.EntryBlockOffset, 24u);
        // A next offset only where something follows the pixel data, or where packed
        // data has no length of its own.
        const bool packedData = (r.type & 0x80) != 0 || (r.dxt != 0 && low != 0x60 && low != 0x61);
        // Bit 0x80 alone is enough to require an offset, even if neither palette nor levels
        // follow. A plain 0x7D entry without levels gets 0.
        const bool chained = entry.PaletteBlockSize > 0 || entry.Mipmaps > 0 || packedData;
        EXPECT_EQ(next24(first), chained ? entry.EntryBlockSize : 0u);
        // The palette offset is set even when no palette is written; it then points to the end of
        // the image.
        EXPECT_EQ(entry.PaletteBlockOffset, 24 + entry.EntryBlockSize);
        EXPECT_EQ(first.size(), 24 + entry.EntryBlockSize + entry.PaletteBlockSize);
        EXPECT_EQ(entry.PaletteBlockSize, r.palType < 0 ? 0u : paletteBlockSize(std::uint8_t(r.palType), entry.PaletteHeader.width));
        EXPECT_EQ(entry.EntryHeader.yPos >> 12, entry.Mipmaps);
        if (!entry.IsPacked) {
            std::int64_t offset = 0;
            std::int64_t size = 0;
            // Indexes count from zero here, whereas ReadEntry counts from one.
            ASSERT_TRUE(Ostra_FshSubInfo(first, 0, offset, size, sink_));
            EXPECT_EQ(offset, 24);
            // An unchained block measures by its layout, without the alignment bytes.
            const std::size_t layoutSize = 16 + pixelDataSize(low, r.width, r.height);
            EXPECT_EQ(std::size_t(size), chained ? entry.EntryBlockSize + entry.PaletteBlockSize : layoutSize);
        }

        // Read back.
        TSHPIData back(sink_);
        back.LoadFromStream(first);
        EXPECT_EQ(back.DIBType, r.type);
        EXPECT_EQ(back.Mipmaps, entry.Mipmaps);
        EXPECT_EQ(back.picture().width(), r.width);
        const Bitmap expected = ostratest::expectedReadBack(low, r.dxt, source, r.transparency);
        ASSERT_EQ(back.picture().format(), expected.format());
        EXPECT_TRUE(samePixels(back.picture(), expected));
        if (r.palType >= 0) {
            EXPECT_EQ(back.PalType, r.palType);
            // The header carries both a width and a count of used entries; the smaller of the two
            // bounds what was written, and palette entries beyond it are not compared.
            const int written = std::min<int>(entry.PaletteHeader.centreX, entry.PaletteHeader.width);
            for (int i = 0; i < written; ++i)
                ASSERT_EQ(back.PaletteData[i], ostratest::expectedPaletteEntry(std::uint8_t(r.palType), expected.colorTable()[i], alpha[i])) << i;
        }

        // Levels of constant pictures: every level pixel within one of the encoded colour.
        if (r.constant && r.dxt == 0) {
            const int bytes = low == 0x7D ? 4 : low == 0x7F ? 3 : 2;
            const std::size_t levelBytes = levelsSize(low, r.width, r.height, entry.Mipmaps);
            ASSERT_GT(levelBytes, 0u);
            // Levels are located from the back of the block, which avoids needing the main image's
            // stored size. For 0x7D at 16x16 with 4 levels: 24 + 1380 - 340 = 1064, which is 40 +
            // 1024.
            const std::size_t start = 24 + entry.EntryBlockSize - levelBytes;  // levels close the entry block
            Bytes mainImage(first.begin() + 40, first.begin() + 40 + bytes);
            // In a packed entry the main image is compressed but the levels behind it are not. The
            // reference colour therefore has to be unpacked first, while the loop below reads
            // level bytes straight from the file.
            if (entry.IsPacked) {
                Bytes unpacked(pixelDataSize(low, r.width, r.height));
                Ostra_LzssUnpack(std::span(first).subspan(40), unpacked);
                mainImage = unpacked;
            }
            const std::vector<int> colour = fields(low, mainImage.data());
            // Stepping by pixel size across the whole range relies on levels that follow each
            // other without row padding, as they do for the types used in these rows.
            for (std::size_t at = start; at < start + levelBytes; at += bytes) {
                const std::vector<int> got = fields(low, first.data() + at);
                for (std::size_t k = 0; k < got.size(); ++k) ASSERT_NEAR(got[k], colour[k], 1) << "byte " << at;
            }
        }
        if (r.constant && r.dxt != 0) {
            // Turned on for this one read and off again straight after: the fixture resets flags
            // between tests, not between rows, and later rows expect the main image alone.
            coreGlobals().shpiShowMipMaps = true;
            TSHPIData nested(sink_);
            nested.LoadFromStream(first);
            coreGlobals().shpiShowMipMaps = false;
            const Bitmap& p = nested.picture();
            const int bytes = r.dxt == 3 ? 4 : 3;
            // The first pixel is covered by a level, while the last one still belongs to the main
            // image. A tolerance of 8 is one step of a five-bit channel.
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.scanLine(0)[k], p.scanLine(r.height - 1)[bytes * (r.width - 1) + k], 8);
        }

        // Second generation: saving the read-back entry gives the same bytes.
        if (!r.transparency) {
            std::array<std::uint8_t, 256> readAlpha{};
            // The writer takes palette alpha from SetAlphaData, so the alpha that was read has to
            // be handed back before the second save.
            for (int i = 0; i < 256; ++i) readAlpha[i] = back.PaletteData[i].x;
            back.SetAlphaData(readAlpha);
            if (r.palType < 0) back.PalType = entry.PalType;  // nothing read: the reader kept its own
            Bytes second;
            back.SaveToShpiStream(second, WriterPlatform{r.win9x});
            // Type, level count and pack settings of this save come from the reader, so equal
            // bytes also show that it restored them.
            EXPECT_EQ(second, first);
        }
    }
}

TEST_F(ShpiWriteTest, FilePackedImageAndMultiEntryPaths)
{
    filelayertest::TempDir dir;
    TSHPIData* e = nullptr;
    const Bitmap picture = ostratest::randomBitmap(9, 7, PixelFormat::pf32, 3);
    save(picture, 0x7D, 0, 0, 0, false, &e);
    e->SaveToShpiFile(dir.path() / "one.fsh", WriterPlatform{});
    TSHPIData back(sink_);
    ASSERT_TRUE(back.LoadFromShpiFile(dir.path() / "one.fsh", 0, 0, 1));
    EXPECT_EQ(back.picture(), picture);

    Bytes image;
    // The image has to be taken here: the save() calls further down replace the entry that e
    // points to.
    e->SaveToShpiStream(image, WriterPlatform{});
    Bytes packed;
    LzssCompressStream(image, packed);
    ASSERT_TRUE(back.LoadFromShpiFile(dir.write("packed.fsh", packed), 0, 0, 1));
    EXPECT_EQ(back.picture(), picture);

    const Bitmap eight = indexed(6, 4, 256, 4);
    const Bytes multi = ostratest::assembleShpi({{"aaaa", save(eight, 0x7B, 0x2A)}, {"bbbb", image}, {"cccc", save(eight, 0xFB, 0x24)}});
    // Entries are read out of order with one object, so the name, palette type and picture of an
    // earlier entry must not survive into the next.
    back.ReadEntry(multi, 3);
    EXPECT_EQ(back.DIBName, "cccc");
    EXPECT_TRUE(samePixels(back.picture(), ostratest::expectedReadBack(0x7B, 0, eight, false)));
    back.ReadEntry(multi, 1);
    EXPECT_EQ(back.PalType, 0x2A);
    back.ReadEntry(multi, 2);
    EXPECT_EQ(back.picture(), picture);
}

TEST_F(ShpiWriteTest, AnEntryWithNothingChainedEndsItsChainAndMeasuresItsOwnBytes)
{
    const Bitmap picture = ostratest::randomBitmap(8, 8, PixelFormat::pf32, 7);
    const Bytes alone = save(picture, 0x7D, 0);
    EXPECT_EQ(next24(alone), 0u);
    TSHPIData back(sink_);
    back.LoadFromStream(alone);
    EXPECT_EQ(back.picture(), picture);
    EXPECT_FALSE(back.PaletteExists);
    // Levels are chained after the pixels and keep the offset.
    EXPECT_EQ(next24(save(picture, 0x7D, 0, 1)), 16u + 256 + 64);

    const Bytes multi = ostratest::assembleShpi({{"aaaa", alone}, {"bbbb", save(indexed(8, 8, 256, 8), 0x7B, 0x24)}, {"cccc", alone}});
    // A plain entry is 16 + 256 bytes and the indexed one also counts its chained palette. The
    // first entry must not run on into its neighbour, although its own offset is 0.
    const std::int64_t sizes[] = {272, 16 + 64 + 784, 272};
    for (std::uint16_t i = 0; i < 3; ++i) {
        std::int64_t offset = 0;
        std::int64_t size = 0;
        ASSERT_TRUE(Ostra_FshSubInfo(multi, i, offset, size, sink_));
        EXPECT_EQ(size, sizes[i]) << i;
    }
}

TEST_F(ShpiWriteTest, HostileWrittenImage)
{
    const Bitmap eight = indexed(5, 3, 256, 4);
    const Bitmap rgba = ostratest::randomBitmap(6, 5, PixelFormat::pf32, 5);
    // The entries cover a two-byte palette, packed pixels with a four-byte palette, stored levels,
    // packed DXT3 with levels, and a plain 16-bit type.
    const Bytes multi = ostratest::assembleShpi({
        {"a", save(eight, 0x7B, 0x2D)},
        {"b", save(eight, 0xFB, 0x2C)},
        {"c", save(rgba, 0x7D, 0, 2)},
        {"d", save(rgba, 0xE1, 0, 2, 3)},
        {"e", save(rgba, 0x78)},
    });
    // Set after the images are built, so the damaged variants also pass through level drawing and
    // blending.
    coreGlobals().shpiShowMipMaps = true;
    coreGlobals().shpiDisplayTransparent = true;
    testsupport::forEachHostileVariant(multi, 23, [&](const Bytes& variant) {
        // Each entry is read by a new object. Refusal by OstraError is accepted; any other
        // exception ends the test as a failure.
        for (int index = 1; index <= 5; ++index) {
            TSHPIData d(sink_);
            try {
                d.ReadEntry(variant, index);
            } catch (const OstraError&) {
            }
        }
    });
}
