/*
 * Opens a regular file, notes its size once and serves reads at absolute positions. The reads that
 * return a block test position and count against that size before allocating, then go through
 * readSome, which seeks, reads and reports how many bytes came. That number is compared with the
 * one asked for, so a file cut shorter after opening is still noticed. All reads move one shared
 * stream position, so threads must not read through the same object at once.
 */
#include "ostra/formats/core/in_file.h"

#include <cerrno>
#include <system_error>

namespace ostra {

namespace {
constexpr const char* kShortReadText = "Read beyond end of file";
}

InFile::InFile(const std::filesystem::path& path) : path_(path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) fail(OstraIoError::Stage::Open, ec.value());
    // A directory can be opened as a stream on some systems and would only fail at the read.
    if (!std::filesystem::is_regular_file(status)) fail(OstraIoError::Stage::Open, EISDIR);
    stream_.open(path, std::ios::binary);
    // A failed open need not set errno, so EACCES stands in for 0.
    if (!stream_) fail(OstraIoError::Stage::Open, errno != 0 ? errno : EACCES);
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) fail(OstraIoError::Stage::Open, ec.value());
    size_ = static_cast<std::int64_t>(size);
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
    // Written as a subtraction because pos + n could overflow; pos is already known to lie in
    // 0..size_.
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
    // A read that met the end leaves the stream's fail bit set, which would make the next seek
    // fail.
    stream_.clear();
    if (!stream_.seekg(pos)) fail(OstraIoError::Stage::Seek, EINVAL);
    stream_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (stream_.bad()) fail(OstraIoError::Stage::Read, EIO);
    return static_cast<std::size_t>(stream_.gcount());
}

}  // namespace ostra
