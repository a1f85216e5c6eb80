/*
 * Returning true ends the delivery of a tool tip event, so its widget never sees it.
 */
#include "ostra/shell/window/tool_tip_filter.h"

#include <QEvent>

namespace ostra::shell {

bool ToolTipFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!show_ && event->type() == QEvent::ToolTip) return true;
    return QObject::eventFilter(watched, event);
}

}  // namespace ostra::shell
