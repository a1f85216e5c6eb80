/*
 * Exercises TPalettizer: reading and writing JASC and RIFF palettes, remapping or recolouring
 * bitmaps, and telling file kinds apart. Small builders make palette files in memory, the
 * fixture's temporary directory puts them on disk, and results are compared with marked entries,
 * exact bytes or the messages in a recording sink. The expectations split failures in two: a wrong
 * signature or a refused count leaves a message, while truncated or unparsable data raises an
 * exception. Two colour layouts meet here, ColorEntry with blue first and LogPaletteEntry with red
 * first, so many expected values look swapped.
 */
#include <gtest/gtest.h>

#include <random>

#include "file_layer_fixtures.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/palettizer.h"
#include "ostra/formats/support/recording_progress.h"
#include "random_bitmap.h"
#include "recording_sink.h"
#include "support/file_size_limit.h"
#include "support/hostile_input.h"

using namespace ostra;
using filelayertest::Bytes;

namespace {

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Only the signature and the little-endian count at offset 22 are filled in; the rest of the
// header stays zero, so the readers are shown to do without it. The count is independent of the
// entries given, which lets a caller promise more than the file holds.
Bytes riffBytes(int count, const std::vector<std::array<std::uint8_t, 4>>& entries)
{
    Bytes bytes = textBytes("RIFF");
    bytes.resize(24, 0);
    bytes[22] = static_cast<std::uint8_t>(count);
    bytes[23] = static_cast<std::uint8_t>(count >> 8);
    for (const auto& e : entries) bytes.insert(bytes.end(), e.begin(), e.end());
    return bytes;
}

std::array<ColorEntry, 256> sentinels()
{
    std::array<ColorEntry, 256> entries;
    // A JASC read stores 255 in the fourth byte, so an entry still at 1, 2, 3, 4 was not written
    // by one.
    entries.fill({1, 2, 3, 4});
    return entries;
}

std::string jascOf(int count, const std::string& eol = "\r\n")
{
    std::string text = "JASC-PAL" + eol + "0100" + eol + std::to_string(count) + eol;
    // Entry i reads back as {7, i / 2, i, 255}, since the file gives red, green, blue and
    // ColorEntry starts with blue. Line "3 1 7" becomes {7, 1, 3, 255}.
    for (int i = 0; i < count; ++i) text += std::to_string(i) + " " + std::to_string(i / 2) + " 7" + eol;
    return text;
}

// GoogleTest builds a new fixture for each test, so a test begins with an empty sink; within one
// test the messages add up until they are cleared.
class PalettizerTest : public ::testing::Test {
protected:
    filelayertest::TempDir dir_;
    ostratest::RecordingSink sink_;
};

}  // namespace

TEST_F(PalettizerTest, JascReading)
{
    struct Case {
        const char* name;
        std::string text;
        int filled;           // entries that change
        ColorEntry entry0;    // expected entry 0 when filled
        bool refused = false;
    };
    const Case cases[] = {
        {"lower-case header", "jasc-pal\r\n0100\r\n16\r\n1 2 3\r\n", 0, {}, true},
        {"count 16", jascOf(16), 16, {7, 0, 0, 255}},
        {"low 8 bits, rest of line skipped", "JASC-PAL\n0100\n1\n300 20 10 99 junk\n", 1, {10, 20, 44, 255}},
        {"values across lines", "JASC-PAL\n0100\n1\n9\n8\t7\n", 1, {7, 8, 9, 255}},
        {"LF", jascOf(256, "\n"), 256, {7, 0, 0, 255}},
        {"count 300 stops at 256", jascOf(300), 256, {7, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_.messages.clear();
        TPalettizer palettizer(sink_);
        // A mark in the palettizer's own palette: reading into the caller's array must leave it
        // alone.
        palettizer.WorkPalette[5] = {9, 9, 9, 9};
        auto entries = sentinels();
        palettizer.ReadJascPalette(dir_.write("p.pal", textBytes(c.text)), entries);
        // Entries past the count keep their marks. A refused file has filled = 0, so the loop then
        // covers the whole array.
        for (int i = c.filled; i < 256; ++i) ASSERT_EQ(entries[i], (ColorEntry{1, 2, 3, 4})) << i;
        if (c.filled > 0) {
            EXPECT_EQ(entries[0], c.entry0);
        }
        if (c.filled > 3) {
            EXPECT_EQ(entries[3], (ColorEntry{7, 1, 3, 255}));
        }
        EXPECT_EQ(palettizer.WorkPalette[5], (LogPaletteEntry{9, 9, 9, 9}));
        if (c.refused)
            EXPECT_EQ(sink_.messages, (std::vector<ostratest::RecordedMessage>{
                                          {"Error: Corrupt or invalid JASC palette format", MessageKind::Plain}}));
        else
            EXPECT_TRUE(sink_.messages.empty());
    }
}

TEST_F(PalettizerTest, JascFailuresRaise)
{
    TPalettizer palettizer(sink_);
    auto entries = sentinels();
    EXPECT_THROW(palettizer.ReadJascPalette(dir_.write("a.pal", textBytes("JASC-PAL\n0100\nabc\n")), entries),
                 OstraFormatError);
    try {
        // The count promises three entries, but the file ends after the second number of the
        // third. The unfinished entry is not stored, so entry 2 keeps its mark while entries 0 and
        // 1 are already changed.
        palettizer.ReadJascPalette(dir_.write("b.pal", textBytes("JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n7 8")), entries);
        FAIL() << "no error";
    } catch (const OstraIoError& e) {
        EXPECT_EQ(e.stage, OstraIoError::Stage::Read);
        EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
    EXPECT_EQ(entries[1], (ColorEntry{6, 5, 4, 255}));  // what was read stays
    EXPECT_EQ(entries[2], (ColorEntry{1, 2, 3, 4}));
    // "-1" is 65535 entries, cut to 256.
    std::string minusOne = jascOf(256);
    // The line breaks are part of the searched text so that only the count line can match; 2 + 3 +
    // 2 characters are replaced.
    minusOne.replace(minusOne.find("\r\n256\r\n"), 7, "\r\n-1\r\n");
    palettizer.ReadJascPalette(dir_.write("c.pal", textBytes(minusOne + "1 1 1\r\n")), entries);
    EXPECT_EQ(entries[255], (ColorEntry{7, 127, 255, 255}));
}

TEST_F(PalettizerTest, RiffReading)
{
    TPalettizer palettizer(sink_);
    auto entries = sentinels();
    // The four bytes of a RIFF entry go into ColorEntry in file order, without the swap the JASC
    // reader makes.
    palettizer.ReadRiffPalette(dir_.write("a.pal", riffBytes(2, {{10, 20, 30, 40}, {1, 1, 1, 1}})), entries);
    EXPECT_EQ(entries[0], (ColorEntry{10, 20, 30, 40}));
    EXPECT_EQ(entries[2], (ColorEntry{1, 2, 3, 4}));

    std::vector<std::array<std::uint8_t, 4>> full(256, {10, 20, 30, 40});
    palettizer.ReadRiffPalette(dir_.write("b.pal", riffBytes(256, full)), entries);
    EXPECT_EQ(entries[255], (ColorEntry{10, 20, 30, 40}));
    EXPECT_TRUE(sink_.messages.empty());

    Bitmap picture(1, 1, PixelFormat::pf8);
    palettizer.LoadRiffPalette(picture, dir_.path() / "b.pal");
    EXPECT_EQ(picture.colorTable()[0], (ColorEntry{10, 20, 30, 40}));

    // The 257th entry is really there, so the file is refused for its count and not for being
    // short. This and a wrong signature only leave a message; neither throws.
    full.push_back({0, 0, 0, 0});
    palettizer.ReadRiffPalette(dir_.write("c.pal", riffBytes(257, full)), entries);
    palettizer.ReadRiffPalette(dir_.write("d.pal", textBytes("RIFX and more bytes than needed")), entries);
    EXPECT_EQ(sink_.messages, (std::vector<ostratest::RecordedMessage>{
                                  {"Import palette must be 256 color RBG!", MessageKind::Error},
                                  {"Not a Microsoft RIFF Palette", MessageKind::Error}}));
    // A count of 3 with data for one entry: running out of bytes raises an error instead of
    // leaving a message.
    EXPECT_THROW(palettizer.ReadRiffPalette(dir_.write("e.pal", riffBytes(3, {{1, 2, 3, 4}})), entries), OstraIoError);
}

TEST_F(PalettizerTest, WritersGiveTheFixedLayouts)
{
    TPalettizer palettizer(sink_);
    LogPalette palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2), 0};
    palettizer.SaveRiffPalette(palette, dir_.path() / "save.pal");
    const Bytes saved = filelayertest::TempDir::read(dir_.path() / "save.pal");
    // 24 header bytes, 256 * 4 = 1024 entry bytes and 4 more at the end make 1052. The sizes in
    // the header agree: 0x0414 = 1044 is the length after the first 8 bytes, 0x0408 = 1032 the
    // length after the first 20.
    ASSERT_EQ(saved.size(), 1052u);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 24),
              (Bytes{'R', 'I', 'F', 'F', 0x14, 0x04, 0, 0, 'P', 'A', 'L', ' ', 'd', 'a', 't', 'a', 0x08, 0x04, 0, 0, 0, 3, 0, 1}));
    // Entry 3 is {3, 252, 1, 0} with red first and stands in the file blue first, the order the
    // reader expects.
    EXPECT_EQ(Bytes(saved.begin() + 24 + 4 * 3, saved.begin() + 28 + 4 * 3), (Bytes{1, 252, 3, 0}));

    Bitmap picture(2, 1, PixelFormat::pf8);
    picture.scanLine(0)[1] = 200;
    picture.setColorTable(toColorTable(palette));
    // The picture already has this palette, so index 200 names its exact colour before and after,
    // and the load must leave the pixel as it was.
    palettizer.LoadRiffPalette(picture, dir_.path() / "save.pal");
    EXPECT_EQ(toLogPalette(picture.colorTable()), palette);
    EXPECT_EQ(picture.scanLine(0)[1], 200);

    std::array<ColorEntry, 256> table{};
    table[0] = {5, 6, 7, 8};
    palettizer.WriteRiffPalette(table, dir_.path() / "write.pal");
    const Bytes written = filelayertest::TempDir::read(dir_.path() / "write.pal");
    ASSERT_EQ(written.size(), 1052u);
    EXPECT_EQ(Bytes(written.begin() + 24, written.begin() + 28), (Bytes{5, 6, 7, 8}));

    // A new object carries nothing over from the saves above, so the zero lines can come only from
    // filling up 16 entries to the fixed count of 256.
    TPalettizer fresh(sink_);
    fresh.SaveJascPalette(LogPalette(16, {1, 2, 3, 0}), dir_.path() / "j.pal");
    const Bytes jasc = filelayertest::TempDir::read(dir_.path() / "j.pal");
    EXPECT_EQ(std::string(jasc.begin(), jasc.end()), [] {
        std::string expected = "JASC-PAL\r\n0100\r\n256\r\n";
        for (int i = 0; i < 16; ++i) expected += "1 2 3\r\n";
        for (int i = 16; i < 256; ++i) expected += "0 0 0\r\n";
        return expected;
    }());
}

TEST_F(PalettizerTest, FailedWriteKeepsTheOldFile)
{
    TPalettizer palettizer(sink_);
    const Bytes old(2000, 0x5A);
    const auto riff = dir_.write("riff.pal", old);
    const auto jasc = dir_.write("jasc.pal", old);
    {
        // Both outputs are longer than 512 bytes: the RIFF file takes 1052 and the JASC file 21 +
        // 256 * 7 = 1813, so each save fails on the way. The block ends the limit before the old
        // contents are read back.
        testsupport::FileSizeLimit limit(512);
        EXPECT_THROW(palettizer.SaveRiffPalette(LogPalette(256), riff), OstraIoError);
        EXPECT_THROW(palettizer.SaveJascPalette(LogPalette(256), jasc), OstraIoError);
    }
    EXPECT_EQ(filelayertest::TempDir::read(riff), old);
    EXPECT_EQ(filelayertest::TempDir::read(jasc), old);
    // Exactly the two old files remain, so a failed save leaves no partly written file beside
    // them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2);
}

TEST_F(PalettizerTest, FileKinds)
{
    TPalettizer palettizer(sink_);
    // The first four bytes decide: "JASC" alone is enough for kind 1, and an unknown signature
    // gives 0. Three bytes are too few to decide, and the read fails.
    const std::pair<const char*, int> cases[] = {{"JASC-PAL\r\n", 1}, {"JASC", 1}, {"RIFF....", 2}, {"SHPI", 3}, {"BM6.", 0}};
    for (const auto& [text, kind] : cases) EXPECT_EQ(palettizer.PaletteFileKind(dir_.write("k", textBytes(text))), kind) << text;
    EXPECT_THROW(palettizer.PaletteFileKind(dir_.write("short", textBytes("JAS"))), OstraIoError);
}

TEST_F(PalettizerTest, RemappingKeepsColoursAndLeavesOtherFormatsAlone)
{
    TPalettizer palettizer(sink_);
    Bitmap picture = ostratest::randomBitmap(13, 7, PixelFormat::pf8, 3);
    const Bitmap before = picture;
    // The target palette is the picture's own. Two entries may hold the same colour, so a pixel's
    // index may change; the loop therefore compares colours and not indexes.
    palettizer.RemapToPalette(picture, toLogPalette(before.colorTable()));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
            const ColorEntry a = before.colorTable()[before.scanLine(y)[x]];
            const ColorEntry b = picture.colorTable()[picture.scanLine(y)[x]];
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b);
        }

    Bitmap rgb = ostratest::randomBitmap(4, 4, PixelFormat::pf24, 4);
    const Bitmap rgbBefore = rgb;
    palettizer.RemapToPalette(rgb, LogPalette(2));
    palettizer.ApplyPalette(rgb, LogPalette(2));
    EXPECT_EQ(rgb, rgbBefore);
}

TEST_F(PalettizerTest, ApplyAndCreatePalette)
{
    TPalettizer palettizer(sink_);
    const ColorTable table = {{10, 20, 30, 0}, {40, 50, 60, 0}};
    const LogPalette created = palettizer.CreatePaletteFrom(table, 0, 256);
    ASSERT_EQ(created.size(), 256u);
    // The result has red first and a 4 in the fourth byte: {40, 50, 60, 0} becomes {60, 50, 40,
    // 4}.
    EXPECT_EQ(created[1], (LogPaletteEntry{60, 50, 40, 4}));
    EXPECT_EQ(created[2], (LogPaletteEntry{}));  // beyond the caller's entries
    // The second argument is the place of the caller's first entry in the result: with 1, table
    // entry 0 arrives at index 1.
    EXPECT_EQ(palettizer.CreatePaletteFrom(table, 1, 3)[1], (LogPaletteEntry{30, 20, 10, 4}));
    EXPECT_EQ(palettizer.CreatePaletteFrom(table, 0, 1000).size(), 256u);

    Bitmap picture = ostratest::randomBitmap(5, 5, PixelFormat::pf8, 9);
    const Bitmap before = picture;
    palettizer.ApplyPalette(picture, created);
    ASSERT_EQ(picture.colorTable().size(), 256u);
    EXPECT_EQ(picture.colorTable()[1], (ColorEntry{40, 50, 60, 4}));
    // Applying a palette replaces the table but no index, so the picture changes its colours.
    EXPECT_EQ(std::vector<std::uint8_t>(picture.pixels().begin(), picture.pixels().end()),
              std::vector<std::uint8_t>(before.pixels().begin(), before.pixels().end()));
}

TEST_F(PalettizerTest, ProgressWindowIsShownByTheReadersOnly)
{
    std::vector<std::string> log;
    int pumped = 0;
    // The factory and the window it makes write to the same log, so the order between making the
    // window and using it can be checked.
    TPalettizer palettizer(sink_, [&] { ++pumped; }, [&](int mode, const std::string& caption) -> std::unique_ptr<ProgressUi> {
        log.push_back("made " + std::to_string(mode) + " " + caption);
        return std::make_unique<ostratest::RecordingProgress>(log);
    });
    Bitmap picture(3, 5, PixelFormat::pf8);
    palettizer.LoadJascPalette(picture, dir_.write("p.pal", textBytes(jascOf(256))));
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
              (std::vector<std::string>{"made 1 Nearest Color Matching in Progress", "range 0..768", "progress 0", "show"}));
    // One step for each entry read, each colour matched and each of the 5 rows gives 517.
    EXPECT_EQ(std::count(log.begin(), log.end(), "add 1"), 256 + 256 + 5);  // entries, colours, rows
    EXPECT_EQ(pumped, 1);

    int made = 0;
    TPalettizer remapOnly(sink_, {}, [&](int, const std::string&) -> std::unique_ptr<ProgressUi> {
        ++made;
        return nullptr;
    });
    remapOnly.RemapToPalette(picture, LogPalette(4));
    EXPECT_EQ(made, 0);
}

TEST_F(PalettizerTest, HostileFilesFailCleanly)
{
    const std::pair<const char*, Bytes> files[] = {
        {"jasc", textBytes(jascOf(20))},
        {"riff", riffBytes(20, std::vector<std::array<std::uint8_t, 4>>(20, {1, 2, 3, 4}))},
    };
    for (const auto& [name, valid] : files)
        testsupport::forEachHostileVariant(valid, 17, [&](const Bytes& variant) {
            TPalettizer palettizer(sink_);
            auto entries = sentinels();
            Bitmap picture(2, 2, PixelFormat::pf8);
            const auto path = dir_.write(name, variant);
            try {
                // A variant is offered to the readers of both kinds: a foreign signature only
                // leaves a message, so the next reader still runs, but the first exception ends
                // the round. Only OstraError is caught, so an exception of another kind fails the
                // test.
                palettizer.ReadJascPalette(path, entries);
                palettizer.ReadRiffPalette(path, entries);
                palettizer.LoadJascPalette(picture, path);
                palettizer.LoadRiffPalette(picture, path);
            } catch (const OstraError&) {
            }
        });
}
