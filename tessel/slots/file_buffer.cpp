#include "tessel/slots/file_buffer.h"

#include <QFile>
#include <limits>

namespace tessel {

bool FileBuffer::load()
{
    // A failed load must not keep the previous file's bytes: the patch would write
    // them back over the scene file.
    bytes_.clear();
    QFile file(BufferPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    if (size > std::numeric_limits<qint32>::max()) return false;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size || file.error() != QFileDevice::NoError) return false;
    bytes_ = std::move(bytes);
    return true;
}

void FileBuffer::AppendZeroBytes(qint32 count)
{
    if (count <= 0) return;
    bytes_.append(count, '\0');
}

bool FileBuffer::InsertZeroByte(qint32 position)
{
    if (position < 1 || position > FileBufferLength() + 1) return false;
    bytes_.insert(position - 1, '\0');
    return true;
}

bool FileBuffer::DeleteBufferByte(qint32 position)
{
    if (position < 1 || position > FileBufferLength()) return false;
    bytes_.remove(position - 1, 1);
    return true;
}

}  // namespace tessel
