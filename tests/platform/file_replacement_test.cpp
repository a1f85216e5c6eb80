/*
 * Runs one set of promises about replacing a file against two separate writers, one of them also
 * in a streaming form. Small adapters turn each writer's way of reporting into an Outcome, and the
 * parameterised fixture repeats each promise with unnamed and with named temporary files. Test
 * settings, installed for a scope, hook into a save after the temporary file is opened and before
 * the rename, which lets a test look at the folder in between. The plain tests at the end cover
 * what only one of the writers offers, such as error stages and copying.
 */
#include "platform/file_replacement.h"
#include "platform/files/replacement_file.h"

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/replace_file.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A failed ASSERT leaves only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using testsupport::FileSizeLimit;

// What a writer answered: success, or its failure text.
struct Outcome {
    bool ok = false;
    std::string text;
};

using Writer = Outcome (*)(const fs::path&, const QByteArray&);

Outcome writeThroughPlatform(const fs::path& target, const QByteArray& bytes)
{
    platform::FileReplacementError error;
    const bool ok = platform::replaceFileContents(QString::fromStdString(target.string()), bytes, &error);
    return {ok, error.description.toStdString()};
}

// Turns the exception into an Outcome so that both writers meet the same expectations. Each
// failure must also name the Write stage and the path the caller gave, not that of a temporary
// file.
Outcome writeThroughOstra(const fs::path& target, const QByteArray& bytes)
{
    try {
        ostra::replaceFileContent(target, {reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           static_cast<std::size_t>(bytes.size())});
        return {true, {}};
    } catch (const ostra::OstraIoError& error) {
        EXPECT_EQ(error.stage, ostra::OstraIoError::Stage::Write);
        EXPECT_EQ(error.path, target.string());
        return {false, error.what()};
    }
}

// The streaming form, fed in small uneven pieces.
Outcome writeThroughOstraStreamed(const fs::path& target, const QByteArray& bytes)
{
    try {
        ostra::replaceFileContent(target, [&](const ostra::ContentSink& sink) {
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
            const std::size_t size = static_cast<std::size_t>(bytes.size());
            // The last piece is cut to what is left: 100000 bytes make 14285 pieces of 7 and one
            // of 5.
            for (std::size_t at = 0; at < size; at += 7) sink({data + at, std::min<std::size_t>(7, size - at)});
        });
        return {true, {}};
    } catch (const ostra::OstraIoError& error) {
        EXPECT_EQ(error.stage, ostra::OstraIoError::Stage::Write);
        EXPECT_EQ(error.path, target.string());
        return {false, error.what()};
    }
}

struct WriterCase {
    const char* name;
    Writer write;
    bool unnamedTemporaryFiles;
};

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
std::string caseName(const ::testing::TestParamInfo<WriterCase>& info)
{
    return info.param.name;
}

QByteArray contentOf(const fs::path& path)
{
    return testsupport::readFile(QString::fromStdString(path.string()));
}

unsigned modeOf(const fs::path& path)
{
    struct stat info {};
    // stat() follows links, so this also works on a /proc descriptor path. If it fails, the result
    // has all bits set and equals no real mode.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : ~0u;
}

// This process's open file in folder, through /proc (an unnamed one too).
std::optional<fs::path> openFileIn(const fs::path& folder)
{
    // The result is the /proc entry, not the path it points to, because an unnamed file can be
    // reached only through its descriptor. It is valid only while the writer keeps that descriptor
    // open.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string link = fs::read_symlink(entry.path(), error).string();
        // The added slash keeps a folder whose name merely starts the same from matching.
        if (!error && link.starts_with(folder.string() + "/")) return entry.path();
    }
    return std::nullopt;
}

// The promises of file replacement, kept alike by both programs' writers, with
// unnamed and with named temporary files.
class ReplacementPromises : public ::testing::TestWithParam<WriterCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder_ = fs::path(dir_.path().toStdString());
        target_ = folder_ / "scene.cs";
    }

    Outcome write(const fs::path& target, const QByteArray& bytes) { return GetParam().write(target, bytes); }

    // Sets only the kind of temporary file. Tests add their hooks to the copy, and nothing takes
    // effect until a ScopedReplacementTestSettings is made from it.
    platform::ReplacementTestSettings settings() const
    {
        platform::ReplacementTestSettings settings;
        settings.unnamedTemporaryFiles = GetParam().unnamedTemporaryFiles;
        return settings;
    }

    std::vector<std::string> namesIn(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted before they are compared. Hidden
        // files are listed too, which lets leftover temporary files show up.
        std::sort(names.begin(), names.end());
        return names;
    }

    void createTarget(const QByteArray& bytes, unsigned mode)
    {
        writeFile(QString::fromStdString(target_.string()), bytes);
        // The mode is set after writing so that the umask has no say in it and a read-only target
        // can still be filled.
        ASSERT_EQ(::chmod(target_.c_str(), mode), 0);
    }

    QTemporaryDir dir_;
    fs::path folder_;
    fs::path target_;
};

TEST_P(ReplacementPromises, ReplacesContentAndLeavesOnlyTheTarget)
{
    const platform::ScopedReplacementTestSettings scoped(settings());
    ASSERT_TRUE(write(target_, "first").ok);
    // The umask can be read only by setting it, so it is put back at once. With a umask of 022 a
    // new file must get 0644.
    EXPECT_EQ(modeOf(target_), 0666u & ~[] { mode_t mask = ::umask(0); ::umask(mask); return mask; }());
    ASSERT_TRUE(write(target_, "second").ok);
    EXPECT_EQ(contentOf(target_), "second");
    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"scene.cs"});
}

TEST_P(ReplacementPromises, TemporaryFileIsPrivateWhileWrittenAndSyncedWholeBeforeTheRename)
{
    // Mode 0640 differs from the temporary file's 0600, so the hooks can tell whether the target's
    // mode has been taken over yet.
    createTarget("old", 0640);
    const QByteArray content(100000, 'n');
    std::optional<fs::path> temporary;
    platform::ReplacementTestSettings hooks = settings();
    hooks.afterOpen = [&] {
        temporary = openFileIn(folder_);
        ASSERT_TRUE(temporary);
        EXPECT_EQ(modeOf(*temporary), 0600u);
        // An unnamed temporary file shows no name until it is complete.
        EXPECT_EQ(namesIn(folder_).size(), GetParam().unnamedTemporaryFiles ? 1u : 2u);
    };
    // By now the whole content must have reached the file, since it is read back through a second
    // open, and the target's mode must be in place while the target itself is still untouched.
    hooks.beforeRename = [&] {
        ASSERT_TRUE(temporary);
        EXPECT_EQ(contentOf(target_), "old");
        EXPECT_EQ(contentOf(*temporary), content);
        EXPECT_EQ(modeOf(*temporary), 0640u);
    };
    const platform::ScopedReplacementTestSettings scoped(hooks);
    ASSERT_TRUE(write(target_, content).ok);
    EXPECT_EQ(contentOf(target_), content);
    EXPECT_EQ(modeOf(target_), 0640u);
}

TEST_P(ReplacementPromises, LinkPlantedUnderTheTemporaryNameIsNeitherFollowedNorReplaced)
{
    // Learn the first temporary name, then plant a dangling link under it.
    std::uint32_t counter = 0;
    std::string temporaryName;
    platform::ReplacementTestSettings hooks;
    // Named files are forced here even for the unnamed cases, as the name can be learned only from
    // a file that shows in the folder.
    hooks.unnamedTemporaryFiles = false;
    hooks.nameSource = [&] { return ++counter; };
    hooks.afterOpen = [&] {
        for (const std::string& name : namesIn(folder_))
            if (name != "scene.cs") temporaryName = name;
    };
    {
        const platform::ScopedReplacementTestSettings scoped(hooks);
        ASSERT_TRUE(write(target_, "first").ok);
    }
    ASSERT_FALSE(temporaryName.empty());
    // "victim" does not exist, so a writer that opened the name through the link would create it.
    fs::create_symlink(folder_ / "victim", folder_ / temporaryName);

    // Restarting the counter makes the next save come up with the same first name, which the link
    // now occupies; it has to move on to another.
    counter = 0;
    hooks = settings();
    hooks.nameSource = [&] { return ++counter; };
    const platform::ScopedReplacementTestSettings scoped(hooks);
    ASSERT_TRUE(write(target_, "second").ok);
    EXPECT_EQ(contentOf(target_), "second");
    EXPECT_FALSE(fs::exists(folder_ / "victim"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / temporaryName)));
}

TEST_P(ReplacementPromises, LinkedTargetKeepsItsLinkAndTheLinkedFileIsRewritten)
{
    const platform::ScopedReplacementTestSettings scoped(settings());
    fs::create_directory(folder_ / "real");
    const fs::path real = folder_ / "real" / "scene.cs";
    writeFile(QString::fromStdString(real.string()), "old");
    ASSERT_EQ(::chmod(real.c_str(), 0604), 0);
    // The link is relative and so resolves from its own folder, not from the working directory.
    // The writer has to do the same to find the real file.
    fs::create_symlink("real/scene.cs", target_);

    ASSERT_TRUE(write(target_, "new").ok);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target_)));
    EXPECT_EQ(contentOf(real), "new");
    EXPECT_EQ(modeOf(real), 0604u);
    EXPECT_EQ(namesIn(folder_ / "real"), std::vector<std::string>{"scene.cs"});
}

TEST_P(ReplacementPromises, ReadOnlyTargetIsRefusedAndKept)
{
    const platform::ScopedReplacementTestSettings scoped(settings());
    createTarget("old", 0444);
    const Outcome outcome = write(target_, "new");
    EXPECT_FALSE(outcome.ok);
    // A rename needs write permission on the folder only, so the system would let this replacement
    // through; the writer has to check the file's mode itself.
    EXPECT_EQ(outcome.text, "The file is read-only");
    EXPECT_EQ(contentOf(target_), "old");
    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"scene.cs"});
}

TEST_P(ReplacementPromises, CrashBeforeTheRenameLeavesNothingALaterSaveTripsOver)
{
    createTarget("old", 0644);
    // The child stands for a program that dies in the middle of a save; the parent then looks at
    // what is left.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::ReplacementTestSettings hooks = settings();
        // _exit() skips destructors, so neither the writer nor the child's copy of dir_ tidies up.
        // Status 0 means the hook was reached, while the 1 below means that write() returned
        // without it.
        hooks.beforeRename = [] { _exit(0); };
        const platform::ScopedReplacementTestSettings scoped(hooks);
        write(target_, QByteArray(100000, 'n'));
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(contentOf(target_), "old");

    const platform::ScopedReplacementTestSettings scoped(settings());
    ASSERT_TRUE(write(target_, "new").ok);
    EXPECT_EQ(contentOf(target_), "new");
    // A crash with a named temporary file leaves that file in the folder, so this holds only if
    // the later save removes it.
    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"scene.cs"});
}

TEST_P(ReplacementPromises, LongestNamesSave)
{
    const platform::ScopedReplacementTestSettings scoped(settings());
    // 251 + 4 = 255 bytes, the usual Linux limit for a file name, so a temporary name cannot be
    // built by adding to the target's.
    const fs::path target = folder_ / (std::string(251, 'n') + ".fsh");
    ASSERT_TRUE(write(target, "first").ok);
    ASSERT_TRUE(write(target, "second").ok);
    EXPECT_EQ(contentOf(target), "second");
    EXPECT_EQ(namesIn(folder_).size(), 1u);
}

TEST_P(ReplacementPromises, FailedWriteLeavesOldFileWholeAndNoPartialFile)
{
    const platform::ScopedReplacementTestSettings scoped(settings());
    const QByteArray old(1000, 'o');
    createTarget(old, 0644);
    Outcome outcome;
    {
        // The old content of 1000 bytes fits under the limit, while the new 65536 bytes run into
        // it partway, after the temporary file has been opened.
        FileSizeLimit limit(4096);
        outcome = write(target_, QByteArray(64 * 1024, 'n'));
    }
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, std::generic_category().message(EFBIG));
    EXPECT_EQ(contentOf(target_), old);
    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"scene.cs"});
}

TEST_P(ReplacementPromises, FailedRenameLeavesOldFileWholeAndNoTemporaryFile)
{
    createTarget("old", 0644);
    platform::ReplacementTestSettings failing = settings();
    // The failure comes after the temporary file is complete, so the writer has to remove a
    // finished file and not just a partial one.
    failing.failRename = true;
    const platform::ScopedReplacementTestSettings scoped(failing);
    const Outcome outcome = write(target_, "new");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, std::generic_category().message(EPERM));
    EXPECT_EQ(contentOf(target_), "old");
    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"scene.cs"});
}

TEST_P(ReplacementPromises, MissingFolderFailsWithoutCreatingIt)
{
    const platform::ScopedReplacementTestSettings scoped(settings());
    EXPECT_FALSE(write(folder_ / "no such folder" / "file.bin", "x").ok);
    EXPECT_FALSE(fs::exists(folder_ / "no such folder"));
}

// Three ways of writing, each with both kinds of temporary file, make six runs of each promise.
INSTANTIATE_TEST_SUITE_P(BothWriters, ReplacementPromises,
                         ::testing::Values(WriterCase{"Platform", writeThroughPlatform, true},
                                           WriterCase{"PlatformNamedTemporary", writeThroughPlatform, false},
                                           WriterCase{"Ostra", writeThroughOstra, true},
                                           WriterCase{"OstraNamedTemporary", writeThroughOstra, false},
                                           WriterCase{"OstraStreamed", writeThroughOstraStreamed, true},
                                           WriterCase{"OstraStreamedNamedTemporary", writeThroughOstraStreamed, false}),
                         caseName);

TEST(FileReplacement, StreamedContentThatThrowsLeavesTargetWholeAndPassesTheErrorOn)
{
    QTemporaryDir dir;
    const fs::path target = fs::path(dir.path().toStdString()) / "big.viv";
    writeFile(QString::fromStdString(target.string()), "old");
    EXPECT_THROW(ostra::replaceFileContent(target,
                                           [](const ostra::ContentSink& sink) {
                                               // Some content is already handed over when the
                                               // source fails, so there is a started save to
                                               // abandon. The source's own error type must come
                                               // through unchanged.
                                               sink(std::vector<std::uint8_t>(100, 1));
                                               throw ostra::OstraFormatError("source changed");
                                           }),
                 ostra::OstraFormatError);
    EXPECT_EQ(contentOf(target), "old");
    // Hidden files are counted so that a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(FileReplacement, ReportsTheFailedStageAsAFileDeviceError)
{
    QTemporaryDir dir;
    platform::FileReplacementError error;
    EXPECT_FALSE(platform::replaceFileContents(dir.filePath("no such folder/file.bin"), QByteArray("x"), &error));
    EXPECT_EQ(error.number, QFileDevice::OpenError);

    const QString target = dir.filePath("scene.cs");
    writeFile(target, "old");
    {
        FileSizeLimit limit(4096);
        // The same error object is used again, so the second failure has to overwrite the
        // OpenError of the first.
        EXPECT_FALSE(platform::replaceFileContents(target, QByteArray(64 * 1024, 'n'), &error));
    }
    EXPECT_EQ(error.number, QFileDevice::WriteError);
}

TEST(FileReplacement, FailedCopyLeavesTargetWhole)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("big.fsh");
    const QString target = dir.filePath("x203__10_10.fsh");
    // The source is written before the limit applies; only the copy runs into it.
    writeFile(source, QByteArray(64 * 1024, 's'));
    writeFile(target, "old target");
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(platform::copyFileOver(source, target));
    }
    EXPECT_EQ(testsupport::readFile(target), "old target");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(FileReplacement, CopyOverReplacesTargetAndRefusesMissingSource)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("set.png");
    const QString target = dir.filePath("tde.png");
    writeFile(source, "picture");
    writeFile(target, "older picture");
    EXPECT_TRUE(platform::copyFileOver(source, target));
    EXPECT_EQ(testsupport::readFile(target), "picture");

    EXPECT_FALSE(platform::copyFileOver(dir.filePath("missing.png"), target));
    EXPECT_EQ(testsupport::readFile(target), "picture");
}

TEST(FileReplacement, CopyOverReadsSourcesThatReportNoSize)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("status.txt");
    // Files under /proc report a size of 0 although they have content, so a copy that trusted the
    // size would come out empty.
    ASSERT_TRUE(platform::copyFileOver("/proc/self/status", target));
    EXPECT_TRUE(testsupport::readFile(target).startsWith("Name:"));
}

}  // namespace
