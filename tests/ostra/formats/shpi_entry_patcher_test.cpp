/*
 * Checks in-place patching of SHPI images, from working out the patches to writing them into a
 * file on disk. ShpiEntryPatcher answers with either a refusal or a list of byte patches, and the
 * tests apply that list to a copy of the image to see which bytes change. The fixture's fixed
 * offsets tie these tests together, so a change to its blocks moves the positions they use. The
 * last tests cover the size of DXT data and rewriteWithPatches, which must leave the old file
 * whole when it fails.
 */
#include "ostra/formats/core/shpi_entry_patcher.h"

#include "ostra/formats/core/dxt_data_size.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/patched_rewrite.h"
#include "ostra/formats/core/replace_file.h"
#include "shpi_test_builder.h"
#include "support/hostile_input.h"
#include "support/test_files.h"

#include <QDir>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using ostra::PatchRefusal;
using ostra::ShpiEntryPatcher;
using shpitest::Bytes;

// Entry 0: 4 x 4 8-bit pixels (type 0x7B) with its 2-colour palette right after
// (next 32); entry 1: 2 x 2 32-bit pixels; entry 2: a palette of its own.
constexpr std::int64_t kEntry0 = 40, kPalette0 = 72, kEntry1 = 96, kEntry2 = 128;

// The offsets follow from the sizes: a 16-byte file header and three 8-byte directory records put
// entry 0 at 40. Its pixel block takes 16 + 16 bytes, so the palette sits at 72; that takes 16 +
// 8, so entry 1 starts at 96 and, being 32 bytes long, puts entry 2 at 128.
Bytes fixture()
{
    return shpitest::image({{"pix8", shpitest::concat({shpitest::block({0x7B, 32, 4, 4}, 16),
                                                       shpitest::block({0x2A, 0, 2, 1}, 8)})},
                            {"pix3", shpitest::block({0x7D, 0, 2, 2}, 16)},
                            {"!pal", shpitest::block({0x2A, 0, 2, 1}, 8)}});
}

// The 0xC3 filler marks bytes that came from the new block. Bytes 1 to 3, the next field, are
// zero, unlike the 32 in the fixture, so a patch that overwrote that field would show. Sizes below
// 4 have no room for these fields and return plain filler; size 0 stands for no palette in the
// refusal table.
Bytes newBlock(std::uint8_t type, std::size_t size)
{
    Bytes block(size, 0xC3);
    if (size < 4) return block;
    block[0] = type;
    block[1] = block[2] = block[3] = 0;
    return block;
}

// Works on its own copy and overwrites without resizing, so patches must already lie inside the
// image.
Bytes applied(Bytes image, const ostra::PatchResult& result)
{
    for (const ostra::BytePatch& patch : result.patches)
        std::copy(patch.bytes.begin(), patch.bytes.end(), image.begin() + patch.offset);
    return image;
}

TEST(ShpiEntryPatcher, ReplacesEntryAndPaletteKeepingTheirNextFields)
{
    const Bytes image = fixture();
    const Bytes entry = newBlock(0x7B, 32), palette = newBlock(0x2A, 24);
    const auto result = ShpiEntryPatcher(image).replaceBlocks(0, entry, ostra::PaletteBlockPatch{kPalette0, palette}, false);
    ASSERT_TRUE(result.fits());
    const Bytes patched = applied(image, result);
    for (std::size_t i = 0; i < image.size(); ++i) {
        const auto at = static_cast<std::int64_t>(i);
        // Selects the bytes that must come from the new blocks: 40 to 95, except 41 to 43 (the
        // entry's next field) and 72 to 75 (the palette's type and next field). Those exceptions,
        // like the rest of the image, must match the old bytes; the palette type is 0x2A before
        // and after.
        if (at >= kEntry0 && at < kPalette0 + 24 && (at - kEntry0) % 32 != 1 && at != kEntry0 + 2 && at != kEntry0 + 3 &&
            (at < kPalette0 || at > kPalette0 + 3))
            EXPECT_EQ(patched[i], at == kEntry0 ? 0x7B : at == kPalette0 ? 0x2A : 0xC3) << i;
        else
            EXPECT_EQ(patched[i], image[i]) << i;
    }
    EXPECT_EQ(patched[kEntry0 + 1], 32);  // the old next field
}

TEST(ShpiEntryPatcher, RefusesWhatDoesNotFit)
{
    Bytes overlapping = fixture();
    // With next cleared, entry 0 spans 40 to 95. The following lines plant a palette header of
    // type 0x24 and width 1 at 56, inside that span; one RGB colour makes it 16 + 3 = 19 bytes,
    // the size used in its row.
    overlapping[kEntry0 + 1] = 0;  // no next field: the span runs to entry 1
    overlapping[kEntry0 + 16] = 0x24;
    overlapping[kEntry0 + 20] = 1;
    overlapping[kEntry0 + 21] = 0;
    const Bytes image = fixture();
    const Bytes entry = newBlock(0x7B, 32), palette = newBlock(0x2A, 24);
    struct Row {
        const char* what;
        // A reference, so the two images must outlive the table.
        const Bytes& image;
        std::uint32_t index;
        std::size_t entrySize;
        std::optional<std::int64_t> palettePosition;
        std::size_t paletteSize;
        bool paletteOnly;
        PatchRefusal expected;
    };
    // The sizes sit one byte past the limit: 33 against the 32-byte entry, 25 against the 24-byte
    // palettes. Record 40 would start at 16 + 40 * 8 = 336, past the image. A palette 8 bytes
    // before the end has no room for its 16-byte header. At kEntry0 the type is a pixel type too,
    // yet PaletteAtEntry is expected, so the position has to be judged before the type.
    const std::vector<Row> rows = {
        {"record outside", image, 40, 32, std::nullopt, 0, false, PatchRefusal::DirectoryRecordOutside},
        {"longer entry", image, 0, 33, kPalette0, 24, false, PatchRefusal::EntryBlockTooLong},
        {"palette outside", image, 0, 32, std::int64_t(image.size()) - 8, 24, false, PatchRefusal::PaletteOutside},
        {"pixels at the palette position", image, 0, 32, kEntry1, 24, false, PatchRefusal::NotAPalette},
        {"palette at the entry", image, 0, 32, kEntry0, 24, false, PatchRefusal::PaletteAtEntry},
        {"longer palette", image, 0, 32, kPalette0, 25, false, PatchRefusal::PaletteTooLong},
        {"palette inside the entry", overlapping, 0, 32, kEntry0 + 16, 19, false, PatchRefusal::PaletteOverlapsEntry},
        {"palette-only on pixels", image, 1, 24, std::nullopt, 0, true, PatchRefusal::NotAPalette},
        {"longer palette-only block", image, 2, 25, std::nullopt, 0, true, PatchRefusal::PaletteTooLong},
    };
    for (const Row& row : rows) {
        const Bytes entryBlock = newBlock(row.paletteOnly ? 0x2A : 0x7B, row.entrySize);
        const Bytes paletteBlock = newBlock(0x2A, row.paletteSize);
        std::optional<ostra::PaletteBlockPatch> palettePatch;
        if (row.palettePosition) palettePatch = ostra::PaletteBlockPatch{*row.palettePosition, paletteBlock};
        const auto result = ShpiEntryPatcher(row.image).replaceBlocks(row.index, entryBlock, palettePatch, row.paletteOnly);
        EXPECT_EQ(result.refusal, row.expected) << row.what;
        // A refusal must carry no patches, or a caller could apply half a replacement.
        EXPECT_TRUE(result.patches.empty()) << row.what;
    }
    // The counterpart to the refusals: exactly 24 bytes still fit entry 2.
    EXPECT_TRUE(ShpiEntryPatcher(image).replaceBlocks(2, newBlock(0x2A, 24), std::nullopt, true).fits());
}

TEST(ShpiEntryPatcher, RawDataMustStayInsideTheEntry)
{
    const Bytes image = fixture();
    const ShpiEntryPatcher patcher(image);
    // Entry 1 is 32 bytes long, so 16 bytes written at 16 end exactly on its limit and 17 do not.
    // In entry 0 the 17th byte would land on the palette header at 72.
    EXPECT_TRUE(patcher.writeIntoEntry(1, 16, Bytes(16, 1)).fits());
    EXPECT_EQ(patcher.writeIntoEntry(1, 16, Bytes(17, 1)).refusal, PatchRefusal::EntryBlockTooLong);
    EXPECT_EQ(patcher.writeIntoEntry(0, 16, Bytes(17, 1)).refusal, PatchRefusal::EntryBlockTooLong);
}

TEST(ShpiEntryPatcher, HostileImagesGiveARefusalOrPatchesInsideTheImage)
{
    const Bytes entry = newBlock(0x7B, 32), palette = newBlock(0x2A, 24);
    testsupport::forEachHostileVariant(fixture(), 3, [&](const Bytes& variant) {
        const ShpiEntryPatcher patcher(variant);
        for (const auto& result : {patcher.replaceBlocks(0, entry, ostra::PaletteBlockPatch{kPalette0, palette}, false),
                                   patcher.replaceBlocks(2, palette, std::nullopt, true),
                                   patcher.writeIntoEntry(1, 16, Bytes(16, 1))}) {
            // A refused result has an empty list and passes; otherwise both ends of a patch are
            // checked against the damaged image's own size.
            for (const ostra::BytePatch& patch : result.patches) {
                EXPECT_GE(patch.offset, 0);
                EXPECT_LE(patch.offset + std::int64_t(patch.bytes.size()), std::int64_t(variant.size()));
            }
        }
    });
}

TEST(DxtDataSize, SumsTheLevelsWithTheirMinimum)
{
    EXPECT_EQ(ostra::DxtDataSize(64, 64, 1, 0), 2048u);
    EXPECT_EQ(ostra::DxtDataSize(4, 4, 3, 2), 32u);
    // 8 x 8 at half a byte per pixel is 32, and three smaller levels at the 8-byte minimum add 24.
    // For 8 x 2 the sum is 8 + 8: after 4 x 1 the shorter side cannot be halved again.
    EXPECT_EQ(ostra::DxtDataSize(8, 8, 1, 3), 56u);
    EXPECT_EQ(ostra::DxtDataSize(8, 2, 1, 3), 16u);
}

class PatchedRewriteTest : public testsupport::TempFolderTest {};

TEST_F(PatchedRewriteTest, PatchesLandAtTheBaseAndEverythingElseStays)
{
    Bytes file(3 * 1024 * 1024 + 17);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7);
    const QString path = write("data.big", QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())));
    const std::int64_t base = (1 << 20) - 3;  // the second patch crosses a chunk boundary
    // The patches overlap on purpose: the first covers base to base + 4, the second base + 1 to
    // base + 9. The later one must win, leaving a single 0xAB followed by nine 0xCD.
    const std::vector<ostra::BytePatch> patches = {{0, Bytes(5, 0xAB)}, {1, Bytes(9, 0xCD)}};
    ostra::rewriteWithPatches(path.toStdString(), base, patches);
    Bytes expected = file;
    std::fill_n(expected.begin() + base, 5, 0xAB);
    std::fill_n(expected.begin() + base + 1, 9, 0xCD);
    const QByteArray written = testsupport::readFile(path);
    EXPECT_EQ(Bytes(written.begin(), written.end()), expected);

    const QByteArray before = written;
    // The first patch needs 5 bytes where 4 remain, so the rewrite must be refused.
    EXPECT_THROW(ostra::rewriteWithPatches(path.toStdString(), std::int64_t(file.size()) - 4, patches),
                 ostra::OstraFormatError);
    {
        // The inner scope limits the forced rename failure to this one call.
        const ostra::ScopedFailingRename failing;
        EXPECT_THROW(ostra::rewriteWithPatches(path.toStdString(), 0, patches), ostra::OstraIoError);
    }
    EXPECT_EQ(testsupport::readFile(path), before);
    // One file left, hidden ones counted, means that neither failure left a temporary file behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

}  // namespace
