#include "platform/file_replacement.h"

#include <QFile>
#include <QSaveFile>

namespace platform {

bool replaceFileContents(const QString& target, QByteArrayView bytes)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.cancelWriting();
        file.commit();  // removes the temporary file
        return false;
    }
    return file.commit();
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
