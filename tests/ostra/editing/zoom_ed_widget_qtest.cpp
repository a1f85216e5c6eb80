// The zoom editor widget closes after the event that asked for it, once.

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "ostra/editing/widgets/zoom_ed_widget.h"
#include "platform/fakes/fake_clipboard_port.h"
#include "platform/fakes/fake_prompter.h"

using namespace ostra;
using namespace ostra::edit;

// Puts the zoom editor in a real widget and checks the painted cells and the hand-over at closing.
// Closing has two stages: the signal is sent while the press is still being handled, when the
// owner can read the picture and the dirty flag, and the widget itself is deleted afterwards
// through the event queue.
class ZoomEdWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void zoomingOutBelowTwoClosesOnce()
    {
        platform::FakePrompter prompter;
        platform::FakeClipboardPort clipboard;
        // On the heap because the editor gets deleted by its own closing; the QPointer turns null
        // once that has happened.
        QPointer<TZoomEdWidget> editor = new TZoomEdWidget(prompter, clipboard);
        editor->resize(300, 300);
        editor->model().Picture = makeFreshBitmap(PixelFormat::pf24, 50, 50);
        editor->model().IsDirty = true;
        editor->Loaded();
        editor->show();

        // A stub owner takes the picture back.
        Bitmap takenBack;
        bool dirtyTakenBack = false;
        bool assignedAtClosing = true;
        int closings = 0;
        connect(editor, &TZoomEdWidget::closing, this, [&] {
            ++closings;
            takenBack = editor->model().Picture;
            dirtyTakenBack = editor->model().IsDirty;
            assignedAtClosing = editor->model().IsAssigned;
        });
        editor->model().SetTool(int(TEditMode::emZoom));
        // Three steps out go from zoom 8 to 6, 4 and 2, the lowest zoom, so no closing is due yet.
        for (int i = 0; i < 3; ++i) QTest::mouseClick(editor->view(), Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(closings, 0);
        QTest::mousePress(editor->view(), Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(closings, 1);
        // The model has already given up its assignment when the signal arrives, though its
        // picture is still there to copy.
        QVERIFY(!assignedAtClosing);
        QVERIFY(dirtyTakenBack);
        QCOMPARE(takenBack.width(), 50);
        // No event loop gets control inside this slot, so the deferred deletion has to be
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor.isNull());
    }

    void viewShowsCells()
    {
        platform::FakePrompter prompter;
        platform::FakeClipboardPort clipboard;
        TZoomEdWidget editor(prompter, clipboard);
        editor.resize(300, 300);
        Bitmap picture = makeFreshBitmap(PixelFormat::pf24, 40, 40);
        // Byte 2 is the red part of the first pixel, so clearing it in a white picture leaves
        // green and blue.
        picture.scanLine(0)[2] = 0;  // pixel (0, 0) turns cyan
        editor.model().Picture = picture;
        editor.Loaded();
        editor.show();
        const QImage shown = editor.view()->grab().toImage();
        // The first cell covers view pixels 0 to 7: (7, 7) is its last pixel and (8, 8) the first
        // of the white cell (1, 1).
        QCOMPARE(shown.pixelColor(7, 7), QColor(0, 255, 255));
        QCOMPARE(shown.pixelColor(8, 8), QColor(255, 255, 255));
        QCOMPARE(editor.horizontalBar()->maximum(), 4);
    }
};

QTEST_MAIN(ZoomEdWidgetTest)
#include "zoom_ed_widget_qtest.moc"
