// The Options and Associate dialogs and the about box, on the in-memory registry and
// a temporary settings file.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "ostra/formats/core/core_globals.h"
#include "ostra/shell/editor_settings.h"
#include "ostra/shell/options/about_box.h"
#include "ostra/shell/options/associate_dialog.h"
#include "ostra/shell/options/association_box.h"
#include "ostra/shell/options/preferences_dialog.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/shell/window/tool_tip_filter.h"
#include "platform/fakes/fake_prompter.h"
#include "platform/fakes/fake_registry.h"
#include "platform/fakes/fake_shell_opener.h"
#include "platform/json_registry.h"
#include "tests/support/test_files.h"

using namespace ostra::shell;

namespace {

// The lowercase names double as the keys for dialog.box(). There are fifteen, and the order
// differs from the one the INI file gets: gif stands fourth here but is written last there, so
// compare file contents with a separate list.
const QStringList kScreenOrder{"bmp", "emf", "fsh", "gif", "jpg", "pcx", "png", "tga",
                               "tif", "wmf", "viv", "qfs", "pak", "big", "all"};
// Used both as the application name and as the registry key under which the tests look for the
// dialog's entries, so the two have to stay the same string.
const QString kAppKey = QStringLiteral("Ostra Graphics Editor");

void setAll(TfrmAssociate& dialog, int state)
{
    for (const QString& ext : kScreenOrder) dialog.box(ext)->setAssociationState(state);
}

// Finds the button by its caption, with or without the mnemonic, because the dialogs are not asked
// for a named member. QFAIL marks the test as failed but by default returns just from this helper,
// so the calling test goes on with its next line.
void clickOk(QDialog& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "OK" || button->text() == "&OK") return button->click();
    QFAIL("no OK button");
}

// The "File Associations" keys in file order.
QStringList sectionKeys(const QString& iniPath)
{
    // Each entry is the whole line, such as "BMP=2", so a comparison checks the stored state as
    // well as the order. Trimming also drops the carriage return that splitting at the line feed
    // leaves behind.
    QStringList keys;
    bool inSection = false;
    for (const QByteArray& line : testsupport::readFile(iniPath).split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        // Every section header sets the flag anew, so a header with another name ends the
        // collecting.
        if (text.startsWith('[')) inSection = text == "[File Associations]";
        else if (inSection && text.contains('=')) keys << text;
    }
    return keys;
}

}  // namespace

// Qt Test runs each private slot as a test, with initTestCase once at the start and init before
// every one. The temporary folder lives as long as the object, so init removes the INI file to
// stop one test's states from reaching the next; other files in the folder stay.
class OptionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString iniPath() const { return dir_.filePath("OSTRAGRAPH.INI"); }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(kAppKey); }
    void init() { QFile::remove(iniPath()); }

    void creationWritesTheApplicationKeyEvenWhenCancelled()
    {
        platform::FakeRegistry registry;
        platform::FakePrompter prompter;
        OstraIni ini(iniPath());
        {
            // The inner scope destroys the dialog before the checks, so they see the registry and
            // the folder as a cancelled dialog finally leaves them.
            TfrmAssociate dialog(registry, ini, prompter);
            dialog.show();
            dialog.reject();
        }
        QCOMPARE(registry.readValue(kAppKey, ""), QStringLiteral("Ostra Graphics Editor document"));
        const QString command = *registry.readValue(kAppKey + R"(\Shell\Open\Command)", "");
        // Both the program path and the %1 are quoted, which keeps a path with spaces in one piece
        // on the command line.
        QCOMPARE(command, '"' + QCoreApplication::applicationFilePath() + "\" \"%1\"");
        QCOMPARE(registry.readValue(kAppKey + R"(\QuickView)", ""), QStringLiteral("*"));
        QVERIFY(!QFile::exists(iniPath()));
    }

    void activationReadsTheStatesAndGreysRegisteredExtensions()
    {
        // The states go to disk through a separate IniFile, and save() has to come before the
        // dialog is shown, since showing it is what loads them.
        platform::IniFile file(iniPath());
        file.writeInteger("File Associations", "BMP", 1);
        file.writeInteger("File Associations", "PNG", 1);
        file.writeInteger("File Associations", "VIV", 2);
        file.writeInteger("File Associations", "QFS", 7);
        QVERIFY(file.save());
        platform::FakeRegistry registry;
        // PNG is stored as 1 below, yet the existing .png key raises its box to 2.
        registry.writeValue(".png", "", "pngfile");
        platform::FakePrompter prompter;
        OstraIni ini(iniPath());
        TfrmAssociate dialog(registry, ini, prompter);
        dialog.show();
        for (const QString& ext : kScreenOrder) {
            // BMP keeps its stored 1 because nothing is registered for it, VIV keeps its 2, and
            // PNG is raised from 1 to 2 by the registry. QFS holds 7, which is outside 0 to 2 and
            // reads as 0, as do the extensions with no entry.
            const int want = ext == "bmp" ? 1 : (ext == "png" || ext == "viv") ? 2 : 0;
            QCOMPARE(dialog.box(ext)->associationState(), want);
        }
        // The association states are not numbered like Qt::CheckState: 1 is shown as Checked,
        // whose Qt value is 2, and 2 is shown as PartiallyChecked, whose Qt value is 1. Casting
        // one to the other would swap them.
        QCOMPARE(dialog.box("bmp")->checkState(), Qt::Checked);
        QCOMPARE(dialog.box("viv")->checkState(), Qt::PartiallyChecked);

        // TGA has no stored state and starts at 0, so three clicks go through 1 and 2 and end at 0
        // again.
        AssociationBox* box = dialog.box("tga");
        QList<int> cycle;
        for (int i = 0; i < 3; ++i) {
            box->click();
            cycle << box->associationState();
        }
        QCOMPARE(cycle, (QList<int>{1, 2, 0}));
        // A second activation (after a message box) keeps the clicks.
        box->click();
        dialog.hide();
        dialog.show();
        // The file has no TGA entry, so loading the states again on the second show would have put
        // the box back to 0.
        QCOMPARE(box->associationState(), 1);
    }

    void allGreyWritesOnlyTheStates()
    {
        platform::FakeRegistry registry;
        platform::FakePrompter prompter;
        OstraIni ini(iniPath());
        TfrmAssociate dialog(registry, ini, prompter);
        dialog.show();
        // Taken after the dialog is shown, because creating it already writes the application key;
        // the later comparison then covers what OK does and nothing else.
        const int changes = registry.changeCount;
        setAll(dialog, 2);
        clickOk(dialog);
        QCOMPARE(registry.changeCount, changes);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // All fifteen states are saved even though no registry change was made, and GIF comes
        // after ALL.
        QCOMPARE(sectionKeys(iniPath()),
                 (QStringList{"BMP=2", "EMF=2", "FSH=2", "JPG=2", "PCX=2", "PNG=2", "TGA=2", "TIF=2", "WMF=2",
                              "VIV=2", "QFS=2", "PAK=2", "BIG=2", "ALL=2", "GIF=2"}));
    }

    void allUncheckedIsRefused()
    {
        platform::FakeRegistry registry;
        platform::FakePrompter prompter;
        OstraIni ini(iniPath());
        TfrmAssociate dialog(registry, ini, prompter);
        dialog.show();
        const int changes = registry.changeCount;
        // State 0 everywhere is turned down as a whole: one message without an icon, no registry
        // change and no INI file, so the refusal comes before anything is stored.
        setAll(dialog, 0);
        clickOk(dialog);
        QCOMPARE(prompter.messageTexts(), QStringList{QString::fromLatin1(kCannotDisassociateAll)});
        QCOMPARE(prompter.calls()[0].icon, platform::MessageIcon::None);
        QCOMPARE(registry.changeCount, changes);
        QVERIFY(!QFile::exists(iniPath()));
    }

    void aRegistryFailureStopsTheLaterExtensions()
    {
        // The number of changes up to .FSH, from a run that associates only .BMP and .EMF.
        int changesBeforeFsh = 0;
        {
            platform::FakeRegistry registry;
            platform::FakePrompter prompter;
            // A separate INI file keeps the states of this trial run away from the file that the
            // real run is checked against.
            OstraIni ini(dir_.filePath("dry.ini"));
            TfrmAssociate dialog(registry, ini, prompter);
            dialog.show();
            setAll(dialog, 2);
            dialog.box("bmp")->setAssociationState(1);
            dialog.box("emf")->setAssociationState(1);
            clickOk(dialog);
            // The count includes the changes made on creation as well as those for BMP and EMF.
            // The second dialog makes the same creation changes, so the number can be used there
            // as an absolute position.
            changesBeforeFsh = registry.changeCount;
        }
        platform::FakeRegistry registry;
        platform::FakePrompter prompter;
        OstraIni ini(iniPath());
        TfrmAssociate dialog(registry, ini, prompter);
        dialog.show();
        setAll(dialog, 1);
        // The first change after BMP and EMF is the first one for FSH. If the trial run ended at
        // change 12, for example, change 13 fails, before .FSH exists.
        registry.failAtChange = changesBeforeFsh + 1;
        clickOk(dialog);
        QCOMPARE(prompter.messageTexts(), QStringList{"Registry write failed"});
        QCOMPARE(prompter.calls()[0].icon, platform::MessageIcon::Error);
        QVERIFY(registry.keyExists(".BMP"));
        QVERIFY(registry.keyExists(".EMF"));
        QVERIFY(!registry.keyExists(".FSH"));
        QVERIFY(!registry.keyExists(".GIF"));
        QVERIFY(!registry.keyExists(".ALL"));
        // The error ends the registry work but not the OK: all fifteen states are still saved and
        // the dialog is accepted.
        QCOMPARE(sectionKeys(iniPath()).size(), qsizetype(15));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void associatedExtensionsOpenGreyWithTheRealStore()
    {
        // The variable has to be set before a JsonRegistry is built, so that its OstraClasses.json
        // lands in the temporary folder.
        qputenv("GT_WINDOWS_FOLDER", dir_.path().toLocal8Bit());
        platform::FakePrompter prompter;
        OstraIni ini(iniPath());
        {
            // This registry is destroyed at the end of the scope, so the one opened afterwards
            // must get the associations from the JSON file and not from memory.
            platform::JsonRegistry registry;
            TfrmAssociate dialog(registry, ini, prompter);
            dialog.show();
            setAll(dialog, 2);
            dialog.box("viv")->setAssociationState(1);
            dialog.box("fsh")->setAssociationState(1);
            clickOk(dialog);
        }
        QVERIFY(QFile::exists(dir_.filePath("OstraClasses.json")));
        platform::JsonRegistry reopened;
        TfrmAssociate dialog(reopened, ini, prompter);
        dialog.show();
        // VIV and FSH were set to 1 before OK. Their keys now exist in the registry, so they open
        // as 2, by the same rule that raises a registered PNG.
        QCOMPARE(dialog.box("viv")->associationState(), 2);
        QCOMPARE(dialog.box("fsh")->associationState(), 2);
        QCOMPARE(reopened.readValue(".VIV", ""), QStringLiteral("VIVfile"));
        QVERIFY(prompter.calls().empty());
        qunsetenv("GT_WINDOWS_FOLDER");
    }

    void optionsTakeTheSettingsAndActAtOnce()
    {
        EditorSettings settings;
        settings.saveWindowSize = false;
        settings.showToolTips = true;
        settings.autoColorDepth = false;
        settings.autoPNGCnvrt = true;
        settings.showMipMaps = true;
        settings.displayTransparent = true;
        settings.filesInMRUList = 9;
        settings.defaultHeight = 300;
        settings.defaultWidth = 400;
        settings.spawnToActive = false;
        ToolTipFilter filter;
        TfrmPreferences dialog(settings, filter, false);
        dialog.show();
        QCOMPARE(dialog.font().family(), QStringLiteral("MS Sans Serif"));
        QVERIFY(dialog.width() >= 376 && dialog.height() >= 280);
        QVERIFY(!dialog.SaveWindowPos->isChecked());
        QVERIFY(dialog.ShowToolTips->isChecked());
        QVERIFY(dialog.AutoPNGCvrt->isChecked());
        QVERIFY(dialog.ShowMipMaps->isChecked());
        QVERIFY(dialog.ShowTransparency->isChecked());
        QCOMPARE(dialog.MRUFiles->value(), 9);
        QCOMPARE(dialog.defHeight->value(), 300);
        QCOMPARE(dialog.defWidth->value(), 400);
        QVERIFY(!dialog.DuplicateActive->isChecked());

        // The filter follows the click at once, without waiting for OK, and the reject() further
        // down does not bring tool tips back.
        dialog.ShowToolTips->click();
        QVERIFY(!filter.showToolTips());
        // QCheckBox::setChecked emits toggled but not clicked, so a handler that waits for a click
        // does not run.
        dialog.AutoColorDepth->setChecked(true);  // no click: nothing copied yet
        QVERIFY(!settings.autoColorDepth);
        dialog.AutoPNGCvrt->click();
        QVERIFY(settings.autoColorDepth);
        // The click cleared the AutoPNGCvrt box, but the setting still holds its earlier true;
        // what the click carried over is the state of the AutoColorDepth box.
        QVERIFY(settings.autoPNGCnvrt);
        dialog.reject();
        QVERIFY(!filter.showToolTips());

        QCOMPARE(dialog.MRUFiles->maximum(), 255);
        QCOMPARE(dialog.MRUFiles->minimum(), 0);
        QCOMPARE(dialog.defHeight->minimum(), 1);
        QCOMPARE(dialog.defWidth->maximum(), 32768);
        // QSpinBox clamps a value set from code to its range, so 40000 becomes 32768.
        dialog.defWidth->setValue(40000);
        QCOMPARE(dialog.defWidth->value(), 32768);
    }

    void optionsReadBack()
    {
        struct Row {
            bool on;
            int mru, width, height;
        };
        // The two rows use opposite flags and opposite ends of the number ranges. Width and height
        // differ in both, 32768 by 1 and then 1 by 32768, so mixing them up would show.
        for (const Row& row : {Row{true, 255, 32768, 1}, Row{false, 0, 1, 32768}}) {
            EditorSettings settings;
            ToolTipFilter filter;
            TfrmPreferences dialog(settings, filter, true);
            for (QCheckBox* box : {dialog.SaveWindowPos, dialog.ShowToolTips, dialog.AutoColorDepth, dialog.AutoPNGCvrt,
                                   dialog.ShowMipMaps, dialog.ShowTransparency, dialog.DuplicateActive})
                box->setChecked(row.on);
            dialog.MRUFiles->setValue(row.mru);
            dialog.defWidth->setValue(row.width);
            dialog.defHeight->setValue(row.height);
            ostra::coreGlobals() = ostra::CoreGlobals{};
            // The globals start as the opposite of the expected value, so the checks at the end of
            // the loop can pass only if readBack writes them too.
            ostra::coreGlobals().shpiShowMipMaps = !row.on;
            ostra::coreGlobals().shpiDisplayTransparent = !row.on;
            EditorSettings result = settings;
            dialog.readBack(result);
            QCOMPARE(result.saveWindowSize, row.on);
            QCOMPARE(result.showToolTips, row.on);
            QCOMPARE(result.autoColorDepth, row.on);
            QCOMPARE(result.autoPNGCnvrt, row.on);
            QCOMPARE(result.showMipMaps, row.on);
            QCOMPARE(result.displayTransparent, row.on);
            QCOMPARE(result.spawnToActive, row.on);
            QCOMPARE(int(result.filesInMRUList), row.mru);
            QCOMPARE(result.defaultWidth, row.width);
            QCOMPARE(result.defaultHeight, row.height);
            QCOMPARE(ostra::coreGlobals().shpiShowMipMaps, row.on);
            QCOMPARE(ostra::coreGlobals().shpiDisplayTransparent, row.on);
        }
        // The globals are shared by the whole process, so they go back to their defaults before
        // the next test.
        ostra::coreGlobals() = ostra::CoreGlobals{};
    }

    void aboutBoxShowsTheVersionAndOpensTheHomePage()
    {
        platform::FakeShellOpener opener;
        TAboutBox box(opener, true);
        // The test fills in the version label itself before showing the box, so the text check
        // covers the constant and not something the box sets.
        box.Version->setText(QString::fromLatin1(kVersionText));
        box.show();
        QCOMPARE(box.Version->text(), QStringLiteral("Version 1.0.4 (February 28, 2003)"));
        QCOMPARE(box.Button_VisitVesk->text(), QString::fromLatin1(kHomePageAddress));
        // ClickFocus leaves the button out of the Tab order, though a mouse click still gives it
        // focus.
        QCOMPARE(box.Button_VisitVesk->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(box.Button_VisitVesk->toolTip(), QStringLiteral("Visit the Ostra Graphics Editor Homepage"));
        QTest::mouseClick(box.Button_VisitVesk, Qt::LeftButton);
        QCOMPARE(opener.urls, QStringList{QString::fromLatin1(kHomePageAddress)});
    }
};

// Builds main() with a QApplication, which widgets need. The class is declared in a .cpp file with
// Q_OBJECT, so the moc output has to be included after it.
QTEST_MAIN(OptionsTest)
#include "options_qtest.moc"
