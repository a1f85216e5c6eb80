#pragma once
// A file's new content, written beside it and renamed over it once complete and on
// disk. Plain C++ without Qt, so both programs' writers share it.
//
// What it keeps: the data is synced before the rename (the folder after it); the
// temporary file is private to the owner while written and is created exclusively,
// never through a link; a linked target keeps its link and the file it points to is
// replaced; the target's mode bits are kept; a read-only target is refused; and a
// crash leaves nothing that a later save trips over (an unnamed temporary file where
// the system has them, else a short recognisable name that the next save of the
// same target removes once its writer is gone).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace platform {

struct ReplacementFailure {
    enum class Stage { Open, Write, Commit };
    Stage stage = Stage::Open;
    std::string text;
};

class ReplacementFile {
public:
    // Opens the temporary file; failure() tells when that failed.
    explicit ReplacementFile(const std::filesystem::path& target);
    // Discards the temporary file unless committed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Each answers false once anything failed; the first failure is kept.
    bool write(std::span<const std::uint8_t> bytes);
    bool commit();

    const std::optional<ReplacementFailure>& failure() const { return failure_; }

private:
    bool fail(ReplacementFailure::Stage stage, std::string text);
    bool openTemporary();
#if __has_include(<unistd.h>)
    bool nameTemporary();
#endif
    void discard();

    std::filesystem::path target_;  // the file that is replaced, links resolved
    std::filesystem::path folder_;
    std::string namePrefix_;        // the recognisable start of this target's temporary names
    std::filesystem::path temporaryPath_;  // empty while the temporary file has no name
    std::optional<unsigned> targetMode_;
#if __has_include(<unistd.h>)
    int descriptor_ = -1;
#else
    std::FILE* stream_ = nullptr;
#endif
    bool committed_ = false;
    std::optional<ReplacementFailure> failure_;
};

// The whole content in one call.
bool replaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                 ReplacementFailure* failure = nullptr);

// For tests: the random part of temporary names, named temporary files instead of
// unnamed ones, and a look at the temporary file once opened and just before the rename.
struct ReplacementTestSettings {
    std::function<std::uint32_t()> nameSource;
    bool unnamedTemporaryFiles = true;
    std::function<void()> afterOpen;
    std::function<void()> beforeRename;
    // The rename over the target fails as if the system refused it.
    bool failRename = false;
};

class ScopedReplacementTestSettings {
public:
    explicit ScopedReplacementTestSettings(ReplacementTestSettings settings);
    ~ScopedReplacementTestSettings();
    ScopedReplacementTestSettings(const ScopedReplacementTestSettings&) = delete;
    ScopedReplacementTestSettings& operator=(const ScopedReplacementTestSettings&) = delete;

private:
    ReplacementTestSettings previous_;
};

}  // namespace platform
