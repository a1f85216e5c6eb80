// The File commands: which routine runs under which name, Save As, Close, New,
// the Open filter and Print.

#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>

#include "ostra/formats/random_bitmap.h"
#include "ostra/shell/save/file_commands.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/shpi_test_builder.h"
#include "ostra/formats/support/huff_test_encoder.h"
#include "saving_support.h"
#include "support/test_files.h"

namespace savetest {
namespace {

using ostra::Bitmap;
using ostra::PixelFormat;

// Routines that record their calls and answer a scripted outcome.
struct RoutineLog {
    QStringList calls;  // "<index>:<target>"
    // What the next routine call reports; set it before the command runs.
    SaveOutcome outcome = SaveOutcome::Written;
};
// Shared by all ten routine instances, which have no state of their own. SetUp clears it, and
// tests that loop over cases clear it again for each one.
RoutineLog routineLog;

// Index counts from 1, like the dialog's filter index, so the table lookup subtracts one.
template <int Index>
SaveOutcome recordingRoutine(ImageWindow& window, const QString& target, SaveContext&)
{
    routineLog.calls << QString::number(Index) + ":" + target;
    // The window takes on the new format's tag only after a successful write; for Index 10 that is
    // tag 12, as the Save As test checks.
    if (routineLog.outcome == SaveOutcome::Written) window.Tag = kSaveFormats[Index - 1].tag;
    return routineLog.outcome;
}

// Turns the sequence 0 to 9 into recordingRoutine<1> to recordingRoutine<10>, so array slot 0
// holds the routine that logs "1:".
template <int... I>
std::array<SaveRoutine, 10> recordingRoutines(std::integer_sequence<int, I...>)
{
    return {recordingRoutine<I + 1>...};
}

class FileCommandsTest : public SavingFixture {
protected:
    // The base SetUp goes first because the harness is used right after it. The routines are
    // swapped last, once the commands object exists, so no test here runs a real file writer.
    void SetUp() override
    {
        SavingFixture::SetUp();
        routineLog = {};
        commands = std::make_unique<FileCommands>(harness.main(), options);
        commands->routines = recordingRoutines(std::make_integer_sequence<int, 10>{});
    }
    // Gives a small dirty window with the given tag and path. Dirty is set on purpose: a test can
    // then see whether a save cleared the mark. An empty caption leaves the one that windowWith()
    // set.
    ImageWindow& window(int tag, const QString& path, const QString& caption = {})
    {
        ImageWindow& w = windowWith(ostratest::randomBitmap(4, 4, PixelFormat::pf24, 1), tag);
        w.FilePath = path;
        if (!caption.isEmpty()) w.setCaption(caption);
        w.image().IsDirty = true;
        return w;
    }
    // The file is flushed and closed when the QFile leaves scope, so callers can use it right
    // away.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    std::unique_ptr<FileCommands> commands;
};

TEST(ChangeFileExt, ReplacesOnlyTheFileNamesExtension)
{
    EXPECT_EQ(changeFileExt("/x/p.png", ".gif"), "/x/p.gif");
    // A dot in the folder name is not taken for an extension, so the new one is appended.
    EXPECT_EQ(changeFileExt("/x.y/p", ".gif"), "/x.y/p.gif");
    EXPECT_EQ(changeFileExt("0001", ".bmp"), "0001.bmp");
    // Only the part after the last dot is replaced.
    EXPECT_EQ(changeFileExt("a.b.c", ".d"), "a.b.d");
}

TEST(OpenDialogFilter, VerbatimWithAndWithoutTheJamLibrary)
{
    const QString plain = openDialogFilter(false);
    EXPECT_TRUE(plain.startsWith("All Supported Files|*.FSH;*.VIV;*.QFS;*.PAK;*.BIG;*.ALL;*.PAK;*.PSH;*.JPG;*.BMP;"
                                 "*.GIF;*.PNG;*.PCX;*.TGA;*.EMF;*.WMF;*.ICO;*.PSD;*.DDS|Shape Files (*.FSH)|*.FSH|"));
    EXPECT_TRUE(plain.endsWith("|Microsoft DirectX (*.DDS)|*.DDS|All Files (*.*)|*.*"));
    const QString jam = openDialogFilter(true);
    // The library adds JAM in two places: at the end of the combined pattern, and as an entry of
    // its own just before "All Files".
    EXPECT_TRUE(jam.contains("*.DDS;*.JAM|Shape Files"));
    EXPECT_TRUE(jam.endsWith("*.DDS|NBA Drive JAM Files (*.JAM)|*.JAM|All Files (*.*)|*.*"));
}

TEST_F(FileCommandsTest, TheSaveAsDropDownOffersTheTenTypes)
{
    QStringList captions;
    // The menu order matches the one-based format indices used throughout these tests, such as 1
    // for BMP, 3 for GIF and 10 for PNG.
    for (QAction* item : harness.main().saveAsMenu()->actions()) captions << item->text();
    EXPECT_EQ(captions, (QStringList{"Save as &BMP", "Save as &FSH", "Save as &GIF", "Save as &JPG", "Save as PC&X",
                                     "Save as &WMF", "Save as &EMF", "Save as &TIFF", "Save as &ICO", "Save as &PNG"}));
}

TEST_F(FileCommandsTest, OpenAsksWithTheJamFilterWhenTheLibraryIsThere)
{
    // The contents are no loadable library, so this shows that the file's presence alone decides
    // the filter.
    writeFile(harness.programFolder() + "/ID2000.dll", "stand-in");
    harness.prompter.scriptFiles({false, {}, 1});
    commands->open();
    EXPECT_EQ(harness.prompter.calls().back().fileRequest.filter, openDialogFilter(true));
}

TEST_F(FileCommandsTest, SaveDispatchOverTagsAndOutcomes)
{
    struct Case {
        int tag;
        QString routine;  // index of the routine run on FilePath, empty: none
        // True when the tag leads to the Save As dialog instead of a direct write.
        bool saveAs;
        QString message;
    };
    // Four kinds of tag appear here: those that run a routine on the window's own path, 3 and 6
    // that open Save As, 11 and 32 that show a message, and 0, 18, 19 and 200 that do nothing at
    // all.
    const Case cases[] = {
        {0, {}, false, {}},       {3, {}, true, {}},          {6, {}, true, {}},       {8, "1", false, {}},
        {9, "4", false, {}},      {10, "3", false, {}},       {11, {}, false, kSavingNotSupported},
        {12, "10", false, {}},    {13, "5", false, {}},       {14, "6", false, {}},    {15, "7", false, {}},
        {16, "8", false, {}},     {17, "9", false, {}},       {18, {}, false, {}},     {19, {}, false, {}},
        {32, {}, false, kSavingNotSupported}, {200, {}, false, {}},
    };
    // Runs the whole table for each outcome, since what happens to the dirty mark depends on the
    // routine's answer and not just on the tag.
    for (const SaveOutcome outcome : {SaveOutcome::Written, SaveOutcome::Cancelled, SaveOutcome::Failed}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "tag " << c.tag << " outcome " << int(outcome));
            routineLog = {};
            routineLog.outcome = outcome;
            // The extension matches no format, so the routine can't have been chosen by file name.
            const QString path = target("w.any");
            ImageWindow& w = window(c.tag, path);
            // Messages from earlier rows remain in the prompter, so the row looks only at those
            // added after this point.
            const auto messagesBefore = harness.prompter.messageTexts().size();
            // The dialog is cancelled, so these rows end without a write.
            if (c.saveAs) harness.prompter.scriptFiles({false, {}, 1});
            // Clears the title so that the check below can succeed only if this save set it again.
            harness.main().setWindowTitle({});
            const SaveOutcome result = commands->saveWindow(w);
            const QStringList expectedCalls = c.routine.isEmpty() ? QStringList{} : QStringList{c.routine + ":" + path};
            EXPECT_EQ(routineLog.calls, expectedCalls);
            // A write needs both a routine for the tag and a Written outcome; in the other cases
            // the picture must stay dirty.
            const bool wrote = !c.routine.isEmpty() && outcome == SaveOutcome::Written;
            EXPECT_EQ(result == SaveOutcome::Written, wrote);
            EXPECT_EQ(w.image().IsDirty, !wrote);
            EXPECT_EQ(w.FilePath, path);
            // The window's activation ran afterwards, whatever the outcome: the caption names its file.
            if (!c.routine.isEmpty()) {
                EXPECT_TRUE(harness.main().windowTitle().startsWith(QString(kTitleText) + " - w.any <"));
            }
            const QStringList texts = harness.prompter.messageTexts().mid(messagesBefore);
            EXPECT_EQ(texts, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
            // Proves that the scripted dialog of the Save As rows was really shown.
            EXPECT_TRUE(harness.prompter.allScriptsUsed());
        }
    }
}

TEST_F(FileCommandsTest, OneEntryOfAManyEntryFshGoesToSaveAs)
{
    // Builds an uncompressed FSH file with entries named 0000, 0001 and so on, each a 2 x 2
    // picture of 4 bytes.
    auto plain = [](int entries) {
        std::vector<std::pair<std::string, shpitest::Bytes>> list;
        for (int i = 0; i < entries; ++i) list.push_back({"000" + std::to_string(i), shpitest::block({0x7B, 0, 2, 2}, 4)});
        return shpitest::image(list);
    };
    auto bytesOf = [](const shpitest::Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); };
    ostra::Block lzss2;
    ostra::LzssCompressStream(plain(2), lzss2);
    // A fixed seed makes the Huffman code repeatable.
    std::mt19937 rng(3);
    hufftest::HuffEncoder huff(hufftest::randomCompleteCode(rng, 256), 0xEE);
    huff.data(plain(1));
    struct Case {
        const char* name;
        QByteArray file;  // empty: no file
        int tag;
        // True when the FSH routine should write straight to the window's path, false when Save As
        // should open.
        bool inPlace;
    };
    // The decision rests on the file now at the path, looked into even when it is packed. One
    // entry or no file allows writing in place. Several entries, or contents that are not an FSH
    // file, lead to Save As.
    const Case cases[] = {
        {"3 entries", bytesOf(plain(3)), 2, false},
        {"2 entries, LZSS", bytesOf(lzss2), 4, false},
        {"1 entry", bytesOf(plain(1)), 2, true},
        {"1 entry, HUFF", bytesOf(huff.finish(0x30, std::uint32_t(plain(1).size()))), 7, true},
        {"missing", {}, 2, true},
        {"a BMP at the path", "BM not an fsh file at all", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routineLog = {};
        // Makes a separate file for each row from its name: "2 entries, LZSS" becomes
        // 2_entries_LZSS.fsh.
        const QString path = target(QString(c.name).replace(' ', '_').remove(',') + ".fsh");
        if (!c.file.isEmpty()) writeFile(path, c.file);
        // The caption stands for the entry's name; Save As builds its proposal from it.
        ImageWindow& w = window(c.tag, path, "0001");
        // A dialog is scripted just for the rows that should open one, and it is cancelled.
        if (!c.inPlace) harness.prompter.scriptFiles({false, {}, 2});
        commands->saveWindow(w);
        if (c.inPlace) {
            // Index 2 is the FSH routine.
            EXPECT_EQ(routineLog.calls, QStringList{"2:" + path});
        } else {
            EXPECT_TRUE(routineLog.calls.isEmpty());
            const auto& request = harness.prompter.calls().back().fileRequest;
            EXPECT_EQ(request.filterIndex, 2);
            // The name comes from the caption 0001 and not from the file, so the proposal doesn't
            // point at the archive that holds the other entries.
            EXPECT_EQ(request.fileName, "0001.fsh");
            EXPECT_EQ(request.defaultSuffix, "fsh");
        }
    }

    // A never-saved picture goes to Save As too.
    ImageWindow& fresh = window(8, target("Untitled.bmp"));
    // Tag 8 would otherwise run routine 1 directly on the path, as the dispatch table shows; this
    // flag takes priority over it.
    fresh.NeverSaved = true;
    harness.prompter.scriptFiles({false, {}, 1});
    routineLog = {};
    EXPECT_EQ(commands->saveWindow(fresh), SaveOutcome::Cancelled);
    EXPECT_TRUE(routineLog.calls.isEmpty());
    EXPECT_TRUE(fresh.image().IsDirty);
}

TEST_F(FileCommandsTest, SaveAsProposalsAndNames)
{
    struct Case {
        int tag;
        QString path, caption;
        int index;
        QString proposal;
    };
    // An FSH entry is proposed under its caption, without any folder part, so "..\a" becomes
    // a.bmp. Another picture keeps its full path and changes just the extension, so /x/p.png
    // becomes /x/p.gif.
    const Case cases[] = {
        {2, target("x.fsh"), "0001", 1, "0001.bmp"},
        {2, target("x.fsh"), "..\\a", 1, "a.bmp"},
        {8, "/x/p.png", {}, 3, "/x/p.gif"},
    };
    for (const Case& c : cases) {
        ImageWindow& w = window(c.tag, c.path, c.caption);
        // The dialog is cancelled, since only the proposed name matters here.
        harness.prompter.scriptFiles({false, {}, c.index});
        commands->saveAsType(w, c.index);
        EXPECT_EQ(harness.prompter.calls().back().fileRequest.fileName, c.proposal);
    }

    ImageWindow& w = window(8, target("pic.bmp"));
    // The typed name has no extension; type 10 supplies it, which turns "pic" into pic.png before
    // the routine is called.
    harness.prompter.scriptFiles({true, {target("pic")}, 10});
    ASSERT_EQ(commands->saveAsType(w, 10), SaveOutcome::Written);
    EXPECT_EQ(routineLog.calls.last(), "10:" + target("pic.png"));
    // The extension is remembered without its dot.
    EXPECT_EQ(commands->SaveExtension, "png");
    EXPECT_EQ(w.FilePath, target("pic.png"));
    EXPECT_EQ(w.windowTitle(), "pic.png");
    EXPECT_FALSE(w.image().IsDirty);
    // The tag comes from the recording routine, which takes it from entry 9 of kSaveFormats; the
    // main title below then names the format to match.
    EXPECT_EQ(w.Tag, 12);
    EXPECT_EQ(harness.main().windowTitle(), QString(kTitleText) + " - pic.png <PNG>");
}

TEST_F(FileCommandsTest, SaveAsAsksBeforeReplacingAndKeepsTheNameOnCancel)
{
    // The name typed below is just "there", so the question appears only if the extension is added
    // before the check for an existing file.
    writeFile(target("there.gif"), "old");
    ImageWindow& w = window(8, target("there.bmp"));
    harness.prompter.scriptFiles({true, {target("there")}, 3});  // exists: No keeps the dialog open
    harness.prompter.scriptAnswer(platform::Answer::No);
    harness.prompter.scriptFiles({true, {target("there")}, 3});
    harness.prompter.scriptAnswer(platform::Answer::Yes);
    EXPECT_EQ(commands->saveAs(w), SaveOutcome::Written);
    // The same question is listed twice, once for each attempt, while the routine ran once, after
    // Yes.
    EXPECT_EQ(harness.prompter.messageTexts(),
              (QStringList{target("there.gif") + " already exists.\rDo you want to replace it?",
                           target("there.gif") + " already exists.\rDo you want to replace it?"}));
    EXPECT_EQ(routineLog.calls, QStringList{"3:" + target("there.gif")});

    // A routine that did not write leaves name, caption, Tag and dirty mark.
    routineLog.outcome = SaveOutcome::Cancelled;
    ImageWindow& other = window(9, target("keep.jpg"), "keep.jpg");
    // No answer is scripted because new.jpg doesn't exist, so there is no question about replacing
    // it.
    harness.prompter.scriptFiles({true, {target("new")}, 4});
    EXPECT_EQ(commands->saveAs(other), SaveOutcome::Cancelled);
    EXPECT_EQ(other.FilePath, target("keep.jpg"));
    EXPECT_EQ(other.windowTitle(), "keep.jpg");
    EXPECT_EQ(other.Tag, 9);
    EXPECT_TRUE(other.image().IsDirty);

    // In zoom mode the note comes first and the dialog still opens.
    commands->isZoomMode = [](ImageWindow&) { return true; };
    harness.prompter.scriptFiles({false, {}, 1});
    commands->saveAs(other);
    EXPECT_EQ(harness.prompter.messageTexts().last(), kCloseZoomEditorBeforeSaving);
}

TEST_F(FileCommandsTest, CloseEmptiesTheNamesAndKeepsTheHeaderCopy)
{
    ShellState& state = harness.main().state();
    // The state is filled by hand as if an FSH file were open, so the checks below can tell
    // emptied fields from kept ones.
    state.currentFileName = "a.fsh";
    state.targetFileName = "a.fsh";
    state.currentFileKind = 2;
    state.entryOffset = 40;
    state.shpiHeader.packFlags = 0x41;
    window(8, target("a.bmp"));
    window(8, target("b.bmp"));
    routineLog = {};
    // No discards the changes and lets closing go on to the next window.
    harness.prompter.scriptAnswer(platform::Answer::No);  // two dirty windows: last to first
    harness.prompter.scriptAnswer(platform::Answer::No);
    commands->close();
    const QStringList texts = harness.prompter.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    // b.bmp was created last and is asked about first.
    EXPECT_TRUE(texts[0].contains("b.bmp"));
    EXPECT_TRUE(texts[1].contains("a.bmp"));
    EXPECT_TRUE(state.currentFileName.isEmpty());
    EXPECT_TRUE(state.targetFileName.isEmpty());
    // The file kind, entry offset and header copy outlive the close; only the two names are
    // emptied.
    EXPECT_EQ(state.currentFileKind, 2);
    EXPECT_EQ(state.entryOffset, 40);
    EXPECT_EQ(state.shpiHeader.packFlags, 0x41);
    EXPECT_EQ(harness.main().windowTitle(), kTitleText);
}

TEST_F(FileCommandsTest, NewImageWindowsAndRefusedSizes)
{
    // The last argument chooses between a blank picture and one pasted from the clipboard.
    ImageWindow* w = commands->CreateNewImage(320, 200, false);
    ASSERT_NE(w, nullptr);
    // Tag 8 is the BMP format, matching the Untitled.bmp name. The window still goes to Save As on
    // its first save, because NeverSaved is set.
    EXPECT_EQ(w->Tag, 8);
    EXPECT_TRUE(w->NeverSaved);
    EXPECT_EQ(w->FilePath, harness.programFolder() + "/Untitled.bmp");
    EXPECT_EQ(w->windowTitle(), "Untitled.bmp");
    EXPECT_EQ(harness.main().windowTitle(), QString(kTitleText) + " - Untitled.bmp <BMP>");
    EXPECT_EQ(w->image().picture().width(), 320);
    EXPECT_EQ(w->image().picture().height(), 200);
    EXPECT_EQ(w->image().picture().format(), PixelFormat::pf24);

    QSize asked;
    // Stands in for the size dialog: it notes the proposed size and returns no value, which means
    // cancelled.
    commands->askNewSize = [&](QSize initial) {
        asked = initial;
        return std::optional<QSize>{};
    };
    // The size proposed by newImage() follows the active window while spawnToActive is on, so the
    // 320 x 200 picture has to be active here.
    harness.main().mdiArea()->setActiveSubWindow(w->subWindow());
    commands->newImage();
    EXPECT_EQ(asked, QSize(320, 200));
    // With the setting off, the proposal falls back to 256 x 256 although the same window is still
    // active.
    harness.main().settings().spawnToActive = false;
    commands->newImage();
    EXPECT_EQ(asked, QSize(256, 256));

    // Counted beforehand to show that a refused size leaves no empty window behind.
    const auto windows = harness.main().mdiArea()->subWindowList().size();
    EXPECT_EQ(commands->CreateNewImage(0, 10, false), nullptr);
    EXPECT_EQ(commands->CreateNewImage(40000, 10, false), nullptr);
    EXPECT_EQ(harness.main().mdiArea()->subWindowList().size(), windows);
    // One message for each refused size, and none from the successful or cancelled calls before.
    EXPECT_EQ(harness.prompter.messageTexts().size(), 2);
}

TEST_F(FileCommandsTest, PasteAsNewImageTakesTheClipboardPicturesSize)
{
    QImage copied(40, 30, QImage::Format_RGB32);
    copied.fill(qRgb(10, 20, 30));
    harness.clipboard.setImage(copied);
    // The 1 x 1 size passed in is overridden by the clipboard picture's 40 x 30, and the 32-bit
    // image arrives as 24-bit.
    ImageWindow* w = commands->CreateNewImage(1, 1, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->image().picture().width(), 40);
    EXPECT_EQ(w->image().picture().height(), 30);
    EXPECT_EQ(w->image().picture().format(), PixelFormat::pf24);
    EXPECT_TRUE(w->NeverSaved);

    // Without a clipboard picture no window is left behind.
    harness.clipboard.picture = QImage();
    // The window pasted above is still open, so the count is compared and not expected to be zero.
    const auto windows = harness.main().mdiArea()->subWindowList().size();
    EXPECT_EQ(commands->CreateNewImage(1, 1, true), nullptr);
    EXPECT_EQ(harness.main().mdiArea()->subWindowList().size(), windows);
}

TEST_F(FileCommandsTest, PrintGeometryAndTheCommand)
{
    Bitmap picture = ostratest::randomBitmap(100, 50, PixelFormat::pf24, 9);
    // The white page is larger than the printed picture, so the pixels outside it can be checked
    // as well.
    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The painter lives in its own scope so that it has finished before the page's pixels are
        // read.
        QPainter painter(&page);
        printPicture(painter, picture);
    }
    // Reads a source pixel from a 24-bit scan line, which stores blue, green and red in that
    // order, three bytes each.
    auto rgb = [&](int x, int y) {
        const std::uint8_t* p = picture.scanLine(y) + 3 * x;
        return qRgb(p[2], p[1], p[0]);
    };
    EXPECT_EQ(page.pixel(0, 0), rgb(0, 0));
    // The 100 x 50 picture is printed at twice its size, 200 x 100, so its last pixel (99, 49)
    // ends at (199, 99). It isn't stretched to fill the page, which has room for three times the
    // size.
    EXPECT_EQ(page.pixel(199, 99), rgb(99, 49));
    // The first column to the right of the picture and, below, the first row under it must still
    // be blank.
    EXPECT_EQ(page.pixel(200, 0), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(0, 100), qRgb(255, 255, 255));

    ImageWindow& w = window(8, target("p.bmp"));
    // print() takes its picture from the active window.
    harness.main().mdiArea()->setActiveSubWindow(w.subWindow());
    harness.prompter.scriptPrinter(false);
    commands->print();
    const QString pdf = target("out.pdf");
    harness.prompter.scriptPrinter(true, pdf);
    commands->print();
    EXPECT_FALSE(QFile::exists(target("cancelled.pdf")));
    // Checks only the PDF signature, as the layout was already tested on the page image above.
    EXPECT_TRUE(testsupport::readFile(pdf).startsWith("%PDF"));
}

}  // namespace
}  // namespace savetest
