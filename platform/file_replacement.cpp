#include "platform/file_replacement.h"

#include <QFile>
#include <QSaveFile>

namespace platform {
namespace {

bool failed(const QFileDevice& file, FileReplacementError* error)
{
    if (!error) return false;
    // A short write leaves the device without an error of its own.
    if (file.error() == QFileDevice::NoError)
        *error = {QFileDevice::WriteError, QStringLiteral("Could not write the whole file")};
    else
        *error = {file.error(), file.errorString()};
    return false;
}

}  // namespace

bool replaceFileContents(const QString& target, QByteArrayView bytes, FileReplacementError* error)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) return failed(file, error);
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        failed(file, error);  // before the cancel replaces the device's error
        file.cancelWriting();
        file.commit();  // removes the temporary file
        return false;
    }
    return file.commit() || failed(file, error);
}

bool copyFileOver(const QString& source, const QString& target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) return false;
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly)) return false;
    constexpr qint64 chunkSize = 1 << 20;
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(chunkSize);
        if (input.error() != QFileDevice::NoError || output.write(chunk) != chunk.size()) {
            output.cancelWriting();
            output.commit();
            return false;
        }
    }
    return output.commit();
}

}  // namespace platform
