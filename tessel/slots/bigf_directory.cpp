/*
 * Reads the start of an archive into a zero-filled buffer and walks its directory for the scene
 * file's entry. The buffer's size carries the entry count from readBigfDirectory to
 * bigfEntryCount, so it must not be resized between the two.
 */
#include "tessel/slots/bigf_directory.h"

#include "tessel/helpers/tool_command.h"

#include <QFile>

namespace tessel {
namespace {

constexpr qsizetype kHeaderSize = 16;
constexpr qsizetype kBytesPerEntry = 100;

// The file's first count bytes; bytes past its end read as zero.
std::optional<QByteArray> readZeroFilled(QFile& file, qsizetype count)
{
    // The same file is read twice, and the second read must start at the beginning again so that
    // offsets in the buffer equal offsets in the archive.
    if (!file.seek(0)) return std::nullopt;
    QByteArray bytes = file.read(count);
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    bytes.append(count - bytes.size(), '\0');
    return bytes;
}

}  // namespace

std::optional<QByteArray> readBigfDirectory(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const std::optional<QByteArray> header = readZeroFilled(file, kHeaderSize);
    if (!header) return std::nullopt;
    // The casts keep bytes above 127 from turning negative. Bytes 0x01 and 0x2C give 256 + 44 =
    // 300 entries, hence a buffer of 30001 bytes.
    const int N = static_cast<quint8>(header->at(10)) * 256 + static_cast<quint8>(header->at(11));
    return readZeroFilled(file, kBytesPerEntry * N + 1);
}

int bigfEntryCount(const QByteArray& directory)
{
    // Undoes the size formula: (30001 - 1) / 100 = 300.
    return directory.isEmpty() ? 0 : static_cast<int>((directory.size() - 1) / kBytesPerEntry);
}

BigfScan scanBigfDirectory(const QByteArray& buffer, int N)
{
    const QByteArray target = kSceneEntryName.toLatin1();
    BigfScan scan;
    qsizetype p = kHeaderSize;
    for (int k = 0; k < N; ++k) {
        if (p + 8 >= buffer.size()) break;
        const qsizetype end = buffer.indexOf('\0', p + 8);
        if (end < 0) break;
        if (QByteArrayView(buffer).sliced(p + 8, end - p - 8) == target) scan.sawTarget = true;
        else scan.sawOther = true;
        // The next entry starts right after the zero byte: with p at 16, a five-letter name fills
        // 24 to 28, its zero is at 29 and p becomes 30.
        p = end + 1;
    }
    return scan;
}

}  // namespace tessel
