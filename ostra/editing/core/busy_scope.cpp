/*
 * Sets a wait cursor on construction and restores the old one on destruction, only if this object
 * set it.
 */
#include "ostra/editing/core/busy_scope.h"

#include <QCursor>
#include <QGuiApplication>

namespace ostra::edit {

BusyScope::BusyScope()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    active_ = true;
}

BusyScope::~BusyScope()
{
    if (active_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace ostra::edit
