// The Edit, Colors, Effects and Tools handlers on the shell harness: refusals, the
// dialogs' wiring through a scripted modal runner, palettes, undo and the hex viewer.

#include <QAction>
#include <QAbstractButton>
#include <QButtonGroup>
#include <map>
#include <set>
#include <QCheckBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTreeWidget>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

#include "ostra/editing/core/effects.h"
#include "ostra/editing/core/gradient.h"
#include "ostra/editing/widgets/color_btn.h"
#include "ostra/editing/widgets/frm_color_depth.h"
#include "ostra/editing/widgets/frm_colorizer.h"
#include "ostra/editing/widgets/frm_effects.h"
#include "ostra/editing/widgets/frm_emboss.h"
#include "ostra/editing/widgets/frm_resize.h"
#include "ostra/editing/widgets/frm_rotate.h"
#include "ostra/editing/widgets/frm_slider.h"
#include "ostra/editing/widgets/slide_bar.h"
#include "ostra/editing/core/random_source.h"
#include "ostra/formats/core/core_globals.h"
#include "ostra/formats/core/limit_texts.h"
#include "ostra/shell/commands/editor_commands.h"
#include "ostra/shell/hex/hex_dump.h"
#include "ostra/shell/hex/hex_window.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/options/associate_dialog.h"
#include "ostra/shell/options/association_box.h"
#include "ostra/shell/options/preferences_dialog.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/shell/shell_harness.h"
#include "ostra/shell/tools/true_color_workbench.h"
#include "ostra/shell/window/tool_tip_filter.h"
#include "tests/support/test_files.h"
#include "platform/fakes/fake_file_attributes.h"

using namespace shelltest;
using ostra::Bitmap;
using ostra::PixelFormat;

namespace {

// 16 x 16 with more than 8 colours (two for 1 bit).
Bitmap picture(PixelFormat format)
{
    Bitmap bitmap(16, 16, format);
    for (int y = 0; y < 16; ++y) {
        std::uint8_t* row = bitmap.scanLine(y);
        // Byte i of row y is (i * 37 + y * 11) mod 256, so the picture is the same on each run and
        // can be compared pixel for pixel. Row 0 starts 0, 37, 74 and row 1 starts 11, 48, 85. In
        // an 8-bit picture the 16 bytes of a row all differ, because 37 is odd. The loop runs over
        // the stride, so padding bytes are filled as well.
        for (std::size_t i = 0; i < bitmap.stride(); ++i) row[i] = static_cast<std::uint8_t>(i * 37 + y * 11);
    }
    return bitmap;
}

// Stands in for opening a file: the bitmap is moved into a new window's surface, then the path and
// Tag are set by hand. The shell owns the window; tests that open many close the subwindow
// themselves. Several tests compare IsDirty right after a command, so the window has to leave here
// with IsDirty still false.
ImageWindow* openPicture(TOstraParent& w, Bitmap bitmap)
{
    ImageWindow* window = w.createImageWindow();
    window->image().Assign(std::move(bitmap));
    window->sizeToPicture();
    window->FilePath = "picture.bmp";
    window->Tag = 8;
    return window;
}

// Runs a command by its object name. A disabled QAction ignores trigger(), so the action is
// enabled first; the handler's own checks are then what is tested, not the greying of the menu.
// QVERIFY2 returns only from this helper: after a wrong name the test is marked as failed, but the
// calling slot runs on.
void trigger(TOstraParent& w, const char* action)
{
    QAction* act = w.action(QString::fromLatin1(action));
    QVERIFY2(act, action);
    act->setEnabled(true);
    act->trigger();
}

// A modal runner that records the dialogs it was given and answers from a script.
struct ScriptedRunner {
    std::function<int(QDialog&)> script = [](QDialog&) { return int(QDialog::Accepted); };
    int calls = 0;
    // The returned function keeps a pointer to this object and reads script anew on each call. A
    // test can therefore install the runner once and replace script before each command, but the
    // object must stay alive and in place while a command can still open a dialog.
    ModalRunner runner()
    {
        return [this](QDialog& dialog) {
            ++calls;
            return script(dialog);
        };
    }
};

// A picture to paste.
QImage redPicture()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// Selects (2, 2)-(9, 9) and flips it: the block floats over the picture.
ostra::edit::TImageEd& floatFlippedBlock(ImageWindow& window)
{
    ostra::edit::TImageEd& image = window.image();
    // Press, drag and release make the selection. It covers 2 to 9 in both directions, so the
    // later presses at (14, 1) fall outside the block, and so does the pick at (12, 12).
    image.MouseDown(Qt::LeftButton, Qt::LeftButton, {}, 2, 2);
    image.MouseMove(Qt::LeftButton, {}, 9, 9);
    image.MouseUp(Qt::LeftButton, {}, {}, 9, 9);
    image.Flip(true, false);
    return image;
}

// Writes the bytes unchanged, without line-end translation, and replaces a file of that name. The
// path comes back so that the call can sit inside a scriptFiles() argument; by then the QFile has
// been destroyed, so the content is on disk before a command reads it. A failed open aborts the
// run, since the checks that follow would mean nothing.
QString writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

// Distinct colours of a picture, by its pixels' values (indexes for indexed pictures).
std::size_t distinctValues(const Bitmap& bitmap)
{
    std::set<std::uint32_t> values;
    // This is 0 for formats below 8 bits, which sends those pictures down the nibble path below.
    // The callers pass only 4-bit results there.
    const int bytes = ostra::storageBits(bitmap.format()) / 8;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            std::uint32_t v = 0;
            // Packs the pixel's bytes into one number, first byte highest: 1, 2, 3 become
            // 0x010203. Only equality matters to the set, so the channel order is of no
            // importance.
            for (int k = 0; k < bytes; ++k) v = v << 8 | bitmap.scanLine(y)[x * bytes + k];
            // Two pixels share a byte, the even column in the high half: for the byte 0x3A, x = 0
            // gives 3 and x = 1 gives 0xA. The shift binds tighter than the &, so the mask is
            // applied last.
            if (bytes == 0) v = bitmap.scanLine(y)[x / 2] >> (x % 2 ? 0 : 4) & 0xF;
            values.insert(v);
        }
    return values.size();
}

// Notes which tool a command asked for instead of opening it, so a test can tell the 8-bit palette
// tool ("paled") from the true-colour one ("palwiz2") and see that a refused command opened none.
struct RecordingTools : ToolsHost {
    QStringList opened;
    // Offset at which the Palette command looks for the file's signature. 0 is right for the
    // one-entry file used below; a row sets 4 to make the check there fail.
    std::optional<std::int64_t> base = 0;
    void importWizard() override { opened << "wizard"; }
    void trueColourWorkbench(ImageWindow&) override { opened << "palwiz2"; }
    void paletteWorkbench() override { opened << "paled"; }
    void transparencyWorkbench(ImageWindow&) override { opened << "palwiz3"; }
    std::optional<std::int64_t> selectedImageBase() override { return base; }
};

// Text of a JASC palette with count entries. Entry i is (i, 255 - i, i * 5 mod 256): entry 3 is 3
// 252 15, the value checked after loading, and entry 60 ends in 44 because 300 wraps round.
QString jascText(int count)
{
    QString text = "JASC-PAL\r\n0100\r\n" + QString::number(count) + "\r\n";
    for (int i = 0; i < count; ++i) text += QStringLiteral("%1 %2 %3\r\n").arg(i).arg(255 - i).arg((i * 5) & 255);
    return text;
}

}  // namespace

// QtTest runs each private slot as a test of its own. The slots build their own harness, so
// windows, settings and recorded prompts do not pass from one to the next. ostra::coreGlobals() is
// shared by the whole process, however, so a slot that changes it has to put it back to a fresh
// CoreGlobals. The harness must be started before the commands get their runner, tools host or
// file attributes.
class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void everyPictureCommandIgnoresAHexWindow()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ScriptedRunner runner;
        h.forms.commands->setModalRunner(runner.runner());
        // The hex window is the only child, so it is also the active one, and a handler that took
        // the active child for a picture would be caught here.
        w.CreateHex(ostra::Block(40, 0x41), "entry");
        QVERIFY(HexWindowFactory::isHexWindow(w.currentChildContent()));
        const ostra::shell::EditorSettings before = w.settings();
        // The actions are found through their category property, so a command added later is
        // covered without a change here. Paste Image is left out because it opens a window of its
        // own, which would upset the window count at the end.
        for (const char* name : {"Edit", "Colors", "Effects"})
            for (QAction* act : w.findChildren<QAction*>())
                if (act->property("category").toString() == name && act->objectName() != "actEditPasteImage" &&
                    act->objectName() != "actColorsPasteTransp")
                    trigger(w, act->objectName().toLatin1().constData());
        QCOMPARE(runner.calls, 0);
        QVERIFY(h.prompter.calls().empty());
        QCOMPARE(w.settings(), before);
        QCOMPARE(w.mdiArea()->subWindowList().size(), qsizetype(1));
    }

    void refusalsShowTheirTextAndChangeNothing()
    {
        struct Row {
            const char* action;
            PixelFormat format;
            bool zoom;
            const char* text;
            platform::MessageIcon icon;
        };
        using Icon = platform::MessageIcon;
        // Zoom rows use a format the same command accepts outside zoom mode, so zoom is the one
        // possible reason for the refusal. The depth rows use 8 and 32 bits, on either side of 24:
        // a 32-bit picture is refused too, although it has more colours.
        const Row rows[] = {
            {"actColorsColorizer", PixelFormat::pf8, false, kNeeds24Bits, Icon::Error},
            {"actEffectsBrightContr", PixelFormat::pf32, false, kNeeds24Bits, Icon::Error},
            {"actEffectsEmboss", PixelFormat::pf8, false, kNeeds24Bits, Icon::Error},
            {"actEffectsRotate", PixelFormat::pf32, false, kNeeds24Bits, Icon::Error},
            {"actColorsEditTransp", PixelFormat::pf24, true, kNotSupportedInZoomMode, Icon::Information},
            {"actColorsReplace", PixelFormat::pf24, true, kNotSupportedInZoomMode, Icon::Information},
            {"actColorsDepth24", PixelFormat::pf8, true, kNotSupportedInZoomMode, Icon::Information},
            {"actColorsDepth8", PixelFormat::pf24, true, kNotSupportedInZoomMode, Icon::Information},
            {"actColorsReplace", PixelFormat::pf16, false, kNeeds8Or24Bits, Icon::Error},
        };
        for (const Row& row : rows) {
            // A new harness for each row makes the list of messages and calls()[0] belong to this
            // row alone.
            ShellHarness h;
            TOstraParent& w = h.start();
            ScriptedRunner runner;
            h.forms.commands->setModalRunner(runner.runner());
            ImageWindow* window = openPicture(w, picture(row.format));
            if (row.zoom) {
                // A click with tool 11 starts zoom mode. The QVERIFY after it keeps a row from
                // going on with a picture that never entered that mode.
                window->image().SetTool(11);
                window->image().MouseDown(Qt::LeftButton, Qt::LeftButton, {}, 2, 2);
                window->image().MouseUp(Qt::LeftButton, Qt::NoButton, {}, 2, 2);
                QVERIFY(window->isZoomMode());
            }
            const Bitmap before = window->image().picture();
            trigger(w, row.action);
            QCOMPARE(h.prompter.messageTexts(), QStringList{QString::fromLatin1(row.text)});
            QCOMPARE(h.prompter.calls()[0].icon, row.icon);
            QCOMPARE(runner.calls, 0);
            QVERIFY2(window->image().picture() == before, row.action);
            if (row.zoom) window->closeZoomEditor();
        }
    }

    // While the zoom editor holds a copy of the picture, a command that would change the
    // picture behind it is refused: the hand-back would drop its result without a word.
    void zoomModeRefusesEveryCommandThatChangesThePicture()
    {
        // These act on the zoom editor, make a new window or change no pixels; Advanced
        // is reached only through the Colors menu, which zoom mode disables.
        const std::set<QString> allowed = {"actEditUndo",          "actEditCut",           "actEditCopy",
                                           "actEditPasteImage",    "actEditSelAll",        "actColorsSavePalette",
                                           "actColorsPasteTransp", "actColorsCount",       "actColorsDepth"};
        ShellHarness h;
        TOstraParent& w = h.start();
        ScriptedRunner runner;
        h.forms.commands->setModalRunner(runner.runner());
        // With a picture on the clipboard, an empty clipboard cannot be the reason why a paste
        // command does nothing.
        h.clipboard.picture = redPicture();
        ImageWindow* window = openPicture(w, picture(PixelFormat::pf24));
        window->image().SetTool(11);
        window->image().MouseDown(Qt::LeftButton, Qt::LeftButton, {}, 2, 2);
        window->image().MouseUp(Qt::LeftButton, Qt::NoButton, {}, 2, 2);
        QVERIFY(window->isZoomMode());
        const Bitmap before = window->image().picture();
        int refused = 0;
        for (const char* category : {"Edit", "Colors", "Effects"})
            for (QAction* act : w.findChildren<QAction*>()) {
                const QString name = act->objectName();
                if (act->property("category").toString() != category || allowed.count(name)) continue;
                // The prompter collects messages over the whole loop. Remembering the count lets
                // the check look at this action's share alone, which must be exactly one text:
                // silence fails as much as a second message does.
                const qsizetype shown = h.prompter.messageTexts().size();
                trigger(w, name.toLatin1().constData());
                QVERIFY2(h.prompter.messageTexts().mid(shown) == QStringList{kNotSupportedInZoomMode}, qPrintable(name));
                QVERIFY2(window->image().picture() == before, qPrintable(name));
                ++refused;
            }
        QCOMPARE(runner.calls, 0);
        // Guards the loop itself: if the category property were renamed, no action would match and
        // the checks inside would pass without running.
        QVERIFY(refused > 30);  // the Tools bar's Crop, Canvas Size, Resample, Colorizer, Gray Scale, Negative among them
        QVERIFY(window->isZoomMode());
        window->closeZoomEditor();
    }

    // Every command that changes the picture leaves Save enabled at once, not at the
    // next click on the picture.
    void everyPictureCommandEnablesSave()
    {
        using Script = std::function<int(QDialog&)>;
        const Script accept = [](QDialog&) { return int(QDialog::Accepted); };
        // Makes the 16-pixel picture 20 wide, so that Canvas Size and Resample have a change to
        // carry out. The cast is to a reference, so it throws std::bad_cast if the command opens
        // some other dialog.
        const Script wider = [](QDialog& dialog) {
            dynamic_cast<ostra::edit::TfrmResize&>(dialog).edtWidth->setValue(20);
            return int(QDialog::Accepted);
        };
        struct Row {
            QString action;
            PixelFormat format;
            Script script;
        };
        // One row for each command and starting format, with 24 bits wherever the command takes
        // it. Scripts other than accept and wider prepare the dialog or move a value in it before
        // they report OK; for commands that open no dialog the script is simply not used.
        std::vector<Row> rows = {
            {"actEditPasteSelection", PixelFormat::pf24, accept},
            {"actEditCrop", PixelFormat::pf24, accept},
            {"actEditCanvSize", PixelFormat::pf24, wider},
            {"actEditResample", PixelFormat::pf24, wider},
            {"actColorsColorizer", PixelFormat::pf24,
             [](QDialog& dialog) {
                 dynamic_cast<ostra::edit::TfrmColorizer&>(dialog).sc_Hue->setValue(60);
                 return int(QDialog::Accepted);
             }},
            {"actColorsGrayScale", PixelFormat::pf24, accept},
            {"actColorsNegative", PixelFormat::pf24, accept},
            {"actColorsLoadPalette", PixelFormat::pf8, accept},
            {"actColorsReplace", PixelFormat::pf24, accept},
            {"actColorsDepth24", PixelFormat::pf8, accept},
            {"actColorsDepth8", PixelFormat::pf24, accept},
            {"actColorsDepth", PixelFormat::pf24,
             [](QDialog& dialog) {
                 dynamic_cast<ostra::edit::TfrmColorDepth&>(dialog).ImageDepth->setCurrentText("8");
                 return int(QDialog::Accepted);
             }},
            {"actEffectsBackGrad", PixelFormat::pf24, accept},
            {"actEffectsBackPlasma", PixelFormat::pf24, accept},
            {"actEffectsBrightContr", PixelFormat::pf24,
             [](QDialog& dialog) {
                 auto& slider = dynamic_cast<ostra::edit::TfrmSlider&>(dialog);
                 // The runner never shows the dialog, so the script does the preparation itself
                 // before it moves the bar. Returning Accepted only reports a result to the
                 // command, hence the separate accept(), which runs the dialog's own OK code.
                 slider.prepareShow();
                 slider.brightnessBar->setPosition(30);
                 slider.accept();
                 return int(QDialog::Accepted);
             }},
            {"actEffectsEmboss", PixelFormat::pf24,
             [](QDialog& dialog) {
                 dynamic_cast<ostra::edit::TfrmEmboss&>(dialog).prepareShow();
                 return int(QDialog::Accepted);
             }},
            {"actEffectsFlipHoriz", PixelFormat::pf24, accept},
            {"actEffectsFlipVert", PixelFormat::pf24, accept},
            {"actEffectsRotate", PixelFormat::pf24,
             [](QDialog& dialog) {
                 dynamic_cast<ostra::edit::TfrmRotate&>(dialog).edtAngle->setValue(30);
                 return int(QDialog::Accepted);
             }},
        };
        // The convolution commands share the prefix actEffectsCon and need no dialog values, so
        // their rows are built from the kernel names. A misspelt name fails in trigger().
        for (const char* kernel : {"Antialias", "Blur", "BlurHoriz", "Contour", "Edge", "Edges", "Furry", "Fuzzy",
                                   "Polarize", "Sharpen", "Shatter", "Soften", "Gaussian"})
            rows.push_back({QStringLiteral("actEffectsCon") + kernel, PixelFormat::pf24, accept});

        ShellHarness h;
        TOstraParent& w = h.start();
        ScriptedRunner runner;
        h.forms.commands->setModalRunner(runner.runner());
        h.clipboard.picture = redPicture();
        const QString jasc = writeText(h.filesFolder() + "/p.pal", jascText(256).toLatin1());
        QAction* save = w.action("actFileSave");
        for (const Row& row : rows) {
            ImageWindow* window = openPicture(w, picture(row.format));
            // Gives Crop and the other commands that work on a selection something to act on.
            window->image().SelectAll();
            // The first bytes of picture() are 0, 37 and 74 and are stored blue first, so the
            // pixel is red 74, green 37, blue 0. Color Replace starts from the foreground colour;
            // one that does not occur in the picture would leave it nothing to replace.
            w.fgColorButton()->CurrColor = ostra::edit::rgb(74, 37, 0);  // pixel (0, 0) for Color Replace
            window->image().IsDirty = false;
            // Brings Save to its disabled state for the clean picture. The test does not call this
            // again after the command, so Save can be enabled below only if the command refreshed
            // the actions itself.
            w.UpdateActionStates();
            QVERIFY2(!save->isEnabled(), qPrintable(row.action));
            runner.script = row.script;
            // Answers are queued, so one is added only for the row that asks for a file; an unused
            // one would wait for a later row. The last number is the chosen filter, counted from
            // 1.
            if (row.action == "actColorsLoadPalette") h.prompter.scriptFiles({true, {jasc}, 1});
            trigger(w, row.action.toLatin1().constData());
            QVERIFY2(window->image().IsDirty, qPrintable(row.action));
            QVERIFY2(save->isEnabled(), qPrintable(row.action));
            // The picture is marked clean again before its window closes, so the close has no
            // change to ask about. The check after the loop would notice such a question, as it
            // wants no message from any row.
            window->image().IsDirty = false;
            window->subWindow()->close();
        }
        QVERIFY2(h.prompter.messageTexts().isEmpty(), qPrintable(h.prompter.messageTexts().join('|')));
    }

    void colorDepthTable()
    {
        // Seven formats, five target depths and both reduction choices give 70 conversions, each
        // in a window of its own that is closed again.
        const std::pair<PixelFormat, int> formats[] = {{PixelFormat::pf1, 1},   {PixelFormat::pf4, 4},
                                                       {PixelFormat::pf8, 8},   {PixelFormat::pf15, 15},
                                                       {PixelFormat::pf16, 16}, {PixelFormat::pf24, 24},
                                                       {PixelFormat::pf32, 32}};
        ShellHarness h;
        TOstraParent& w = h.start();
        ScriptedRunner runner;
        h.forms.commands->setModalRunner(runner.runner());
        for (const auto& [format, bits] : formats)
            for (int target : {4, 8, 16, 24, 32})
                for (int dither : {0, 1}) {
                    const QString row = QStringLiteral("%1 bits to %2, dither %3").arg(bits).arg(target).arg(dither);
                    ImageWindow* window = openPicture(w, picture(format));
                    const Bitmap original = window->image().picture();
                    runner.script = [target, dither](QDialog& dialog) {
                        auto& depth = dynamic_cast<ostra::edit::TfrmColorDepth&>(dialog);
                        // The script holds target and dither by value because it runs later,
                        // inside the command. The palette setting of 2 is what keeps the 8-bit
                        // results within the 8 distinct values allowed below.
                        depth.ImageDepth->setCurrentText(QString::number(target));
                        depth.PaletteDepth->setCurrentText("2");
                        depth.reductionChoice->button(dither)->setChecked(true);
                        return int(QDialog::Accepted);
                    };
                    trigger(w, "actColorsDepth");
                    // This is a reference to the window's live picture, unlike the copy in
                    // original. It has to be used up before the Undo below, which changes the
                    // picture it refers to.
                    const Bitmap& result = window->image().picture();
                    // Cases where OK must change nothing: a 1-bit picture whatever the target, a
                    // picture already at the target depth, and 15 bits to 16. 8 to 8 is not among
                    // them, because it still reduces the palette. So 1 to 24 and 16 to 16 leave
                    // the picture alone, while 8 to 8 and 16 to 24 convert it.
                    const bool nothing = bits == 1 || (bits == target && target != 8) || (target == 16 && bits == 15);
                    const PixelFormat expected =
                        nothing ? format
                                : std::map<int, PixelFormat>{{4, PixelFormat::pf4}, {8, PixelFormat::pf8},
                                                             {16, PixelFormat::pf16}, {24, PixelFormat::pf24},
                                                             {32, PixelFormat::pf32}}[target];
                    QVERIFY2(result.format() == expected, qPrintable(row));
                    QVERIFY2(window->image().IsDirty == !nothing, qPrintable(row));
                    if (nothing) QVERIFY2(result == original, qPrintable(row));
                    // Counts the values really used in the pixels, not the size of the colour
                    // table. For 4 bits the limit is 16, all that half a byte can hold.
                    if (!nothing && target <= 8)
                        QVERIFY2(distinctValues(result) <= (target == 4 ? 16u : 8u), qPrintable(row));
                    // Runs for the rows without a change as well: there Undo has nothing to take
                    // back and must leave the picture as it was.
                    trigger(w, "actEditUndo");
                    QVERIFY2(window->image().picture() == original, qPrintable(row));
                    window->image().IsDirty = false;
                    window->subWindow()->close();
                }
        QVERIFY(h.prompter.calls().empty());
    }

    void colourReductionShowsItsProgressWindowAndClosesIt()
    {
        // Sees the progress window's top level come and go while the command runs.
        struct Watch : QObject {
            QStringList seen;
            // Installed on the application object, the filter sees the events of every widget, so
            // the test needs no pointer to a window that lives only during the command. Returning
            // false lets each event go on to its receiver.
            bool eventFilter(QObject* object, QEvent* event) override
            {
                const auto* widget = qobject_cast<QWidget*>(object);
                if (widget && widget->isWindow() && widget->windowTitle() == "Color Reduction in Progress") {
                    if (event->type() == QEvent::Show) seen << "shown";
                    if (event->type() == QEvent::Hide) seen << "hidden";
                }
                return false;
            }
        } watch;
        ShellHarness h;
        TOstraParent& w = h.start();
        ImageWindow* window = openPicture(w, picture(PixelFormat::pf24));
        // The filter is in place only around the command. The command runs to its end inside
        // trigger(), so the window's whole life falls between these calls.
        qApp->installEventFilter(&watch);
        trigger(w, "actColorsDepth8");
        qApp->removeEventFilter(&watch);
        QVERIFY(window->image().picture().format() == PixelFormat::pf8);
        // Comes before first(), which must not be called on an empty list.
        QVERIFY(!watch.seen.isEmpty());
        QCOMPARE(watch.seen.first(), QStringLiteral("shown"));
        // The window object may still exist after the command; what counts is that no top-level
        // window with this title is visible.
        for (const QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(top->windowTitle() != "Color Reduction in Progress" || !top->isVisible());
    }

    void colorDepthOpensTrueColourPicturesWithAnEightBitPalette()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ScriptedRunner runner;
        h.forms.commands->setModalRunner(runner.runner());
        for (const PixelFormat format : {PixelFormat::pf15, PixelFormat::pf16, PixelFormat::pf24, PixelFormat::pf32}) {
            ImageWindow* window = openPicture(w, picture(format));
            QStringList shown;
            // The script refers to a local of this round of the loop. The next round replaces it
            // before another command runs, so the reference is not used after shown is gone.
            runner.script = [&shown](QDialog& dialog) {
                auto& depth = dynamic_cast<ostra::edit::TfrmColorDepth&>(dialog);
                // The values are read with the dialog shown, as a user would first see them.
                // Rejecting it afterwards leaves the picture unconverted, so the window can be
                // closed as it is.
                dialog.show();
                shown << depth.PaletteDepth->currentText() << depth.PaletteColors->text()
                      << (depth.PaletteDepth->isEnabled() ? "enabled" : "greyed");
                return int(QDialog::Rejected);
            };
            trigger(w, "actColorsDepth");
            QCOMPARE(shown, (QStringList{"8", "256", "greyed"}));
            window->subWindow()->close();
        }
    }

    void pasteAsNewImageInheritsTheSurfaceTag()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        // 5 by 3 differs from the 16 by 16 picture opened below, so the width tells a pasted
        // window from a copy of the active one.
        h.clipboard.picture = QImage(5, 3, QImage::Format_RGB32);
        h.clipboard.picture.fill(Qt::red);
        trigger(w, "actEditPasteImage");
        ImageWindow* first = w.activeImageWindow();
        QVERIFY(first);
        // No picture is open yet to inherit from, so the surface gets 24.
        QCOMPARE(first->image().tag, 24);

        ImageWindow* entry = openPicture(w, picture(PixelFormat::pf8));
        // Two fields differ only in case: Tag belongs to the window and tag to its surface. Both
        // get unusual values here; the pasted window must take over the surface's 342 but not the
        // window's 2, which is why 8 is expected for Tag.
        entry->Tag = 2;
        entry->image().tag = 342;
        trigger(w, "actEditPasteImage");
        ImageWindow* pasted = w.activeImageWindow();
        QVERIFY(pasted != entry && pasted != first);
        QCOMPARE(pasted->image().tag, 342);
        QCOMPARE(pasted->Tag, 8);
        QVERIFY(pasted->image().IsDirty);
        QVERIFY(pasted->NeverSaved);
        QCOMPARE(pasted->image().picture().width(), 5);
        first->image().IsDirty = pasted->image().IsDirty = false;
    }

    void paletteWorkbenchChecksInOrder()
    {
        using platform::DriveKind;
        struct Row {
            const char* name;
            std::function<void(ShellHarness&, TOstraParent&, RecordingTools&, platform::FakeFileAttributes&)> setUp;
            QString text;
            QString opened;
        };
        const QString none;
        // Each row starts from a state prepared in the loop, with a file on disk and one selected
        // node, and spoils one thing; "all clear" shows that the prepared state itself gets
        // through. The lambdas use auto& for arguments they ignore, so a row names only what it
        // changes.
        const Row rows[] = {
            {"no window", [](auto&, auto&, auto&, auto&) {}, kNoPictureChildOpen, none},
            {"a hex window only", [](auto&, TOstraParent& w, auto&, auto&) { w.CreateHex(ostra::Block(4), "x"); },
             kNoPictureChildOpen, none},
            {"read-only, No",
             [](ShellHarness& h, TOstraParent& w, auto&, platform::FakeFileAttributes& a) {
                 openPicture(w, picture(PixelFormat::pf8));
                 a.states[w.state().targetFileName] = true;
                 h.prompter.scriptAnswer(platform::Answer::No);
             },
             kReadOnlyQuestion, none},
            {"true colour", [](auto&, TOstraParent& w, auto&, auto&) { openPicture(w, picture(PixelFormat::pf24)); },
             none, "palwiz2"},
            {"palette only, then on",
             [](auto&, TOstraParent& w, auto&, auto&) {
                 openPicture(w, picture(PixelFormat::pf8));
                 // Changes process-wide state, which the reset at the end of the loop body takes
                 // back. Without that reset the following rows would see the flag as well.
                 ostra::coreGlobals().paletteOnlyEntry = true;
             },
             kPaletteOnlyEntry, "paled"},
            {"no palette",
             [](auto&, TOstraParent& w, auto&, auto&) {
                 openPicture(w, picture(PixelFormat::pf8));
                 ostra::coreGlobals().entryHasNoPalette = true;
             },
             kNoPaletteForObject, none},
            {"empty tree",
             [](auto&, TOstraParent& w, auto&, auto&) {
                 openPicture(w, picture(PixelFormat::pf8));
                 w.tree()->clear();
             },
             kOpenValidGraphicFileFirst, none},
            {"parent node",
             [](auto&, TOstraParent& w, auto&, auto&) {
                 openPicture(w, picture(PixelFormat::pf8));
                 // A child turns the selected entry into a parent node, which cannot be a target.
                 // The tree item owns the child.
                 w.tree()->currentItem()->addChild(new QTreeWidgetItem(QStringList{"child"}));
             },
             kNoGraphicTargetSelected, none},
            {"read-only media",
             [](ShellHarness& h, TOstraParent& w, auto&, auto&) {
                 openPicture(w, picture(PixelFormat::pf8));
                 h.drives.answer = DriveKind::ReadOnlyMedia;
             },
             kTargetOnNonFixedDisk, none},
            {"kind -1 at the base",
             [](auto&, TOstraParent& w, RecordingTools& tools, auto&) {
                 openPicture(w, picture(PixelFormat::pf8));
                 // At offset 4 the file holds the length bytes 30 00 00 00 instead of "SHPI", so
                 // the type is not recognised there.
                 tools.base = 4;
             },
             kNotARecognizedFileType, none},
            {"all clear", [](auto&, TOstraParent& w, auto&, auto&) { openPicture(w, picture(PixelFormat::pf8)); }, none,
             "paled"},
        };
        for (const Row& row : rows) {
            ShellHarness h;
            TOstraParent& w = h.start();
            RecordingTools tools;
            platform::FakeFileAttributes attributes;
            h.forms.commands->setToolsHost(&tools);
            h.forms.commands->setFileAttributes(attributes);
            // An FSH file with one entry selected.
            const QString fsh = h.filesFolder() + "/one.fsh";
            // The length is given because the literal holds zero bytes. The numbers agree with
            // each other: 24 bytes of header and directory plus 24 bytes of data make 48, the 0x30
            // stored after "SHPI", and the entry "abcd" starts at 0x18 = 24, right behind the
            // directory.
            writeText(fsh, QByteArray("SHPI\x30\0\0\0\x01\0\0\0GIMXabcd\x18\0\0\0", 24) + QByteArray(24, 0));
            w.state().targetFileName = w.state().currentFileName = fsh;
            w.tree()->addTopLevelItem(new QTreeWidgetItem(QStringList{"abcd"}));
            w.tree()->setCurrentItem(w.tree()->topLevelItem(0));
            // Has to run after the file name and the tree are in place, because rows read
            // targetFileName, clear the tree or add to its current item.
            row.setUp(h, w, tools, attributes);
            trigger(w, "actToolsPalette");
            const QStringList texts = h.prompter.messageTexts();
            // value(0) gives an empty string for an empty list, so a row whose message did not
            // appear fails here and does not index past the end. Only the first message is
            // compared, since it shows which check answered first.
            QVERIFY2(row.text.isEmpty() ? texts.isEmpty() : texts.value(0) == row.text, row.name);
            QVERIFY2(tools.opened == (row.opened.isEmpty() ? QStringList{} : QStringList{row.opened}), row.name);
            ostra::coreGlobals() = ostra::CoreGlobals{};
            for (ImageWindow* window : w.findChildren<ImageWindow*>()) window->image().IsDirty = false;
        }
    }

    void importWizardByKind()
    {
        struct Row {
            const char* name;
            int kind;
            bool readOnly, clearFails;
            QStringList texts;
            bool wizard;
        };
        // 199 and 200 are the two sides of a limit: up to 199 the wizard opens straight away,
        // while at 200 a node has to be selected first. Kind -1 ends without a message. For a
        // read-only target the wizard opens only once the attribute has really been changed.
        const Row rows[] = {
            {"kind 0", 0, false, false, {}, true},
            {"kind 199", 199, false, false, {}, true},
            {"read-only, Yes, failed change", 0, true, true,
             {kReadOnlyQuestion, kAttributeChangeFailedCommand}, false},
            {"read-only, Yes", 0, true, false, {kReadOnlyQuestion, kAttributeChanged}, true},
            {"JAM without a node", 200, false, false, {kSelectSubFileOrNode}, false},
            {"kind -1", -1, false, false, {}, false},
        };
        for (const Row& row : rows) {
            ShellHarness h;
            TOstraParent& w = h.start();
            RecordingTools tools;
            platform::FakeFileAttributes attributes;
            attributes.clearFails = row.clearFails;
            h.forms.commands->setToolsHost(&tools);
            // The commands refer to this object and do not copy it: the read-only entry is added
            // to it further down and must still be seen by the command.
            h.forms.commands->setFileAttributes(attributes);
            openPicture(w, picture(PixelFormat::pf24));
            w.state().targetFileName = h.filesFolder() + "/target.fsh";
            if (row.readOnly) {
                attributes.states[w.state().targetFileName] = true;
                h.prompter.scriptAnswer(platform::Answer::Yes);
            }
            w.state().currentFileKind = row.kind;
            trigger(w, "actToolsImport");
            QStringList want;
            for (const QString& text : row.texts) want << text;
            QVERIFY2(h.prompter.messageTexts() == want, row.name);
            QVERIFY2(tools.opened == (row.wizard ? QStringList{"wizard"} : QStringList{}), row.name);
        }

        // A never-saved picture has no target: nothing is asked.
        ShellHarness h;
        TOstraParent& w = h.start();
        RecordingTools tools;
        h.forms.commands->setToolsHost(&tools);
        // Everything but the target name matches the "kind 0" row, and the wizard opens here too.
        openPicture(w, picture(PixelFormat::pf24));
        w.state().targetFileName.clear();
        w.state().currentFileKind = 0;
        trigger(w, "actToolsImport");
        QVERIFY(h.prompter.calls().empty());
        QCOMPARE(tools.opened, QStringList{"wizard"});
    }

    void paletteFilesLoadAndSave()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ImageWindow* window = openPicture(w, picture(PixelFormat::pf8));
        const Bitmap original = window->image().picture();

        // 24-bit pictures have no palette: one blank for Load, two for Save.
        ImageWindow* trueColour = openPicture(w, picture(PixelFormat::pf24));
        const QString jasc = writeText(h.filesFolder() + "/p.pal", jascText(256).toLatin1());
        // A file is scripted even though both commands will refuse, because the file dialog comes
        // before the check of the picture's depth.
        h.prompter.scriptFiles({true, {jasc}, 1});
        trigger(w, "actColorsLoadPalette");
        h.prompter.scriptFiles({true, {h.filesFolder() + "/out.pal"}, 1});
        trigger(w, "actColorsSavePalette");
        QCOMPARE(h.prompter.messageTexts(),
                 (QStringList{kLoadPaletteNeeds8Bits, kSavePaletteNeeds8Bits}));
        // calls() holds file dialogs as well as message boxes: entry 0 is Load's file dialog and
        // entry 1 the warning that follows it. messageTexts() leaves the file dialogs out, so it
        // has just the two refusals.
        QCOMPARE(h.prompter.calls()[1].icon, platform::MessageIcon::Warning);
        QCOMPARE(h.prompter.calls()[0].fileRequest.filter, QString::fromLatin1(kLoadPaletteFilter));
        trueColour->subWindow()->close();
        // The commands work on the active window, so the 8-bit picture is made active again and
        // that is checked before the next command.
        w.mdiArea()->setActiveSubWindow(window->subWindow());
        QCOMPARE(w.activeImageWindow(), window);

        h.prompter.scriptFiles({true, {jasc}, 1});
        trigger(w, "actColorsLoadPalette");
        const ostra::ColorEntry loaded = window->image().picture().colorTable()[3];
        // Entry 3 as jascText() writes it. The casts to int let the channels be compared, and
        // printed if they differ, as numbers.
        QCOMPARE((std::array<int, 3>{loaded.r, loaded.g, loaded.b}), (std::array<int, 3>{3, 252, 15}));
        QVERIFY(window->image().IsDirty);
        trigger(w, "actEditUndo");
        QVERIFY(window->image().picture() == original);

        const qsizetype before = h.prompter.messageTexts().size();
        // "RIFX" is one letter away from the RIFF signature, so the type is unknown. The second
        // file, "ab", is too short to hold a signature at all; for it the test asks only that some
        // error text is shown.
        h.prompter.scriptFiles({true, {writeText(h.filesFolder() + "/odd.pal", "RIFX not a palette")}, 1});
        trigger(w, "actColorsLoadPalette");
        h.prompter.scriptFiles({true, {writeText(h.filesFolder() + "/two.pal", "ab")}, 1});
        trigger(w, "actColorsLoadPalette");
        const QStringList texts = h.prompter.messageTexts().mid(before);
        QCOMPARE(texts.size(), qsizetype(2));
        QCOMPARE(texts[0], QString::fromLatin1(kUnknownPaletteFileType));
        QVERIFY(!texts[1].isEmpty());
        QCOMPARE(h.prompter.calls().back().icon, platform::MessageIcon::Error);

        // Filter 2 writes JASC although both filters end in ".pal".
        const QString saved = h.filesFolder() + "/saved.pal";
        h.prompter.scriptFiles({true, {saved}, 2});
        trigger(w, "actColorsSavePalette");
        QVERIFY(testsupport::readFile(saved).startsWith("JASC-PAL"));
        QCOMPARE(h.prompter.calls().back().fileRequest.defaultSuffix, QStringLiteral("pal"));
        // Saves to the same path again with the other filter, so the file must now start with
        // RIFF: the chosen filter, not the name, decides the format, and the earlier content is
        // replaced.
        h.prompter.scriptFiles({true, {saved}, 1});
        trigger(w, "actColorsSavePalette");
        QVERIFY(testsupport::readFile(saved).startsWith("RIFF"));
    }

    void loadPaletteRefusedByItsReaderLeavesThePictureUnchanged()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ImageWindow* window = openPicture(w, picture(PixelFormat::pf8));
        const Bitmap original = window->image().picture();
        // 4 + 18 bytes put the count at offset 22, and 257 is 0x0101, so both its bytes are 1. The
        // 1028 bytes after it are 257 entries of 4 bytes each: the file is as long as its count
        // demands and is not refused for being cut short.
        QByteArray riff257("RIFF", 4);
        riff257.append(18, '\0');
        riff257.append("\x01\x01", 2);  // 257 entries
        riff257.append(1028, '\0');
        const std::vector<std::pair<QString, QByteArray>> rows = {
            {"header.pal", "JASC-BAD\r\n0100\r\n1\r\n1 2 3\r\n"},
            {"count.pal", riff257},
        };
        for (const auto& [name, bytes] : rows) {
            window->image().IsDirty = false;
            const qsizetype before = h.prompter.messageTexts().size();
            h.prompter.scriptFiles({true, {writeText(h.filesFolder() + "/" + name, bytes)}, 1});
            trigger(w, "actColorsLoadPalette");
            QCOMPARE(h.prompter.messageTexts().size(), before + 1);  // the reader's own message
            QVERIFY2(!window->image().IsDirty, qPrintable(name));
            QVERIFY(window->image().picture() == original);
        }
    }

    void decreaseTo8KeepsTheColoursAndTakesTheNearestIndexes()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ImageWindow* window = openPicture(w, picture(PixelFormat::pf24));
        w.fgColorButton()->CurrColor = ostra::edit::kWhite;
        w.bkColorButton()->CurrColor = ostra::edit::kBlack;
        trigger(w, "actColorsDepth8");
        // Taken after the conversion, since the reference has to be to the new picture's table.
        const ostra::ColorTable& table = window->image().picture().colorTable();
        QCOMPARE(window->image().picture().format(), PixelFormat::pf8);
        QCOMPARE(w.fgColorButton()->CurrColor, ostra::edit::kWhite);
        QCOMPARE(w.bkColorButton()->CurrColor, ostra::edit::kBlack);
        // The palette is made from the picture's own colours and need not contain pure white or
        // black. The buttons keep the exact colour, and the index points to the closest entry;
        // both tool buttons and settings must agree on it.
        QCOMPARE(w.fgColorButton()->CurrIndex, ostra::nearestPaletteIndex(table, 255, 255, 255));
        QCOMPARE(w.bkColorButton()->CurrIndex, ostra::nearestPaletteIndex(table, 0, 0, 0));
        QCOMPARE(w.settings().currentFGIndex, w.fgColorButton()->CurrIndex);
        QCOMPARE(w.settings().currentBKIndex, w.bkColorButton()->CurrIndex);
        QCOMPARE(w.settings().currentFGColor, ostra::edit::kWhite);
    }

    void colourDepthCommandsTakeAFloatingBlockOutBeforeConverting()
    {
        // A flipped block floats and the command's question is answered No: the picture
        // is converted without the block, and the block applied later lands on the
        // converted picture, which keeps the chosen depth.
        struct Row {
            const char* action;
            PixelFormat from;
            PixelFormat to;
        };
        const Row rows[] = {{"actColorsDepth8", PixelFormat::pf24, PixelFormat::pf8},
                            {"actColorsDepth24", PixelFormat::pf8, PixelFormat::pf24},
                            {"actColorsDepth", PixelFormat::pf24, PixelFormat::pf8},
                            {"actColorsDepth", PixelFormat::pf8, PixelFormat::pf8}};
        ShellHarness h;
        TOstraParent& w = h.start();
        ScriptedRunner runner;
        h.forms.commands->setModalRunner(runner.runner());
        // Only the rows for actColorsDepth open this dialog; the two direct commands convert
        // without it. With 8 for both settings, the last row is a reduction from 8 bits to 8.
        runner.script = [](QDialog& dialog) {
            auto& depth = dynamic_cast<ostra::edit::TfrmColorDepth&>(dialog);
            depth.ImageDepth->setCurrentText("8");
            depth.PaletteDepth->setCurrentText("8");
            return int(QDialog::Accepted);
        };
        for (const Row& row : rows) {
            const QString name = QStringLiteral("%1 from %2 bits").arg(row.action).arg(ostra::storageBits(row.from));
            // The same command on the same picture without a block gives the result to compare
            // with. This relies on the conversion giving equal output for equal input.
            ImageWindow* plain = openPicture(w, picture(row.from));
            trigger(w, row.action);
            const Bitmap converted = plain->image().picture();
            QVERIFY2(converted.format() == row.to, qPrintable(name));
            plain->image().IsDirty = false;
            plain->subWindow()->close();

            ImageWindow* window = openPicture(w, picture(row.from));
            ostra::edit::TImageEd& image = floatFlippedBlock(*window);
            // The harness is shared by all rows, so the question is counted from here on: it must
            // be asked exactly once by this command.
            const auto questionsBefore = h.prompter.messageTexts().count("Apply selection?");
            h.prompter.scriptAnswer(platform::Answer::No);
            trigger(w, row.action);
            QVERIFY2(h.prompter.messageTexts().count("Apply selection?") == questionsBefore + 1, qPrintable(name));
            QVERIFY2(image.picture() == converted, qPrintable(name));
            // A press outside the block applies it. The picture must change but keep the depth of
            // the conversion, and one Undo then takes back the block alone, not the conversion.
            image.MouseDown(Qt::LeftButton, Qt::LeftButton, {}, 14, 1);
            QVERIFY2(image.picture().format() == row.to, qPrintable(name));
            QVERIFY2(!(image.picture() == converted), qPrintable(name));
            trigger(w, "actEditUndo");
            QVERIFY2(image.picture() == converted, qPrintable(name));
            image.IsDirty = false;
            window->subWindow()->close();
        }
        // Each row queued one No. An answer left over would mean that a command did not ask.
        QVERIFY(h.prompter.allScriptsUsed());
    }

    // Commands that change the picture without the block question (Load Palette, the
    // transparency workbench) keep a floating block as it is shown: a later press
    // outside it no longer brings back the picture from before the command.
    void commandsWithoutTheBlockQuestionKeepAFloatingBlockAsShown()
    {
        struct Row {
            const char* action;
            PixelFormat format;
            std::function<void()> driveWorkbench;
        };
        // An empty driveWorkbench marks the row that is answered through the file dialog. The
        // other row opens a modal window, which its function operates from inside the event loop.
        const Row rows[] = {
            {"actColorsLoadPalette", PixelFormat::pf8, nullptr},
            {"actColorsEditTransp", PixelFormat::pf24,
             [] {
                 auto* bench = qobject_cast<TfrmPalWiz*>(QApplication::activeModalWidget());
                 QVERIFY(bench);
                 bench->pick(12, 12);
                 // Flips one bit, which moves the value by 64 and keeps it within 0 to 255: 200
                 // becomes 136 and 30 becomes 94. The bar therefore always changes, whatever
                 // colour was picked.
                 bench->bar(0)->setValue(bench->bar(0)->value() ^ 0x40);
                 QTest::mouseClick(bench->updateButton(), Qt::LeftButton);
                 QTest::mouseClick(bench->saveButton(), Qt::LeftButton);
             }},
        };
        ShellHarness h;
        TOstraParent& w = h.start();
        const QString jasc = writeText(h.filesFolder() + "/p.pal", jascText(256).toLatin1());
        for (const Row& row : rows) {
            ImageWindow* window = openPicture(w, picture(row.format));
            ostra::edit::TImageEd& image = floatFlippedBlock(*window);
            const Bitmap flipped = image.picture();
            // Must be queued before the command, because trigger() does not return until the
            // workbench is closed. The timer fires once the modal window's event loop runs, and by
            // then activeModalWidget() finds the workbench.
            if (row.driveWorkbench) QTimer::singleShot(0, row.driveWorkbench);
            else h.prompter.scriptFiles({true, {jasc}, 1});
            trigger(w, row.action);
            const Bitmap changed = image.picture();
            QVERIFY2(!(changed == flipped), row.action);
            image.MouseDown(Qt::LeftButton, Qt::LeftButton, {}, 14, 1);
            image.MouseUp(Qt::LeftButton, {}, {}, 14, 1);
            QVERIFY2(image.picture() == changed, row.action);
            image.IsDirty = false;
            window->subWindow()->close();
        }
        QVERIFY2(h.prompter.messageTexts().isEmpty(), qPrintable(h.prompter.messageTexts().join('|')));
    }

    void dialogsPassTheirValues()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ScriptedRunner runner;
        h.forms.commands->setModalRunner(runner.runner());
        ImageWindow* window = openPicture(w, picture(PixelFormat::pf24));

        // Emboss at its start values: depth 4, azimuth 30 / 60 = 0, elevation 45.
        ostra::edit::TImageEd expected(h.prompter, h.clipboard);
        expected.Assign(window->image().picture());
        expected.ApplyEmboss(4, false, 0, 45);
        runner.script = [](QDialog& dialog) {
            dynamic_cast<ostra::edit::TfrmEmboss&>(dialog).prepareShow();
            return int(QDialog::Accepted);
        };
        trigger(w, "actEffectsEmboss");
        QVERIFY(window->image().picture() == expected.picture());

        // Colorizer: hue -120 reaches ColorizeHSV as 120.
        window->image().Undo();
        expected.Assign(window->image().picture());
        expected.ColorizeHSV(120, 10, 5);
        expected.ColorizeRGB(0, 0, 0);
        runner.script = [](QDialog& dialog) {
            auto& colorizer = dynamic_cast<ostra::edit::TfrmColorizer&>(dialog);
            colorizer.sc_Hue->setValue(-120);
            colorizer.sc_Saturation->setValue(10);
            colorizer.sc_Value->setValue(5);
            return int(QDialog::Accepted);
        };
        trigger(w, "actColorsColorizer");
        QVERIFY(window->image().picture() == expected.picture());

        // After an earlier edit, Undo gives back the picture from before both colourings.
        window->image().Flip(true, false);
        const Bitmap beforeColorizer = window->image().picture();
        runner.script = [](QDialog& dialog) {
            auto& colorizer = dynamic_cast<ostra::edit::TfrmColorizer&>(dialog);
            colorizer.sc_Hue->setValue(60);
            colorizer.sc_Red->setValue(40);
            return int(QDialog::Accepted);
        };
        trigger(w, "actColorsColorizer");
        QVERIFY(!(window->image().picture() == beforeColorizer));
        window->image().Undo();
        QVERIFY(window->image().picture() == beforeColorizer);

        // Gradient with item 1 paints gsVertCenter; the picture counts as changed.
        runner.script = [](QDialog& dialog) {
            auto& effects = dynamic_cast<ostra::edit::TEffects&>(dialog);
            // On failure QCOMPARE executes a plain return, which does not compile in a function
            // returning int. The small lambda, called on the spot, gives it a void function to
            // leave.
            [&] { QCOMPARE(effects.notebook->currentIndex(), int(ostra::edit::TEffects::GradientPage)); }();
            effects.cbStyle->setCurrentIndex(1);
            // Not a number; the fill must go through all the same.
            effects.meAngle->setText("x");
            return int(QDialog::Accepted);
        };
        window->image().IsDirty = false;
        trigger(w, "actEffectsBackGrad");
        const Bitmap gradient = ostra::edit::renderGradient(ostra::edit::TGradientStyle::gsVertCenter,
                                                            w.settings().currentFGColor, w.settings().currentBKColor,
                                                            255, 45, false, 16, 16);
        QVERIFY(window->image().picture() == gradient);
        QVERIFY(window->image().IsDirty);

        // Rotate: Cancel still presses Select and takes the surface's tool.
        w.action("btnToolDraw")->setChecked(true);
        runner.script = [](QDialog&) { return int(QDialog::Rejected); };
        const Bitmap beforeRotate = window->image().picture();
        trigger(w, "actEffectsRotate");
        QVERIFY(w.action("btnToolSelect")->isChecked());
        QCOMPARE(int(w.settings().currentTool), int(window->image().EditMode));
        QVERIFY(window->image().picture() == beforeRotate);
        // Emboss, Colorizer twice, Gradient and Rotate: five dialogs, one for each command.
        QCOMPARE(runner.calls, 5);
    }

    void plasmaAndContrastTakeTheirValues()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ScriptedRunner runner;
        h.forms.commands->setModalRunner(runner.runner());

        // Plasma on an 8-bit picture: the smoothness reaches the fill, the picture becomes
        // 24-bit and Undo gives back the 8-bit picture from before the command.
        ImageWindow* window = openPicture(w, picture(PixelFormat::pf8));
        const Bitmap original = window->image().picture();
        // Plasma is random, so the command and the comparison surface get two sources with the
        // same seed. Equal pictures then also mean that both drew their numbers in the same order.
        ostra::edit::SeededRandomSource random(7);
        window->image().setRandomSource(&random);
        runner.script = [](QDialog& dialog) {
            auto& effects = dynamic_cast<ostra::edit::TEffects&>(dialog);
            [&] { QCOMPARE(effects.EdSmoothness->text(), QStringLiteral("700")); }();
            effects.EdSmoothness->setText("3");
            return int(QDialog::Accepted);
        };
        window->image().IsDirty = false;
        trigger(w, "actEffectsBackPlasma");
        ostra::edit::SeededRandomSource sameRandom(7);
        ostra::edit::TImageEd expected(h.prompter, h.clipboard);
        expected.Assign(original);
        expected.setRandomSource(&sameRandom);
        // The command converts to 24 bits before it fills, so the comparison has to do so as well.
        // Both steps are taken back together by the single Undo below.
        expected.SetColorDepth(PixelFormat::pf24, 256);
        expected.FillPlasma(3);
        QVERIFY(window->image().picture() == expected.picture());
        QVERIFY(window->image().IsDirty);
        trigger(w, "actEditUndo");
        QVERIFY(window->image().picture() == original);
        // The source is a local of this test and the window outlives it, so the surface must let
        // go of the pointer first.
        window->image().setRandomSource(nullptr);

        // Contrast/Brightness: the dialog's values reach the picture on OK.
        ImageWindow* trueColour = openPicture(w, picture(PixelFormat::pf24));
        expected.Assign(trueColour->image().picture());
        // Contrast comes first despite the function's name: -20 is the contrast and 30 the
        // brightness, as the bars set below show.
        expected.BrightnessContrast(-20, 30);
        runner.script = [](QDialog& dialog) {
            auto& slider = dynamic_cast<ostra::edit::TfrmSlider&>(dialog);
            slider.prepareShow();
            slider.brightnessBar->setPosition(30);
            slider.contrastBar->setPosition(-20);
            slider.accept();
            return int(QDialog::Accepted);
        };
        trigger(w, "actEffectsBrightContr");
        QVERIFY(trueColour->image().picture() == expected.picture());
        QVERIFY(h.prompter.calls().empty());
    }

    void negativeUndoesAndFailuresReachTheErrorBox()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ScriptedRunner runner;
        h.forms.commands->setModalRunner(runner.runner());
        ImageWindow* window = openPicture(w, picture(PixelFormat::pf24));
        const Bitmap original = window->image().picture();
        trigger(w, "actColorsNegative");
        QVERIFY(!(window->image().picture() == original));
        trigger(w, "actEditUndo");
        QVERIFY(window->image().picture() == original);

        // A surface operation that throws: the box shows its text, the dialog is released.
        runner.script = [](QDialog& dialog) {
            auto& resize = dynamic_cast<ostra::edit::TfrmResize&>(dialog);
            // A spin box clamps setValue() to its range, so the maximum has to be raised first.
            // 100000 by 100000 is 10,000,000,000 pixels, about 30 GB at 24 bits, which the surface
            // refuses by throwing.
            resize.edtWidth->setMaximum(100000);
            resize.edtWidth->setValue(100000);
            resize.edtHeight->setMaximum(100000);
            resize.edtHeight->setValue(100000);
            return int(QDialog::Accepted);
        };
        trigger(w, "actEditCanvSize");
        QCOMPARE(h.prompter.calls().size(), std::size_t(1));
        QCOMPARE(h.prompter.calls()[0].icon, platform::MessageIcon::Error);
        QVERIFY(window->image().picture() == original);

        // After the failure a further command still works on the untouched picture.
        trigger(w, "actColorsCount");
        QVERIFY(h.prompter.messageTexts().back().endsWith(" colors."));
    }

    void hexViewerShowsTheFileOrThePreparedEntry()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        // 300 bytes of filler with an SHPI header laid over bytes 100 to 107; replacing 8 bytes by
        // 8 keeps the length. The cases below depend on these sizes: 100 + 40 ends inside the
        // file, while 100 + 1000 runs past its end.
        QByteArray bytes(300, 'x');
        bytes.replace(100, 8, QByteArray("SHPI\xFF\xFF\xFF\xFF", 8));
        const QString path = writeText(h.filesFolder() + "/data.big", bytes);
        w.state().currentFileName = path;
        // Offset 0 means that no entry is selected, so the viewer gets the path of the whole file.
        // With an offset it gets the entry's bytes as a block instead.
        w.state().entryOffset = 0;
        trigger(w, "actToolsHex");
        QCOMPARE(h.hex.paths, QStringList{path});

        w.state().entryOffset = 100;
        w.state().entrySize = 40;
        trigger(w, "actToolsHex");
        QCOMPARE(h.hex.blocks.size(), std::size_t(1));
        QCOMPARE(h.hex.blocks[0].first.size(), std::size_t(40));
        QCOMPARE(h.hex.blocks[0].first[0], std::uint8_t('S'));
        QCOMPARE(h.hex.blocks[0].second, QString());

        w.state().entrySize = 1000;
        // The count is taken after the two successful views, so both refusals that follow can be
        // checked against it: neither may leave a window behind.
        const qsizetype windows = w.mdiArea()->subWindowList().size();
        trigger(w, "actToolsHex");
        QCOMPARE(w.mdiArea()->subWindowList().size(), windows);
        QCOMPARE(h.prompter.calls().back().icon, platform::MessageIcon::Error);

        // Size 0 takes the SHPI length stored 4 bytes in: 4 GiB - 1 is refused before reading.
        w.state().entrySize = 0;
        trigger(w, "actToolsHex");
        QCOMPARE(w.mdiArea()->subWindowList().size(), windows);
        QCOMPARE(h.prompter.messageTexts().back(), QString::fromLatin1(ostra::limit_texts::kHexViewerTooLarge));
    }

    void optionsAndAssociationsThroughTheirCommands()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ScriptedRunner runner;
        h.forms.commands->setModalRunner(runner.runner());
        runner.script = [](QDialog& dialog) {
            auto& options = dynamic_cast<TfrmPreferences&>(dialog);
            options.ShowMipMaps->setChecked(true);
            options.MRUFiles->setValue(12);
            return int(QDialog::Accepted);
        };
        trigger(w, "actToolsOptions");
        QVERIFY(w.settings().showMipMaps);
        // The option has to reach the format code as well as the settings. This global outlives
        // the test, which is why it is reset at the end.
        QVERIFY(ostra::coreGlobals().shpiShowMipMaps);
        QCOMPARE(int(w.settings().filesInMRUList), 12);

        runner.script = [](QDialog& dialog) {
            dialog.show();
            dialog.reject();
            return int(QDialog::Rejected);
        };
        trigger(w, "actToolsAssociate");
        // The key is there although the dialog was cancelled.
        QVERIFY(h.registry.keyExists(QCoreApplication::applicationName()));
        QCOMPARE(runner.calls, 2);

        // After an OK of the dialog, the exit write keeps the association states.
        runner.script = [](QDialog& dialog) {
            dialog.show();
            dynamic_cast<TfrmAssociate&>(dialog).box("bmp")->setAssociationState(1);
            // Clicks the dialog's real OK button, found by its exact text, so its own handler
            // runs. The script then reports the result the dialog reached and does not simply
            // claim Accepted.
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == "OK") button->click();
            return dialog.result();
        };
        trigger(w, "actToolsAssociate");
        // The file is written while the shell closes, so it can be read only after this.
        QVERIFY(w.close());
        QCOMPARE(platform::IniFile(h.iniPath()).readInteger("File Associations", "BMP", -1), 1);
        // The default of -1 tells an absent key from a stored 0: GIF, which was not touched, must
        // still have been written.
        QCOMPARE(platform::IniFile(h.iniPath()).readInteger("File Associations", "GIF", -1), 0);
        ostra::coreGlobals() = ostra::CoreGlobals{};
    }
};

// Supplies main() with the QApplication that the widgets need. The class with Q_OBJECT is defined
// in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(CommandsTest)
#include "commands_qtest.moc"
