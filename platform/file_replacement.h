#pragma once
// Every file the programs rewrite or copy over is written to a temporary file in the
// target's folder and renamed over the target once complete: a failed write leaves
// the old file whole and no partial file behind.

#include <QByteArrayView>
#include <QString>

namespace platform {

bool replaceFileContents(const QString& target, QByteArrayView bytes);
// A missing or unreadable source leaves the target untouched.
bool copyFileOver(const QString& source, const QString& target);

}  // namespace platform
