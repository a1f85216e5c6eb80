#pragma once
// A whole file held in memory, for the scene-file patch. Positions of the editing
// routines count from 1, as the patch offsets do.

#include <QByteArray>
#include <QString>

namespace tessel {

class FileBuffer {
public:
    // The file that load() reads; the caller sets it first.
    QString BufferPath;

    // Reads the whole of BufferPath. A missing or unreadable file, a short read or a
    // file of 2^31 bytes or more leaves the buffer empty and answers false; the file
    // is never created.
    bool load();

    const QByteArray& bytes() const { return bytes_; }
    qint32 FileBufferLength() const { return static_cast<qint32>(bytes_.size()); }

    // Growth past 2^31 - 1 bytes changes nothing and answers false, as do positions
    // outside the buffer.
    bool AppendZeroBytes(qint32 count);
    bool InsertZeroByte(qint32 position);
    bool DeleteBufferByte(qint32 position);

private:
    QByteArray bytes_;
};

}  // namespace tessel
