#pragma once
// Dialog filters are written as "Description|*.a;*.b|Description|*.c";
// Qt's file dialog wants one "Description (*.a *.b)" per filter.

#include <QString>
#include <QStringList>

namespace platform {

QStringList toQtNameFilters(const QString& filter);

}  // namespace platform
