// The slider widget: keys, clicks beside the thumb, orientation by shape, guards.

#include <QSignalSpy>
#include <QTest>

#include "ostra/editing/widgets/slide_bar.h"

using namespace ostra::edit;

// Drives sliders with synthetic keys and clicks and reads the position back after each one. Each
// slot builds its own bars, so no state passes from one test to another. A bar taller than wide
// counts upwards: its top end is the maximum, so Home goes to the maximum there and a click above
// the thumb raises the value.
class SlideBarTest : public QObject {
    Q_OBJECT
private slots:
    void keys()
    {
        TSlideBar bar;
        bar.setMin(-100);
        bar.setMax(100);
        bar.setPosition(0);
        bar.show();
        // One page is 20 of the 200 units between -100 and 100, so 0 becomes 20.
        QTest::keyClick(&bar, Qt::Key_PageDown);
        QCOMPARE(bar.Position(), 20);
        QTest::keyClick(&bar, Qt::Key_Home);
        QCOMPARE(bar.Position(), -100);
        QTest::keyClick(&bar, Qt::Key_End);
        QCOMPARE(bar.Position(), 100);
        bar.resize(15, 100);  // taller than wide: vertical
        QCOMPARE(bar.Orientation(), TOrientation::orVertical);
        QTest::keyClick(&bar, Qt::Key_Home);
        QCOMPARE(bar.Position(), 100);
        QTest::keyClick(&bar, Qt::Key_End);
        QCOMPARE(bar.Position(), -100);
    }

    void clicksBesideTheThumbStepByOne()
    {
        TSlideBar bar;
        bar.resize(200, 15);
        bar.setMin(0);
        bar.setMax(10);
        bar.setPosition(5);
        bar.show();
        // The thumb is read before the click, because the step moves it; 7 is the middle row of
        // the 15 pixel height.
        const QRect thumb = bar.thumbRect();
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(thumb.right() + 20, 7));
        QCOMPARE(bar.Position(), 6);

        TSlideBar vertical;
        vertical.resize(15, 200);
        vertical.setMin(0);
        vertical.setMax(10);
        vertical.setPosition(5);
        vertical.show();
        QTest::mouseClick(&vertical, Qt::LeftButton, {}, QPoint(7, vertical.thumbRect().top() - 20));
        QCOMPARE(vertical.Position(), 6);
    }

    void guards()
    {
        TSlideBar bar;
        bar.setThickness(3);
        // The second thickness is not taken: 3 stays.
        bar.setThickness(6);
        QCOMPARE(bar.Thickness(), 3);
        QSignalSpy changes(&bar, &TSlideBar::changed);
        bar.setPosition(50);  // out of range: kept out, still announced
        QCOMPARE(bar.Position(), 1);
        QCOMPARE(changes.count(), 1);
        bar.setMin(4);
        // With both ends at 4 the old position 1 falls outside, and the click and the paint below
        // have to work on a range of zero width.
        bar.setMax(4);
        bar.show();
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(60, 7));
        QCOMPARE(bar.Position(), 4);  // clamped into the empty range
        QVERIFY(!bar.grab().isNull());
    }
};

QTEST_MAIN(SlideBarTest)
#include "slide_bar_qtest.moc"
