/*
 * Checks a progress gauge widget and the status window that hosts it, by comparing numbers,
 * geometry and rendered pixels with fixed values. Tests set bounds, range and progress through the
 * gauge's setters, then read back percent, bar length or size, or grab the widget as an image. The
 * window is tested once per mode and once more through the progress factory, which drives the
 * gauge from outside. The tests build their own widgets, so they share no state and can run in any
 * order.
 */
#include <QTest>

#include "ostra/formats/qt/status_dialogue.h"

using ostra::TPercnt3D;
using ostra::TStatusDialogue;

class StatusDialogueTest : public QObject {
    Q_OBJECT
private slots:
    // Rows for percentAndBar, measured on a gauge 208 pixels wide. The bar follows the whole
    // percent, not the exact ratio: 1 of 3 gives 33 percent, and 208 * 33 / 100 is 68, where 208 /
    // 3 would give 69.
    void percentAndBar_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("bar");
        QTest::newRow("half") << 0 << 100 << 50 << 50 << 104;
        QTest::newRow("above maximum ignored") << 0 << 100 << 101 << 0 << 0;
        QTest::newRow("empty range") << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("a third") << 0 << 3 << 1 << 33 << 68;
    }
    void percentAndBar()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, progress);
        QFETCH(int, percent);
        QFETCH(int, bar);
        // The range is set before the progress, because a progress above the current maximum is
        // ignored and the old value stays.
        TPercnt3D gauge;
        gauge.SetBounds(0, 0, 208, 20);
        gauge.SetMinValue(minimum);
        gauge.SetMaxValue(maximum);
        gauge.SetProgress(progress);
        QCOMPARE(gauge.PercentValue(), percent);
        QCOMPARE(gauge.BarLength(), bar);
    }

    // For a vertical bar the sides swap before the minimum applies: 30 x 10 becomes 10 x 30 and is
    // then raised to 20 x 50. The horizontal bar keeps its sides and is raised to 50 x 20.
    void boundsKeepTheirMinimumForTheOrientation()
    {
        TPercnt3D gauge;
        QCOMPARE(gauge.size(), QSize(100, 25));
        gauge.SetBounds(0, 0, 30, 10);
        QCOMPARE(gauge.size(), QSize(50, 20));
        gauge.SetOrientation(TPercnt3D::Orientation::BarVertical);
        QCOMPARE(gauge.size(), QSize(20, 50));
        gauge.SetBounds(0, 0, 30, 10);
        QCOMPARE(gauge.size(), QSize(20, 50));
    }

    // The kept values start at the created 100 x 25 and change only on a new value, so
    // bounds set another way stay until then; a new value goes through the bounds rules.
    void heightAndWidthValuesKeepTheirOwnAndApplyThroughTheBounds()
    {
        TPercnt3D gauge;
        gauge.SetBounds(4, 6, 120, 30);
        // 25 and 100 equal the kept starting values, so neither call touches the 120 x 30 set
        // through the bounds.
        gauge.SetHeightValue(25);
        gauge.SetWidthValue(100);
        QCOMPARE(gauge.geometry(), QRect(4, 6, 120, 30));
        // 10 differs from the kept 25, so it is applied and then raised to the minimum height of
        // 20.
        gauge.SetHeightValue(10);
        QCOMPARE(gauge.geometry(), QRect(4, 6, 120, 20));
        gauge.SetWidthValue(208);
        QCOMPARE(gauge.geometry(), QRect(4, 6, 208, 20));
        gauge.SetHeightValue(300);  // taller than wide: a horizontal bar swaps the sides
        QCOMPARE(gauge.geometry(), QRect(4, 6, 300, 208));
        gauge.SetBounds(4, 6, 208, 20);
        gauge.SetWidthValue(208);  // the kept width is still 208
        QCOMPARE(gauge.geometry(), QRect(4, 6, 208, 20));
    }

    // Mode 1 has only the gauge, 2 has both parts and 0 only the panel; the absent part is a null
    // pointer. The panel's 18 pixels and a gap of 9 push the gauge from 12 to 39 and the window
    // height from 50 to 77.
    void windowGeometryPerMode()
    {
        const auto gaugeOnly = TStatusDialogue::CreateStatus(1, "Nearest Color Matching in Progress");
        QVERIFY(gaugeOnly);
        QCOMPARE(gaugeOnly->windowTitle(), QString("Nearest Color Matching in Progress"));
        QCOMPARE(gaugeOnly->size(), QSize(225, 50));
        QVERIFY(gaugeOnly->StatusPanel == nullptr);
        QCOMPARE(gaugeOnly->StatusGauge->geometry(), QRect(8, 12, 208, 20));
        QVERIFY(gaugeOnly->windowFlags() & Qt::WindowStaysOnTopHint);

        const auto both = TStatusDialogue::CreateStatus(2, "x");
        QCOMPARE(both->size(), QSize(225, 77));
        QCOMPARE(both->StatusPanel->geometry(), QRect(8, 12, 208, 18));
        QCOMPARE(both->StatusGauge->y(), 39);

        const auto panelOnly = TStatusDialogue::CreateStatus(0, "x");
        QVERIFY(panelOnly->StatusGauge == nullptr);
        QCOMPARE(panelOnly->StatusPanel->frameShadow(), QFrame::Sunken);
    }

    void barIsDrawnWithItsBevels()
    {
        TPercnt3D gauge;
        gauge.SetBounds(0, 0, 208, 20);
        // Text is switched off so that it cannot cover a sampled pixel.
        gauge.SetShowText(false);
        gauge.SetProgress(50);
        // At 50 percent the bar covers x = 0 to 103, so 103 is its frame and 150 lies outside. The
        // coordinates assume a device pixel ratio of 1.
        const QImage image = gauge.grab().toImage();
        QCOMPARE(image.pixelColor(50, 1), QColor(Qt::white));  // the bar's top bevel
        QCOMPARE(image.pixelColor(150, 1), gauge.Color());     // background beyond the bar
        QCOMPARE(image.pixelColor(103, 10), QColor(Qt::black)); // the bar's right frame
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));

        TPercnt3D vertical;
        vertical.SetOrientation(TPercnt3D::Orientation::BarVertical);
        vertical.SetBounds(0, 0, 20, 100);
        vertical.SetShowText(false);
        vertical.SetProgress(30);
        const QImage upright = vertical.grab().toImage();
        QCOMPARE(upright.pixelColor(10, 70), QColor(Qt::black));  // top frame of the bar at 100 - 30
        QCOMPARE(upright.pixelColor(1, 80), QColor(Qt::white));   // left bevel inside the bar
        QCOMPARE(upright.pixelColor(1, 40), vertical.Color());    // empty above
    }

    void percentTextIsDrawnInBlue()
    {
        TPercnt3D gauge;
        gauge.SetBounds(0, 0, 208, 20);
        gauge.SetProgress(50);
        const QImage image = gauge.grab().toImage();
        // Smoothed text has no single exact colour, so one clearly blue pixel near the middle is
        // enough. White fails the red limit and black the blue one.
        bool blue = false;
        for (int y = 0; y < image.height() && !blue; ++y)
            for (int x = 80; x < 130 && !blue; ++x) blue = image.pixelColor(x, y).blue() > 150 && image.pixelColor(x, y).red() < 100;
        QVERIFY(blue);
    }

    void factoryDrivesTheGauge()
    {
        auto window = ostra::qtProgressFactory()(1, "Updating Tar");
        QVERIFY(window);
        window->setRange(0, 10);
        window->setProgress(4);
        window->addProgress(1);
        window->show();
        // The factory's result does not expose the dialogue, so it is looked up among the visible
        // top-level widgets; this needs show() first.
        TStatusDialogue* dialogue = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TStatusDialogue*>(w); d && d->isVisible()) dialogue = d;
        QVERIFY(dialogue);
        QCOMPARE(dialogue->windowTitle(), QString("Updating Tar"));
        QCOMPARE(dialogue->StatusGauge->Progress(), 5);
        QCOMPARE(dialogue->StatusGauge->PercentValue(), 50);
        window->hide();
        QVERIFY(!dialogue->isVisible());
    }
};

// Widgets need the application object that this macro creates. The moc include below it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(StatusDialogueTest)
#include "status_dialogue_qtest.moc"
