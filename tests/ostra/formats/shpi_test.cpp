/*
 * Checks how SHPI images are measured, listed, parsed and rebuilt, using small images put together
 * in memory. Ostra_FshSubInfo finds an entry through its directory record and follows the chain of
 * blocks from there, so most size tests vary the next offsets, the block types and the position of
 * the neighbouring entries. RecordingSink collects the messages of those calls, which lets a test
 * tell a silent refusal from a reported one. The later tests cover the helpers for levels and
 * palettes, the record types that read and write the headers, and the building of palette blocks
 * from a colour table.
 */
#include <gtest/gtest.h>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/shpi_directory.h"
#include "ostra/formats/core/shpi_palette_record.h"
#include "ostra/formats/core/shpi_records.h"
#include "ostra/formats/core/shpi_types.h"
#include "recording_sink.h"
#include "shpi_test_builder.h"
#include "support/hostile_input.h"

using namespace ostra;
using ostratest::RecordingSink;
using shpitest::BlockFields;
using shpitest::Bytes;
using shpitest::block;
using shpitest::concat;

namespace {

// The entry holds its whole chain of blocks, and size counts their 16-byte headers too.
struct SizeCase {
    const char* name;
    Bytes entry;
    std::int64_t size;
};

}  // namespace

TEST(ShpiSubInfoTest, SizesEveryEntryShape)
{
    // A size is the sum of 16 + data over the counted blocks: the first row is 16 + 4096 + 16 +
    // 768 = 4896. The top four bits of y give the number of smaller levels, so 0x4000 on 16 x 16
    // at 32 bits is 4 * (256 + 64 + 16 + 4 + 1) = 1364 bytes, and 0xA000 comes to the same because
    // the shorter side halves just four times. 0x42 is both a pixel type and the letter B:
    // followed by M, the bitmap's own length counts.
    const std::vector<SizeCase> cases = {
        {"8-bit 64x64 then RGB palette",
         concat({block({.type = 0x7B, .next = 4112, .width = 64, .height = 64}, 4096),
                 block({.type = 0x24, .width = 256, .height = 1}, 768)}),
         4896},
        {"32-bit 8x8, last block", block({.type = 0x7D, .width = 8, .height = 8}, 256), 272},
        {"two chained pixel blocks then a palette",
         concat({block({.type = 0x7B, .next = 32, .width = 4, .height = 4}, 16),
                 block({.type = 0x7B, .next = 20, .width = 2, .height = 2}, 4), block({.type = 0x24}, 768)}),
         836},
        {"565 palette of 256", block({.type = 0x29, .width = 256, .height = 1}, 512), 528},
        {"4-bit 5x2 then a 16-entry palette",
         concat({block({.type = 0x7A, .next = 22, .width = 5, .height = 2}, 6),
                 block({.type = 0x24, .width = 16, .height = 1}, 48)}),
         86},
        {"0x43 3x2, rows padded to even", block({.type = 0x43, .width = 3, .height = 2}, 20), 36},
        {"0x41 3x2, rows padded to even", block({.type = 0x41, .width = 3, .height = 2}, 8), 24},
        {"0x40 5x2", block({.type = 0x40, .width = 5, .height = 2}, 6), 22},
        {"DXT1 8x8", block({.type = 0x60, .width = 8, .height = 8}, 32), 48},
        {"DXT1 8x8 with a level", block({.type = 0x60, .width = 8, .height = 8, .y = 0x1000}, 40), 56},
        {"DXT3 8x8", block({.type = 0x61, .width = 8, .height = 8}, 64), 80},
        {"32-bit 16x16, four levels", block({.type = 0x7D, .width = 16, .height = 16, .y = 0x4000}, 1364), 1380},
        {"32-bit 16x16, ten levels clamped", block({.type = 0x7D, .width = 16, .height = 16, .y = 0xA000}, 1364),
         1380},
        {"0x42 3x2 without a bitmap", block({.type = 0x42, .width = 3, .height = 2}, 12), 28},
        {"0x62 4x2", block({.type = 0x62, .width = 4, .height = 2}, 16), 32},
        {"4444 4x4, one level", block({.type = 0x6D, .width = 4, .height = 4, .y = 0x1000}, 40), 56},
        {"565 4x4, two levels", block({.type = 0x78, .width = 4, .height = 4, .y = 0x2000}, 42), 58},
        {"1555 2x2", block({.type = 0x7E, .width = 2, .height = 2}, 8), 24},
        {"1-bit 9x2", block({.type = 0x79, .width = 9, .height = 2}, 4), 20},
        {"0x7F 3x1, rows not padded", block({.type = 0x7F, .width = 3, .height = 1}, 9), 25},
        {"DXT3 6x6, two levels in whole blocks", block({.type = 0x61, .width = 6, .height = 6, .y = 0x2000}, 96),
         112},
        {"0x22 of width 0", block({.type = 0x22}, 768), 784},
        {"0x2A of width 256", block({.type = 0x2A, .width = 256}, 1024), 1040},
        {"0x2D of width 0", block({.type = 0x2D}, 512), 528},
        {"0x2C alone", block({.type = 0x2C}, 1024), 1040},
        {"0x23 of width 0", block({.type = 0x23}, 512), 528},
        {"0x23 of width 16", block({.type = 0x23, .width = 16}, 32), 48},
        {"embedded bitmap", concat({Bytes{0x42, 'M', 70, 0, 0, 0}, Bytes(64, 1)}), 70},
        {"negative next offset ends the walk", block({.type = 0x7B, .next = 0xFFFF00, .width = 4, .height = 4}, 16),
         32},
        {"undefined type ends uncounted", block({.type = 0x70, .width = 4, .height = 4}, 16), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes image = shpitest::image({{"ent0", c.entry}});
        RecordingSink sink;
        // Starting at -1 shows whether the call really set the value, since zero is a valid size
        // in the last row.
        std::int64_t offset = -1;
        std::int64_t size = -1;
        EXPECT_TRUE(Ostra_FshSubInfo(image, 0, offset, size, sink));
        // One entry starts right after the 16-byte file header and its single 8-byte directory
        // record.
        EXPECT_EQ(offset, 24);
        EXPECT_EQ(size, c.size);
        EXPECT_TRUE(sink.messages.empty());
    }
}

TEST(ShpiSubInfoTest, RefusesPackedAndOutsideEntriesAndClampsChains)
{
    RecordingSink sink;
    std::int64_t offset = -1;
    std::int64_t size = -1;
    // 0xFB is 0x7B with the top bit set, which marks the block as packed. This refusal is reported
    // through the sink; the out-of-range ones below stay silent.
    const Bytes packed = shpitest::image({{"pack", block({.type = 0xFB, .width = 4, .height = 4}, 16)}});
    EXPECT_FALSE(Ostra_FshSubInfo(packed, 0, offset, size, sink));
    EXPECT_EQ(size, 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Ostra_FshSubInfo Error: Packed types not currently supported");
    EXPECT_EQ(sink.messages[0].kind, MessageKind::Plain);

    sink.messages.clear();
    Bytes outside = shpitest::image({{"far", block({.type = 0x7B, .width = 4, .height = 4}, 16)}});
    // Byte 20 is the low byte of the first record's offset, after the four name bytes, so 24
    // becomes 255.
    outside[20] = 0xFF;  // directory offset far past the image
    size = -1;
    EXPECT_FALSE(Ostra_FshSubInfo(outside, 0, offset, size, sink));
    EXPECT_EQ(size, 0);
    // Reset so that the zero expected next must come from this call, which asks for entry 1 of a
    // one-entry image.
    size = -1;
    EXPECT_FALSE(Ostra_FshSubInfo(outside, 1, offset, size, sink));
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(sink.messages.empty());

    // A chain that leaves the image is not an error: the walk stops, and the first block still
    // counts 16 + 16 = 32.
    const Bytes leaving = shpitest::image({{"away", block({.type = 0x7B, .next = 1000, .width = 4, .height = 4}, 16)}}, 0);
    EXPECT_TRUE(Ostra_FshSubInfo(leaving, 0, offset, size, sink));
    EXPECT_EQ(size, 32);
}

TEST(ShpiSubInfoTest, AnEntryEndsWhereTheNextOneStarts)
{
    // 0x7D 2 x 2; next 32 is the older writer's form, which points at whatever follows.
    const Bytes pointing = block({.type = 0x7D, .next = 32, .width = 2, .height = 2}, 16);
    const Bytes plain = block({.type = 0x7D, .width = 2, .height = 2}, 16);
    const Bytes text = block({.type = 0x6F, .width = 4}, 8);  // an attachment, reached by the chain
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Bytes>> entries;
        std::vector<std::int64_t> sizes;
    };
    // A next offset that reaches the following entry must not add that entry's size. The pointing
    // block is 32 bytes long with next 32, so it counts 32 alone, but in SUNN the same offset
    // leads to the attachment inside the entry and gives 32 + 24 = 56. In the last case the
    // entries start at 40, 72 and 104; next 80 leads from 40 to 120, inside the third entry, so
    // the chain ends there.
    const std::vector<Case> cases = {
        {"two entries pointing at their neighbours", {{"ent0", pointing}, {"ent1", pointing}}, {32, 32}},
        {"8-bit with palette, pointing 32-bit, palette-only",
         {{"ent0", concat({block({.type = 0x7B, .next = 32, .width = 4, .height = 4}, 16), block({.type = 0x24}, 768)})},
          {"ent1", pointing},
          {"pal2", block({.type = 0x2A}, 1024)}},
         {816, 32, 1040}},
        {"attachment after the pixels", {{"SUNN", concat({pointing, text})}, {"ent1", plain}}, {56, 32}},
        {"chain jumping over the next entry",
         {{"ent0", block({.type = 0x7D, .next = 80, .width = 2, .height = 2}, 16)}, {"ent1", plain}, {"ent2", plain}},
         {32, 32, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = shpitest::image(c.entries, 0);  // the last entry ends with the image
        for (const bool reversed : {false, true}) {
            if (reversed) {  // directory order need not be file order
                const std::size_t last = c.entries.size() - 1;
                // Swaps the 8-byte records from both ends inwards and leaves the blocks where they
                // are; with three entries the middle record stays. An entry's end must therefore
                // come from the nearest higher offset, not from the record that follows.
                for (std::size_t i = 0; i < c.entries.size() / 2; ++i)
                    std::swap_ranges(image.begin() + 16 + 8 * i, image.begin() + 24 + 8 * i,
                                     image.begin() + 16 + 8 * (last - i));
            }
            for (std::size_t i = 0; i < c.entries.size(); ++i) {
                RecordingSink sink;
                std::int64_t offset = -1;
                std::int64_t size = -1;
                // After the swap, record i describes the block that is i places from the end of
                // the file, and the expected sizes are listed in file order.
                const std::size_t filePosition = reversed ? c.entries.size() - 1 - i : i;
                EXPECT_TRUE(Ostra_FshSubInfo(image, static_cast<std::uint16_t>(i), offset, size, sink));
                EXPECT_EQ(size, c.sizes[filePosition]) << "entry " << i << (reversed ? " reversed" : "");
            }
        }
    }
}

TEST(ShpiSubInfoTest, CopiedChainsStayInsideTheCopy)
{
    // Two blocks of 32 and 24 bytes; the first one's next of 32 reaches the second exactly.
    const Bytes attached = concat({block({.type = 0x7D, .next = 32, .width = 2, .height = 2}, 16),
                                   block({.type = 0x6F, .next = 0, .width = 4}, 8)});
    struct Case {
        const char* name;
        Bytes entry;
        std::vector<std::size_t> zeroedAt;  // blocks whose next offset becomes 0
    };
    // A link is kept when a whole 16-byte header fits at its target. Next 32 in a 32-byte copy
    // points at the end, and with 8 bytes more there is still no full header, so both are cleared.
    // Next 40 on the block at 32 would reach 72 in a 56-byte copy. The bitmap stays untouched,
    // because its bytes 1 to 3 are the M and part of its length, not an offset.
    const std::vector<Case> cases = {
        {"chain inside", attached, {}},
        {"pointing at the end", block({.type = 0x7D, .next = 32, .width = 2, .height = 2}, 16), {0}},
        {"pointing at a cut header",
         concat({block({.type = 0x7D, .next = 32, .width = 2, .height = 2}, 16), Bytes(8, 0x6F)}), {0}},
        {"last block pointing on", concat({block({.type = 0x7D, .next = 32, .width = 2, .height = 2}, 16),
                                           block({.type = 0x6F, .next = 40, .width = 4}, 8)}),
         {32}},
        {"backward", block({.type = 0x7B, .next = 0xFFFF00, .width = 4, .height = 4}, 16), {0}},
        {"embedded bitmap", concat({Bytes{0x42, 'M', 20, 0, 0, 0}, Bytes(14, 1)}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes copy = c.entry;
        keepChainInside(copy);
        Bytes expected = c.entry;
        // The next offset fills bytes 1 to 3 of a block header, behind the type byte.
        for (const std::size_t at : c.zeroedAt) std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(at) + 1, 3, 0);
        EXPECT_EQ(copy, expected);
    }
}

TEST(ShpiDirectoryTest, NamesAndTreeStayInsideTheImage)
{
    // The explicit length 4 keeps the zero bytes; without it the string would end after the a.
    // Names come back as four raw bytes, not cut at the first zero.
    const Bytes image = shpitest::image({{std::string("a\0b\0", 4), block({.type = 0x7B}, 0)},
                                         {"ent1", block({.type = 0x7B}, 0)}});
    EXPECT_EQ(Ostra_FshEntryCount(image), 2u);
    EXPECT_EQ(Ostra_FshEntryName(image, 0), std::string("a\0b\0", 4));
    EXPECT_EQ(Ostra_FshEntryName(image, 200), "");
    EXPECT_EQ(Ostra_FshToTree(image), (std::vector<ArchiveItem>{{std::string("a\0b\0", 4), 0}, {"ent1", 1}}));

    Bytes huge(40, 0x41);
    // The count now claims 0xFFFFFFFF entries, but after the 16-byte header 40 bytes hold just (40
    // - 16) / 8 = 3 records, so the tree must stop there.
    huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;
    EXPECT_EQ(Ostra_FshToTree(huge).size(), 3u);
    // The count field fills bytes 8 to 11, so 11 bytes are too short to hold it.
    EXPECT_EQ(Ostra_FshEntryCount(Bytes(11, 0xFF)), 0u);
}

TEST(ShpiDirectoryTest, HostileImagesGiveCleanAnswers)
{
    const Bytes image = shpitest::image({
        {"pix0", concat({block({.type = 0x7B, .next = 32, .width = 4, .height = 4}, 16),
                         block({.type = 0x2A, .width = 4, .height = 1}, 16)})},
        {"pix1", block({.type = 0x7D, .width = 4, .height = 4, .y = 0x2000}, 84)},
        {"pal2", block({.type = 0x29}, 512)},
        {"bmp3", concat({Bytes{0x42, 'M', 30, 0, 0, 0}, Bytes(24, 1)})},
    });
    testsupport::forEachHostileVariant(image, 41, [](const Bytes& variant) {
        RecordingSink sink;
        const auto items = Ostra_FshToTree(variant);
        // A record takes 8 bytes, so a damaged count must not list more items than the image has
        // room for.
        EXPECT_LE(items.size(), variant.size() / 8);
        // Runs past the four real entries, so indexes outside the directory are tried as well.
        for (std::uint16_t index = 0; index < 6; ++index) {
            Ostra_FshEntryName(variant, index);
            std::int64_t offset = 0;
            std::int64_t size = -1;
            if (Ostra_FshSubInfo(variant, index, offset, size, sink)) {
                // A success must describe a range inside the damaged image; a refusal must
                // overwrite the -1 with 0.
                EXPECT_LE(offset + size, static_cast<std::int64_t>(variant.size()));
            } else {
                EXPECT_EQ(size, 0);
            }
        }
    });
}

TEST(ShpiTypesTest, LevelsPalettesAndPackHeaders)
{
    // The shorter side sets the limit: 16 can be halved four times, so nine requested levels
    // become four. A side of 1 still allows one level.
    EXPECT_EQ(mipLevelCount(16, 64, 9), 4);
    EXPECT_EQ(mipLevelCount(16, 16, 2), 2);
    EXPECT_EQ(mipLevelCount(1, 8, 3), 1);
    EXPECT_EQ(mipLevelCount(16, 16, 0), 0);
    EXPECT_EQ(levelsSize(0x61, 8, 8, 2), 32u);  // 4x4 and 2x2 both take a whole DXT3 block
    // Nine 1-bit pixels need 2 bytes a row, so two rows take 4. The undefined type below has size
    // 0.
    EXPECT_EQ(pixelDataSize(0x79, 9, 2), 4u);
    EXPECT_EQ(pixelDataSize(0x70, 9, 2), 0u);
    // Width 0 and widths above 256 both count as 256 entries: 16 + 256 * 4 = 1040. A type that is
    // no palette gives 0.
    EXPECT_EQ(paletteBlockSize(0x2A, 0), 1040u);
    EXPECT_EQ(paletteBlockSize(0x2A, 300), 1040u);
    EXPECT_EQ(paletteBlockSize(0x25, 16), 0u);

    const std::array<std::uint8_t, 8> header = s3tcPackHeader(S3tcPackKind::Dxt3, 0x7D, 8, 4);
    // Bytes 2 to 4, high byte first, give 0x80 = 128, which matches 8 x 4 pixels at four bytes.
    EXPECT_EQ(header, (std::array<std::uint8_t, 8>{0x1A, 0xFB, 0x00, 0x00, 0x80, 0x01, 0x00, 0x08}));
    EXPECT_EQ(s3tcPackKind(header), S3tcPackKind::Dxt3);
    EXPECT_EQ(s3tcPackKind(Bytes{0x18, 0xFB}), S3tcPackKind::Dxt1);
    // Both leading bytes have to match; 0x18 alone is not enough.
    EXPECT_EQ(s3tcPackKind(Bytes{0x18, 0xFA}), S3tcPackKind::None);
}

TEST(ShpiRecordsTest, FieldsSitWhereTheFormatPutsThem)
{
    const Bytes raw = shpitest::blockHeader({.type = 0x7B, .next = 0xFFFFF0, .width = 0x0102, .height = 3,
                                             .centreX = 4, .centreY = 5, .x = 6, .y = 0x3007});
    const TShpiBlockHeader header = TShpiBlockHeader::parse(raw);
    EXPECT_EQ(header.nextOffset, 0xFFFFF0u);
    // The field is 24 bits wide, so 0xFFFFF0 reads as 2^24 - 16 unsigned and as -16 signed.
    EXPECT_EQ(header.signedNext(), -16);
    EXPECT_EQ(header.width, 0x0102);
    // The level count is the top four bits of y: 0x3007 gives 3, and the low 12 bits keep the 7.
    EXPECT_EQ(header.mipCount(), 3);
    EXPECT_FALSE(header.packed());
    Bytes written(16);
    header.write(written);
    // Reading and writing back must lose nothing, including the bits that y shares between two
    // values.
    EXPECT_EQ(written, raw);
    EXPECT_THROW(TShpiBlockHeader::parse(Bytes(15, 0)), OstraFormatError);

    const Bytes image = shpitest::image({{"ab", block({.type = 0x7B}, 0)}});
    const TShpiFileHeader file = TShpiFileHeader::parse(image);
    EXPECT_EQ(file.entryCount, 1u);
    EXPECT_EQ(file.totalLength, image.size());
    const TShpiDirEntry entry = TShpiDirEntry::parse(std::span(image).subspan(16));
    EXPECT_EQ(entry.offset, 24u);

    // Room for the 16-byte file header and one 8-byte record; written back to back, they must
    // reproduce the start of the image.
    Bytes rewritten(24);
    file.write(rewritten);
    entry.write(std::span(rewritten).subspan(16));
    EXPECT_EQ(rewritten, Bytes(image.begin(), image.begin() + 24));
}

// Builds palette blocks from a table in which entry 0 alone is set at first, so the tests can
// trace one colour through the different layouts.
class MakeFshPaletteTest : public ::testing::Test {
protected:
    // The bytes stand in the order blue, green, red and a fourth used as alpha, as the RGB result
    // F8 20 10 shows.
    MakeFshPaletteTest() { colors[0] = {0x10, 0x20, 0xF8, 0x80}; }
    // The defaults write all 256 entries from the start. Alpha -1 keeps the fourth byte of the
    // colours, and other values replace it.
    std::optional<Block> make(std::uint8_t type, int alpha = -1, std::uint16_t centreX = 256, std::uint16_t centreY = 0)
    {
        TShpiBlockHeader header;
        header.blockType = type;
        header.width = 256;
        header.centreX = centreX;
        header.centreY = centreY;
        return Ostra_MakeFshPalette(colors, header, alpha);
    }
    // Offsets count from the first colour, behind the 16-byte block header.
    static Bytes at(const Block& record, std::size_t offset, std::size_t n)
    {
        return Bytes(record.begin() + static_cast<long>(16 + offset), record.begin() + static_cast<long>(16 + offset + n));
    }
    std::array<ColorEntry, 256> colors{};
};

TEST_F(MakeFshPaletteTest, WritesEachTypesEntries)
{
    const auto rgb = make(0x24);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->size(), 784u);
    EXPECT_EQ(at(*rgb, 0, 3), (Bytes{0xF8, 0x20, 0x10}));
    EXPECT_EQ(TShpiBlockHeader::parse(*rgb).centreX, 256);
    EXPECT_FALSE(make(0x01));
    // 0x23 has a size when an entry is measured, yet no palette can be made in that type.
    EXPECT_FALSE(make(0x23));

    const auto p29 = make(0x29);
    ASSERT_TRUE(p29);
    EXPECT_EQ(p29->size(), 528u);
    // Red 0xF8 gives 0xF800, green 0x20 gives 0x0100 and blue 0x10 gives 0x0002. Alpha 0x80 sets
    // bit 5, so the value is 0xF922, stored low byte first.
    EXPECT_EQ(at(*p29, 0, 2), (Bytes{0x22, 0xF9}));
    colors[0].x = 0x7F;  // one-bit alpha is the top bit of the fourth byte
    EXPECT_EQ(at(*make(0x29), 0, 2), (Bytes{0x02, 0xF9}));
    colors[0].x = 0x80;
    // Here alpha is the top bit and the colours take five bits each: 0x8000 + 0x7C00 + 0x0080 +
    // 0x0002 = 0xFC82.
    EXPECT_EQ(at(*make(0x2D), 0, 2), (Bytes{0x82, 0xFC}));

    EXPECT_EQ(make(0x2A)->size(), 1040u);
    EXPECT_EQ(at(*make(0x2A), 0, 4), (Bytes{0x10, 0x20, 0xF8, 0x80}));
    // An alpha above 255 is written as 0; it is not cut to its low byte, which would give 0x2C.
    EXPECT_EQ(at(*make(0x2A, 300), 0, 4), (Bytes{0x10, 0x20, 0xF8, 0x00}));
    EXPECT_EQ(at(*make(0x2A, 0x33), 0, 4), (Bytes{0x10, 0x20, 0xF8, 0x33}));
    EXPECT_EQ(at(*make(0x2A, 0x33, 1), 1020, 4), (Bytes{0, 0, 0, 0x33}));  // 0x2A ignores the window
    // The first two bytes equal the 0x29 form, followed by a zero and the full 8-bit alpha.
    EXPECT_EQ(at(*make(0x2C), 0, 4), (Bytes{0x22, 0xF9, 0x00, 0x80}));
}

TEST_F(MakeFshPaletteTest, CentreWindowSelectsTheEntriesWritten)
{
    for (auto& c : colors) c = {1, 2, 3, 4};
    const auto sixteen = make(0x24, -1, 16);
    EXPECT_EQ(at(*sixteen, 15 * 3, 3), (Bytes{3, 2, 1}));
    // centreX limits how many entries are filled, not the size of the block: the other 240 stay
    // zero.
    EXPECT_EQ(at(*sixteen, 16 * 3, 768 - 48), Bytes(768 - 48, 0));

    // 300 is cut to 256 entries, so the last colour, at 255 * 3 = 765, is still written and the
    // block does not grow.
    const auto clamped = make(0x24, -1, 300);
    EXPECT_EQ(clamped->size(), 784u);
    EXPECT_EQ(at(*clamped, 765, 3), (Bytes{3, 2, 1}));

    // centreY moves the start by bytes, not by entries: 15 leaves five empty RGB entries, and the
    // first colour follows at byte 15.
    const auto shifted = make(0x24, -1, 256, 15);
    EXPECT_EQ(at(*shifted, 0, 15), Bytes(15, 0));
    EXPECT_EQ(at(*shifted, 15, 3), (Bytes{3, 2, 1}));
}
