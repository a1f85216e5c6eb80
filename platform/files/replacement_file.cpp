/*
 * Writes new contents to a temporary file beside the target and swaps them in with a rename. The
 * constructor resolves links, checks the target and opens the temporary file; write() appends to
 * it; commit() finishes it and renames it. A failure, or destruction before a successful commit,
 * ends in discard(), and the first failure stays in failure_ and blocks later writes. Where
 * unistd.h exists the work is done on descriptors, with locks marking live writers; elsewhere it
 * uses a stdio stream. Test settings shared by the whole program can replace the random names and
 * step in around the rename.
 */
#include "platform/files/replacement_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;

// A function-local static is built on first use, so it does not depend on the order in which other
// statics are initialised.
ReplacementTestSettings& testSettings()
{
    static ReplacementTestSettings settings;
    return settings;
}

std::string systemText(int number)
{
    return std::generic_category().message(number);
}

// Temporary names are ".~", eight hex digits from the target's name, eight random
// ones and ".tmp": short enough beside any name the filesystem accepts, and
// recognisable as belonging to one target.
constexpr std::string_view kNameStart = ".~";
constexpr std::string_view kNameEnd = ".tmp";
// 2 + 16 + 4 = 22 characters.
constexpr std::size_t kTemporaryNameLength = kNameStart.size() + 16 + kNameEnd.size();
constexpr int kNameAttempts = 32;

std::string hex8(std::uint32_t value)
{
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text(8, '0');
    // Fills from the right, lowest four bits last, and keeps the leading zeros: 0x1f gives
    // "0000001f". The fixed width is what lets isTemporaryNameOf() test the length.
    for (int i = 7; i >= 0; --i, value >>= 4) text[i] = digits[value & 15];
    return text;
}

std::uint32_t nameHash(const std::string& name)
{
    std::uint32_t hash = 2166136261u;  // FNV-1a: the same on every run and build
    // Unsigned, so that bytes above 0x7f hash alike whether plain char is signed or not.
    for (const unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

std::string temporaryName(const std::string& prefix)
{
    std::uint32_t random = 0;
    if (testSettings().nameSource) {
        random = testSettings().nameSource();
    } else {
        // One generator per thread, so parallel saves need no lock here.
        thread_local std::mt19937 generator{std::random_device{}()};
        random = static_cast<std::uint32_t>(generator());
    }
    return prefix + hex8(random) + std::string(kNameEnd);
}

bool isTemporaryNameOf(const std::string& name, const std::string& prefix)
{
    // The length leaves exactly eight characters between the ten of the prefix and the four of the
    // ending; they are not checked for being hex digits.
    return name.size() == kTemporaryNameLength && name.starts_with(prefix) && name.ends_with(kNameEnd);
}

// The file a chain of links leads to; nothing for a loop.
std::optional<fs::path> resolveLinks(fs::path path)
{
    // The limit is what detects a loop: a chain of 39 links still resolves, one of 40 counts as a
    // loop.
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        // A missing path is not a link, so a new target comes back as it is, and a dangling link
        // gives the path it points to.
        if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
        const fs::path next = fs::read_symlink(path, error);
        if (error) return path;
        // A relative link counts from the folder of the link, not from the current one: /a/link
        // holding "b/f" leads to /a/b/f.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return std::nullopt;
}

bool isReadOnly([[maybe_unused]] const fs::path& path, const fs::file_status& status)
{
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Tested before access(), which grants root write access whatever the mode bits say; a 0444
    // file is thus read-only for root too.
    if ((status.permissions() & anyWrite) == fs::perms::none) return true;
#if __has_include(<unistd.h>)
    return ::access(path.c_str(), W_OK) != 0;
#else
    return false;
#endif
}

#if __has_include(<unistd.h>)

// Returns 0 or an errno value. One write() may take only part of the bytes, so the span shrinks by
// what was taken until it is empty.
int writeAll(int descriptor, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), std::min<std::size_t>(bytes.size(), 1u << 30));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // Treated as an I/O error, because retrying without progress could loop forever.
        if (written == 0) return EIO;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return 0;
}

// Read, not set and restored: setting it would race with other threads creating files.
mode_t processUmask()
{
    // Stays in force when /proc cannot be read or has no Umask line.
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            const std::string_view text(line);
            if (text.starts_with("Umask:")) {
                // Skips the six characters of "Umask:"; strtoul passes over the tab and reads the
                // rest as octal, so "0022" gives 022.
                mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

// Makes the rename itself last through a power cut, since the new name lives in the folder. Errors
// are ignored: the target has already been replaced by then.
void syncFolder(const fs::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// Removes this target's temporary files whose writers are gone: a live writer holds
// a lock on its file.
void removeStaleTemporaryFiles(const fs::path& folder, const std::string& prefix)
{
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (!isTemporaryNameOf(path.filename().string(), prefix)) continue;
        // O_NONBLOCK keeps a pipe with a matching name from hanging the open, and O_NOFOLLOW
        // refuses links.
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) continue;
        struct stat info {};
        // LOCK_NB skips a live writer's file at once instead of waiting for that save to end. The
        // lock is still held during the unlink, so a writer waiting for it then finds a link count
        // of 0 and takes another name.
        if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(descriptor);
    }
}

#else

void removeStaleTemporaryFiles(const fs::path& folder, const std::string& prefix)
{
    // A file still open in a live writer cannot be removed here.
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (isTemporaryNameOf(it->path().filename().string(), prefix)) fs::remove(it->path(), ignored);
    }
}

#endif

}  // namespace

// Reports a refusal through failure_ instead of an exception; write() and commit() then return
// false.
ReplacementFile::ReplacementFile(const fs::path& target)
{
    const std::optional<fs::path> resolved = resolveLinks(target);
    if (!resolved) {
        fail(ReplacementFailure::Stage::Open, systemText(ELOOP));
        return;
    }
    // Working on the resolved path makes the rename replace the file and keep the link.
    target_ = *resolved;
    // A bare name such as "notes.txt" has no parent path. The temporary file goes into the
    // target's own folder because a rename cannot cross filesystems.
    folder_ = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    namePrefix_ = std::string(kNameStart) + hex8(nameHash(target_.filename().string()));
    std::error_code error;
    const fs::file_status status = fs::status(target_, error);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) {
            fail(ReplacementFailure::Stage::Open, systemText(EISDIR));
            return;
        }
        // A rename needs write permission on the folder only, so without this check a read-only
        // file would be replaced.
        if (isReadOnly(target_, status)) {
            fail(ReplacementFailure::Stage::Open, "The file is read-only");
            return;
        }
        // Stays unset for a new file, which tells commit() that there is no mode to carry over.
        targetMode_ = static_cast<unsigned>(status.permissions() & fs::perms::mask);
    }
    if (openTemporary() && testSettings().afterOpen) testSettings().afterOpen();
}

ReplacementFile::~ReplacementFile()
{
    if (!committed_) discard();
}

bool ReplacementFile::fail(ReplacementFailure::Stage stage, std::string text)
{
    // Keeps the first cause. Callers build the text from errno before this runs, as the close and
    // unlink in discard() may change errno.
    if (!failure_) failure_ = ReplacementFailure{stage, std::move(text)};
    discard();
    return false;
}

#if __has_include(<unistd.h>)

bool ReplacementFile::openTemporary()
{
    removeStaleTemporaryFiles(folder_, namePrefix_);
#ifdef O_TMPFILE
    // An unnamed file cannot be left behind; it gets a name only to be renamed.
    if (testSettings().unnamedTemporaryFiles && ::access("/proc/self/fd", X_OK) == 0) {
        descriptor_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        // The lock belongs to the open file and stays on it when nameTemporary() links it, so
        // another save's clean-up leaves it alone until the rename.
        if (descriptor_ >= 0) {
            ::flock(descriptor_, LOCK_EX);
            return true;
        }
        // These errors are how a kernel or filesystem without O_TMPFILE answers, and they lead on
        // to a named file. Others, such as EACCES, end the attempt.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(ReplacementFailure::Stage::Open, systemText(errno));
    }
#endif
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path candidate = folder_ / temporaryName(namePrefix_);
        // O_EXCL refuses a name that is already taken, and 0600 keeps other users out until
        // commit() sets the final mode.
        descriptor_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor_ < 0) {
            if (errno == EEXIST) continue;
            return fail(ReplacementFailure::Stage::Open, systemText(errno));
        }
        // Another save's clean-up may have removed the file before it was locked.
        struct stat info {};
        if (::flock(descriptor_, LOCK_EX) == 0 && ::fstat(descriptor_, &info) == 0 && info.st_nlink > 0) {
            temporaryPath_ = candidate;
            return true;
        }
        ::close(descriptor_);
        // Reset so that discard() cannot close a number that has since been given to another file.
        descriptor_ = -1;
    }
    return fail(ReplacementFailure::Stage::Open, "No temporary file name is free");
}

// Does nothing for a file that was opened with a name. An unnamed one needs a name first, because
// linkat() cannot replace an existing target and rename() can.
bool ReplacementFile::nameTemporary()
{
    if (!temporaryPath_.empty()) return true;
    const std::string source = "/proc/self/fd/" + std::to_string(descriptor_);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path candidate = folder_ / temporaryName(namePrefix_);
        // AT_SYMLINK_FOLLOW links the open file itself; without it the /proc entry, which is a
        // link, would be meant.
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporaryPath_ = candidate;
            return true;
        }
        if (errno != EEXIST) return fail(ReplacementFailure::Stage::Commit, systemText(errno));
    }
    return fail(ReplacementFailure::Stage::Commit, "No temporary file name is free");
}

bool ReplacementFile::write(std::span<const std::uint8_t> bytes)
{
    // After a failure or a commit the descriptor is closed, so nothing may be written any more.
    if (failure_ || committed_) return false;
    if (const int error = writeAll(descriptor_, bytes)) return fail(ReplacementFailure::Stage::Write, systemText(error));
    return true;
}

bool ReplacementFile::commit()
{
    // A repeated call changes nothing: true after a successful commit, false after a failure.
    if (failure_ || committed_) return committed_;
    // The mode goes on only now, so the content stays private while it is written.
    const mode_t mode = targetMode_ ? static_cast<mode_t>(*targetMode_) : (0666 & ~processUmask());
    // fchmod() does not apply the umask, so it is taken off by hand: a new file under umask 022
    // gets 0666 & ~022 = 0644.
    if (::fchmod(descriptor_, mode) != 0) return fail(ReplacementFailure::Stage::Commit, systemText(errno));
    // Late write errors (a full disk on a network folder) surface here.
    if (::fsync(descriptor_) != 0) return fail(ReplacementFailure::Stage::Write, systemText(errno));
    // Named only after the sync, so the content is on disk before the name appears in the folder.
    if (!nameTemporary()) return false;
    if (testSettings().beforeRename) testSettings().beforeRename();
    if (testSettings().failRename) return fail(ReplacementFailure::Stage::Commit, systemText(EPERM));
    // The swap is one step: others opening the target get the whole old file or the whole new one.
    if (::rename(temporaryPath_.c_str(), target_.c_str()) != 0)
        return fail(ReplacementFailure::Stage::Commit, systemText(errno));
    committed_ = true;
    temporaryPath_.clear();
    ::close(descriptor_);
    descriptor_ = -1;
    syncFolder(folder_);
    return true;
}

// Runs again from the destructor after fail(), so each handle is reset once released. An unnamed
// file disappears with the close alone.
void ReplacementFile::discard()
{
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
}

#else

bool ReplacementFile::openTemporary()
{
    removeStaleTemporaryFiles(folder_, namePrefix_);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path candidate = folder_ / temporaryName(namePrefix_);
        stream_ = std::fopen(candidate.string().c_str(), "wbx");  // exclusive: never an existing file
        if (stream_) {
            temporaryPath_ = candidate;
            return true;
        }
        if (errno != EEXIST) return fail(ReplacementFailure::Stage::Open, systemText(errno));
    }
    return fail(ReplacementFailure::Stage::Open, "No temporary file name is free");
}

// The stream buffers, so a full disk may show only at the flush in commit().
bool ReplacementFile::write(std::span<const std::uint8_t> bytes)
{
    if (failure_ || committed_) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size())
        return fail(ReplacementFailure::Stage::Write, systemText(errno));
    return true;
}

bool ReplacementFile::commit()
{
    if (failure_ || committed_) return committed_;
    if (std::fflush(stream_) != 0) return fail(ReplacementFailure::Stage::Write, systemText(errno));
    // Closed before the rename because Windows does not normally rename a file that is still open.
    std::fclose(stream_);
    stream_ = nullptr;
    std::error_code error;
    if (targetMode_) fs::permissions(temporaryPath_, static_cast<fs::perms>(*targetMode_), error);
    if (testSettings().beforeRename) testSettings().beforeRename();
    if (testSettings().failRename) return fail(ReplacementFailure::Stage::Commit, systemText(EPERM));
    fs::rename(temporaryPath_, target_, error);
    if (error) return fail(ReplacementFailure::Stage::Commit, error.message());
    committed_ = true;
    temporaryPath_.clear();
    return true;
}

void ReplacementFile::discard()
{
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    std::error_code ignored;
    if (!temporaryPath_.empty()) fs::remove(temporaryPath_, ignored);
    temporaryPath_.clear();
}

#endif

// Sets *failure only when the result is false; after a success the caller's value is unchanged.
bool replaceFile(const fs::path& target, std::span<const std::uint8_t> bytes, ReplacementFailure* failure)
{
    ReplacementFile file(target);
    const bool done = file.write(bytes) && file.commit();
    if (!done && failure) *failure = *file.failure();
    return done;
}

// Installs the new settings and keeps the old ones for the destructor, so nested scopes must end
// in reverse order.
ScopedReplacementTestSettings::ScopedReplacementTestSettings(ReplacementTestSettings settings)
    : previous_(std::exchange(testSettings(), std::move(settings)))
{
}

ScopedReplacementTestSettings::~ScopedReplacementTestSettings()
{
    testSettings() = std::move(previous_);
}

}  // namespace platform
