/*
 * Checks the PNG options dialog from its initial state to the settings it hands to a PNG writer
 * object. Each test builds its own dialog around a fake prompter, so no real colour picker opens.
 * The tests set or read the public widgets directly, then look at the widgets, at the TPNG that
 * applyPngDialog fills, or at the calls the prompter recorded.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "ostra/formats/qt/png_dialog.h"
#include "ostra/formats/recording_sink.h"
#include "platform/fakes/fake_prompter.h"

using ostra::TfrmPNGDialog;

// Qt Test runs each private slot as a separate test. A failing QCOMPARE or QVERIFY returns from
// its slot at once, so later checks in that slot do not run.
class PngDialogTest : public QObject {
    Q_OBJECT
private slots:
    void controlsAndDefaults()
    {
        platform::FakePrompter prompter;
        // The second argument selects the Tahoma font, and the address passed third reappears in
        // the software text checked below.
        TfrmPNGDialog dialog(nullptr, true, "https://example.org/ostra", prompter);
        QCOMPARE(dialog.windowTitle(), QString("PNG Properties"));
        // The designed size at least (more where the content needs it); not resizable.
        QVERIFY(dialog.width() >= 244 && dialog.height() >= 203);
        // Equal minimum and maximum sizes are what make the window fixed.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(dialog.PageControl1->count(), 3);
        QCOMPARE(dialog.PageControl1->tabText(2), QString("Ancillary Chunks"));
        QCOMPARE(dialog.edtCompress->minimum(), 1);
        QCOMPARE(dialog.edtCompress->maximum(), 9);
        QCOMPARE(dialog.edtCompress->value(), 6);
        QCOMPARE(dialog.rgpFilter->checkedId(), 0);
        // Button ids serve as the option values, 0 to 4 here, and applyPngDialog's results are
        // compared with the same numbers further down.
        QCOMPARE(dialog.rgpFilter->buttons().size(), 5);
        QCOMPARE(dialog.rgpFilter->button(4)->text(), QString("Paeth"));
        QCOMPARE(dialog.rgpInterlace->checkedId(), 0);
        QCOMPARE(dialog.rgpInterlace->button(1)->text(), QString("Adam7"));
        for (QCheckBox* box : {dialog.chkChromo, dialog.chkGAMMA, dialog.chkAspect, dialog.chkDate})
            QVERIFY(!box->isChecked());
        // The trailing space is part of the expected caption, here and in the next two checks.
        QCOMPARE(dialog.chkChromo->text(), QString("Chromaticity "));
        QCOMPARE(dialog.chkAspect->text(), QString("Aspect Ratio "));
        QCOMPARE(dialog.btnSelTransp->text(), QString("Select "));
        QCOMPARE(dialog.edtSoftware->text(), QString("OstraGraph (https://example.org/ostra)"));
        QVERIFY(!dialog.edtSoftware->isEnabled());
        QVERIFY(dialog.edtSoftware->isReadOnly());
        QVERIFY(!dialog.grpTransp->isEnabled());
        QVERIFY(dialog.btnOK->isDefault());
        // findChild matches on object name and walks the object tree, so each control needs its
        // name set and an ancestor chain that leads to the dialog.
        QCOMPARE(dialog.findChild<QSpinBox*>("edtCompress"), dialog.edtCompress);
        QCOMPARE(dialog.findChild<QButtonGroup*>("rgpFilter"), dialog.rgpFilter);
    }

    void fontFollowsTheTahomaFlag()
    {
        platform::FakePrompter prompter;
        // family() returns the requested name, not the font the system substitutes, so this holds
        // on machines that have neither font.
        QCOMPARE(TfrmPNGDialog(nullptr, true, "", prompter).font().family(), QString("Tahoma"));
        QCOMPARE(TfrmPNGDialog(nullptr, false, "", prompter).font().family(), QString("MS Sans Serif"));
    }

    void applyMapsEveryControl()
    {
        struct Row {
            int level, filter, interlace;
            bool gamma, chroma, time, aspect;
        };
        // The second to fifth rows switch on one flag each, so two flags wired to each other's
        // setting would fail; the last row sets all four. The rows also cover every filter id and
        // both ends of the level range, 1 and 9.
        const Row rows[] = {{6, 0, 0, false, false, false, false}, {1, 1, 1, true, false, false, false},
                            {9, 2, 0, false, true, false, false},  {3, 3, 1, false, false, true, false},
                            {7, 4, 0, false, false, false, true},  {2, 4, 1, true, true, true, true}};
        platform::FakePrompter prompter;
        for (const Row& row : rows) {
            TfrmPNGDialog dialog(nullptr, false, "", prompter);
            dialog.edtCompress->setValue(row.level);
            dialog.rgpFilter->button(row.filter)->setChecked(true);
            dialog.rgpInterlace->button(row.interlace)->setChecked(true);
            dialog.chkGAMMA->setChecked(row.gamma);
            dialog.chkChromo->setChecked(row.chroma);
            dialog.chkDate->setChecked(row.time);
            dialog.chkAspect->setChecked(row.aspect);
            // The sink is declared before the TPNG built on it, so it is destroyed after it.
            ostratest::RecordingSink sink;
            ostra::TPNG png(sink);
            ostra::applyPngDialog(dialog, png);
            QCOMPARE(png.CompressionLevel, row.level);
            QCOMPARE(int(png.Filter), row.filter);
            QCOMPARE(png.Interlace, row.interlace == 1);
            QCOMPARE(png.WriteGamma, row.gamma);
            QCOMPARE(png.WriteChromaticity, row.chroma);
            QCOMPARE(png.WriteTime, row.time);
            QCOMPARE(png.WriteAspect, row.aspect);
        }
    }

    void colourChoiceGoesThroughThePrompter()
    {
        platform::FakePrompter prompter;
        TfrmPNGDialog dialog(nullptr, false, "", prompter);
        // Reads the palette anew on each call, so the same helper sees the colour before and after
        // a change.
        auto panelColor = [&] { return dialog.pnlBackgrnd->palette().color(QPalette::Window); };
        // Each answer must be queued before the click that uses it. An empty answer stands for a
        // cancelled choice, which leaves the panel white.
        prompter.scriptColor(std::nullopt);
        dialog.btnSelTranspClick();
        QCOMPARE(panelColor(), QColor(Qt::white));
        prompter.scriptColor(QColor(10, 20, 30));
        dialog.btnSelTranspClick();
        QCOMPARE(panelColor(), QColor(10, 20, 30));
        QCOMPARE(prompter.calls().size(), std::size_t(2));
        // The prompter is offered the panel's current colour as the starting point, which is still
        // white at the first call.
        QCOMPARE(prompter.calls()[0].initialColor, QColor(Qt::white));
        QVERIFY(prompter.allScriptsUsed());
    }
};

// Provides main with the application object that widgets need. The generated moc file is included
// after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(PngDialogTest)
#include "png_dialog_qtest.moc"
