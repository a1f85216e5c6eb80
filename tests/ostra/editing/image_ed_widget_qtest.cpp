// The surface widget: mouse input reaches the model, the frame stays out of the pixels.

#include <QTest>

#include "ostra/editing/widgets/cursor_table.h"
#include "ostra/editing/widgets/image_ed_widget.h"
#include "platform/fakes/fake_clipboard_port.h"
#include "platform/fakes/fake_prompter.h"

using namespace ostra;
using namespace ostra::edit;

// Checks the widget around the surface with real Qt events: held mouse buttons must reach the
// model's handlers, and the selection frame must show on screen without being written into the
// picture. Each test loads a 40 x 30 bitmap into the model, calls refresh so that the widget
// follows it, shows the widget and then sends a press, a move and a release.
class ImageEdWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void rightDragReachesTheModel()
    {
        platform::FakePrompter prompter;
        platform::FakeClipboardPort clipboard;
        TImageEdWidget widget(prompter, clipboard);
        widget.model().Assign(makeFreshBitmap(PixelFormat::pf24, 40, 30));
        widget.refresh();
        QCOMPARE(widget.size(), QSize(40, 30));

        // Both handlers append to one list, so the index gives the order: the press first, then
        // the move.
        QList<Qt::MouseButtons> seen;
        widget.model().onMouseMove = [&](Qt::MouseButtons buttons, auto...) { seen.append(buttons); };
        widget.model().onMouseDown = [&](Qt::MouseButton, Qt::MouseButtons buttons, auto...) { seen.append(buttons); };
        widget.show();
        QTest::mousePress(&widget, Qt::RightButton, {}, QPoint(5, 5));
        // Built by hand so that it carries the held button. For a move, the button that caused the
        // event is NoButton and the held ones go in the next argument.
        QMouseEvent move(QEvent::MouseMove, QPointF(15, 12), QPointF(15, 12), Qt::NoButton, Qt::RightButton, {});
        QApplication::sendEvent(&widget, &move);
        QTest::mouseRelease(&widget, Qt::RightButton, {}, QPoint(15, 12));
        QVERIFY(seen.size() >= 2);
        QCOMPARE(seen[0], Qt::MouseButtons(Qt::RightButton));
        QCOMPARE(seen[1], Qt::MouseButtons(Qt::RightButton));
    }

    void frameIsAnOverlay()
    {
        platform::FakePrompter prompter;
        platform::FakeClipboardPort clipboard;
        TImageEdWidget widget(prompter, clipboard);
        widget.model().Assign(makeFreshBitmap(PixelFormat::pf24, 40, 30));
        widget.refresh();
        // A copy taken before the gesture, compared only after the frame has been drawn and
        // grabbed.
        const Bitmap before = widget.model().picture();
        widget.show();
        QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(5, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&widget, &move);
        QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(widget.model().HasSelection);
        const QImage shown = widget.grab().toImage();
        int dark = 0;
        // Looks along y = 5, the top side of the selection. One dark pixel is enough, so the test
        // does not depend on the frame's pattern.
        for (int x = 5; x <= 20; ++x) dark += qGray(shown.pixel(x, 5)) < 128;
        QVERIFY(dark > 0);  // the frame is on screen
        QVERIFY(widget.model().picture() == before);
        QCOMPARE(widget.cursor().shape(), Qt::BitmapCursor);
    }
};

QTEST_MAIN(ImageEdWidgetTest)
#include "image_ed_widget_qtest.moc"
