// Pointer moves, hover restore, the window drag and the close request.
#include "tessel/slots/form1.h"

#include "tessel/helpers/image_button.h"
#include "tessel/helpers/link_label.h"
#include "tessel/helpers/skip_on_error.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QTabWidget>

namespace tessel {

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        // Accepted, so that a move on a panel never reaches the tab control's check.
        if (panelZones_.contains(watched)) {
            event->accept();
            onPanelMove();
            return true;
        }
        if (checkZones_.contains(watched)) {
            event->accept();
            onBackgroundMove();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == centralWidget()) {
        // Presses on the window's children propagate here too; only the bare background drags.
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton && !centralWidget()->childAt(press->position().toPoint()))
            skipOnError([this] { env_.startWindowDrag(this); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::onBackgroundMove()
{
    if (chk() == CheckResult::Ended) return;
    restore();
    skipOnError([this] { switches_->CK2(); });
}

void Form1::onPanelMove()
{
    restore();
    skipOnError([this] { switches_->CK2(); });
}

void Form1::restore()
{
    for (const auto& [index, button] : FBU_) button->restoreNormal();
    for (LinkLabel* link : links_) link->restoreColour();
}

void Form1::closeEvent(QCloseEvent* event)
{
    shutdown(0);
    event->accept();
}

}  // namespace tessel
