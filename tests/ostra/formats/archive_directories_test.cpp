/*
 * Checks the functions that list a BIGF or COFB archive and those that look up one entry by its
 * index, on archives built byte by byte. Each test writes its bytes to a temporary folder and
 * passes the file's path on. A lookup has two ways to fail: a missing entry returns false with a
 * message in the sink, while a directory that can't be read in full throws OstraIoError. Damaged
 * headers must end in one of these or in a shorter list.
 */
#include <gtest/gtest.h>

#include "archive_test_builder.h"
#include "ostra/formats/core/archive_directories.h"
#include "ostra/formats/core/errors.h"
#include "file_layer_fixtures.h"
#include "recording_sink.h"
#include "support/hostile_input.h"

using namespace ostra;
using archivetest::Bytes;
using archivetest::Record;
using filelayertest::TempDir;
using ostratest::RecordingSink;

namespace {

using Items = std::vector<ArchiveItem>;

// Everything one lookup gives back, gathered so that a test can check the result, both numbers and
// the messages together.
struct Lookup {
    bool found;
    std::int64_t offset;
    std::int64_t size;
    std::vector<std::string> messages;
};

// Both numbers start at -7, a value the archives here don't contain, so a test can tell whether a
// lookup wrote to them.
template <class Fn>
Lookup lookUp(Fn&& subInfo)
{
    RecordingSink sink;
    Lookup result{false, -7, -7, {}};
    result.found = subInfo(result.offset, result.size, sink);
    for (const auto& m : sink.messages) result.messages.push_back(m.text);
    return result;
}

// The names must come back exactly as stored: the backslash is not turned round and the leading
// dots are not resolved.
const std::vector<Record> kTwo = {{100, 10, "data\\one.fsh"}, {110, 20, "../two.bin"}};

}  // namespace

TEST(BigfDirectoryTest, ListsAndLooksUpEntries)
{
    TempDir dir;
    const auto file = dir.write("a.big", archivetest::bigf(kTwo));
    EXPECT_EQ(Ostra_BigfToTree(file), (Items{{"data\\one.fsh", 0}, {"../two.bin", 1}}));

    const Lookup second = lookUp([&](auto& o, auto& s, auto& sink) { return Ostra_BigfSubInfo(file, 1, o, s, sink); });
    EXPECT_TRUE(second.found);
    EXPECT_EQ(second.offset, 110);
    EXPECT_EQ(second.size, 20);

    const Lookup missing = lookUp([&](auto& o, auto& s, auto& sink) { return Ostra_BigfSubInfo(file, 2, o, s, sink); });
    EXPECT_FALSE(missing.found);
    // A failed lookup leaves the caller's numbers alone, so the starting -7 is still there.
    EXPECT_EQ(missing.offset, -7);
    EXPECT_EQ(missing.size, -7);
    EXPECT_EQ(missing.messages, std::vector<std::string>{"Graphic does not exist"});
}

TEST(BigfDirectoryTest, NestedArchiveKeepsItsStoredOffsets)
{
    TempDir dir;
    Bytes outer(1000, 0x11);
    const Bytes inner = archivetest::bigf(kTwo);
    outer.insert(outer.end(), inner.begin(), inner.end());
    const auto file = dir.write("outer.big", outer);
    EXPECT_EQ(Ostra_BigfToTreeAt(file, 1000).size(), 2u);
    const Lookup first =
        lookUp([&](auto& o, auto& s, auto& sink) { return Ostra_BigfSubInfoAt(file, 0, 1000, o, s, sink); });
    EXPECT_TRUE(first.found);
    // The start 1000 only serves to find the directory. It is not added to the result, which is
    // 100 as stored and not 1100.
    EXPECT_EQ(first.offset, 100);
}

TEST(CofbDirectoryTest, ReadsTwentyFourBitNumbers)
{
    TempDir dir;
    const auto file = dir.write("a.cofb", archivetest::cofb({{0x012345, 0x000100, "x"}, {5, 6, "y"}}));
    EXPECT_EQ(Ostra_CofbToTree(file), (Items{{"x", 0}, {"y", 1}}));
    const Lookup first = lookUp([&](auto& o, auto& s, auto& sink) { return Ostra_CofbSubInfo(file, 0, o, s, sink); });
    // Three bytes, highest first: 0x01 * 65536 + 0x23 * 256 + 0x45 = 74565.
    EXPECT_EQ(first.offset, 74565);
    EXPECT_EQ(first.size, 256);
    const Lookup missing = lookUp([&](auto& o, auto& s, auto& sink) { return Ostra_CofbSubInfo(file, 2, o, s, sink); });
    EXPECT_EQ(missing.messages, std::vector<std::string>{"Graphic does not exist"});
}

TEST(ArchiveDirectoryTest, BrokenDirectoriesEndCleanly)
{
    TempDir dir;
    EXPECT_TRUE(Ostra_BigfToTree(dir.write("e.big", archivetest::bigf({}))).empty());
    EXPECT_TRUE(Ostra_CofbToTree(dir.write("e.cofb", archivetest::cofb({}))).empty());

    // The COFB directory read reaches 4 bytes past the header length.
    EXPECT_THROW(Ostra_CofbToTree(dir.write("short.cofb", archivetest::cofb(kTwo, 0))), OstraIoError);

    Bytes hugeHeader = archivetest::bigf(kTwo);
    // Bytes 12 to 15 hold the header length, highest byte first. 0xFFFFFFFF asks for far more than
    // the file has.
    hugeHeader[12] = hugeHeader[13] = hugeHeader[14] = hugeHeader[15] = 0xFF;
    EXPECT_THROW(Ostra_BigfToTree(dir.write("huge.big", hugeHeader)), OstraIoError);

    Bytes tinyHeader = archivetest::bigf(kTwo);
    // The true length is 56, which fits in the lowest byte, so this one change makes it 8.
    tinyHeader[15] = 8;  // header length below 16: no directory
    EXPECT_TRUE(Ostra_BigfToTree(dir.write("tiny.big", tinyHeader)).empty());

    // Name running into the directory's end.
    Bytes unterminated = archivetest::bigf({{1, 2, "abc"}}, 0);
    // Drops the final zero byte and shortens the header length from 28 to 27 to match, so the end
    // of the directory has to end the name.
    unterminated.pop_back();
    unterminated[15] -= 1;
    EXPECT_EQ(Ostra_BigfToTree(dir.write("noz.big", unterminated)), (Items{{"abc", 0}}));

    Bytes overcounted = archivetest::bigf(kTwo, 0);
    overcounted[10] = 0x03;
    overcounted[11] = 0xE8;  // count 1000
    const auto file = dir.write("many.big", overcounted);
    // The list stops where the directory ends, whatever the count says. Index 5 is below the
    // claimed 1000 but has no record, so it is reported like any missing entry.
    EXPECT_EQ(Ostra_BigfToTree(file).size(), 2u);
    const Lookup past = lookUp([&](auto& o, auto& s, auto& sink) { return Ostra_BigfSubInfo(file, 5, o, s, sink); });
    EXPECT_FALSE(past.found);
    EXPECT_EQ(past.messages, std::vector<std::string>{"Graphic does not exist"});
}

TEST(ArchiveDirectoryTest, HostileArchivesGiveCleanAnswers)
{
    TempDir dir;
    // Runs list and lookup on each variant of a valid archive. OstraIoError is the one exception
    // accepted here; another type would leave the callback and fail the test.
    const auto sweep = [&](const Bytes& valid, auto&& list, auto&& subInfo) {
        testsupport::forEachHostileVariant(valid, 17, [&](const Bytes& variant) {
            const auto file = dir.write("v", variant);
            try {
                const Items items = list(file);
                // An entry takes up at least one byte of the file, so a longer list would mean
                // entries made up from a false count.
                EXPECT_LE(items.size(), variant.size());
                RecordingSink sink;
                std::int64_t offset = 0;
                std::int64_t size = 0;
                subInfo(file, 1, offset, size, sink);
            } catch (const OstraIoError&) {
                // a short directory read is a clean failure
            }
        });
    };
    sweep(archivetest::bigf(kTwo), Ostra_BigfToTree, Ostra_BigfSubInfo);
    sweep(archivetest::cofb(kTwo), Ostra_CofbToTree, Ostra_CofbSubInfo);
}
