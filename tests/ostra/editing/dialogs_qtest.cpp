// The adjustment dialogs, driven through their slots (never exec()).

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include "ostra/editing/core/effects.h"
#include "ostra/editing/core/preview_fit.h"
#include "ostra/editing/widgets/color_btn.h"
#include "ostra/editing/widgets/frm_color_depth.h"
#include "ostra/editing/widgets/frm_colorizer.h"
#include "ostra/editing/widgets/frm_effects.h"
#include "ostra/editing/widgets/frm_emboss.h"
#include "ostra/editing/widgets/frm_resize.h"
#include "ostra/editing/widgets/frm_rotate.h"
#include "ostra/editing/widgets/frm_slider.h"
#include "ostra/editing/widgets/image_ed_widget.h"
#include "ostra/editing/widgets/slide_bar.h"
#include "platform/fakes/fake_clipboard_port.h"
#include "platform/fakes/fake_prompter.h"

using namespace ostra;
using namespace ostra::edit;

namespace {

// Builds a 24-bit picture whose pixels differ by position, so that a wrong offset or a missed
// change shows up in a comparison. The tests below hand it to a TImageEd, open a dialog on that
// target, set its controls and then compare the dialog's preview or the target with the same
// effect applied directly. Prompts and clipboard go to fakes, which record messages and return
// scripted answers. Where a dialog has prepareShow, it is called before the checks, as it fills
// the controls from the current state.
Bitmap gradientPicture(int w, int h)
{
    Bitmap b(w, h, PixelFormat::pf24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Three bytes per pixel in blue, green, red order. The casts below wrap: in an 800
            // pixel wide picture blue starts again after x = 36, as 37 * 7 = 259 is stored as 3.
            std::uint8_t* p = b.scanLine(y) + 3 * x;
            p[0] = std::uint8_t(x * 7);
            p[1] = std::uint8_t(y * 11);
            p[2] = std::uint8_t(100 + x);
        }
    return b;
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void imageSize()
    {
        TfrmResize dialog(true);
        dialog.edtWidth->setValue(640);
        dialog.edtHeight->setValue(480);
        // Takes 640 by 480 as the base for the percentages that follow, so the size must be set
        // before it.
        dialog.prepareShow();
        // Each percentage applies to the base and not to the last result: after 50 gives 320, 5
        // gives 640 * 5 / 100 = 32, where compounding would give 16.
        for (const auto& [percent, w, h] : {std::tuple{50, 320, 240}, {5, 32, 24}, {1000, 6400, 4800}}) {
            dialog.edtPercent->setValue(percent);
            QCOMPARE(dialog.edtWidth->value(), w);
            QCOMPARE(dialog.edtHeight->value(), h);
        }
        // An empty percent text, as while the user is retyping it, must leave the last size
        // standing.
        dialog.edtPercentChange(QString());
        QCOMPARE(dialog.edtWidth->value(), 6400);
        dialog.edtWidth->setValue(641);
        // Called again to make 641 the new base; half of it is 320.5, which must come out as 320.
        dialog.prepareShow();
        dialog.edtPercent->setValue(50);
        QCOMPARE(dialog.edtWidth->value(), 320);
        QCOMPARE(dialog.font().family(), QString("Tahoma"));
    }

    void rotate()
    {
        TfrmRotate dialog(false);
        dialog.edtAngle->setValue(30);
        // Showing the dialog drops an angle left from before, here 30, back to 0.
        dialog.prepareShow();
        QCOMPARE(dialog.edtAngle->value(), 0);
        // The spin box clamps at its maximum of 90.
        dialog.edtAngle->setValue(95);
        QCOMPARE(dialog.edtAngle->value(), 90);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // Escape would close an ordinary QDialog; this one has to stay open until Return accepts
        // it.
        QVERIFY(dialog.isVisible());
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void contrastBrightness()
    {
        platform::FakePrompter prompter;
        platform::FakeClipboardPort clipboard;
        TImageEd target(prompter, clipboard);
        const Bitmap picture = gradientPicture(30, 20);
        target.Assign(picture);
        TfrmSlider dialog(target, prompter, true);
        dialog.prepareShow();
        dialog.contrastBar->setPosition(40);
        QCOMPARE(dialog.contrastLabel->text(), QString("40"));
        dialog.accept();
        // The expected picture starts from the untouched copy, so a preview that was applied on
        // top of itself would show as a difference.
        Bitmap expected = picture;
        AdjustBrightnessContrast(expected, 40, 0);
        QVERIFY(target.picture() == expected);

        TImageEd empty(prompter, clipboard);
        // An empty bitmap makes prepareShow report the missing picture, but the dialog can still
        // be accepted afterwards.
        empty.SetPicture(Bitmap());
        TfrmSlider noPicture(empty, prompter, true);
        noPicture.prepareShow();
        QCOMPARE(prompter.messageTexts().last(), QString("No Bitmap"));
        QCOMPARE(prompter.calls().back().icon, platform::MessageIcon::None);
        noPicture.accept();  // still applies, to nothing
        QCOMPARE(noPicture.result(), int(QDialog::Accepted));
        QVERIFY(empty.IsDirty);
    }

    void emboss()
    {
        platform::FakePrompter prompter;
        platform::FakeClipboardPort clipboard;
        TImageEd target(prompter, clipboard);
        target.Assign(gradientPicture(800, 100));
        TfrmEmboss dialog(target, true);
        dialog.prepareShow();
        // The 800 by 100 target is reduced for the preview; the effect runs on this smaller
        // source.
        QCOMPARE(dialog.embossSource().width(), 200);
        QCOMPARE(dialog.AzimuthBar->Thickness(), 1);
        // The effect gets the bar's position divided by 60 with the remainder dropped: 59 gives 0,
        // 119 gives 1 and 360 gives 6. The text field keeps showing the full position.
        for (const auto& [position, passed] : {std::pair{59, 0}, {60, 1}, {119, 1}, {360, 6}}) {
            dialog.AzimuthBar->setPosition(position);
            QCOMPARE(dialog.azimuthForEmboss(), passed);
        }
        QCOMPARE(dialog.EdtAzimuth->text(), QString("360"));
        Bitmap expected = dialog.embossSource();
        // The loop left the bar at 360, hence azimuth 6; the other arguments are the values the
        // dialog starts with.
        EmbossBitmap(expected, 4, false, 6, 45);
        QVERIFY(dialog.preview() == expected);
    }

    void colorizer()
    {
        platform::FakePrompter prompter;
        platform::FakeClipboardPort clipboard;
        TImageEd target(prompter, clipboard);
        const Bitmap picture = gradientPicture(20, 20);
        target.Assign(picture);
        TfrmColorizer dialog(target, prompter, clipboard, true);
        dialog.sc_Hue->setValue(-120);
        TImageEd expected(prompter, clipboard);
        expected.Assign(picture);
        // The hue slider's -120 reaches the effect as 120, while the label keeps the sign.
        expected.ColorizeHSV(120, 0, 0);
        QVERIFY(dialog.preview().picture() == expected.picture());
        QCOMPARE(dialog.lbl_Hue->text(), QString("-120"));
        QVERIFY(!dialog.sc_Red->isEnabled());

        // The HSV change survives switching to RGB and moving R.
        dialog.chooseRgb();
        QVERIFY(dialog.sc_Red->isEnabled());
        dialog.sc_Red->setValue(10);
        // Applied on top of the HSV result, not to the original picture, since switching modes
        // must keep the earlier change.
        expected.ColorizeRGB(10, 0, 0);
        QVERIFY(dialog.preview().picture() == expected.picture());

        // A rectangle selection of the target limits the preview's change.
        TImageEd selected(prompter, clipboard);
        selected.Assign(picture);
        // Press, move and release select a rectangle from (2, 2) to (5, 5) the way a user would,
        // before the dialog takes over the target.
        selected.MouseDown(Qt::LeftButton, Qt::LeftButton, {}, 2, 2);
        selected.MouseMove(Qt::LeftButton, {}, 5, 5);
        selected.MouseUp(Qt::LeftButton, {}, {}, 5, 5);
        TfrmColorizer limited(selected, prompter, clipboard, true);
        limited.sc_Value->setValue(-255);
        const Bitmap& shown = limited.preview().picture();
        // Pixel (3, 3) lies in the selection and loses all its value; (10, 10) lies outside and
        // keeps its blue byte. The index is the x position times three bytes.
        QCOMPARE(shown.scanLine(3)[3 * 3], std::uint8_t(0));
        QCOMPARE(shown.scanLine(10)[3 * 10], picture.scanLine(10)[3 * 10]);
    }

    void colorDepth()
    {
        platform::FakePrompter prompter;
        TfrmColorDepth truecolor(DepthKind::Bits24, prompter, true, 32);
        truecolor.prepareShow();
        QCOMPARE(truecolor.ImageDepth->currentText(), QString("24"));
        QCOMPARE(truecolor.ImageColors->text(), QString("16777216"));
        QVERIFY(!truecolor.PaletteDepth->isEnabled());
        QVERIFY(!truecolor.ReductionMethod->isEnabled());
        truecolor.ImageDepth->setCurrentText("8");
        // Setting the combo's text from code is not a user's choice, so the slot is called
        // directly, and the same goes for the palette depth below.
        truecolor.imageDepthChange();
        QCOMPARE(truecolor.ImageColors->text(), QString("256"));
        QVERIFY(truecolor.PaletteDepth->isEnabled());
        QVERIFY(truecolor.ReductionMethod->isEnabled());
        QCOMPARE(truecolor.PaletteDepth->currentText(), QString("8"));
        truecolor.PaletteDepth->setCurrentText("3");
        truecolor.paletteDepthChange();
        // The colour count is two to the power of the depth: 3 bits give 8.
        QCOMPARE(truecolor.PaletteColors->text(), QString("8"));

        struct Row {
            DepthKind kind;
            const char* image;
            const char* colors;
            const char* palette;
        };
        // The 15-bit kind shows as depth 16 with 2^15 = 32768 colours, and so does the 16-bit one;
        // 32 bits count only 2^24 colours. The palette depth stops at 8.
        const Row rows[] = {{DepthKind::Bits4, "4", "16", "4"},        {DepthKind::Bits8, "8", "256", "8"},
                            {DepthKind::Bits15, "16", "32768", "8"},   {DepthKind::Bits16, "16", "32768", "8"},
                            {DepthKind::Bits32, "32", "16777216", "8"}, {DepthKind::DeviceDependent, "16", "32768", "8"}};
        for (const Row& row : rows) {
            TfrmColorDepth dialog(row.kind, prompter, true, 16);
            dialog.prepareShow();
            QCOMPARE(dialog.ImageDepth->currentText(), QString(row.image));
            QCOMPARE(dialog.ImageColors->text(), QString(row.colors));
            QCOMPARE(dialog.PaletteDepth->currentText(), QString(row.palette));
            // Opening alone leaves the reduction method disabled, even at 8 bits; above it became
            // available after the change from 24 to 8.
            QVERIFY(!dialog.ReductionMethod->isEnabled());
        }

        TfrmColorDepth mono(DepthKind::Bits1, prompter, true, 32);
        mono.prepareShow();
        QCOMPARE(prompter.messageTexts().last(), QString("Images with bit depths of 1 not supported"));
        // With an unsupported depth nothing is selected, so the combo can't show a value left from
        // elsewhere.
        QCOMPARE(mono.ImageDepth->currentIndex(), -1);
        TfrmColorDepth custom(DepthKind::Custom, prompter, true, 32);
        custom.prepareShow();
        QCOMPARE(prompter.messageTexts().last(), QString("The current image has\r\nan unknown color depth."));
        QCOMPARE(depthKindOf(Bitmap(1, 1, PixelFormat::pf16)), DepthKind::Bits16);
    }

    void previewFit()
    {
        // Fields are width, height, left and top. The width limits here: 100 * 435 / 800 = 54.4
        // gives 54, centred at (156 - 54) / 2 = 51.
        QCOMPARE(fitPreview(435, 156, 800, 100), (PreviewFit{435, 54, 0, 51}));
        // A picture that fits is neither enlarged nor centred.
        QCOMPARE(fitPreview(435, 156, 100, 100), (PreviewFit{100, 100, 0, 0}));
        // The height limits here: 50 * 100 / 400 = 12.5 gives 12, placed at (100 - 12) / 2 = 44.
        QCOMPARE(fitPreview(100, 100, 50, 400), (PreviewFit{12, 100, 44, 0}));
    }

    void effects()
    {
        platform::FakePrompter prompter;
        TEffects dialog(prompter);
        QCOMPARE(dialog.cbStyle->currentText(), QString("VertCenter"));
        QCOMPARE(dialog.gradientStyle(), TGradientStyle::gsVertCenter);
        QCOMPARE(dialog.angle(), 45);
        dialog.meAngle->setText("x1");
        // Text that is no number gives 45 instead of an error or 0.
        QCOMPARE(dialog.angle(), 45);
        QCOMPARE(dialog.smoothness(), 700);
        QCOMPARE(gradientStyleForItem(5), TGradientStyle::gsElliptic);
        QCOMPARE(gradientStyleForItem(0), TGradientStyle::gsVertical);

        // The answer has to be queued before the click, because the prompt is answered while the
        // click is being handled.
        prompter.scriptColor(QColor(1, 2, 3));
        dialog.show();
        QTest::mouseClick(dialog.ColorBtn2, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(dialog.ColorBtn2->CurrColor, rgb(1, 2, 3));
        // No colour stands for a cancelled prompt, which must leave the button's colour as it was.
        prompter.scriptColor(std::nullopt);
        QTest::mouseClick(dialog.ColorBtn1, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(dialog.ColorBtn1->CurrColor, rgb(255, 0, 0));
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_qtest.moc"
