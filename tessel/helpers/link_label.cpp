/*
 * Keeps the link's state in its palette alone: hover() and restoreColour() set the WindowText
 * colour through setColour(), and colour() reads it back.
 */
#include "tessel/helpers/link_label.h"

namespace tessel {

const QColor LinkLabel::LinkColour(200, 255, 0);
const QColor LinkLabel::HoverColour(255, 190, 0);

LinkLabel::LinkLabel(int index, const QString& caption, QWidget* parent) : ClickableLabel(index, parent)
{
    setText(caption);
    setAttribute(Qt::WA_TranslucentBackground);
    setColour(LinkColour);
}

void LinkLabel::restoreColour()
{
    setColour(LinkColour);
}

QColor LinkLabel::colour() const
{
    return palette().color(QPalette::WindowText);
}

void LinkLabel::setColour(const QColor& colour)
{
    // Each pointer move ends up here, so an unchanged colour returns before a palette is copied
    // and set.
    if (colour == this->colour()) return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void LinkLabel::hover()
{
    setColour(HoverColour);
}

}  // namespace tessel
