#pragma once
// tessel's own look into a BIGF archive's directory: only whether the scene file's
// entry is still listed. The entry count is the low 16 bits of the header's count,
// and only the first 100 x count + 1 bytes of the archive are looked at.

#include <QByteArray>
#include <QString>
#include <optional>

namespace tessel {

// The archive's first 100 x N + 1 bytes, zero-filled past its end, N being header
// byte 10 x 256 + byte 11. Nullopt when the archive cannot be read.
std::optional<QByteArray> readBigfDirectory(const QString& path);
// N of a buffer made by readBigfDirectory.
int bigfEntryCount(const QByteArray& directory);

struct BigfScan {
    bool sawOther = false;   // an entry other than the scene file's
    bool sawTarget = false;  // the scene file's entry
};

// Walks N entries from byte 16 (offset, size, zero-ended name), never past the buffer:
// the walk stops where an entry's name has no zero byte before the buffer's end.
BigfScan scanBigfDirectory(const QByteArray& buffer, int N);

}  // namespace tessel
