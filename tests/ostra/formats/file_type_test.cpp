/*
 * Pins how a file is classified from a few bytes and how a block is read out of it. The tests
 * write small byte patterns into a scratch directory, pass the path and an offset to the functions
 * under test, and compare the kind, the bytes or the exception. An unknown kind and a thrown
 * OstraIoError are kept apart: the first covers absent files and unmatched bytes, the second files
 * that can't be opened or are too short for a read. Caption tags and the byte swap need no files.
 */
#include <gtest/gtest.h>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/file_type.h"
#include "ostra/formats/core/raw_reads.h"
#include "file_layer_fixtures.h"
#include "support/hostile_input.h"

using namespace ostra;
using filelayertest::Bytes;
using filelayertest::TempDir;

namespace {

struct KindCase {
    Bytes head;
    TFileKind kind;
};

// A head longer than size keeps its length, and an empty head with size 1000 gives 1000 filler
// bytes for the tests that classify at an offset.
Bytes padded(Bytes head, std::size_t size = 16)
{
    head.resize(std::max(head.size(), size), 0x55);
    return head;
}

}  // namespace

// Near misses sit beside the matches to show how much of the head counts: SHPX differs from SHPI
// in the fourth byte alone, and the two entries starting 0x10 0xFB differ only at position 6, B
// against X.
TEST(FileTypeTest, ClassifiesTheFirstBytesAtOffsetZero)
{
    // Filler 0x55 keeps sub-test bytes (positions 2 and 6) away from the trigger values.
    const std::vector<KindCase> cases = {
        {{'S', 'H', 'P', 'I'}, TFileKind::fkShpi},
        {{'S', 'H', 'P', 'X'}, TFileKind::fkUnknown},
        {{'B', 'I', 'G', 'F'}, TFileKind::fkBigf},
        {{0x10, 0xFB, 0, 0, 8, 0xE0, 'B', 'I'}, TFileKind::fkPak},
        {{0x10, 0xFB, 0, 0, 8, 0xE0, 'X', 'I'}, TFileKind::fkLzssShpi},
        {{0xC0, 0xFB}, TFileKind::fkCofb},
        {{0x30, 0xFB}, TFileKind::fkHuffShpi},
        {{0x32, 0xFB}, TFileKind::fkPcx},
        {{0x10, 0x32}, TFileKind::fkMagic1032},
        {{0x46, 0xFB}, TFileKind::fkMagic46FB},
        {{'B', 'M'}, TFileKind::fkBmp},
        {{0xFF, 0xD8}, TFileKind::fkJpg},
        {{'G', 'I'}, TFileKind::fkGif},
        {{0x89, 0x50}, TFileKind::fkPng},
        {{0xD7, 0xCD}, TFileKind::fkWmf},
        {{0x01, 0x00}, TFileKind::fkEmf},
        {{'I', 'I'}, TFileKind::fkTiff},
        {{'M', 'M'}, TFileKind::fkTiff},
        {{0x00, 0x00, 0x01, 0x00}, TFileKind::fkIco},
        {{0x00, 0x00, 0x02, 0x00}, TFileKind::fkUnknown},
        {{'8', 'B'}, TFileKind::fkPsd},
        {{'D', 'D'}, TFileKind::fkDds},
        {{'L', 'J'}, TFileKind::fkJam},
        {{0x0A, 0x05}, TFileKind::fkPcx},
        {{0x02, 0x00}, TFileKind::fkPcx},
        {{0x05, 0x00}, TFileKind::fkUnknown},
    };
    TempDir dir;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto file = dir.write("k" + std::to_string(i), padded(cases[i].head));
        EXPECT_EQ(Ostra_FileType(file, 0), cases[i].kind) << "case " << i;
    }
}

TEST(FileTypeTest, SubTestsReadFixedFilePositionsWhateverTheOffset)
{
    TempDir dir;
    const Bytes lzssWithBi = {0x10, 0xFB, 0, 0, 8, 0xE0, 'B', 'I', 'G', 'F'};

    Bytes archive = padded({}, 1000);
    archive.insert(archive.end(), lzssWithBi.begin(), lzssWithBi.end());
    EXPECT_EQ(Ostra_FileType(dir.write("a", archive), 1000), TFileKind::fkLzssShpi);

    archive[6] = 'B';
    archive[7] = 'I';
    EXPECT_EQ(Ostra_FileType(dir.write("b", archive), 1000), TFileKind::fkPak);

    Bytes ico = padded({}, 1000);
    ico[2] = 0x01;
    ico[3] = 0x00;
    // The bytes after the two zeros are 0x07 0x07 here, so the icon match can only come from file
    // positions 2 and 3.
    ico.insert(ico.end(), {0x00, 0x00, 0x07, 0x07});
    EXPECT_EQ(Ostra_FileType(dir.write("c", ico), 1000), TFileKind::fkIco);
}

TEST(FileTypeTest, MissingFilesAreUnknownWhileUnreadableOnesRaise)
{
    TempDir dir;
    EXPECT_EQ(Ostra_FileType(dir.path() / "missing", 0), TFileKind::fkUnknown);
    std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");
    EXPECT_EQ(Ostra_FileType(dir.path() / "dangling", 0), TFileKind::fkUnknown);

    // Two bytes would settle the signature but are too few for the read, which four satisfy.
    EXPECT_THROW(Ostra_FileType(dir.write("bm2", {'B', 'M'}), 0), OstraIoError);
    EXPECT_EQ(Ostra_FileType(dir.write("bm4", {'B', 'M', 0, 0}), 0), TFileKind::fkBmp);
    // Six bytes hold the signature but end before position 6, which the sub-test reads.
    EXPECT_THROW(Ostra_FileType(dir.write("lz6", {0x10, 0xFB, 0, 0, 0, 0xFC}), 0), OstraIoError);
    EXPECT_THROW(Ostra_FileType(dir.write("past", padded({'B', 'M'})), 100), OstraIoError);

    try {
        Ostra_FileType(dir.path(), 0);
        FAIL() << "a directory must not open";
    } catch (const OstraIoError& e) {
        EXPECT_EQ(e.stage, OstraIoError::Stage::Open);
    }
}

TEST(FileTypeTest, CaptionTagTablesDifferWhereTheShellHasItsOwn)
{
    EXPECT_EQ(fileKindCaptionTag(TFileKind::fkLzssShpi), " <LZSS/SHPI>");
    EXPECT_EQ(fileKindCaptionTag(TFileKind::fkTiff), " <TIFF>");
    EXPECT_EQ(fileKindCaptionTag(TFileKind::fkPsd), " <PSD>");
    EXPECT_EQ(fileKindCaptionTag(TFileKind::fkMagic1032), "");
    EXPECT_EQ(fileKindCaptionTag(TFileKind::fkMagic46FB), "");
    EXPECT_EQ(fileKindCaptionTag(TFileKind::fkUnknown), "");

    EXPECT_EQ(imageWindowCaptionTag(TFileKind::fkTiff), " <TIF>");
    EXPECT_EQ(imageWindowCaptionTag(TFileKind::fkTga), " <TGA>");
    EXPECT_EQ(imageWindowCaptionTag(TFileKind::fkPsd), "");
    EXPECT_EQ(imageWindowCaptionTag(TFileKind::fkDds), "");
    EXPECT_EQ(imageWindowCaptionTag(TFileKind::fkJam), "");
}

TEST(ReadBlockTest, SizeZeroTakesTheShpiTotalLength)
{
    TempDir dir;
    // Bytes 4 to 7 hold the total length, low byte first, so size 0 returns 24 of the 40 bytes in
    // the file.
    Bytes shpi = {'S', 'H', 'P', 'I', 24, 0, 0, 0, 1, 0, 0, 0, 'G', 'I', 'M', 'X'};
    shpi.resize(40, 0xAB);  // trailing bytes beyond the stated length
    const auto file = dir.write("s.fsh", shpi);
    const Block block = Ostra_ReadBlock(file, 0, 0);
    EXPECT_EQ(block, Bytes(shpi.begin(), shpi.begin() + 24));
    EXPECT_EQ(Ostra_ReadBlock(file, 4, 3), (Bytes{24, 0, 0}));
}

TEST(ReadBlockTest, SizesPastTheEndRaiseWithoutAllocating)
{
    TempDir dir;
    const auto file = dir.write("s.fsh", {'S', 'H', 'P', 'I', 0xF0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    EXPECT_THROW(Ostra_ReadBlock(file, 0, 0), OstraIoError);  // 0xFFFFFFF0: refused before any 4 GiB buffer exists
    // The file has 12 bytes, so from offset 0 this is the smallest size that runs past the end.
    EXPECT_THROW(Ostra_ReadBlock(file, 0, 13), OstraIoError);
    EXPECT_THROW(Ostra_ReadBlock(file, 0, -1), OstraIoError);
}

TEST(SwapLongTest, ReversesTheBytes)
{
    EXPECT_EQ(Ostra_SwapLong(0x01020304u), 0x04030201u);
}

TEST(FileTypeTest, HostileFilesGiveAKindOrAnIoError)
{
    TempDir dir;
    const Bytes shpi = {'S', 'H', 'P', 'I', 24, 0, 0, 0, 1, 0, 0, 0, 'G', 'I', 'M', 'X', 'a', 'b', 'c', 'd', 24, 0, 0, 0};
    testsupport::forEachHostileVariant(shpi, 5, [&](const Bytes& variant) {
        // Opening for output truncates, so nothing of a longer earlier variant stays behind in the
        // reused file.
        const auto file = dir.write("v", variant);
        try {
            Ostra_FileType(file, 0);
        } catch (const OstraIoError&) {
            // too short for a fixed-count read: a clean failure
        }
        try {
            const Block block = Ostra_ReadBlock(file, 0, 0);
            EXPECT_LE(block.size(), variant.size());
        } catch (const OstraIoError&) {
            // a stated length past the end: refused before allocating
        }
    });
}
