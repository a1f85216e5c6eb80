#include "ostra/formats/core/in_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ostra {

namespace {
constexpr const char* kShortReadText = "Read beyond end of file";
}

InFile::InFile(const std::filesystem::path& path) : path_(path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) fail(OstraIoError::Stage::Open, errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int error = errno;
        ::close(fd_);
        fail(OstraIoError::Stage::Open, error);
    }
    // A directory opens fine under POSIX and would only fail at the read.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd_);
        fail(OstraIoError::Stage::Open, EISDIR);
    }
    size_ = st.st_size;
}

InFile::~InFile()
{
    ::close(fd_);
}

void InFile::fail(OstraIoError::Stage stage, int errorNumber) const
{
    throw OstraIoError(stage, path_.string(),
                       std::error_code(errorNumber, std::generic_category()).message());
}

void InFile::failShortRead() const
{
    throw OstraIoError(OstraIoError::Stage::Read, path_.string(), kShortReadText);
}

Block InFile::readExact(std::int64_t pos, std::int64_t n) const
{
    if (pos < 0) fail(OstraIoError::Stage::Seek, EINVAL);
    if (n < 0) fail(OstraIoError::Stage::Read, EINVAL);
    if (pos > size_ || n > size_ - pos) failShortRead();
    Block block(static_cast<std::size_t>(n));
    readExact(pos, block);
    return block;
}

void InFile::readExact(std::int64_t pos, std::span<std::uint8_t> out) const
{
    if (readSome(pos, out) != out.size()) failShortRead();
}

std::optional<Block> InFile::readCounted(std::int64_t pos, std::int64_t n) const
{
    if (pos < 0) fail(OstraIoError::Stage::Seek, EINVAL);
    if (n < 0 || pos > size_ || n > size_ - pos) return std::nullopt;
    Block block(static_cast<std::size_t>(n));
    if (readSome(pos, block) != block.size()) return std::nullopt;
    return block;
}

std::size_t InFile::readSome(std::int64_t pos, std::span<std::uint8_t> out) const
{
    if (pos < 0) fail(OstraIoError::Stage::Seek, EINVAL);
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(pos + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(OstraIoError::Stage::Read, errno);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace ostra
