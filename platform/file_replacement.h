#pragma once
// Every file the programs rewrite or copy over is written to a temporary file in the
// target's folder and renamed over the target once complete (ReplacementFile): a
// failed write leaves the old file whole and no partial file behind.

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

namespace platform {

// Why a replacement failed: OpenError (read-only target included), WriteError or
// RenameError, with the system's text.
struct FileReplacementError {
    QFileDevice::FileError number = QFileDevice::NoError;
    QString description;
};

bool replaceFileContents(const QString& target, QByteArrayView bytes, FileReplacementError* error = nullptr);
// A missing or unreadable source leaves the target untouched.
bool copyFileOver(const QString& source, const QString& target);

}  // namespace platform
