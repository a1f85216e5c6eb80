#include "tessel/helpers/file_buffer.h"

#include <QFile>
#include <limits>

namespace tessel {
namespace {
// The scene file's length field is 32-bit.
constexpr qsizetype kMaxLength = std::numeric_limits<qint32>::max();
}  // namespace

bool FileBuffer::load()
{
    // A failed load must not keep the previous file's bytes: the patch would write
    // them back over the scene file.
    bytes_.clear();
    QFile file(BufferPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    if (size > kMaxLength) return false;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size || file.error() != QFileDevice::NoError) return false;
    bytes_ = std::move(bytes);
    return true;
}

bool FileBuffer::AppendZeroBytes(qint32 count)
{
    if (count <= 0) return true;
    if (count > kMaxLength - bytes_.size()) return false;
    bytes_.append(count, '\0');
    return true;
}

bool FileBuffer::InsertZeroByte(qint32 position)
{
    if (position < 1 || qsizetype{position} > bytes_.size() + 1 || bytes_.size() == kMaxLength) return false;
    bytes_.insert(position - 1, '\0');
    return true;
}

bool FileBuffer::DeleteBufferByte(qint32 position)
{
    if (position < 1 || qsizetype{position} > bytes_.size()) return false;
    bytes_.remove(position - 1, 1);
    return true;
}

}  // namespace tessel
