#pragma once
// Read-only file for the file layer's fixed-count reads. Every failure raises
// OstraIoError with the stage it happened at; the file closes on every path.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>

#include "ostra/formats/core/block.h"
#include "ostra/formats/core/errors.h"

namespace ostra {

class InFile {
public:
    // Throws OstraIoError (Open) when the path cannot be opened or is not a regular file.
    explicit InFile(const std::filesystem::path& path);
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;

    std::int64_t size() const { return size_; }

    // Exactly n bytes at pos. A negative pos is a seek failure; fewer bytes than
    // asked for is a short read. Both are checked before anything is allocated.
    Block readExact(std::int64_t pos, std::int64_t n) const;
    void readExact(std::int64_t pos, std::span<std::uint8_t> out) const;

    // A counted read: n bytes at pos, or nothing when the file holds fewer. A
    // negative pos is still a seek failure.
    std::optional<Block> readCounted(std::int64_t pos, std::int64_t n) const;

private:
    [[noreturn]] void fail(OstraIoError::Stage stage, int errorNumber) const;
    [[noreturn]] void failShortRead() const;
    std::size_t readSome(std::int64_t pos, std::span<std::uint8_t> out) const;

    std::filesystem::path path_;
    // Reads move the stream's position, which is no part of the file's observable state.
    mutable std::ifstream stream_;
    std::int64_t size_ = 0;
};

}  // namespace ostra
