/*
 * Replaces the check box indicator with the program's own picture and leaves other elements to the
 * base style.
 */
#include "tessel/slots/check_box_style.h"

#include "tessel/helpers/artwork.h"

#include <QPainter>
#include <QStyleOption>

namespace tessel {

void CheckBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    if (element != PE_IndicatorCheckBox) return QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The picture is made to the size of the option's rectangle, and only State_On selects the set
    // look.
    painter->drawPixmap(option->rect.topLeft(), Artwork::checkIndicator(option->rect.size(), option->state & State_On));
}

}  // namespace tessel
