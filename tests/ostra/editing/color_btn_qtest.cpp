// The colour button: press and release move the swatch and fire; disabled it does neither.

#include <QSignalSpy>
#include <QTest>

#include "ostra/editing/widgets/color_btn.h"

using namespace ostra::edit;

// Drives a real button widget with synthetic mouse events and checks three things side by side:
// the signals, the frame state and the pixels grabbed from the widget. Each test builds its own
// button, so no state passes between them.
class ColorBtnTest : public QObject {
    Q_OBJECT
private slots:
    void pressMovesTheSwatch()
    {
        TColorBtn button;
        button.CurrColor = rgb(255, 0, 0);
        button.show();
        QCOMPARE(button.size(), QSize(39, 20));
        // Grabbed before the press, as the picture that the pressed one must differ from and the
        // released one must match again.
        const QImage raised = button.grab().toImage();
        QSignalSpy downs(&button, &TColorBtn::mouseDown);
        QSignalSpy ups(&button, &TColorBtn::mouseUp);
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(downs.count(), 1);
        QCOMPARE(button.swatchOrigin(), QPoint(5, 5));
        QCOMPARE(button.frameShadow(), QFrame::Sunken);
        QVERIFY(button.grab().toImage() != raised);
        QCOMPARE(ups.count(), 0);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(ups.count(), 1);
        QCOMPARE(button.grab().toImage(), raised);
        QCOMPARE(raised.pixelColor(10, 10), QColor(255, 0, 0));
    }

    void disabledShowsHatchAndIgnoresTheMouse()
    {
        TColorBtn button;
        button.CurrColor = rgb(255, 0, 0);
        button.setEnabled(false);
        button.show();
        QSignalSpy downs(&button, &TColorBtn::mouseDown);
        QSignalSpy ups(&button, &TColorBtn::mouseUp);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
        // The sum is 0 only if neither signal fired, since counts can't be negative.
        QCOMPARE(downs.count() + ups.count(), 0);
        QCOMPARE(button.frameShadow(), QFrame::Raised);
        const QImage shown = button.grab().toImage();
        const QColor hatch = button.palette().color(QPalette::Disabled, QPalette::Text);
        int hatchPixels = 0, red = 0;
        // Scans 28 by 10 pixels inside the button, because the hatch covers only some of them; red
        // must be missing from all.
        for (int y = 5; y < 15; ++y)
            for (int x = 5; x < 33; ++x) {
                hatchPixels += shown.pixelColor(x, y) == hatch;
                red += shown.pixelColor(x, y) == QColor(255, 0, 0);
            }
        QVERIFY(hatchPixels > 0);
        QCOMPARE(red, 0);
    }
};

QTEST_MAIN(ColorBtnTest)
#include "color_btn_qtest.moc"
