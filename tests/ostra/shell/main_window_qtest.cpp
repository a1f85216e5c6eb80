// The main window: frame, hints, help, settings at exit, the pending path, recent
// files, archive, PAK and JAM listings, the hex question, picture files, drops,
// Find, Ctrl+M and the close query.

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QScrollBar>
#include <QToolBar>
#include <QtTest>

#include "ostra/formats/core/lzss.h"
#include "ostra/shell/commands/editor_commands.h"
#include "ostra/shell/tree/find_dialog.h"
#include "ostra/shell/hex/hex_dump.h"
#include "ostra/shell/hex/hex_window.h"
#include "ostra/shell/window/tool_tip_filter.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/shell_constants.h"
#include "common/byte_writer.h"
#include "ostra/formats/gif_test_encoder.h"
#include "ostra/formats/shpi_test_builder.h"
#include "ostra/formats/support/dds_writer.h"
#include "ostra/formats/support/pcx_test_builder.h"
#include "ostra/formats/support/psd_test_builder.h"
#include "ostra/formats/support/tiff_test_builder.h"
#include "ostra/shell/shell_harness.h"
#include "platform/ini_file.h"
#include "tools/demo_game/demo_files.h"
#include "tools/id2000_standin/jam_format.h"

using namespace shelltest;

namespace {

// Builds small picture and archive files in memory, writes them to a temporary folder and drives
// the main window with them. A test usually starts a harness, opens a file by command line, direct
// call, drop or recent-file click, then presses tree nodes or triggers actions. It checks the
// results in the window state, the status panels, the child windows and the harness's recorded
// prompts. Settings files must be written before the harness starts the window, and scripted
// answers queued before the step that asks. Each test makes its own harness, so windows and
// recorded calls do not pass from one test to the next.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

// The QByteArray constructor copies the bytes, so passing a temporary vector is fine.
QByteArray toBytes(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// Keeps the order of the tree, so comparing the result with a list checks the sorting as well as
// the names.
QStringList topLevelTexts(ShellTree* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// Clicks the way a user does, at the middle of the item's rectangle. The layout is forced first
// because Qt postpones it, and the item is scrolled into view so that the point lies inside the
// viewport. Items under a collapsed parent have no rectangle, which is why callers expand the tree
// before pressing a child.
void press(ShellTree* tree, QTreeWidgetItem* item)
{
    tree->doItemsLayout();
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Searches nodes of all levels by absolute position and returns the first match, or null when
// there is none. Where two nested files hold entries of the same name, callers must reach the node
// through its parent instead.
QTreeWidgetItem* itemByText(ShellTree* tree, const QString& text)
{
    for (int i = 0; i < tree->nodeCount(); ++i)
        if (tree->itemAtAbsolute(i)->text(0) == text) return tree->itemAtAbsolute(i);
    return nullptr;
}

// zeta: 8-bit 16 x 8 with a 32-bit palette; Alfa: 24-bit 12 x 6; mid_: 8-bit 8 x 4 without a palette.
QByteArray multiFsh(shpitest::Bytes& zetaPixels)
{
    // The pixels also go back to the caller, who can then compare them with the opened picture.
    zetaPixels.clear();
    // The pattern makes neighbouring pixels differ: pixel 19, which is column 3 of row 1, gets 19
    // * 7 = 133.
    for (int i = 0; i < 16 * 8; ++i) zetaPixels.push_back(static_cast<std::uint8_t>((i * 7) & 0xFF));
    shpitest::Bytes palette = shpitest::blockHeader({0x2A, 0, 256, 1});
    for (int i = 0; i < 256; ++i)
        for (std::uint8_t v : {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3), std::uint8_t(255)})
            palette.push_back(v);
    // The second header field is the distance from this block to the palette block: 16 header
    // bytes plus 128 pixels, so 144. The blocks with nothing after them have 0 there.
    const shpitest::Bytes zeta =
        shpitest::concat({shpitest::blockHeader({0x7B, 16 + 16 * 8, 16, 8}), zetaPixels, palette});
    const shpitest::Bytes alfa = shpitest::block({0x7F, 0, 12, 6}, 12 * 6 * 3);
    const shpitest::Bytes mid = shpitest::block({0x7B, 0, 8, 4}, 8 * 4);
    // The entries are stored as zeta, Alfa, mid_, which is not alphabetical, so a sorted tree can
    // be told from one in file order.
    return toBytes(shpitest::image({{"zeta", zeta}, {"Alfa", alfa}, {"mid_", mid}}));
}

QByteArray packedLzss(const QByteArray& bytes)
{
    // The buffer starts at the size bound for the packed data and is then cut to the length the
    // compressor returns. The compressor runs before the outer resize, so it sees the full buffer.
    std::vector<std::uint8_t> packed(ostra::lzssBound(static_cast<std::size_t>(bytes.size())));
    packed.resize(ostra::LzssCompress(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
        packed));
    return toBytes(packed);
}

// The widths differ, 4 and 2, so a test can tell from the picture which entry was opened.
QByteArray twoEntryFsh()
{
    return toBytes(shpitest::image(
        {{"one", shpitest::block({0x7F, 0, 4, 2}, 4 * 2 * 3)}, {"two", shpitest::block({0x7F, 0, 2, 2}, 2 * 2 * 3)}}));
}

// a/multi.fsh (sorts first), packed.fsh (LZSS), inner.big holding deep.fsh, notes.txt.
QByteArray nestedBig()
{
    // Only needed to satisfy multiFsh; the archive tests do not compare pixels.
    shpitest::Bytes pixels;
    const QByteArray inner = demo::bigArchive({{"deep.fsh", twoEntryFsh()}});
    return demo::bigArchive({{"a/multi.fsh", multiFsh(pixels)},
                             {"packed.fsh", packedLzss(twoEntryFsh())},
                             {"inner.big", inner},
                             {"notes.txt", QByteArray("a plain note")}});
}

QByteArray gif16()
{
    // A 10 x 6 picture with 16 colours: the code size of 4 bits matches the 16 table entries, and
    // 60 indexes fill the 10 x 6 area.
    giftest::Frame frame;
    frame.screenWidth = frame.width = 10;
    frame.screenHeight = frame.height = 6;
    frame.table.resize(16);
    for (std::size_t i = 0; i < 16; ++i) frame.table[i] = {std::uint8_t(i * 16), std::uint8_t(i), 0, 0};
    frame.minCodeSize = 4;
    for (int i = 0; i < 60; ++i) frame.indexes.push_back(static_cast<std::uint8_t>(i % 16));
    return toBytes(giftest::encode(frame));
}

QByteArray pcx16()
{
    ostratest::PcxHeader header;
    // One bit in each of four planes gives 16 colours. Ten pixels need 10 bits, hence 2 bytes for
    // each plane line, and the data is 6 rows * 4 planes * 2 bytes = 48 bytes.
    header.width = 10;
    header.height = 6;
    header.bitsPerPixel = 1;
    header.planes = 4;
    header.bytesPerLine = 2;
    // 16 colours of three bytes each; the largest value is 47 * 5 = 235, so none wraps.
    for (int i = 0; i < 48; ++i) header.colorMap.push_back(static_cast<std::uint8_t>(i * 5));
    return toBytes(ostratest::pcxFile(header, std::vector<std::uint8_t>(6 * 4 * 2, 0x55)));
}

QByteArray dxt1Dds()
{
    // DXT1 stores blocks of 4 x 4 pixels in 8 bytes. A 10 x 6 picture needs 3 x 2 blocks, so 6 * 8
    // = 48 bytes.
    const std::vector<std::uint8_t> blocks(6 * 8, 0x3C);
    return toBytes(ostratest::ddsFile(10, 6, "DXT1", blocks));
}

QByteArray psdRgb()
{
    ostratest::PsdSpec spec;
    spec.width = 10;
    spec.height = 6;
    // Each plane holds one sample for each of the 60 pixels; the three planes are filled with 0,
    // 80 and 160.
    for (int plane = 0; plane < 3; ++plane) spec.planes.push_back(std::vector<std::uint8_t>(60, std::uint8_t(plane * 80)));
    return toBytes(ostratest::psdFile(spec));
}

// A standard metafile of vector records only: the size of its window extent, white.
QByteArray standardWmf()
{
    common::ByteWriter w;
    // The header is 9 words: three written here and 12 zero bytes for the total size, object
    // count, largest record and last field. The sizes are left at 0, so the reader must manage
    // without them.
    w.u16le(1);
    w.u16le(9);
    w.u16le(0x300);
    w.zeros(12);
    // A record begins with its length in words, low word first, then the function number. This one
    // has 2 + 1 + 2 = 5 words, and its parameters come height first.
    for (std::uint16_t v : {5, 0, 0x020C, 6, 8}) w.u16le(v);  // SetWindowExt 8 x 6
    // The closing record has length 3 and function 0, which ends the metafile.
    for (std::uint16_t v : {3, 0, 0}) w.u16le(v);
    return toBytes(w.bytes());
}

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data supplies the rows for
// the slot of the same name, which then runs once for each row.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void frameMenusAndHints()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        QCOMPARE(w.windowTitle(), QStringLiteral("Ostra Graphics Editor (Beta)"));
        // The application name lacks the "(Beta)" that the window caption carries, so the two are
        // checked apart.
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Ostra Graphics Editor"));
        QCOMPARE(w.minimumSize(), QSize(600, 400));
        QStringList visibleMenus;
        // Hidden menus may be in the bar as well, so only the visible ones are compared.
        for (QAction* entry : w.menuBar()->actions())
            if (entry->isVisible()) visibleMenus << entry->text();
        QCOMPARE(visibleMenus, (QStringList{"&File", "&Edit", "&View", "&Tools", "&Help"}));
        QVERIFY(w.toolBar("tbrStandard") && w.toolBar("tbrEdit") && w.toolBar("tbrTools"));
        QCOMPARE(w.action("actFileOpen")->toolTip(), QStringLiteral("Open"));
        QCOMPARE(w.action("actFileOpen")->statusTip(), QStringLiteral("Opens an existing file"));
        QCOMPARE(w.action("actEditUndo")->statusTip(), QStringLiteral("Undo"));
        // Sends the event that Qt delivers when the mouse rests on an action, so no mouse movement
        // is needed to see the hint reach panel 0.
        QStatusTipEvent tip(QStringLiteral("Opens an existing file"));
        QCoreApplication::sendEvent(&w, &tip);
        QCOMPARE(w.panel(0)->text(), QStringLiteral("Opens an existing file"));

        w.action("mnu_OstraGraphHelp")->trigger();
        w.action("mnu_OstraGraphHelpSearch")->trigger();
        w.action("mnu_HowToUseHelp")->trigger();
        // The fake help records its calls in order, which ties each of the three menu entries to
        // its own call.
        QCOMPARE(h.help.calls, (QStringList{"contents", "search:", "helpOnHelp"}));
        w.action("actHelpAbout")->trigger();
        QCOMPARE(h.about.texts, QStringList{"Version 1.0.4 (February 28, 2003)"});
        w.action("actHelpVesk")->trigger();
        QCOMPARE(h.opener.urls.size(), 1);
        QVERIFY(h.opener.urls[0].startsWith("https://"));

        // With no window open the real actions follow the model.
        QVERIFY(w.action("actFileNew")->isEnabled() && w.action("actFileOpen")->isEnabled());
        QVERIFY(!w.action("actFileSave")->isEnabled() && !w.action("actFileClose")->isEnabled());
        QVERIFY(!w.action("btnToolSelect")->isEnabled() && !w.action("actColorsGrayScale")->isEnabled());
        QVERIFY(w.action("actToolsImport")->isEnabled() && w.action("actToolsOptions")->isEnabled());
    }

    void fshEntriesOpenFromTheTree()
    {
        ShellHarness h;
        shpitest::Bytes zetaPixels;
        const QString fsh = writeFile(h.filesFolder() + "/multi.fsh", multiFsh(zetaPixels));
        // The path comes in as a command line argument and is not open yet when start returns,
        // hence the wait for the file kind.
        TOstraParent& w = h.start({"ostra", fsh});
        QTRY_COMPARE_WITH_TIMEOUT(w.state().currentFileKind, 2, 5000);
        QCOMPARE(w.windowTitle(), QStringLiteral("Ostra Graphics Editor (Beta) - multi.fsh <SHPI>"));
        QCOMPARE(topLevelTexts(w.tree()), (QStringList{"Alfa", "mid_", "zeta"}));
        // Opening a shape file only fills the tree; a picture window comes with the press on an
        // entry.
        QVERIFY(w.mdiArea()->subWindowList().isEmpty());

        press(w.tree(), itemByText(w.tree(), "zeta"));
        ImageWindow* zeta = w.activeImageWindow();
        QVERIFY(zeta);
        QCOMPARE(zeta->windowTitle(), QStringLiteral("zeta"));
        const ostra::Bitmap& picture = zeta->image().picture();
        QCOMPARE(picture.format(), ostra::PixelFormat::pf8);
        QCOMPARE(picture.width(), 16);
        // Row 1, column 3 is pixel 16 + 3 = 19 of the generated data, so 133. Checking beyond row
        // 0 also shows that the rows are in the right order.
        QCOMPARE(picture.scanLine(1)[3], zetaPixels[16 + 3]);
        // The window takes over the kind of the file it came from, here 2.
        QCOMPARE(zeta->Tag, 2);
        QCOMPARE(zeta->image().tag, 342);
        QCOMPARE(w.panel(1)->text(), QStringLiteral("(16x8x8)"));
        // 42 is 0x2A in decimal, the code of zeta's palette block. For Alfa, which has no palette,
        // the panel shows 127, which is the entry's own code 0x7F.
        QCOMPARE(w.panel(2)->text(), QStringLiteral("P42"));
        QCOMPARE(static_cast<TreeNodeItem*>(itemByText(w.tree(), "zeta"))->state(), 1);
        QCOMPARE(w.state().shpiHeader.packFlags, 0);
        // A copy, kept to compare with the palette of mid_, which has none of its own and must
        // show zeta's colours.
        const ostra::ColorTable zetaTable = picture.colorTable();

        press(w.tree(), itemByText(w.tree(), "mid_"));
        QCOMPARE(w.activeImageWindow()->image().picture().colorTable(), zetaTable);

        press(w.tree(), itemByText(w.tree(), "Alfa"));
        QCOMPARE(w.panel(1)->text(), QStringLiteral("(12x6x24)"));
        QCOMPARE(w.panel(2)->text(), QStringLiteral("RGB 127"));
        QCOMPARE(w.activeImageWindow()->image().tag, 24);

        // A new open resets the palette to the grey ramp, then takes entry 1's (zeta's) when it loads.
        w.OpenGraphicFile(fsh);
        press(w.tree(), itemByText(w.tree(), "mid_"));
        QCOMPARE(w.activeImageWindow()->image().picture().colorTable(), zetaTable);
    }

    void toolTipsFollowTheSetting()
    {
        // Counts the tool tip events that get through to it. It has no link to the main window, so
        // a count of 0 shows that the filter works for the whole application.
        struct TipCounter : QWidget {
            int tips = 0;
            bool event(QEvent* e) override
            {
                if (e->type() == QEvent::ToolTip) ++tips;
                return QWidget::event(e);
            }
        };
        ShellHarness h;
        // The setting has to be on disk before the window starts, as the test expects it to be in
        // force from the first event.
        writeFile(h.iniPath(), "[Ed Prefs]\nShowToolTips=0\n");
        h.start();
        TipCounter widget;
        QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(&widget, &tip);
        QCOMPARE(widget.tips, 0);
        // The same event is sent again after the switch, so the setting alone makes the
        // difference.
        h.main().toolTipFilter().setShowToolTips(true);
        QApplication::sendEvent(&widget, &tip);
        QCOMPARE(widget.tips, 1);
    }

    void settingsAreWrittenAtExit()
    {
        ShellHarness h;
        // The file starts with a wrong version, a setting that must be overwritten, and an
        // association the program does not know. Version 9.9.9 must become 1.0.4 and the maximized
        // flag 1, while the unknown QQQ entry must keep its 5.
        writeFile(h.iniPath(), "[Version]\nVerHigh=9\nVerLow=9\nVerBuild=9\n[Pic Child]\nShow Maximized=0\n"
                               "[Ed Prefs]\nSaveWindowSize=0\n[File Associations]\nQQQ=5\n");
        TOstraParent& w = h.start();
        QVERIFY(w.close());
        // Read only after the close, which writes the settings. The default of -1 makes a missing
        // key differ from a stored 0.
        const platform::IniFile ini(h.iniPath());
        QCOMPARE(ini.readInteger("Version", "VerHigh", -1), 1);
        QCOMPARE(ini.readInteger("Version", "VerLow", -1), 0);
        QCOMPARE(ini.readInteger("Version", "VerBuild", -1), 4);
        QCOMPARE(ini.readInteger("Pic Child", "Show Maximized", -1), 1);
        QCOMPARE(ini.readInteger("File Associations", "QQQ", -1), 5);
        // The width is written although SaveWindowSize was 0 in the file.
        QCOMPARE(ini.readInteger("Window", "Width", -1), w.width());
        QCOMPARE(ini.readInteger("Tool Bars", "Edit Bar", -1), 1);
    }

    void decreaseUndoAndHexViewerThroughTheirActions()
    {
        ShellHarness h;
        shpitest::Bytes zetaPixels;
        const QByteArray bytes = multiFsh(zetaPixels);
        const QString fsh = writeFile(h.filesFolder() + "/multi.fsh", bytes);
        TOstraParent& w = h.start();
        w.OpenGraphicFile(fsh);
        press(w.tree(), itemByText(w.tree(), "Alfa"));
        ImageWindow* alfa = w.activeImageWindow();
        QVERIFY(alfa);
        QCOMPARE(alfa->image().picture().format(), ostra::PixelFormat::pf24);
        // A copy of the picture, since the one in the window is changed by the actions that
        // follow.
        const ostra::Bitmap original = alfa->image().picture();

        w.action("actColorsDepth8")->trigger();
        QCOMPARE(alfa->image().picture().format(), ostra::PixelFormat::pf8);
        w.action("actEditUndo")->trigger();
        QVERIFY(alfa->image().picture() == original);

        // Negative and Undo give the entry back; Gradient fills it (the dialog answered OK).
        w.action("actColorsNegative")->trigger();
        QVERIFY(!(alfa->image().picture() == original));
        w.action("actEditUndo")->trigger();
        QVERIFY(alfa->image().picture() == original);
        // Replaces the running of the dialog, which would otherwise block the test waiting for a
        // user.
        h.forms.commands->setModalRunner([](QDialog&) { return int(QDialog::Accepted); });
        // The earlier actions may have set the flag. Clearing it here makes the later check prove
        // that the gradient itself marks the picture as changed.
        alfa->image().IsDirty = false;
        w.action("actEffectsBackGrad")->trigger();
        QCOMPARE(alfa->image().picture().format(), ostra::PixelFormat::pf24);
        QCOMPARE(alfa->image().picture().width(), original.width());
        QVERIFY(!(alfa->image().picture() == original));
        QVERIFY(alfa->image().IsDirty);
        // As decided, the gradient's assign retakes the snapshot: Undo keeps the gradient.
        const ostra::Bitmap gradient = alfa->image().picture();
        w.action("actEditUndo")->trigger();
        QVERIFY(alfa->image().picture() == gradient);

        w.action("actToolsHex")->trigger();
        auto* hex = qobject_cast<HexWindow*>(w.currentChildContent());
        QVERIFY(hex);
        QCOMPARE(hex->windowTitle(), QStringLiteral("multi.fsh"));
        QCOMPARE(hex->dump().data().size(), std::size_t(bytes.size()));
        // Division rounded up, so a part line counts as a whole one: 33 bytes at 16 to a line
        // would give (33 + 15) / 16 = 3 lines.
        const int lines = int((bytes.size() + hex->dump().bytesPerLine() - 1) / hex->dump().bytesPerLine());
        // The maximum is one less than the line count, so the last line can be scrolled up to the
        // top.
        QCOMPARE(hex->dump().verticalScrollBar()->maximum(), lines - 1);
        // The hex window is now the current child, and although Alfa is still open it no longer
        // counts as the active image window.
        QVERIFY(!w.activeImageWindow());
        QVERIFY(h.prompter.calls().empty());
    }

    void pendingPathOpensOnceAndListsTheArchive()
    {
        ShellHarness h;
        const QString big = writeFile(h.filesFolder() + "/nested big.big", nestedBig());
        TOstraParent& w = h.start({"ostra", big});
        QTRY_COMPARE_WITH_TIMEOUT(w.state().currentFileKind, 3, 5000);
        // The stored path is emptied by the open, which is what keeps a later activation from
        // opening the file again.
        QVERIFY(w.pendingOpenPath().isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("Ostra Graphics Editor (Beta) - nested big.big <BIGF>"));
        // Entries stand in sorted order, and a path inside the archive is shown whole rather than
        // as folders.
        QCOMPARE(topLevelTexts(w.tree()), (QStringList{"a/multi.fsh", "inner.big", "notes.txt", "packed.fsh"}));
        QCOMPARE(h.main().recentFiles().items().value(0), big);
        // A later activation opens nothing.
        w.tree()->clear();
        // The tree was emptied just before, so a second open would show up as new nodes.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&w, &activate);
        QCOMPARE(w.tree()->topLevelItemCount(), 0);
    }

    void failedPendingOpenIsClearedToo()
    {
        ShellHarness h;
        // A missing file has no kind: the hex question comes.
        h.prompter.scriptAnswer(platform::Answer::No);
        TOstraParent& w = h.start({"ostra", h.filesFolder() + "/missing.bin"});
        QTRY_VERIFY_WITH_TIMEOUT(w.pendingOpenPath().isEmpty(), 5000);
        QCOMPARE(h.prompter.messageTexts(), QStringList{QString::fromLatin1(kUnknownFormatQuestion)});
        // Lets waiting events run, so that a second attempt to open the path would have its chance
        // to ask again.
        QTest::qWait(0);
        QCOMPARE(h.prompter.messageTexts().size(), 1);
    }

    void archivePicksNestedListingAndHexQuestion()
    {
        ShellHarness h;
        const QString big = writeFile(h.filesFolder() + "/nested big.big", nestedBig());
        TOstraParent& w = h.start();
        w.OpenGraphicFile(big);
        ShellTree* tree = w.tree();
        // An FSH entry lists its entries and opens nothing; a child opens with the archive's kind.
        press(tree, itemByText(tree, "a/multi.fsh"));
        QCOMPARE(itemByText(tree, "a/multi.fsh")->childCount(), 3);
        QCOMPARE(static_cast<TreeNodeItem*>(itemByText(tree, "a/multi.fsh"))->state(), 1);
        QVERIFY(w.mdiArea()->subWindowList().isEmpty());
        // The new children lie under a collapsed node, and a press can only hit an item that has a
        // rectangle.
        tree->expandAll();
        press(tree, itemByText(tree, "zeta"));
        QVERIFY(w.activeImageWindow());
        QCOMPARE(w.activeImageWindow()->Tag, 3);
        // Polled, since the state of the action may be refreshed only once events have been
        // processed.
        QTRY_VERIFY(w.action("actFileSave")->isEnabled());
        // An LZSS-packed FSH entry: state 2, its children carry flags 0x81.
        press(tree, itemByText(tree, "packed.fsh"));
        QCOMPARE(static_cast<TreeNodeItem*>(itemByText(tree, "packed.fsh"))->state(), 2);
        tree->expandAll();
        // At this point only packed.fsh has listed an entry called two, so searching by name is
        // unambiguous; deep.fsh has one as well but is listed later.
        press(tree, itemByText(tree, "two"));
        QCOMPARE(w.activeImageWindow()->windowTitle(), QStringLiteral("two"));
        QCOMPARE(w.state().shpiHeader.packFlags, 0x81);

        press(tree, itemByText(tree, "inner.big"));
        QTreeWidgetItem* inner = itemByText(tree, "inner.big");
        QCOMPARE(inner->childCount(), 1);
        QCOMPARE(inner->child(0)->text(0), QStringLiteral("deep.fsh"));
        // A nested FSH lists to level 2, and a level-2 node opens.
        press(tree, inner->child(0));
        QCOMPARE(inner->child(0)->childCount(), 2);
        tree->expandAll();
        // Reached through its parent, since packed.fsh has listed an entry with the name one too.
        press(tree, inner->child(0)->child(0));
        QCOMPARE(w.activeImageWindow()->windowTitle(), QStringLiteral("one"));
        QCOMPARE(w.activeImageWindow()->image().picture().width(), 4);
        // A press on a node with children does nothing more.
        press(tree, inner);
        QCOMPARE(inner->childCount(), 1);

        // The baseline for the answer No, which must neither hand a block to the hex viewer nor
        // add a window.
        const int windows = static_cast<int>(w.mdiArea()->subWindowList().size());
        h.prompter.scriptAnswer(platform::Answer::No);
        press(tree, itemByText(tree, "notes.txt"));
        QVERIFY(h.hex.blocks.empty());
        QCOMPARE(static_cast<int>(w.mdiArea()->subWindowList().size()), windows);
        h.prompter.scriptAnswer(platform::Answer::Yes);
        // Answering No leaves the node as it was, so a second press asks again. With Yes the
        // viewer receives the bytes of the entry alone, named after the entry and not after the
        // archive.
        press(tree, itemByText(tree, "notes.txt"));
        QCOMPARE(h.hex.blocks.size(), std::size_t(1));
        QCOMPARE(toBytes(h.hex.blocks[0].first), QByteArray("a plain note"));
        QCOMPARE(h.hex.blocks[0].second, QStringLiteral("notes.txt"));
        QCOMPARE(h.prompter.messageTexts().value(0), QString::fromLatin1(kUnknownFormatQuestion));
        QTRY_VERIFY(w.action("actFileClose")->isEnabled());
    }

    void closeAllAsksOnceAndClosesLastToFirst()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        const QByteArray bmp = demo::encodedImage(demo::colourCard(4, 4, Qt::blue, {}), "BMP");
        w.OpenGraphicFile(writeFile(h.filesFolder() + "/first.bmp", bmp));
        // Only the first file is marked as changed, so closing both must ask a single question,
        // and it must name first.bmp.
        w.activeImageWindow()->image().IsDirty = true;
        w.OpenGraphicFile(writeFile(h.filesFolder() + "/second.bmp", bmp));
        QStringList closed;
        // The title is copied when the signal is connected, because by the time destroyed is sent
        // the window part of the object is gone.
        for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
            connect(sub, &QObject::destroyed, this, [&closed, title = sub->windowTitle()] { closed << title; });
        h.prompter.scriptAnswer(platform::Answer::No);
        w.action("actWindowCloseAll")->trigger();
        // Closing runs from the last window to the first. The check polls because the windows may
        // be deleted only when events run.
        QTRY_COMPARE(closed, (QStringList{"second.bmp", "first.bmp"}));
        QCOMPARE(h.prompter.messageTexts(), QStringList{"Do you want to save changes to first.bmp?"});
    }

    void pakOpensThroughItsUnpackedCopy()
    {
        ShellHarness h;
        const QByteArray big = nestedBig();
        std::vector<std::uint8_t> packed(ostra::lzssBound(static_cast<std::size_t>(big.size())));
        packed.resize(ostra::LzssCompress(
            std::span(reinterpret_cast<const std::uint8_t*>(big.constData()), static_cast<std::size_t>(big.size())),
            packed));
        // Makes sure of the test data itself: the first letters of the archive's signature must
        // stand readable at offset 6 of the packed file.
        QCOMPARE(toBytes(packed).mid(6, 2), QByteArray("BI"));
        const QString pak = writeFile(h.filesFolder() + "/archive.pak", toBytes(packed));
        TOstraParent& w = h.start();
        w.OpenGraphicFile(pak);
        QCOMPARE(w.state().currentFileKind, 11);
        // Nested archives list only under kind 3.
        press(w.tree(), itemByText(w.tree(), "inner.big"));
        // The same entry does list its child when the archive is opened directly as a BIG file;
        // here the kind is 11.
        QCOMPARE(itemByText(w.tree(), "inner.big")->childCount(), 0);
        QVERIFY(w.windowTitle().endsWith(" - archive.pak <PAK> <BIGF>"));
        // The unpacked copy goes into the program folder, with "~" before the name and the .pak
        // ending kept.
        const QString copy = h.programFolder() + "/~archive.pak";
        QFile copied(copy);
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), big);
        // The state points at the copy, while the caption goes on showing the name of the packed
        // file.
        QCOMPARE(w.state().currentFileName, copy);
        // Another open without "~" deletes the copy.
        w.OpenGraphicFile(writeFile(h.filesFolder() + "/other.big", nestedBig()));
        QVERIFY(!QFile::exists(copy));
        // Opened a second time so that the close of the main window, the other way the copy is
        // removed, is tested as well.
        w.OpenGraphicFile(pak);
        QVERIFY(QFile::exists(copy));
        QVERIFY(w.close());
        QVERIFY(!QFile::exists(copy));
    }

    void jamListsThroughTheLibraryAndOpensBitmapLeaves()
    {
        ShellHarness h;
        // The library must be in the program folder before the archive is opened, since JAM files
        // are listed through it.
        QVERIFY(QFile::copy(QStringLiteral(ID2000_STANDIN_PATH), h.programFolder() + "/ID2000.dll"));
        const QByteArray bitmap = demo::encodedImage(demo::colourCard(6, 4, Qt::red, {}), "BMP");
        const std::vector<std::uint8_t> bmp(bitmap.begin(), bitmap.end());
        const QString jam = writeFile(h.filesFolder() + "/game.jam",
                                      toBytes(jamtoy::build({{0, "zfolder", {}},
                                                             {1, "pic.bmp", bmp},
                                                             {1, "../x.tga", bmp},
                                                             {0, "afile.gif", {'G', 'I', 'F'}}})));
        TOstraParent& w = h.start();
        w.OpenGraphicFile(jam);
        QCOMPARE(w.state().currentFileKind, 200);
        QVERIFY(w.windowTitle().endsWith(" <JAM>"));
        // The order is that of the archive, not alphabetical: zfolder stays before afile.gif.
        QCOMPARE(topLevelTexts(w.tree()), (QStringList{"zfolder", "afile.gif"}));
        w.tree()->expandAll();
        press(w.tree(), itemByText(w.tree(), "pic.bmp"));
        ImageWindow* window = w.activeImageWindow();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("pic.bmp"));
        // The window takes kind 8, that of a BMP file, and not the 200 of the archive.
        QCOMPARE(window->Tag, 8);
        QCOMPARE(window->FilePath, QStringLiteral("pic.bmp"));
        // The leaf has no file of its own on disk, so its path is a bare name and it counts as
        // unsaved.
        QVERIFY(window->NeverSaved);
        QCOMPARE(window->image().picture().width(), 6);
        press(w.tree(), itemByText(w.tree(), "../x.tga"));
        // The folder part of the stored name is dropped, so "../x.tga" cannot lead out of a folder
        // later. The entry holds BMP data, and a window opens for it despite its ending.
        QCOMPARE(w.activeImageWindow()->FilePath, QStringLiteral("x.tga"));

        // An unload the platform refuses is reported with the open's own text.
        struct RefusingUnload : platform::LibraryLoader {
            platform::QtLibraryLoader real;
            struct Library : platform::LoadedLibrary {
                std::unique_ptr<platform::LoadedLibrary> inner;
                void* resolve(const char* name) override { return inner->resolve(name); }
                bool unload() override
                {
                    inner->unload();
                    return false;
                }
            };
            std::unique_ptr<platform::LoadedLibrary> load(const QString& path) override
            {
                auto library = std::make_unique<Library>();
                library->inner = real.load(path);
                // A failed load is passed on as null instead of being wrapped in an object that
                // would crash on its first use.
                if (!library->inner) return nullptr;
                return library;
            }
        } refusing;
        h.services.libraryLoader = &refusing;
        w.OpenGraphicFile(jam);
        QCOMPARE(h.prompter.messageTexts().back(), QStringLiteral("Error unloading ID2000.dll"));
        // The refused unload costs a message but not the open: the archive is still the current
        // file.
        QCOMPARE(w.state().currentFileKind, 200);
        // The replacement is local to this test and destroyed before the harness, so the harness
        // must not be left pointing at it.
        h.services.libraryLoader = &h.loader;

        QVERIFY(QFile::remove(h.programFolder() + "/ID2000.dll"));
        w.OpenGraphicFile(jam);
        // Without the library the open fails and resets the state: no kind, and a caption without
        // a file name.
        QCOMPARE(w.state().currentFileKind, -1);
        QCOMPARE(w.windowTitle(), QStringLiteral("Ostra Graphics Editor (Beta)"));
    }

    void pictureFilesOpenInImageWindows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("captionTag");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("imageTag");  // 0: not set
        QTest::addColumn<bool>("emptiesTree");
        QTest::addColumn<bool>("autoColorDepth");
        // Most rows share this 10 x 6 picture or build their own of the same size, so one check of
        // the width serves them all except the metafile.
        const QImage card = demo::colourCard(10, 6, QColor(30, 90, 200), {});
        QTest::newRow("BMP") << "p.bmp" << demo::encodedImage(card, "BMP") << " <BMP>" << 8 << 24 << true << false;
        QTest::newRow("JPEG") << "p.jpg" << demo::encodedImage(card, "JPG") << " <JPG>" << 9 << 24 << true << false;
        QTest::newRow("grey JPEG") << "g.jpg"
                                   << demo::encodedImage(card.convertToFormat(QImage::Format_Grayscale8), "JPG")
                                   << " <JPG>" << 9 << 8 << true << false;
        QTest::newRow("GIF") << "p.gif" << gif16() << " <GIF>" << 10 << 4 << true << false;
        QTest::newRow("PNG") << "p.png" << demo::encodedImage(card, "PNG") << " <PNG>" << 12 << 32 << true << false;
        // The setting lowers the 32 bits of the plain PNG row to 24. In the PCX row it works the
        // other way, raising 4 bits to 8.
        QTest::newRow("PNG, AutoColorDepth") << "a.png" << demo::encodedImage(card, "PNG") << " <PNG>" << 12 << 24
                                             << true << true;
        QTest::newRow("PCX") << "p.pcx" << pcx16() << " <PCX>" << 13 << 4 << false << false;
        QTest::newRow("PCX, AutoColorDepth") << "a.pcx" << pcx16() << " <PCX>" << 13 << 8 << false << true;
        QTest::newRow("PSD") << "p.psd" << psdRgb() << " <PSD>" << 18 << 24 << false << false;
        QTest::newRow("DDS") << "p.dds" << dxt1Dds() << " <DDS>" << 19 << 24 << false << false;
        QTest::newRow("WMF") << "p.wmf" << standardWmf() << " <WMF>" << 14 << 0 << false << false;
        // The caption gets no type tag for this file, which is why that column is empty here.
        QTest::newRow("TGA by name") << "p.tga" << demo::tgaImage(card) << "" << 32 << 32 << false << false;
    }
    void pictureFilesOpenInImageWindows()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, captionTag);
        QFETCH(int, kind);
        QFETCH(int, imageTag);
        QFETCH(bool, emptiesTree);
        QFETCH(bool, autoColorDepth);
        ShellHarness h;
        if (autoColorDepth) writeFile(h.iniPath(), "[Ed Prefs]\nAutoColorDepth=1\n");
        TOstraParent& w = h.start();
        // A node put in by hand shows whether opening a picture empties the tree: it must be gone
        // for some kinds and still there for others. The tree owns it once it is added.
        auto* previous = new TreeNodeItem();
        previous->setText(0, "previous node");
        w.tree()->addTopLevelItem(previous);
        const QString path = writeFile(h.filesFolder() + "/" + name, bytes);
        w.OpenGraphicFile(path);
        QCOMPARE(w.state().currentFileKind, kind);
        QCOMPARE(w.tree()->topLevelItemCount(), emptiesTree ? 0 : 1);
        ImageWindow* window = w.activeImageWindow();
        QVERIFY(window);
        QCOMPARE(window->Tag, kind);
        QCOMPARE(window->FilePath, path);
        QCOMPARE(window->windowTitle(), name);
        QCOMPARE(window->image().tag, imageTag);
        QVERIFY(w.windowTitle().endsWith(name + captionTag));
        QVERIFY(h.prompter.messageTexts().isEmpty());
        if (autoColorDepth) {
            // In the two rows with the setting on, the expected tag is also the real storage
            // depth: 24 for the PNG and 8 for the PCX.
            QCOMPARE(ostra::storageBits(window->image().picture().format()), imageTag);
            // The undo snapshot is converted along with the picture, so Undo does not lead back to
            // the depth before the conversion.
            QCOMPARE(window->image().undoPicture(), window->image().picture());
        }
        // Kind 14 is the metafile, which takes its size from its 8 x 6 window extent and so is not
        // 10 wide.
        if (kind != 14) QCOMPARE(window->image().picture().width(), 10);
    }

    void unknownAndUnsupportedFiles()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        h.prompter.scriptAnswer(platform::Answer::No);
        w.OpenGraphicFile(writeFile(h.filesFolder() + "/n.txt", "a text"));
        QCOMPARE(h.prompter.messageTexts().value(0), QString::fromLatin1(kUnknownFormatQuestion));
        // Unlike an archive entry, which is handed over as a block of bytes, a file on disk
        // reaches the hex viewer as a path.
        QVERIFY(h.hex.paths.isEmpty());
        h.prompter.scriptAnswer(platform::Answer::Yes);
        const QString text = writeFile(h.filesFolder() + "/m.txt", "a text");
        w.OpenGraphicFile(text);
        QCOMPARE(h.hex.paths, QStringList{text});
        // Viewing a file in hex does not make it the current file, so the state stays empty.
        QCOMPARE(w.state().currentFileKind, -1);
        QVERIFY(w.state().targetFileName.isEmpty());
        // Close stays on while the hex window is open.
        QTRY_VERIFY(w.action("actFileClose")->isEnabled());
        // Once the last child window is gone, Close must be switched off again.
        w.mdiArea()->closeAllSubWindows();
        QTRY_VERIFY(!w.action("actFileClose")->isEnabled());
        QByteArray magic1032(16, '\0');
        magic1032[0] = 0x10;
        magic1032[1] = 0x32;
        w.OpenGraphicFile(writeFile(h.filesFolder() + "/k1.bin", magic1032));
        if (w.state().currentFileKind == 1)
            QCOMPARE(h.prompter.messageTexts().last(), QString::fromLatin1(kUnsupportedFileType));
    }

    void droppedFshOpensItsFirstEntry()
    {
        ShellHarness h;
        shpitest::Bytes pixels;
        const QString fsh = writeFile(h.filesFolder() + "/multi.fsh", multiFsh(pixels));
        const QString big = writeFile(h.filesFolder() + "/nested.big", nestedBig());
        TOstraParent& w = h.start();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(fsh), QUrl::fromLocalFile(big)});
        // A drag enter comes before the drop, in the order a real drag delivers them.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&w, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&w, &drop);
        QCOMPARE(h.prompter.beeps(), 1);
        // Two files are dropped but only the first is opened, with a single beep.
        QCOMPARE(w.state().currentFileName, fsh);
        QVERIFY(w.activeImageWindow());
        // The first entry is the first in the sorted tree, Alfa, and not zeta, which comes first
        // in the file.
        QCOMPARE(w.activeImageWindow()->windowTitle(), QStringLiteral("Alfa"));
    }

    void dropOpensTheFirstFileWithABeep()
    {
        ShellHarness h;
        // The name is 90 letters long, and the check below wants the path back in full, not
        // shortened.
        const QString big = writeFile(h.filesFolder() + "/" + QString(90, 'd') + ".big", nestedBig());
        TOstraParent& w = h.start();
        QMimeData data;
        // The second path names a file that was never written. That does not matter, as only the
        // first one is opened.
        data.setUrls({QUrl::fromLocalFile(big), QUrl::fromLocalFile(h.filesFolder() + "/second.bmp")});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&w, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&w, &drop);
        QCOMPARE(h.prompter.beeps(), 1);
        QCOMPARE(w.state().currentFileName, big);
        // The first top-level node, a shape file inside the archive, ends up expanded, and the
        // selection rests on the node at absolute position 1.
        QVERIFY(w.tree()->topLevelItem(0)->isExpanded());
        QCOMPARE(w.tree()->currentItem(), w.tree()->itemAtAbsolute(1));
    }

    void recentFileClicks()
    {
        ShellHarness h;
        const QString current = writeFile(h.filesFolder() + "/a.big", nestedBig());
        // A name that differs from the first only in letter case. On a file system that tells case
        // apart, these are two files.
        const QString upper = writeFile(h.filesFolder() + "/A.big", nestedBig());
        const QString gone = h.filesFolder() + "/gone.big";
        // The stored list is filled before the start, so the window has both entries, including
        // the one with no file behind it.
        h.recent.stored = {gone, current};
        TOstraParent& w = h.start();
        w.OpenGraphicFile(current);
        w.recentFileClicked(gone);
        QCOMPARE(h.prompter.calls().back().text, QStringLiteral("File no longer exists."));
        QCOMPARE(h.prompter.calls().back().icon, platform::MessageIcon::None);
        // Clicking an entry whose file is gone shows the message and also takes the entry off the
        // list.
        QVERIFY(!w.recentFiles().items().contains(gone));
        w.tree()->clear();
        w.recentFileClicked(current);
        // The tree was emptied by hand and stays empty, which shows that a click on the file
        // already open does not load it again.
        QCOMPARE(w.tree()->topLevelItemCount(), 0);
        w.recentFileClicked(upper);
        // The comparison with the current file heeds letter case, so A.big counts as another file
        // and is opened.
        QCOMPARE(w.state().currentFileName, upper);
    }

    void findAndMipmapToggle()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        // Searching an empty tree gives false.
        QVERIFY(!findInTree(*w.tree(), "ab", false, true));
        auto* item = new TreeNodeItem();
        item->setText(0, "first");
        w.tree()->addTopLevelItem(item);
        auto* target = new TreeNodeItem();
        target->setText(0, "xAB");
        w.tree()->addTopLevelItem(target);
        QVERIFY(!findInTree(*w.tree(), "ab", true, true));
        w.tree()->setCurrentItem(item);
        // The search finds the text anywhere in a node's name and, with the third argument false,
        // ignores case, so "ab" matches "xAB". The node found becomes the current one.
        QVERIFY(findInTree(*w.tree(), "ab", false, true));
        QCOMPARE(w.tree()->currentItem(), target);
        // With the last argument true the search goes on behind the current node. It neither finds
        // that node again nor starts over at the top.
        QVERIFY(!findInTree(*w.tree(), "ab", false, true));
        // With the last argument false the search covers the whole tree, so it finds "first"
        // although that node lies before the current one.
        QVERIFY(!findInTree(*w.tree(), "first", false, false) == false);

        // Each Ctrl+M flips the setting and shows a message. The third key press adds Shift and
        // must do nothing, so there are only two messages.
        QTest::keyClick(w.tree(), Qt::Key_M, Qt::ControlModifier);
        QTest::keyClick(w.tree(), Qt::Key_M, Qt::ControlModifier);
        QTest::keyClick(w.tree(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(h.prompter.messageTexts(), (QStringList{"Mipmap viewing ENABLED", "Mipmap viewing DISABLED"}));
    }

    void closeQueryKeepsDirtyPictures_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("saveOutcome");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("saves");
        // The window closes after No, or after Yes with a save that was written. A save that was
        // refused or failed keeps it open, so the changes are not lost. Saving is tried only after
        // Yes.
        QTest::newRow("cancel") << int(platform::Answer::Cancel) << int(SaveOutcome::Written) << false << 0;
        QTest::newRow("no") << int(platform::Answer::No) << int(SaveOutcome::Written) << true << 0;
        QTest::newRow("yes, written") << int(platform::Answer::Yes) << int(SaveOutcome::Written) << true << 1;
        QTest::newRow("yes, refused") << int(platform::Answer::Yes) << int(SaveOutcome::Refused) << false << 1;
        QTest::newRow("yes, failed") << int(platform::Answer::Yes) << int(SaveOutcome::Failed) << false << 1;
    }
    void closeQueryKeepsDirtyPictures()
    {
        QFETCH(int, answer);
        QFETCH(int, saveOutcome);
        QFETCH(bool, closed);
        QFETCH(int, saves);
        ShellHarness h;
        // The fake saver returns this outcome and counts its calls, so no file dialog or disk
        // write is involved.
        h.saving.outcome = static_cast<SaveOutcome>(saveOutcome);
        TOstraParent& w = h.start();
        w.OpenGraphicFile(writeFile(h.filesFolder() + "/p.bmp",
                                    demo::encodedImage(demo::colourCard(4, 4, Qt::blue, {}), "BMP")));
        ImageWindow* window = w.activeImageWindow();
        QVERIFY(window);
        window->image().IsDirty = true;
        // Becomes null by itself when the window is deleted, so the check below can accept both a
        // deleted and a hidden window as closed.
        const QPointer<QMdiSubWindow> sub = window->subWindow();
        h.prompter.scriptAnswer(static_cast<platform::Answer>(answer));
        sub->close();
        QCoreApplication::processEvents();
        QCOMPARE(sub.isNull() || !sub->isVisible(), closed);
        QCOMPARE(h.saving.calls, saves);
        QCOMPARE(h.prompter.messageTexts().value(0), QStringLiteral("Do you want to save changes to p.bmp?"));
        if (closed) {
            // With its last picture closed, the main window drops the file name from the caption
            // and clears the size panel.
            QCOMPARE(w.windowTitle(), QStringLiteral("Ostra Graphics Editor (Beta)"));
            QVERIFY(w.panel(1)->text().isEmpty());
        }
    }

    void failedPictureOpensLeaveACleanWindowWithAMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QImage card = demo::colourCard(10, 6, QColor(30, 90, 200), {});
        // The length is given as 4 because a string view made from the literal alone would end at
        // the first zero byte.
        QTest::newRow("uncompressed DDS")
            << "tmo.dds" << toBytes(ostratest::ddsFile(10, 6, std::string_view("\0\0\0\0", 4), {}))
            << "TDDSData_Error: Compression Type Not Supported.";
        QTest::newRow("16-bit PNG") << "deep.png"
                                    << demo::encodedImage(card.convertToFormat(QImage::Format_Grayscale16), "PNG")
                                    << "This PNG image has 16 bits per sample; only PNG images of 8 bits per sample "
                                       "are read.";
        ostratest::PcxHeader huge;
        huge.width = huge.height = 65536;
        huge.bitsPerPixel = 8;
        huge.planes = 1;
        QTest::newRow("PCX beyond the size cap, refused silently by its reader")
            << "huge.pcx" << toBytes(ostratest::pcxFile(huge, {})) << "The picture in huge.pcx could not be read.";
        // One directory entry, Photometric 5 (CMYK): 26 bytes.
        const QByteArray cmyk = toBytes(ostratest::TiffWriter(false).file({{{{262, 3, {5}}}, {}}}));
        QTest::newRow("CMYK TIFF") << "cmyk.tif" << cmyk << "Error evaluating Photometric interpretation: 5";
        // The big-endian header gives 0x1337FFFF as the offset of the first directory, far beyond
        // the 16 bytes of the file.
        QTest::newRow("TIFF header over garbage, refused silently by its reader")
            << "garbage.tif" << QByteArray("MM\0*\x13\x37\xFF\xFF garbage", 16)
            << "The picture in garbage.tif could not be read.";
    }
    void failedPictureOpensLeaveACleanWindowWithAMessage()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        ShellHarness h;
        h.services.saving = nullptr;  // the real File commands
        TOstraParent& w = h.start();
        const QString path = writeFile(h.filesFolder() + "/" + name, bytes);
        w.OpenGraphicFile(path);
        // Exactly one message, whether the reader gave its own text or failed silently and the
        // general text took its place.
        QCOMPARE(h.prompter.messageTexts(), QStringList{message});
        // The window stays open without a picture, and at this point it does not count as changed.
        ImageWindow* window = w.activeImageWindow();
        QVERIFY(window);
        QVERIFY(!window->isDirty());
        // Edits reach the empty window and count as changes, yet it never stands for the
        // file it could not read: Save asks for a name.
        h.clipboard.picture = QImage(5, 3, QImage::Format_RGB32);
        h.clipboard.picture.fill(Qt::red);
        // Triggering a disabled action does nothing in Qt, so both actions are enabled by hand and
        // do not depend on when their state is refreshed.
        w.action("actEditPasteSelection")->setEnabled(true);
        w.action("actEditPasteSelection")->trigger();
        QVERIFY(window->isDirty());
        // The save dialog is answered with no file, as if the user had cancelled it, so the window
        // stays unsaved.
        h.prompter.scriptFiles({});
        w.action("actFileSave")->setEnabled(true);
        w.action("actFileSave")->trigger();
        QCOMPARE(h.prompter.calls().back().kind, platform::FakePrompter::Kind::SaveFile);
        const QPointer<QMdiSubWindow> sub = window->subWindow();
        h.prompter.scriptAnswer(platform::Answer::No);
        sub->close();
        QCoreApplication::processEvents();
        QVERIFY(sub.isNull() || !sub->isVisible());
        // The question names Untitled.bmp and not the file that could not be read, which shows
        // that the window has no tie to that file.
        QCOMPARE(h.prompter.messageTexts(), (QStringList{message, "Do you want to save changes to Untitled.bmp?"}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file on disk still has its first bytes, even though its window was edited and Save
        // was chosen.
        QCOMPARE(file.readAll(), bytes);
    }

    void aFolderGivenAsTheFileShowsOneMessage()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        // Kept to show that the refused open leaves the caption alone.
        const QString caption = w.windowTitle();
        w.OpenGraphicFile(h.filesFolder());
        QCOMPARE(h.prompter.messageTexts(), QStringList{h.filesFolder() + " is a folder, not a file."});
        QVERIFY(w.mdiArea()->subWindowList().isEmpty());
        QVERIFY(h.hex.paths.isEmpty());
        QCOMPARE(w.windowTitle(), caption);
        QVERIFY(!w.recentFiles().items().contains(h.filesFolder()));
    }

    void truncatedShapeFilesShowTheHeaderError()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        const QByteArray whole = twoEntryFsh();
        // The first cut keeps just the 16-byte header. The second ends at 16 + 2 * 8 + 16 + 5 =
        // 53, past the directory and the first entry's header but only 5 bytes into its 24 bytes
        // of pixels.
        const std::pair<const char*, QByteArray> cuts[] = {
            {"header only", whole.left(16)},
            {"cut inside an entry", whole.left(16 + 2 * 8 + 16 + 5)},
            {"no entries", toBytes(shpitest::image({}, 0))},
        };
        for (const auto& [what, bytes] : cuts) {
            // Messages pile up over the loop, so each round looks only at those added since this
            // count.
            const qsizetype before = h.prompter.messageTexts().size();
            // Gives the tree something to lose: the failed open must leave it empty.
            w.tree()->addTopLevelItem(new TreeNodeItem());
            w.OpenGraphicFile(writeFile(h.filesFolder() + "/cut.fsh", bytes));
            const QStringList shown = h.prompter.messageTexts().mid(before);
            QVERIFY2(shown == QStringList{"SHP File header error"}, qPrintable(QString(what) + ": " + shown.join(" | ")));
            QVERIFY2(w.tree()->topLevelItemCount() == 0, what);
            QVERIFY2(w.mdiArea()->subWindowList().isEmpty(), what);
        }
        // A shape file cut short inside an archive lists nothing, and shows no read error.
        w.OpenGraphicFile(writeFile(h.filesFolder() + "/cut.big", demo::bigArchive({{"cut.fsh", whole.left(16)}})));
        const qsizetype before = h.prompter.messageTexts().size();
        press(w.tree(), itemByText(w.tree(), "cut.fsh"));
        QCOMPARE(h.prompter.messageTexts().mid(before), QStringList{});
        QCOMPARE(itemByText(w.tree(), "cut.fsh")->childCount(), 0);
        QVERIFY(w.mdiArea()->subWindowList().isEmpty());
    }

    void paintedPixelsOfAnOpacityBitEntryStayOpaque()
    {
        // 4 x 3 A1R5G5B5, the top bit alternating: row 0 is painted on the surface, row 1 in
        // the zoom editor, row 2 keeps its words.
        const auto original = [](int x, int y) { return (x % 2 ? 0x8000 : 0) | 0x7C00 | (4 * y + x); };
        shpitest::Bytes words;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // The low byte comes first. The pixel at column 1 of row 2 is 0x8000 | 0x7C00 | 9
                // = 0xFC09 and is stored as 09 FC.
                words.push_back(static_cast<std::uint8_t>(original(x, y)));
                words.push_back(static_cast<std::uint8_t>(original(x, y) >> 8));
            }
        ShellHarness h;
        TOstraParent& w = h.start();
        const shpitest::Bytes entry = shpitest::concat({shpitest::blockHeader({0x7E, 0, 4, 3}), words});
        w.OpenGraphicFile(writeFile(h.filesFolder() + "/alpha.fsh", toBytes(shpitest::image({{"opac", entry}}))));
        press(w.tree(), itemByText(w.tree(), "opac"));
        ImageWindow* window = w.activeImageWindow();
        QVERIFY(window);
        w.action("btnToolDraw")->trigger();
        // Draws along the whole of row 0 directly on the picture.
        dragWithLeftButton(window->OstraImage, QPoint(0, 0), QPoint(3, 0));
        QTest::mousePress(w.toolBar("tbrEdit")->widgetForAction(w.action("btnToolZoom")), Qt::LeftButton);
        // A press and release on one spot with the zoom tool opens the zoom editor there.
        dragWithLeftButton(window->OstraImage, QPoint(0, 0), QPoint(0, 0));
        QVERIFY(window->isZoomMode());
        const int zoom = window->zoomEditor()->model().ZoomFactor;
        // In the zoom view each pixel is a square with sides of the zoom factor, and the drag runs
        // between the middles of two squares. At a factor of 8 it goes from (4, 12) to (28, 12),
        // so from column 0 to column 3 of row 1.
        dragWithLeftButton(window->zoomEditor()->view(), QPoint(zoom / 2, zoom + zoom / 2),
                           QPoint(3 * zoom + zoom / 2, zoom + zoom / 2));
        // The picture is read only after the editor is closed, so that the painted row is in it.
        window->closeZoomEditor();
        const auto wordAt = [&](int x, int y) {
            const std::uint8_t* row = window->image().picture().scanLine(y);
            return row[2 * x] | row[2 * x + 1] << 8;
        };
        for (int y = 0; y < 2; ++y) {
            // The word at column 0 serves as the colour for its row. Its top bit was clear in the
            // original, so the comparison at column 0 also proves that painting has set it.
            const int painted = wordAt(0, y);
            QVERIFY(painted != original(0, y));
            for (int x = 0; x < 4; ++x) QCOMPARE(wordAt(x, y), painted | 0x8000);
        }
        // The row that was not painted keeps its alternating top bits, so the opaque bit goes only
        // to painted pixels and not to the whole picture.
        for (int x = 0; x < 4; ++x) QCOMPARE(wordAt(x, 2), original(x, 2));
    }

    void mainWindowCloseAsksEveryDirtyWindow()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        w.OpenGraphicFile(writeFile(h.filesFolder() + "/p.bmp",
                                    demo::encodedImage(demo::colourCard(4, 4, Qt::blue, {}), "BMP")));
        w.activeImageWindow()->image().IsDirty = true;
        h.prompter.scriptAnswer(platform::Answer::Cancel);
        QVERIFY(!w.close());
        // A cancelled close must not write the settings; the file appears only when the close goes
        // through.
        QVERIFY(!QFile::exists(h.iniPath()));
        h.prompter.scriptAnswer(platform::Answer::No);
        QVERIFY(w.close());
        QVERIFY(QFile::exists(h.iniPath()));
    }
};

// Supplies a main function with a QApplication, which the widgets need. The moc include after it
// is required because the test class, with its Q_OBJECT, is defined in a source file and not in a
// header.
QTEST_MAIN(MainWindowTest)
#include "main_window_qtest.moc"
