/*
 * Drives the picture button and the link label with hand-made mouse events and checks their click
 * signals and hover looks. send() delivers an event straight to the widget, so no window has to be
 * shown and no real pointer moves. A click needs a left press followed by a release inside the
 * widget, and a hover look lasts until the owner asks for the normal one.
 */
#include "tessel/helpers/image_button.h"
#include "tessel/helpers/link_label.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tessel {
namespace {

void send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    // Qt reports the buttons held after the event: a press includes its own button, while a
    // release or a plain move has none left.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// One flat colour lets a single pixel tell which picture the button shows.
QPixmap filled(Qt::GlobalColor colour)
{
    QPixmap pixmap(10, 10);
    pixmap.fill(colour);
    return pixmap;
}

TEST(ImageButton, ClicksOnlyOnALeftPressAndReleaseInside)
{
    ImageButton button(7, filled(Qt::green), filled(Qt::yellow), "Refresh");
    QSignalSpy clicks(&button, &ImageButton::clicked);
    struct Case {
        Qt::MouseButton press;
        QPoint releaseAt;
        int clicks;
    };
    const Case cases[] = {
        {Qt::LeftButton, {5, 5}, 1},
        {Qt::LeftButton, {50, 5}, 0},  // released outside
        {Qt::RightButton, {5, 5}, 0},
    };
    for (const Case& c : cases) {
        // The spy gathers signals across cases, so it is emptied to make the count belong to this
        // case alone.
        clicks.clear();
        send(&button, QEvent::MouseButtonPress, {5, 5}, c.press);
        send(&button, QEvent::MouseButtonRelease, c.releaseAt, c.press);
        EXPECT_EQ(clicks.count(), c.clicks);
    }
    // The last case left the count at zero, so a click here could only come from this lone
    // release. It also shows that the earlier right press did not arm the button.
    send(&button, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton);  // no press before it
    EXPECT_EQ(clicks.count(), 0);
    send(&button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    send(&button, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    // The signal's first argument is the number given to the constructor, which lets a receiver
    // tell buttons apart.
    EXPECT_EQ(clicks.front().front().toInt(), 7);
}

TEST(ImageButton, HoverPictureStaysUntilRestored)
{
    ImageButton button(1, filled(Qt::green), filled(Qt::yellow), "Switch graphic.");
    send(&button, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_TRUE(button.showsHover());
    EXPECT_EQ(button.pixmap().toImage().pixelColor(0, 0), QColor(Qt::yellow));
    // The move alone leaves the hover picture in place; this call is what brings the green one
    // back.
    button.restoreNormal();
    EXPECT_FALSE(button.showsHover());
    EXPECT_EQ(button.pixmap().toImage().pixelColor(0, 0), QColor(Qt::green));
}

TEST(LinkLabel, TakesTheHoverColourAndClicks)
{
    LinkLabel link(3, "Home");
    QSignalSpy clicks(&link, &LinkLabel::clicked);
    send(&link, QEvent::MouseMove, {2, 2}, Qt::NoButton);
    EXPECT_EQ(link.colour(), LinkLabel::HoverColour);
    // As with the button, the hover colour is taken back by an explicit call.
    link.restoreColour();
    EXPECT_EQ(link.colour(), LinkLabel::LinkColour);
    send(&link, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
    send(&link, QEvent::MouseButtonRelease, {2, 2}, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

}  // namespace
}  // namespace tessel
