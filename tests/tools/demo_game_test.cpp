#include "tools/demo_game/demo_files.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/stand_in_log.h"

#include "platform/detached_program_launcher.h"
#include "platform/proc_process_list.h"
#include "support/test_files.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Reads four bytes with the highest first, so 00 00 01 02 gives 258. The cast to quint8 keeps
// bytes from 0x80 up from being sign-extended into the upper bits. The caller must make sure that
// four bytes exist at the position.
quint32 be32(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<quint8>(bytes.at(at + i));
    return value;
}

// Names of a BIGF archive's entries, each checked to lie inside the file.
QStringList bigEntryNames(const QByteArray& archive)
{
    QStringList names;
    // The header holds the file size at 4, the entry count at 8 and the directory length at 12,
    // all big-endian. A failed check returns a single message in place of the names.
    if (!archive.startsWith("BIGF") || be32(archive, 4) != static_cast<quint32>(archive.size())) return {"bad header"};
    qsizetype at = 16;
    for (quint32 i = 0; i < be32(archive, 8); ++i) {
        const quint32 offset = be32(archive, at);
        const quint32 size = be32(archive, at + 4);
        if (offset < be32(archive, 12) || offset + size > static_cast<quint32>(archive.size())) return {"bad entry"};
        // An entry is offset, size and a name ended by a zero byte, so its length varies: a
        // 10-character name in an entry at 16 ends at 34, and the next entry starts at 35.
        const qsizetype end = archive.indexOf('\0', at + 8);
        names << QString::fromLatin1(archive.mid(at + 8, end - at - 8));
        at = end + 1;
    }
    // The directory must end exactly where the header says, which catches padding or a wrong entry
    // count that the checks on single entries would let through.
    if (at != static_cast<qsizetype>(be32(archive, 12))) return {"bad header length"};
    return names;
}

// The members are static because GoogleTest builds a new fixture object for each test, while the
// tree is laid out once per suite. Changes a test makes under root therefore stay visible to the
// tests that run after it.
class DemoGame : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        const QString editor = folder->filePath("ostra");
        // The editor copy lies beside the game root, not in it, so finding ostra in the program
        // folder later shows that the layout put it there.
        QFile::copy(STAND_IN_TOOL, editor);
        root = folder->filePath("Golaz 09");
        error = demo::layOutDemoGame({root, STAND_IN_TOOL, {editor}});
    }
    // Deleting the QTemporaryDir also removes the folder on disk, and the game tree with it.
    static void TearDownTestSuite() { delete folder; }

    static QString at(const QString& relative) { return root + '/' + relative; }
    static QString program(const QString& relative) { return root + "/Tesselkit/" + relative; }

    static inline QTemporaryDir* folder = nullptr;
    static inline QString root;
    static inline QString error;
};

TEST_F(DemoGame, HoldsEveryRequiredFile)
{
    ASSERT_EQ(error, QString());
    const QStringList inProgramFolder = {"fs1.exe", "ball.fsh", "conv.fsh", "conv2.fsh", "conv3.fsh",
                                         "dxt.exe", "ostra",    "fsh.exe",  "gfxpak.exe", "lmf.fsh",
                                         "net.fsh", "tmo.dds",  "tmo.fsh",  "tde.fsh"};
    for (const QString& name : inProgramFolder) EXPECT_TRUE(QFileInfo(program(name)).isFile()) << name.toStdString();
    for (const char* name : {"golaz09.exe", "data/zdata_02.big", "data/golaz.fat", "data/zdata_48.big"})
        EXPECT_TRUE(QFileInfo(at(name)).isFile()) << name;
    for (const QString& tool : demo::kToolNames + QStringList{"ostra"})
        EXPECT_TRUE(QFileInfo(program(tool)).isExecutable()) << tool.toStdString();
    EXPECT_TRUE(QFileInfo(at("golaz09.exe")).isExecutable());
}

TEST_F(DemoGame, SceneFileHoldsTheGameNamesAtThePatchOffsets)
{
    const QByteArray scene = testsupport::readFile(at("data/bescene.cs"));
    ASSERT_EQ(scene.size(), 143400);
    const std::pair<int, const char*> samples[] = {
        {140908, "t203__%d_%d.fsh"}, {141100, "t203__%d_%d.fsh"}, {128184, "to23_s.fsh"},
        {131592, "t229__%d_%d_%d_%d.fsh"}, {125468, "t234__%d.fsh"}, {143348, "t19__%d.fsh"},
        {118812, "m316__%d.o"}, {125060, "to0_s.fsh"}, {50516, "m200__.o"}, {122964, "m200__.o"},
    };
    // Compares just the length of the name, so what follows it is not checked here.
    for (const auto& [offset, name] : samples) EXPECT_EQ(scene.mid(offset, qstrlen(name)), name) << offset;
    // 50516 is the lowest offset in the samples, so everything before the first of them must be
    // zero.
    EXPECT_EQ(scene.left(50516).count('\0'), 50516);
}

TEST_F(DemoGame, ArchivesAreBigfWithTheSceneEntry)
{
    const QStringList names = bigEntryNames(testsupport::readFile(at("data/zdata_02.big")));
    EXPECT_EQ(names.size(), 3);
    EXPECT_TRUE(names.contains(demo::kSceneEntryName)) << names.join(", ").toStdString();
    EXPECT_FALSE(bigEntryNames(testsupport::readFile(at("data/zdata_48.big"))).contains("bad header"));
    EXPECT_EQ(bigEntryNames(testsupport::readFile(program("Popups/Night Edition/lineup.big"))).size(), 1);
}

TEST_F(DemoGame, EveryKindHoldsSetsOfItsShape)
{
    // A kind with an extension keeps each set as one file with its previews beside it. A null
    // extension means that each set is a folder holding the fixed files.
    struct Kind {
        const char* folder;
        const char* extension;    // flat kinds
        QStringList fixedFiles;   // folder kinds
    };
    const QStringList popups = {"fixture.big", "formatio.big", "gscorers.big", "popbg.big", "stats.big", "form2.big", "substitu.big"};
    const Kind kinds[] = {
        {"Crowds", ".fsh", {}}, {"Scoreboard", ".fsh", {}}, {"Popups", nullptr, popups},
        {"ADB", nullptr, {"1.png", "2.png", "3.png"}}, {"T DE", ".png", {}}, {"T MOW", ".png", {}},
        {"Glov", ".png", {}}, {"Nets", ".png", {}}, {"Ball", nullptr, {"2.o", "3.o", "9.fsh"}},
        {"TUN", ".png", {}}, {"LMF", ".png", {}}, {"Uns", ".o", {}},
        {"Sky", nullptr, {"scfx-xxx-0.txt", "scfx-xxx-2d.txt", "scfx-xxx-5s.txt"}},
        {"LIG", nullptr, {"new_pitch_grass_lighting_1.txt", "pitch_light_5.txt", "pitch_shadow_4.txt"}},
        {"Face", ".tga", {}}, {"KSHA", ".tga", {}}, {"3DT", ".tga", {}},
    };
    for (const Kind& kind : kinds) {
        const QDir folder(program(kind.folder));
        SCOPED_TRACE(kind.folder);
        if (kind.extension) {
            const QStringList sets = folder.entryList({QString("*") + kind.extension}, QDir::Files);
            // Without this check an empty folder would pass, since the loop below would never run.
            EXPECT_FALSE(sets.isEmpty());
            for (const QString& set : sets) {
                // Red Crowd.fsh becomes Red Crowd, so its preview is looked up as Red Crowd~a.jpg.
                const QString name = set.chopped(qstrlen(kind.extension));
                EXPECT_TRUE(folder.exists(name + "~a.jpg")) << name.toStdString();
            }
        } else {
            const QStringList sets = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            EXPECT_FALSE(sets.isEmpty());
            for (const QString& set : sets) {
                for (const QString& file : kind.fixedFiles + QStringList{"p.jpg", "a.jpg"})
                    EXPECT_TRUE(QFileInfo(folder.filePath(set + '/' + file)).isFile()) << (set + '/' + file).toStdString();
            }
        }
    }
    EXPECT_TRUE(QFileInfo(program("Sky/dome.o")).isFile());
    EXPECT_GE(QDir(program("sig")).entryList({"*.jpg"}, QDir::Files).size(), 3);
}

TEST_F(DemoGame, PicturesDecode)
{
    const QString pictures[] = {"Crowds/Blue Crowd~p.jpg", "sig/Orvn.jpg", "ADB/Sponsors A/2.png", "T DE/Fine Grass.png"};
    for (const QString& picture : pictures) EXPECT_FALSE(QImage(program(picture)).isNull()) << picture.toStdString();
    EXPECT_EQ(QImage(program("TUN/Stone Tunnel.png")).size(), QSize(1024, 1024));

    const QByteArray shpi = testsupport::readFile(program("Crowds/Red Crowd.fsh"));
    ASSERT_TRUE(shpi.startsWith("SHPI"));
    // The size is stored lowest byte first, unlike in the BIGF archives. A 64 by 64 picture at
    // four bytes a pixel plus 40 other bytes makes 16424, stored as 28 40 00 in hex.
    EXPECT_EQ(static_cast<quint8>(shpi[4]) | static_cast<quint8>(shpi[5]) << 8 | static_cast<quint8>(shpi[6]) << 16,
              shpi.size());
    EXPECT_EQ(shpi.size(), 16 + 8 + 16 + 64 * 64 * 4);
    EXPECT_TRUE(testsupport::readFile(program("tmo.dds")).startsWith("DDS "));

    // TGA reading comes from an optional Qt plugin, so the comparison runs only where that is
    // installed.
    if (QImageReader::supportedImageFormats().contains("tga")) {
        const QImage tga(program("3DT/Dense Grass.tga"), "TGA");
        ASSERT_EQ(tga.size(), QSize(256, 64));
        const QImage card = demo::colourCard(256, 64, QColor(30, 120, 30), "Dense");
        // Both sides are converted first because QImage treats pictures of different formats as
        // unequal even when their pixels match.
        EXPECT_EQ(tga.convertToFormat(QImage::Format_ARGB32), card.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST_F(DemoGame, StandInToolsLogTheirRuns)
{
    const QString log = folder->filePath("tools.log");
    qputenv("STANDIN_LOG", log.toLocal8Bit());
    qputenv("STANDIN_SLEEP_MS", "0");
    // Tab, line break, backslash and an empty argument are the cases a text log could split or
    // lose; they must come back unchanged.
    const QStringList arguments = {"-p", "/a path/zdata_48.big", "tab\there", "line\nbreak", "back\\slash", ""};
    ASSERT_TRUE(platform::DetachedProgramLauncher().start(program("gfxpak.exe"), arguments, program("Sky/Clear Sky")).started);
    // A detached start does not wait for the program, so the log is polled for up to ten seconds.
    // On a timeout the run count below fails.
    QElapsedTimer timer;
    timer.start();
    while (demo::readStandInLog(log).empty() && timer.elapsed() < 10000) QThread::msleep(15);
    qunsetenv("STANDIN_LOG");
    qunsetenv("STANDIN_SLEEP_MS");

    const std::vector<demo::StandInRun> runs = demo::readStandInLog(log);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].name, "gfxpak.exe");
    EXPECT_EQ(runs[0].workingFolder, program("Sky/Clear Sky"));
    EXPECT_EQ(runs[0].arguments, arguments);
}

// Starts the program and waits until its process has ended.
bool runToEnd(const QString& program, const QStringList& arguments, const QString& folder)
{
    const platform::LaunchResult launched = platform::DetachedProgramLauncher().start(program, arguments, folder);
    if (!launched.started) return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        const auto processes = platform::ProcProcessList().snapshot();
        // The process counts as ended once its pid is missing from a snapshot, even if it was gone
        // before the first one. Its exit code is not seen, so callers have to check the files it
        // wrote. False means a failed start or ten seconds without an end.
        if (std::none_of(processes.begin(), processes.end(), [&](const auto& p) { return p.pid == launched.pid; }))
            return true;
        QThread::msleep(15);
    }
    return false;
}

TEST_F(DemoGame, StandInConverterWritesTheDdsAndArchiveToolRemovesEntries)
{
    QTemporaryDir work;
    qputenv("STANDIN_LOG", work.filePath("tools.log").toLocal8Bit());
    qputenv("STANDIN_SLEEP_MS", "0");
    const QByteArray png = testsupport::readFile(program("Nets/Red Net.png"));
    QFile::copy(program("Nets/Red Net.png"), work.filePath("net.png"));
    QFile::copy(at("data/zdata_02.big"), work.filePath("zdata_02.big"));
    QFile::copy(at("data/zdata_02.big"), work.filePath("kept.big"));

    // The run without output has to come first: after a normal run net.dds would exist and its
    // absence could no longer be checked.
    qputenv("STANDIN_DXT_OUTPUT", "0");
    ASSERT_TRUE(runToEnd(program("dxt.exe"), {"-file", "net.png", "-u4444"}, work.path()));
    EXPECT_FALSE(QFileInfo::exists(work.filePath("net.dds")));
    qunsetenv("STANDIN_DXT_OUTPUT");
    ASSERT_TRUE(runToEnd(program("dxt.exe"), {"-file", "net.png", "-u4444"}, work.path()));
    // Bytes 0 to 255 twice over, the tail expected after the copied picture. With the 128 bytes in
    // front (the 4-byte magic and a header of 0x7C, or 124, bytes), the output is 640 bytes longer
    // than the PNG.
    QByteArray counting;
    for (int i = 0; i < 512; ++i) counting += static_cast<char>(i & 0xFF);
    EXPECT_EQ(testsupport::readFile(work.filePath("net.dds")),
              QByteArray("DDS \x7C\0\0\0", 8) + QByteArray(120, '\0') + png + counting);

    ASSERT_TRUE(runToEnd(program("gfxpak.exe"), {"-d", "zdata_02.big", demo::kSceneEntryName}, work.path()));
    // The archive started with three entries, so the list shows both that the scene entry is gone
    // and that the other two kept their order.
    EXPECT_EQ(bigEntryNames(testsupport::readFile(work.filePath("zdata_02.big"))),
              (QStringList{"D:/GOLAZ/pc/obj/compressed/t203__10_10.fsh", "D:/GOLAZ/pc/obj/compressed/m200__10.o"}));
    // With editing switched off the tool still runs, but the archive must stay identical byte for
    // byte. This needs the second copy, as the first has already lost its entry.
    qputenv("STANDIN_GFXPAK_EDIT", "0");
    ASSERT_TRUE(runToEnd(program("gfxpak.exe"), {"-d", "kept.big", demo::kSceneEntryName}, work.path()));
    qunsetenv("STANDIN_GFXPAK_EDIT");
    EXPECT_EQ(testsupport::readFile(work.filePath("kept.big")), testsupport::readFile(at("data/zdata_02.big")));
    qunsetenv("STANDIN_LOG");
    qunsetenv("STANDIN_SLEEP_MS");
}

TEST_F(DemoGame, OldConverterOutputIsDatedADayBackAndOneAdboardHasATransparentArea)
{
    EXPECT_LT(QFileInfo(program("tmo.dds")).lastModified(), QDateTime::currentDateTime().addSecs(-3600));
    const QImage glass(program("ADB/Glass Boards/1.png"));
    ASSERT_FALSE(glass.isNull());
    // The top right corner must be fully transparent and the middle of the left edge fully opaque.
    EXPECT_EQ(qAlpha(glass.pixel(glass.width() - 1, 0)), 0);
    EXPECT_EQ(qAlpha(glass.pixel(0, glass.height() / 2)), 255);
}

TEST_F(DemoGame, ProgramsOnlyRefreshLeavesTheRestAlone)
{
    // The two deletions tell the calls apart: installing programs must bring back fsh.exe but not
    // golaz.fat. The full layout then runs over the existing tree and must leave the scene file
    // with the same bytes as before.
    QFile::remove(program("fsh.exe"));
    const QByteArray scene = testsupport::readFile(at("data/bescene.cs"));
    QFile::remove(at("data/golaz.fat"));
    ASSERT_EQ(demo::installDemoPrograms({root, STAND_IN_TOOL, {}}), QString());
    EXPECT_TRUE(QFileInfo(program("fsh.exe")).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(at("data/golaz.fat")));
    ASSERT_EQ(demo::layOutDemoGame({root, STAND_IN_TOOL, {}}), QString());
    EXPECT_EQ(testsupport::readFile(at("data/bescene.cs")), scene);
}

}  // namespace
