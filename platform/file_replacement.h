#pragma once
// Every file the programs rewrite or copy over is written to a temporary file in the
// target's folder and renamed over the target once complete: a failed write leaves
// the old file whole and no partial file behind.

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

namespace platform {

// What the file device reported when a replacement failed.
struct FileReplacementError {
    QFileDevice::FileError number = QFileDevice::NoError;
    QString description;
};

bool replaceFileContents(const QString& target, QByteArrayView bytes, FileReplacementError* error = nullptr);
// A missing or unreadable source leaves the target untouched.
bool copyFileOver(const QString& source, const QString& target);

}  // namespace platform
