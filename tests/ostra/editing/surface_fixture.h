#pragma once
// A surface over a scripted prompter and an in-memory clipboard, with helpers
// to drive the mouse.

#include <gtest/gtest.h>

#include <algorithm>

#include "ostra/editing/core/image_ed.h"
#include "platform/fakes/fake_clipboard_port.h"
#include "platform/fakes/fake_prompter.h"

namespace editingtest {

using namespace ostra;
using namespace ostra::edit;

inline Bitmap uniform24(int w, int h, TColor color)
{
    Bitmap b = makeFreshBitmap(PixelFormat::pf24, w, h);
    RasterCanvas c(b);
    c.brush = {color, BrushStyle::Solid};
    c.fillRect(0, 0, w, h);
    return b;
}

// Equal size, format, table and pixels; row padding is not compared.
inline bool samePixels(const Bitmap& a, const Bitmap& b)
{
    if (a.width() != b.width() || a.height() != b.height() || a.format() != b.format() ||
        a.colorTable() != b.colorTable())
        return false;
    const std::size_t bytes = (std::size_t(a.width()) * storageBits(a.format()) + 7) / 8;
    for (int y = 0; y < a.height(); ++y)
        if (!std::equal(a.scanLine(y), a.scanLine(y) + bytes, b.scanLine(y))) return false;
    return true;
}

// Drags with the left button in small steps, as a hand does: a floating block follows
// only moves that stay inside it.
inline void dragInSteps(TImageEd& ed, QPoint from, QPoint to)
{
    ed.MouseDown(Qt::LeftButton, Qt::LeftButton, {}, from.x(), from.y());
    QPoint at = from;
    while (at != to) {
        at += QPoint(std::clamp(to.x() - at.x(), -2, 2), std::clamp(to.y() - at.y(), -2, 2));
        ed.MouseMove(Qt::LeftButton, {}, at.x(), at.y());
    }
    ed.MouseUp(Qt::LeftButton, {}, {}, to.x(), to.y());
}

class SurfaceTest : public ::testing::Test {
protected:
    SurfaceTest()
    {
        prompter.setFailureHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }

    void press(int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        ed.MouseDown(button, button, mods, x, y);
    }
    void drag(int x, int y, Qt::MouseButtons buttons = Qt::LeftButton) { ed.MouseMove(buttons, {}, x, y); }
    void release(int x, int y, Qt::MouseButton button = Qt::LeftButton) { ed.MouseUp(button, {}, {}, x, y); }
    void click(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        press(x, y, button);
        release(x, y, button);
    }
    void dragFromTo(QPoint from, QPoint to)
    {
        press(from.x(), from.y());
        drag(to.x(), to.y());
        release(to.x(), to.y());
    }
    TColor at(int x, int y) { return *RasterCanvas(const_cast<Bitmap&>(ed.picture())).pixel(x, y); }

    platform::FakePrompter prompter;
    platform::FakeClipboardPort clipboard;
    TImageEd ed{prompter, clipboard};
};

}  // namespace editingtest
