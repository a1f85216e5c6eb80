#include "ostra/formats/core/replace_file.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "ostra/formats/core/errors.h"

namespace ostra {

namespace {

[[noreturn]] void failWrite(const std::filesystem::path& path, int errorNumber)
{
    throw OstraIoError(OstraIoError::Stage::Write, path.string(),
                       std::error_code(errorNumber, std::generic_category()).message());
}

// Opens a new, uniquely named file in the target's folder; the umask applies as
// for any new file.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& tempPath)
{
    std::random_device seed;
    std::mt19937 rng(seed());
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target.filename().string();
        name.insert(0, 1, '.');
        name.append(".").append(std::to_string(rng() % 1000000)).append(".tmp");
        tempPath = folder / name;
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) failWrite(target, errno);
    }
    failWrite(target, EEXIST);
}

}  // namespace

void replaceFileContent(const std::filesystem::path& target, std::span<const std::uint8_t> content)
{
    std::filesystem::path tempPath;
    const int fd = createTemporary(target, tempPath);
    int error = 0;
    std::size_t done = 0;
    while (error == 0 && done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    // A replaced file keeps its permissions.
    struct stat old {};
    if (error == 0 && ::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(tempPath.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(tempPath.c_str());
        failWrite(target, error);
    }
}

}  // namespace ostra
