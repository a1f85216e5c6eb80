/*
 * Reads and sets the owner's write bit with error codes, so a filesystem failure becomes a return
 * value; links are followed to their file.
 */
#include "platform/file_attributes.h"

#include <filesystem>

namespace platform {

namespace {

namespace fs = std::filesystem;

fs::path nativePath(const QString& path)
{
    return fs::path(path.toStdU16String());
}

}  // namespace

std::optional<bool> PosixFileAttributes::readOnly(const QString& path) const
{
    std::error_code error;
    const fs::file_status status = fs::status(nativePath(path), error);
    if (error || !fs::exists(status)) return std::nullopt;
    return (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

bool PosixFileAttributes::clearReadOnly(const QString& path)
{
    std::error_code error;
    // Adding keeps the other mode bits: 0444 becomes 0644, not 0200.
    fs::permissions(nativePath(path), fs::perms::owner_write, fs::perm_options::add, error);
    return !error;
}

}  // namespace platform
