/*
 * Writes small SHPI images into a temporary folder, has ShpiBuilder combine them into out.fsh, and
 * checks the result by its bytes or by loading entries with TSHPIData and comparing them with
 * their sources. Builder and loaders share one sink, so a test can demand a silent run or count
 * the messages. A refused build returns an empty result and reports through that sink, while
 * damaged sources may also raise an OstraError; in both cases no output file may remain.
 */
#include "ostra/formats/core/shpi_builder.h"

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/shpi_data.h"
#include "recording_sink.h"
#include "shpi_test_builder.h"
#include "support/hostile_input.h"
#include "support/test_files.h"

#include <QDir>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using shpitest::Bytes;

QByteArray toQ(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A 2 x 2 32-bit entry whose pixels start at seed.
Bytes entry(std::uint8_t seed)
{
    Bytes block = shpitest::blockHeader({0x7D, 0, 2, 2});
    for (int i = 0; i < 16; ++i) block.push_back(static_cast<std::uint8_t>(seed + i));
    return block;
}

// Each entry has 16 pixel bytes and starts 16 above the one before, so shpiOf(3, 0) covers 0 to 47
// without repeats. An entry copied from the wrong place then shows up as a different picture.
Bytes shpiOf(int entries, std::uint8_t seed)
{
    std::vector<std::pair<std::string, Bytes>> list;
    for (int i = 0; i < entries; ++i) list.push_back({"e" + std::to_string(seed) + std::to_string(i), entry(seed + 16 * i)});
    return shpitest::image(list);
}

class ShpiBuilderTest : public testsupport::TempFolderTest {
protected:
    fs::path put(const QString& name, const Bytes& bytes) { return write(name, toQ(bytes)).toStdString(); }
    fs::path output() const { return dir_.filePath("out.fsh").toStdString(); }
    Bytes built() const
    {
        const QByteArray b = testsupport::readFile(dir_.filePath("out.fsh"));
        return Bytes(b.begin(), b.end());
    }
    bool outputExists() const { return fs::exists(output()); }

    // Must be declared before builder, which is constructed with it and destroyed first.
    ostratest::RecordingSink sink;
    ostra::ShpiBuilder builder{sink};
};

TEST_F(ShpiBuilderTest, EntriesOfEverySourceFollowTheDirectoryAndReadBackAsInTheirSources)
{
    const fs::path first = put("a.fsh", shpiOf(3, 0)), second = put("b.fsh", shpiOf(2, 100));
    const auto header = builder.build(output(), {first, second}, "SPITZ", false);
    ASSERT_TRUE(header);
    const Bytes image = built();
    EXPECT_EQ(header->entryCount, 5u);
    // A 16-byte header and 5 directory entries of 8 bytes make 56. Each entry is a 16-byte block
    // header plus 16 pixel bytes, so the whole file has 216 bytes.
    EXPECT_EQ(header->totalLength, 56u + 5 * 32);
    EXPECT_EQ(image.size(), header->totalLength);
    // The field holds four characters, so the Z of SPITZ is dropped.
    EXPECT_EQ(Bytes(image.begin() + 12, image.begin() + 16), (Bytes{'S', 'P', 'I', 'T'}));
    EXPECT_EQ(ostra::TShpiDirEntry::parse(std::span(image).subspan(16)).offset, 56u);

    // Entry numbers count from 1 and run on across the sources: entry 4 of the output is entry 1
    // of the second file.
    const std::vector<std::pair<fs::path, int>> sources = {{first, 1}, {first, 2}, {first, 3}, {second, 1}, {second, 2}};
    for (int i = 0; i < 5; ++i) {
        ostra::TSHPIData fromBuilt(sink), fromSource(sink);
        ASSERT_TRUE(fromBuilt.LoadFromShpiFile(output(), 0, 0, i + 1));
        ASSERT_TRUE(fromSource.LoadFromShpiFile(sources[i].first, 0, 0, sources[i].second));
        EXPECT_EQ(fromBuilt.DIBName, fromSource.DIBName);
        EXPECT_TRUE(fromBuilt.picture() == fromSource.picture()) << i;
    }
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ShpiBuilderTest, TwoHundredEntriesPassAndTheNextOneStopsTheBuild)
{
    std::vector<fs::path> sources;
    for (int i = 0; i < 40; ++i) sources.push_back(put(QString("s%1.fsh").arg(i), shpiOf(5, std::uint8_t(i))));
    ASSERT_TRUE(builder.build(output(), sources, "GIMX", false));
    EXPECT_EQ(ostra::TShpiFileHeader::parse(built()).entryCount, 200u);
    // Otherwise the file of this build would still be there when the refused one is checked for
    // leaving no output.
    fs::remove(output());

    sources.push_back(put("one.fsh", shpiOf(1, 7)));
    EXPECT_FALSE(builder.build(output(), sources, "GIMX", false));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text,
              "Error: Too many SHPI objects.\nYou are attempting to create a SHPI with 201 objects.\n"
              "Only 200 objects are allowed.");
    EXPECT_FALSE(outputExists());
}

TEST_F(ShpiBuilderTest, NonShpiSourcesAndPackedEntriesStopTheBuildWithNothingWritten)
{
    const fs::path good = put("good.fsh", shpiOf(2, 0));
    const fs::path text = put("text.txt", Bytes(40, 'x'));
    Bytes packed = shpiOf(1, 0);
    // Byte 24 follows the 16-byte header and the single directory entry, so it is the type code of
    // the first block: 0x7D becomes 0xFD, a packed type.
    packed[24] |= 0x80;
    const fs::path packedSource = put("packed.fsh", packed);

    // The good source stands first, so a failure met after usable entries must still write
    // nothing.
    EXPECT_FALSE(builder.build(output(), {good, text}, "GIMX", false));
    EXPECT_FALSE(builder.build(output(), {good, packedSource}, "GIMX", false));
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[0].text, text.string() + " is not a valid Ostra SHPI File type.");
    EXPECT_EQ(sink.messages[1].text, "Ostra_FshSubInfo Error: Packed types not currently supported");
    EXPECT_FALSE(outputExists());
}

TEST_F(ShpiBuilderTest, EachEntryTakesItsOwnBytesAndCombiningAgainChangesNothing)
{
    // Next offsets that point at the following entry, as older writers stored them.
    const auto pointing = [](std::uint8_t seed) {
        Bytes block = entry(seed);
        // The next offset fills bytes 1 to 3, low byte first. 32 is the block's own length, so it
        // points just past the block.
        block[1] = 32;
        return block;
    };
    Bytes text = shpitest::blockHeader({0x6F, 0, 8});
    for (const char c : std::string("sun text")) text.push_back(static_cast<std::uint8_t>(c));
    // Here the offset 32 is a true link: the text block of 16 + 8 = 24 bytes follows inside the
    // same entry, which makes 56 bytes.
    Bytes sun = pointing(50);
    sun.insert(sun.end(), text.begin(), text.end());
    const fs::path source =
        put("sky.fsh", shpitest::image({{"ent0", pointing(0)}, {"ent1", pointing(16)}, {"SUNN", sun}, {"ent3", pointing(80)}}, 0));

    const auto header = builder.build(output(), {source}, "GIMX", false);
    ASSERT_TRUE(header);
    const Bytes first = built();
    // 16 + 32 + 96 + 56 = 200, with the entries at 48, 80, 112 and 168.
    EXPECT_EQ(header->totalLength, 16u + 4 * 8 + 3 * 32 + 56);
    EXPECT_EQ(first.size(), header->totalLength);
    // The pixel blocks end their chains inside their own bytes; the sun keeps its text block.
    for (const std::uint32_t offset : {48u, 80u, 168u}) EXPECT_EQ(Bytes(first.begin() + offset + 1, first.begin() + offset + 4), Bytes(3, 0));
    EXPECT_EQ(Bytes(first.begin() + 112, first.begin() + 168), sun);
    for (int i = 0; i < 4; ++i) {
        ostra::TSHPIData fromBuilt(sink), fromSource(sink);
        ASSERT_TRUE(fromBuilt.LoadFromShpiFile(output(), 0, 0, i + 1));
        ASSERT_TRUE(fromSource.LoadFromShpiFile(source, 0, 0, i + 1));
        EXPECT_TRUE(fromBuilt.picture() == fromSource.picture()) << i;
    }

    // The stray offsets are already cleared in this copy, so a second build has nothing left to
    // change.
    const fs::path again = put("again.fsh", first);
    ASSERT_TRUE(builder.build(output(), {again}, "GIMX", false));
    EXPECT_EQ(built(), first);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ShpiBuilderTest, PackedBuildUnpacksToThePlainOne)
{
    const fs::path source = put("a.fsh", shpiOf(3, 0));
    ASSERT_TRUE(builder.build(output(), {source}, "GIMX", false));
    const Bytes plain = built();
    ASSERT_TRUE(builder.build(output(), {source}, "GIMX", true));
    const Bytes packed = built();
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x10);
    EXPECT_EQ(packed[1], 0xFB);
    // The plain build supplies the unpacked size, and its bytes are what the packed data must
    // expand to.
    Bytes unpacked(plain.size());
    EXPECT_TRUE(ostra::Ostra_LzssUnpack(packed, unpacked).complete);
    EXPECT_EQ(unpacked, plain);
}

TEST_F(ShpiBuilderTest, HostileSourcesGiveAMessageOrAnErrorAndNoFile)
{
    // Three outcomes pass: a file whose size agrees with its header, a refusal with a message, or
    // an OstraError. The last two go on to the check that no file exists.
    testsupport::forEachHostileVariant(shpiOf(3, 0), 5, [&](const Bytes& variant) {
        const fs::path source = put("h.fsh", variant);
        // A message left by an earlier variant would hide a refusal that gave none.
        sink.messages.clear();
        try {
            if (builder.build(output(), {source}, "GIMX", false)) {
                EXPECT_EQ(built().size(), ostra::TShpiFileHeader::parse(built()).totalLength);
                // The next variant may be refused, and its check needs a folder without an old
                // output.
                fs::remove(output());
                return;
            }
            EXPECT_FALSE(sink.messages.empty());
        } catch (const ostra::OstraError&) {
        }
        EXPECT_FALSE(outputExists());
    });
}

}  // namespace
