#pragma once
// The read-only attribute of a file, as the editor asks about it before writing in place.

#include <QString>
#include <optional>

namespace platform {

class FileAttributes {
public:
    virtual ~FileAttributes() = default;
    // Whether the owner may not write the file; nothing when it is missing or its
    // attributes cannot be read. Judged by the mode bits alone, so it holds for root too.
    virtual std::optional<bool> readOnly(const QString& path) const = 0;
    // Gives the owner write permission; false when that fails.
    virtual bool clearReadOnly(const QString& path) = 0;
};

class PosixFileAttributes : public FileAttributes {
public:
    std::optional<bool> readOnly(const QString& path) const override;
    bool clearReadOnly(const QString& path) override;
};

}  // namespace platform
