/*
 * Carries Qt paths and bytes over to ReplacementFile, which does the writing and renaming. Both
 * functions fill such a file and then commit it; leaving before the commit lets its destructor
 * discard the temporary file.
 */
#include "platform/file_replacement.h"

#include "platform/files/replacement_file.h"

#include <QFile>

namespace platform {
namespace {

std::filesystem::path toPath(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toStdWString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

// Returns false in every case so that it can end the || chain of its caller. It reads failure()
// unchecked, so call it only after write() or commit() has failed.
bool failed(const ReplacementFile& file, FileReplacementError* error)
{
    if (!error) return false;
    const ReplacementFailure& failure = *file.failure();
    switch (failure.stage) {
    case ReplacementFailure::Stage::Open: error->number = QFileDevice::OpenError; break;
    case ReplacementFailure::Stage::Write: error->number = QFileDevice::WriteError; break;
    case ReplacementFailure::Stage::Commit: error->number = QFileDevice::RenameError; break;
    }
    error->description = QString::fromStdString(failure.text);
    return false;
}

std::span<const std::uint8_t> asBytes(QByteArrayView bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

bool replaceFileContents(const QString& target, QByteArrayView bytes, FileReplacementError* error)
{
    ReplacementFile file(toPath(target));
    return (file.write(asBytes(bytes)) && file.commit()) || failed(file, error);
}

bool copyFileOver(const QString& source, const QString& target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) return false;
    // Created only once the source is open, so an unreadable source causes no temporary file.
    ReplacementFile output(toPath(target));
    // Until the source gives no more: files under /proc and pipes report size 0.
    constexpr qint64 chunkSize = 1 << 20;
    for (;;) {
        const QByteArray chunk = input.read(chunkSize);
        // An empty chunk means either the end or an error. Without this check first, a read that
        // broke off would commit a shortened copy.
        if (input.error() != QFileDevice::NoError) return false;
        if (chunk.isEmpty()) break;
        if (!output.write(asBytes(chunk))) return false;
    }
    return output.commit();
}

}  // namespace platform
