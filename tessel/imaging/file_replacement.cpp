/*
 * Replaces a file in one step by filling a temporary sibling and renaming it. Each early return
 * leaves the clean-up to QTemporaryFile's destructor.
 */
#include "tessel/imaging/file_replacement.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include <QTemporaryFile>

namespace tessel::imaging {

bool replaceFileContents(const std::filesystem::path& target, std::span<const std::uint8_t> bytes)
{
    // A bare file name has an empty parent, hence the current folder. Staying in the target's
    // folder keeps the rename within one file system.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temporaryName = ".";
    temporaryName.append(target.filename().string()).append(".XXXXXX");
    const std::filesystem::path pattern = folder / temporaryName;
    QTemporaryFile temporary(QString::fromStdString(pattern.string()));
    temporary.setAutoRemove(true);
    if (!temporary.open()) return false;
    const auto size = static_cast<qint64>(bytes.size());
    // The data must reach the disk before the rename gives it the target's name.
    if (temporary.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !temporary.flush() ||
        ::fsync(temporary.handle()) != 0)
        return false;
    // QTemporaryFile creates its file for the owner alone; this makes it readable by others.
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);
    std::error_code error;
    std::filesystem::rename(temporary.fileName().toStdString(), target, error);
    if (error) return false;
    temporary.setAutoRemove(false);
    return true;
}

}  // namespace tessel::imaging
