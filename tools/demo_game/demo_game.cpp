/*
 * Writes a demo installation to disk: the game's root files, a program folder with copied
 * executables, template pictures, sample sets and avatars. One layout object holds the two base
 * paths, and its public steps each fill one area. Every file goes through a helper that creates
 * the parent folder first, so the steps do not depend on one another's folders. Helpers report
 * failure by throwing, and the two entry functions turn that into the returned text; whatever was
 * written before the failure stays on disk.
 */
#include "tools/demo_game/demo_game.h"
#include "tools/id2000_standin/jam_format.h"

#include "platform/file_replacement.h"
#include "tools/demo_game/demo_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace demo {
namespace {

// Failures end the lay-out with the failing path as the message.
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Creates missing parents too, and an existing folder counts as success, so it can be called again
// for each file.
void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path)) throw LayoutError("cannot create folder " + path.toStdString());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    makeFolder(QFileInfo(path).path());
    if (!platform::replaceFileContents(path, bytes)) throw LayoutError("cannot write " + path.toStdString());
}

// Leaves the target runnable even where the source file lacks the owner's execute or read bit.
void copyExecutable(const QString& source, const QString& target)
{
    makeFolder(QFileInfo(target).path());
    // QFile::copy refuses to overwrite, so an earlier copy has to go first. The result is not
    // needed here: a target that could not be removed makes the copy fail, and that is reported.
    QFile::remove(target);
    if (!QFile::copy(source, target)) throw LayoutError("cannot copy " + source.toStdString() + " to " + target.toStdString());
    QFile(target).setPermissions(QFile(source).permissions() | QFile::ExeOwner | QFile::ReadOwner);
}

QByteArray jpeg(int width, int height, const QColor& colour, const QString& label)
{
    return encodedImage(colourCard(width, height, colour, label), "JPEG");
}

QByteArray png(int width, int height, const QColor& colour, const QString& label)
{
    return encodedImage(colourCard(width, height, colour, label), "PNG");
}

// The right half fully transparent.
QImage withTransparentHalf(QImage image)
{
    // An alpha channel is needed before transparent pixels can be set. The image is a by-value
    // parameter, so the caller's picture is unaffected.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The cleared part starts at width / 2: columns 256 to 511 of a 512-pixel card. With an odd
    // width the middle column is cleared as well.
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() / 2; x < image.width(); ++x) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

QByteArray textFile(const QString& title)
{
    return QStringLiteral("// demo %1\r\nvalue = 1\r\n").arg(title).toLatin1();
}

QByteArray modelFile(const QString& title)
{
    // The title makes models tell apart by content; 64 bytes of value 1 follow it. "shirt" gives
    // 11 + 5 + 64 = 80 bytes.
    return QByteArray("DEMO MODEL ") + title.toLatin1() + QByteArray(64, '\x01');
}

class DemoLayout {
public:
    // A relative game root is resolved against the current folder once, here, so later paths do
    // not shift if that folder changes.
    explicit DemoLayout(const DemoGameOptions& options)
        : options_(options), root_(QDir(options.gameRoot).absolutePath()),
          programFolder_(root_ + u'/' + kProgramFolderName)
    {
    }

    void gameFiles()
    {
        copyExecutable(options_.standInTool, root_ + QStringLiteral("/golaz09.exe"));
        // The scene entry is only the first 512 bytes of the scene file. They are all zero, since
        // the lowest name offset is 50516; the full file with its names is written separately as
        // bescene.cs.
        writeFile(root_ + QStringLiteral("/data/zdata_02.big"),
                  bigArchive({{"D:/GOLAZ/pc/obj/compressed/t203__10_10.fsh", shpiImage(colourCard(16, 16, Qt::gray, {}))},
                              {kSceneEntryName, sceneFile().left(512)},
                              {"D:/GOLAZ/pc/obj/compressed/m200__10.o", modelFile("shirt")}}));
        writeFile(root_ + QStringLiteral("/data/zdata_48.big"),
                  bigArchive({{"scfx-xxx-0.txt", textFile("sky")}, {"eff.tga", tgaImage(colourCard(8, 8, Qt::gray, {}))}}));
        // The explicit length keeps the zero byte after the text: 15 + 240 gives 255 bytes.
        writeFile(root_ + QStringLiteral("/data/golaz.fat"), QByteArray("FAT demo index\0", 15) + QByteArray(240, '\0'));
        writeFile(root_ + QStringLiteral("/data/bescene.cs"), sceneFile());
        writeFile(root_ + QStringLiteral("/data/demo.jam"), demoJam());
    }

    // A JAM archive in the stand-in library's toy format, with a bitmap leaf.
    static QByteArray demoJam()
    {
        const QByteArray bitmap = encodedImage(colourCard(24, 24, QColor(200, 60, 60), {}), "BMP");
        // The first number of each node is its nesting level: "card.bmp" at level 1 belongs under
        // "pictures", and "readme.txt" is back at the top. The order of the list therefore carries
        // the tree.
        const auto bytes = jamtoy::build({{0, "pictures", {}},
                                          {1, "card.bmp", std::vector<std::uint8_t>(bitmap.begin(), bitmap.end())},
                                          {0, "readme.txt", {'d', 'e', 'm', 'o'}}});
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }

    // Also run on its own to refresh an existing tree, so it must not rely on the other steps
    // having run.
    void programs()
    {
        makeFolder(programFolder_);
        for (const QString& tool : kToolNames) copyExecutable(options_.standInTool, programFolder_ + u'/' + tool);
        // Programs keep only their file name. Two with the same name end up as one file, the later
        // in the list, and a program named like a tool replaces that tool's copy.
        for (const QString& program : options_.programs)
            copyExecutable(program, programFolder_ + u'/' + QFileInfo(program).fileName());
    }

    void templates()
    {
        const std::pair<const char*, QColor> fshTemplates[] = {
            {"ball.fsh", QColor(240, 240, 240)}, {"conv.fsh", QColor(30, 30, 30)},  {"conv2.fsh", QColor(200, 40, 40)},
            {"conv3.fsh", QColor(120, 110, 100)}, {"lmf.fsh", QColor(250, 220, 0)}, {"net.fsh", QColor(230, 230, 230)},
            {"tmo.fsh", QColor(40, 150, 40)},     {"tde.fsh", QColor(60, 170, 60)},
        };
        // These cards carry no label, and the files lie directly in the program folder rather than
        // in a set.
        for (const auto& [name, colour] : fshTemplates)
            writeFile(programFolder_ + u'/' + name, shpiImage(colourCard(32, 32, colour, {})));
        // Dated a day back: the converter's output of an earlier run, never fresh.
        const QString oldDds = programFolder_ + QStringLiteral("/tmo.dds");
        // Must come before the dating below, because writing the file sets its modification time
        // to now.
        writeFile(oldDds, ddsImage(colourCard(32, 32, QColor(40, 150, 40), {})));
        QFile dated(oldDds);
        // Qt can set a file time only through an open file, hence the open without any write. A
        // failure ends the lay-out, since a file with today's date would pass for new output.
        if (!dated.open(QIODevice::ReadWrite) ||
            !dated.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime))
            throw LayoutError("cannot date " + oldDds.toStdString());
    }

    // Gives each kind its sets in the shape that kind uses: a flat set is a few files sharing a
    // base name, a folder set is a folder of fixed file names. Some flat sets have a preview
    // picture and others do not, so both cases occur in the tree.
    void sampleSets()
    {
        flatSet("Crowds", "Blue Crowd", ".fsh", shpiImage(colourCard(64, 64, QColor(40, 80, 200), "Blue Crowd")), true);
        flatSet("Crowds", "Red Crowd", ".fsh", shpiImage(colourCard(64, 64, QColor(200, 40, 40), "Red Crowd")), true);
        flatSet("Scoreboard", "Classic Board", ".fsh", shpiImage(colourCard(128, 32, QColor(20, 20, 90), "Classic")), true);
        flatSet("Scoreboard", "Modern Board", ".fsh", shpiImage(colourCard(128, 32, QColor(0, 140, 140), "Modern")), true);

        const QStringList popups = {"fixture.big", "formatio.big", "gscorers.big", "popbg.big",
                                    "stats.big",   "form2.big",    "substitu.big"};
        folderSet("Popups", "Broadcast Blue", archives(popups, "Broadcast Blue"), QColor(30, 60, 160));
        // This set has nine archives where the other has seven, so the two differ in which files
        // they contain.
        folderSet("Popups", "Night Edition", archives(popups + QStringList{"trophy.big", "lineup.big"}, "Night Edition"),
                  QColor(20, 20, 40));

        folderSet("ADB", "Sponsors A", boards("Sponsors A", QColor(230, 120, 0)), QColor(230, 120, 0));
        folderSet("ADB", "Sponsors B", boards("Sponsors B", QColor(0, 120, 200)), QColor(0, 120, 200));
        Files glass = boards("Glass Boards", QColor(150, 40, 160));
        // Replaces only the bytes of the first board; its name "1.png" stays. PNG is used because
        // it keeps the transparent half.
        glass[0].second = encodedImage(withTransparentHalf(colourCard(512, 128, QColor(150, 40, 160), "Glass")), "PNG");
        folderSet("ADB", "Glass Boards", glass, QColor(150, 40, 160));

        flatSet("T DE", "Fine Grass", ".png", png(512, 512, QColor(50, 160, 50), "Fine Grass"), true);
        flatSet("T DE", "Dry Grass", ".png", png(512, 512, QColor(160, 150, 60), "Dry Grass"), false);
        flatSet("T MOW", "Wide Stripes", ".png", png(512, 512, QColor(40, 140, 40), "Wide Stripes"), true);
        flatSet("T MOW", "Narrow Stripes", ".png", png(512, 512, QColor(70, 180, 70), "Narrow Stripes"), false);
        flatSet("Glov", "Black Gloves", ".png", png(256, 256, QColor(25, 25, 25), "Black Gloves"), false);
        flatSet("Glov", "Orange Gloves", ".png", png(256, 256, QColor(240, 130, 0), "Orange Gloves"), false);
        flatSet("Nets", "White Net", ".png", png(64, 64, QColor(245, 245, 245), "Net"), false);
        flatSet("Nets", "Red Net", ".png", png(64, 64, QColor(200, 30, 30), "Net"), true);

        const QColor white(235, 235, 235);
        // The models have the same content in both ball sets; the texture and the preview colours
        // are what differ.
        folderSet("Ball", "Match Ball",
                  {{"2.o", modelFile("ball")}, {"3.o", modelFile("ball shadow")},
                   {"9.fsh", shpiImage(colourCard(64, 64, white, "Match"))}},
                  white);
        folderSet("Ball", "Winter Ball",
                  {{"2.o", modelFile("ball")}, {"3.o", modelFile("ball shadow")},
                   {"9.fsh", shpiImage(colourCard(64, 64, QColor(250, 140, 0), "Winter"))}},
                  QColor(250, 140, 0));

        flatSet("TUN", "Stone Tunnel", ".png", png(1024, 1024, QColor(110, 100, 90), "Stone Tunnel"), false);
        flatSet("LMF", "Yellow Flag", ".png", png(128, 128, QColor(250, 220, 0), "Yellow"), false);
        flatSet("LMF", "Red Flag", ".png", png(128, 128, QColor(220, 30, 30), "Red"), false);
        flatSet("Uns", "Loose Shirt", ".o", modelFile("untucked shirt"), true);

        const QStringList skyTexts = {"scfx-xxx-0.txt", "scfx-xxx-1.txt",  "scfx-xxx-2.txt",
                                      "scfx-xxx-2d.txt", "scfx-xxx-2s.txt", "scfx-xxx-4.txt",
                                      "scfx-xxx-5.txt", "scfx-xxx-5d.txt", "scfx-xxx-5s.txt"};
        // Lies in the Sky folder itself, beside the set folders and not inside one of them.
        writeFile(programFolder_ + QStringLiteral("/Sky/dome.o"), modelFile("sky dome"));
        folderSet("Sky", "Clear Sky", texts(skyTexts, "Clear Sky"), QColor(110, 170, 240));
        folderSet("Sky", "Cloudy Sky", texts(skyTexts, "Cloudy Sky"), QColor(150, 160, 170));

        const QStringList lightTexts = {
            "new_pitch_grass_lighting_1.txt", "new_pitch_grass_lighting_2.txt", "new_pitch_grass_lighting_4.txt",
            "new_pitch_grass_lighting_5.txt", "pitch_light_1.txt",              "pitch_light_2.txt",
            "pitch_light_4.txt",              "pitch_light_5.txt",              "pitch_shadow_1.txt",
            "pitch_shadow_2.txt",             "pitch_shadow_4.txt",             "pitch_shadow_5.txt"};
        folderSet("LIG", "Evening Light", texts(lightTexts, "Evening Light"), QColor(230, 150, 60));

        flatSet("Face", "Sharp Faces", ".tga", tgaImage(colourCard(1024, 512, QColor(220, 180, 150), "Sharp Faces")), true);
        flatSet("KSHA", "Soft Shadow", ".tga", tgaImage(colourCard(512, 768, QColor(90, 90, 110), "Soft Shadow")), false);
        flatSet("3DT", "Dense Grass", ".tga", tgaImage(colourCard(256, 64, QColor(30, 120, 30), "Dense")), true);
        flatSet("3DT", "Short Grass", ".tga", tgaImage(colourCard(256, 64, QColor(90, 170, 60), "Short")), false);
    }

    void avatars()
    {
        const std::pair<const char*, QColor> avatars[] = {
            {"Orvn", QColor(200, 0, 0)}, {"Golaz Fan", QColor(0, 90, 200)}, {"Demo Maker", QColor(0, 150, 80)}};
        // The name serves as both file name and label, so it must be valid in a path; spaces, as
        // in "Golaz Fan", are kept.
        for (const auto& [name, colour] : avatars)
            writeFile(programFolder_ + QStringLiteral("/sig/%1.jpg").arg(name), jpeg(160, 24, colour, name));
    }

private:
    using Files = std::vector<std::pair<QString, QByteArray>>;

    // Makes one small archive per name. Its single entry is called set/name, for instance
    // "Broadcast Blue/stats.big", so archives of the same name in two sets still differ.
    static Files archives(const QStringList& names, const QString& set)
    {
        Files files;
        for (const QString& name : names)
            files.push_back({name, bigArchive({{(set + u'/' + name).toLatin1(), textFile(name)}})});
        return files;
    }

    // Always gives three boards, "1.png" to "3.png", so callers may replace the first without
    // checking for an empty list.
    static Files boards(const QString& set, const QColor& colour)
    {
        Files files;
        for (int board = 1; board <= 3; ++board)
            files.push_back({QStringLiteral("%1.png").arg(board),
                             png(512, 128, colour.darker(100 + 25 * (board - 1)), QStringLiteral("%1 #%2").arg(set).arg(board))});
        return files;
    }

    // The set's name goes into each title, so equally named files of two sets differ in content,
    // which shows which set a file came from.
    static Files texts(const QStringList& names, const QString& set)
    {
        Files files;
        for (const QString& name : names) files.push_back({name, textFile(set + u' ' + name)});
        return files;
    }

    // A flat set: name + extension, name + "~a.jpg", and name + "~p.jpg" when asked for.
    void flatSet(const QString& kind, const QString& name, const QString& extension, const QByteArray& main,
                 bool withPreview)
    {
        const QString base = programFolder_ + u'/' + kind + u'/' + name;
        // The hue comes from the name, from 0 to 359. The fixed seed of 0 keeps Qt's per-process
        // hash seed out of it, so a set keeps its colour from run to run. It tints only the
        // preview and the strip, not the main file.
        const QColor colour = QColor::fromHsv(static_cast<int>(qHash(name, 0) % 360), 160, 200);
        writeFile(base + extension, main);
        if (withPreview) writeFile(base + QStringLiteral("~p.jpg"), jpeg(256, 192, colour, name));
        writeFile(base + QStringLiteral("~a.jpg"), jpeg(160, 24, colour.darker(150), name));
    }

    // A folder set: the kind's fixed files, "p.jpg" and "a.jpg".
    void folderSet(const QString& kind, const QString& name, const Files& files, const QColor& colour)
    {
        // The set's name is the folder; the files inside keep the same names from set to set. A
        // fixed file called "p.jpg" or "a.jpg" would be overwritten below.
        const QString folder = programFolder_ + u'/' + kind + u'/' + name;
        for (const auto& [file, bytes] : files) writeFile(folder + u'/' + file, bytes);
        writeFile(folder + QStringLiteral("/p.jpg"), jpeg(256, 192, colour, name));
        writeFile(folder + QStringLiteral("/a.jpg"), jpeg(160, 24, colour.darker(150), name));
    }

    // A reference, not a copy: the options must outlive this object. Both callers create the
    // layout inside the function that received them.
    const DemoGameOptions& options_;
    // Has to stay declared before the program folder, which is built from it; members are
    // initialised in declaration order.
    QString root_;
    QString programFolder_;
};

}  // namespace

// Stops at the first failure, so the returned text names one path and later steps are not run.
// Only layout errors are caught here; other exceptions pass on to the caller.
QString layOutDemoGame(const DemoGameOptions& options)
{
    try {
        DemoLayout layout(options);
        layout.gameFiles();
        layout.programs();
        layout.templates();
        layout.sampleSets();
        layout.avatars();
    } catch (const LayoutError& error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

QString installDemoPrograms(const DemoGameOptions& options)
{
    try {
        // The temporary lives to the end of the statement. The root's "golaz09.exe" is not
        // refreshed, as the game files step makes that copy.
        DemoLayout(options).programs();
    } catch (const LayoutError& error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

}  // namespace demo
