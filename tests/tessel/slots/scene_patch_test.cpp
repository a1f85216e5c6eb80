/*
 * Checks that ScenePatch changes exactly the bytes it should in a scene file on disk. A test
 * writes DATA/bescene.cs in a temporary folder, gives slot states to setSlotState, calls CM_SW to
 * carry them into the file, then reads the file back. One patch object may serve several CM_SW
 * calls, with the states set once at the start. The last test opens no file: it checks the
 * ScenePairs table itself for lengths, bounds, overlaps and fixed indexes.
 */
#include "platform/game_paths.h"
#include "support/test_files.h"
#include "tessel/slots/scene_patch.h"
#include "tools/demo_game/demo_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

namespace tessel {
namespace {

// The demo scene file with its zeros replaced by a pattern, so that a stray write shows.
QByteArray patternedScene()
{
    // The filler runs from 0xA0 to 0xBE and then starts again, so it holds neither a zero nor an
    // ASCII character and cannot pass for part of a name. Bytes that are not zero in the demo
    // scene stay as they are.
    QByteArray scene = demo::sceneFile();
    for (qsizetype i = 0; i < scene.size(); ++i)
        if (scene[i] == '\0') scene[i] = static_cast<char>(0xA0 + i % 31);
    return scene;
}

class ScenePatchTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(QDir(dir_.path()).mkpath("Tesselkit"));
        ASSERT_TRUE(QDir(dir_.path()).mkpath("DATA"));
    }
    QString scenePath() const { return dir_.path() + "/DATA/bescene.cs"; }
    QByteArray scene() const { return testsupport::readFile(scenePath()); }

    // Declared before patch because patch is built from it. Both exist before SetUp makes the
    // folders.
    platform::GamePaths paths{dir_.path() + "/Tesselkit"};
    ScenePatch patch{paths};
};

// Offsets typed in from the game's scene layout, not taken from the table.
const QList<qint64> glovesOffsets = {125468, 126168, 126824, 127460, 128140, 129252, 130056, 130692, 131352,
                                     132412, 133088, 133748, 134428, 135204, 135904, 136540, 137240, 137876,
                                     138512, 139212, 139868, 140592, 141840, 142644, 143280};
// 25 places, as for the gloves; they match the table's runs at indexes 66 to 90 and 7 to 31.
const QList<qint64> shirtOffsets = {50516,  53436,  56192,  58908,  61720,  65856,  69092,  71808,  74564,
                                    78404,  81220,  83992,  86796,  89868,  92788,  95504,  98428,  101144,
                                    103860, 106780, 109572, 112548, 116980, 120244, 122964};

TEST_F(ScenePatchTest, SequencesChangeOnlyTheUsedPairs)
{
    struct Write {
        QList<qint64> offsets;
        QByteArray text;
    };
    // Boxes are applied in order with a CM_SW after each one. Writes give the net result, so an
    // empty list means the file must end up as it began.
    struct Case {
        const char* name;
        std::vector<std::pair<int, bool>> boxes;
        std::vector<Write> writes;
    };
    const Case cases[] = {
        {"set 6, clear 6", {{6, true}, {6, false}}, {}},
        {"set 1, clear 2",
         {{1, true}, {2, false}},
         {{{140908, 141004, 141100}, "x203__10_10.fsh"}, {{128184}, "to23_s.fsh"}}},
        {"set 8", {{8, true}}, {{{128196, 128492, 129424, 132456, 143348}, "x19__10.fsh"}}},
        {"set 12", {{12, true}}, {{shirtOffsets, "x200__.o"}}},
        {"set 7", {{7, true}}, {{glovesOffsets, "x234__%d.fsh"}}},
    };
    for (const Case& c : cases) {
        const QByteArray pristine = patternedScene();
        write("DATA/bescene.cs", pristine);
        // A new patch for each case, so that slot states from the case before do not reach this
        // one.
        ScenePatch fresh(paths);
        for (const auto& [n, set] : c.boxes) {
            fresh.setSlotState(n, set);
            fresh.CM_SW();
        }
        QByteArray expected = pristine;
        // Replacing as many bytes as the text holds keeps the length, so later offsets stay right.
        for (const Write& w : c.writes)
            for (const qint64 offset : w.offsets) expected.replace(offset, w.text.size(), w.text);
        const QByteArray actual = scene();
        ASSERT_EQ(actual.size(), pristine.size()) << c.name;
        EXPECT_TRUE(actual == expected) << c.name;
    }
}

// The scoreboard name fills 128184 to 128193 and the first net name starts at 128196. The two
// bytes between them belong to neither.
TEST_F(ScenePatchTest, NetBetweenScoreboardPairsLeavesTheGapAlone)
{
    const QByteArray pristine = patternedScene();
    write("DATA/bescene.cs", pristine);
    patch.setSlotState(2, true);
    patch.setSlotState(8, true);
    patch.CM_SW();
    const QByteArray actual = scene();
    EXPECT_EQ(actual.mid(128184, 10), "xo23_s.fsh");
    EXPECT_EQ(actual.mid(128194, 2), pristine.mid(128194, 2));
    EXPECT_EQ(actual.mid(128196, 11), "x19__10.fsh");
}

// The last net name starts at 143348, so a file of 143350 bytes has room for two of its eleven
// characters. The rest must be dropped, not appended.
TEST_F(ScenePatchTest, ShortFileGetsOnlyTheBytesInsideIt)
{
    const QByteArray pristine = patternedScene().left(143350);
    write("DATA/bescene.cs", pristine);
    patch.setSlotState(8, true);
    patch.CM_SW();
    const QByteArray actual = scene();
    ASSERT_EQ(actual.size(), 143350);
    EXPECT_EQ(actual.mid(143348), "x1");
}

TEST_F(ScenePatchTest, FilesCutAtEveryPairsEdgesStayInBounds)
{
    const QByteArray full = patternedScene();
    QSet<qint64> cuts{0, 1};
    for (const ScenePairSite& site : ScenePairs) {
        // Each edge is tried one byte either side. For the net name at 143348 the last byte is
        // 143358, which gives cuts of 143347 to 143349 and 143357 to 143359: none, one, nearly all
        // or all of the name is inside.
        const qint64 last = site.offset + static_cast<qint64>(qstrlen(site.setText)) - 1;
        for (const qint64 edge : {site.offset, last})
            for (qint64 d = -1; d <= 1; ++d) cuts.insert(edge + d);
    }
    for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}) patch.setSlotState(n, true);
    for (const qint64 cut : cuts) {
        write("DATA/bescene.cs", full.left(cut));
        patch.CM_SW();
        // The result of CM_SW is not checked here, since the cut of 0 is an empty file and fails
        // reading. The size must hold either way.
        const QByteArray actual = scene();
        ASSERT_EQ(actual.size(), cut);
    }
}

TEST_F(ScenePatchTest, MissingEmptyOrUnreadableFilesFailReadingAndAreLeftAsTheyAre)
{
    patch.setSlotState(1, true);
    EXPECT_EQ(patch.CM_SW(), PatchFailure::Reading);
    EXPECT_FALSE(QFileInfo::exists(scenePath()));

    write("DATA/bescene.cs", {});
    EXPECT_EQ(patch.CM_SW(), PatchFailure::Reading);
    EXPECT_EQ(QFileInfo(scenePath()).size(), 0);

    // A good load, then a failed one: nothing from the first is written back.
    write("DATA/bescene.cs", patternedScene());
    EXPECT_EQ(patch.CM_SW(), std::nullopt);
    ASSERT_TRUE(QFile::remove(scenePath()));
    // A folder under the scene's name makes opening it as a file fail, whatever rights the user
    // has.
    ASSERT_TRUE(QDir().mkdir(scenePath()));
    EXPECT_EQ(patch.CM_SW(), PatchFailure::Reading);
    EXPECT_TRUE(QFileInfo(scenePath()).isDir());
}

TEST(ScenePairs, NinetyOnePairsOfEqualLengthsInsideTheFileWithoutOverlaps)
{
    EXPECT_EQ(ScenePairs.size(), 91u);
    std::vector<std::pair<qint64, qint64>> spans;
    for (const ScenePairSite& site : ScenePairs) {
        const qint64 length = static_cast<qint64>(qstrlen(site.setText));
        EXPECT_EQ(length, static_cast<qint64>(qstrlen(site.clearText))) << site.setText;
        EXPECT_GE(site.offset, 50516);
        // The highest place is the last net name: 143348 + 11 - 1 = 143358.
        EXPECT_LE(site.offset + length - 1, 143358);
        spans.push_back({site.offset, site.offset + length});
    }
    // The table is grouped by slot, not by offset, so it is sorted before neighbours are compared.
    // Ends are exclusive, so names that touch are allowed.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first);
    // Slots at their fixed indexes.
    const std::pair<int, const char*> starts[] = {{0, "x203__10_10.fsh"}, {3, "xo23_s.fsh"},  {4, "x223__10.fsh"},
                                                  {5, "x229__10_10_10_10.fsh"}, {6, "x231__10.fsh"},
                                                  {7, "x234__%d.fsh"}, {32, "x19__10.fsh"}, {37, "x222__10.o"},
                                                  {40, "x228__%d.fsh"}, {41, "xo0_s.fsh"}, {66, "x200__.o"}};
    for (const auto& [index, text] : starts) EXPECT_STREQ(ScenePairs[index].setText, text) << index;
    // The last entries of the three runs of 25: 7 to 31, 41 to 65 and 66 to 90. With the starts
    // above, this fixes where those runs lie.
    EXPECT_STREQ(ScenePairs[31].setText, "x234__%d.fsh");
    EXPECT_STREQ(ScenePairs[65].setText, "xo0_s.fsh");
    EXPECT_STREQ(ScenePairs[90].setText, "x200__.o");
}

}  // namespace
}  // namespace tessel
