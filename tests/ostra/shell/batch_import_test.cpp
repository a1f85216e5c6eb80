#include "ostra/shell/tools/batch_import_model.h"
#include "ostra/shell/tools/read_only_question.h"

#include "ostra/shell/shell_constants.h"
#include "platform/detached_program_launcher.h"
#include "platform/fakes/fake_file_attributes.h"
#include "platform/fakes/fake_process_list.h"
#include "platform/fakes/fake_program_launcher.h"
#include "platform/fakes/fake_prompter.h"
#include "support/hostile_input.h"
#include "support/test_files.h"
#include "tools/demo_game/stand_in_log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using ostra::shell::BatchImportModel;
using platform::Answer;

class BatchImportTest : public testsupport::TempFolderTest {
protected:
    QString folder(const QString& name)
    {
        QDir(dir_.path()).mkpath(name);
        return dir_.filePath(name);
    }
    // Fits only tests whose program folder is called program; the BatchImportStart tests use
    // another folder and build the path themselves.
    QString listFile() const { return dir_.filePath("program/FileList.txt"); }

    platform::FakePrompter prompter;
    platform::FakeProgramLauncher launcher;
};

TEST_F(BatchImportTest, ChecksReportTheFirstFailureInTheDialogsOrder)
{
    const QString program = folder("program");
    const QString present = write("a.fsh", "a"), target = write("target.big", "t");
    struct Row {
        QStringList listed;
        QString target;
        bool programPresent;
        const char* message;
    };
    // The first four rows lack the program too, yet it is reported only in the fifth, which shows
    // that an earlier check wins. In the first row the target is empty as well, but the import
    // file that does not exist comes first.
    const std::vector<Row> rows = {
        {{present, dir_.filePath("gone.fsh")}, "", false, "One or more import files does not exist."},
        {{present}, "", false, "Enter a filename for the Target File."},
        {{present}, dir_.filePath("none.big"), false, "Target File does not exist."},
        {{}, target, false, "No files to import."},
        {{present}, target, false, "File ' OstraPatch.exe ' does not exist in correct directory"},
    };
    for (const Row& row : rows) {
        BatchImportModel model(prompter, launcher, program);
        model.add(row.listed);
        EXPECT_EQ(model.firstFailingCheck(row.target), QString::fromLatin1(row.message));
        EXPECT_FALSE(model.execute(row.target));
        // The prompter is shared by all rows, so only its latest call belongs to this one.
        EXPECT_EQ(prompter.calls().back().text, row.message);
        EXPECT_EQ(prompter.calls().back().icon, platform::MessageIcon::None);
    }
    // A failed check must stop the run before the list is written and before the importer is
    // started.
    EXPECT_TRUE(launcher.starts.empty());
    EXPECT_FALSE(QFile::exists(listFile()));
}

TEST_F(BatchImportTest, LoadedListIsWrittenBackInOrderWithCrLfAndRemovalKeepsBothListsAligned)
{
    const QString program = folder("program");
    // An empty file is enough to pass the check for the program, because the fake launcher never
    // runs it.
    write("program/OstraPatch.exe", "");
    const QString a = write("a.fsh", "a"), b = write("b.fsh", "b"), c = write("c.fsh", "c");
    const QString target = write("target.big", "t");
    // The second line ends in LF alone, so loading must accept both endings, while the list
    // written for the importer has CR LF throughout.
    const QString saved = write("list.txt", (a + "\r\n" + b + "\n" + c + "\r\n").toUtf8());

    BatchImportModel model(prompter, launcher, program);
    ASSERT_TRUE(model.load(saved));
    EXPECT_EQ(model.fileList(), (QStringList{"a.fsh", "b.fsh", "c.fsh"}));
    ASSERT_TRUE(model.execute(target));
    EXPECT_EQ(testsupport::readFile(listFile()), (a + "\r\n" + b + "\r\n" + c + "\r\n").toUtf8());
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].arguments, (QStringList{target, "@" + listFile()}));
    EXPECT_GT(model.startedPid(), 0);

    // The index counts from zero and removes b from the short names and from the full paths. If
    // only one list changed, the names shown would no longer match the files imported.
    model.remove({1});
    EXPECT_EQ(model.fileList(), (QStringList{"a.fsh", "c.fsh"}));
    EXPECT_EQ(model.batchFileList(), (QStringList{a, c}));
}

TEST_F(BatchImportTest, PathsWithLineBreaksAreRefused)
{
    BatchImportModel model(prompter, launcher, folder("program"));
    // A line break inside a path would become two entries in the list file. Only that path is
    // refused, with one message, and the good one beside it is still added.
    model.add({dir_.filePath("x\n" + dir_.filePath("y.fsh")), dir_.filePath("ok.fsh")});
    EXPECT_EQ(model.batchFileList(), QStringList{dir_.filePath("ok.fsh")});
    EXPECT_EQ(prompter.messageTexts(), QStringList{ostra::shell::kLineBreaksCannotBeListed});

    // A lone CR within a line makes the whole file unacceptable, and the list held before the call
    // must survive.
    EXPECT_FALSE(model.load(write("bad.txt", "one.fsh\rtwo.fsh\r\n")));
    EXPECT_EQ(model.batchFileList(), QStringList{dir_.filePath("ok.fsh")});

    const QByteArray valid = "C:/a.fsh\r\nD:/games/b c.fsh\r\n/x/y.fsh\r\n";
    testsupport::forEachHostileVariant(std::span(reinterpret_cast<const std::uint8_t*>(valid.data()), valid.size()), 9,
                                       [&](const std::vector<std::uint8_t>& variant) {
                                           const QString path = write(
                                               "hostile.txt", QByteArray(reinterpret_cast<const char*>(variant.data()),
                                                                         qsizetype(variant.size())));
                                           // Leaves only the lambda, so a refused variant is fine
                                           // and the next one follows. An accepted variant must
                                           // give paths without line breaks, and both lists must
                                           // have the same length.
                                           if (!model.load(path)) return;
                                           for (const QString& p : model.batchFileList())
                                               EXPECT_FALSE(p.contains('\r') || p.contains('\n'));
                                           EXPECT_EQ(model.fileList().size(), model.batchFileList().size());
                                       });
}

// Polls every 15 ms and gives up after 10 seconds. The condition is tested before the clock, so
// one that already holds returns at once. The thread sleeps without running an event loop, so the
// condition must not depend on queued Qt events.
bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 10000) return false;
        QThread::msleep(15);
    }
    return true;
}

class BatchImportStart : public BatchImportTest {
protected:
    void SetUp() override
    {
        BatchImportTest::SetUp();
        log = dir_.filePath("tools.log");
        // The started program inherits the environment, so these must be set before execute is
        // called. They apply to the whole test process, which is why TearDown removes them.
        qputenv("STANDIN_LOG", log.toLocal8Bit());
        qputenv("STANDIN_SLEEP_MS", "0");
    }
    void TearDown() override
    {
        qunsetenv("STANDIN_LOG");
        qunsetenv("STANDIN_SLEEP_MS");
    }
    QString installTool(QFile::Permissions permissions)
    {
        const QString program = folder("program folder");
        const QString tool = program + "/OstraPatch.exe";
        QFile::copy(STAND_IN_TOOL, tool);
        QFile(tool).setPermissions(permissions);
        return program;
    }

    QString log;
    platform::DetachedProgramLauncher detached;
};

TEST_F(BatchImportStart, ImporterGetsTheTargetAndTheListAsTwoArgumentsInTheProgramFolder)
{
    const QString program = installTool(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The blank and the @ test that the target arrives as one unchanged argument, although @ also
    // introduces the list file.
    const QString target = write("my target @x.big", "t");
    BatchImportModel model(prompter, detached, program);
    model.add({write("a.fsh", "a")});
    ASSERT_TRUE(model.execute(target));
    // The program runs detached, so execute can return before it has written its log.
    ASSERT_TRUE(waitFor([&] { return !demo::readStandInLog(log).empty(); }));
    const auto runs = demo::readStandInLog(log);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].name, "OstraPatch.exe");
    EXPECT_EQ(runs[0].workingFolder, program);
    EXPECT_EQ(runs[0].arguments, (QStringList{target, "@" + program + "/FileList.txt"}));
}

TEST_F(BatchImportStart, ImporterThatCannotStartIsReportedAndLeavesNoListFile)
{
    const QString program = installTool(QFile::ReadOwner | QFile::WriteOwner);
    BatchImportModel model(prompter, detached, program);
    model.add({write("a.fsh", "a")});
    EXPECT_FALSE(model.execute(write("target.big", "t")));
    EXPECT_EQ(prompter.messageTexts(), QStringList{ostra::shell::kCouldNotStartOstraPatch});
    EXPECT_EQ(prompter.calls().back().icon, platform::MessageIcon::Error);
    // The list has to be written before the start, so a failed start must clean it up again.
    EXPECT_FALSE(QFile::exists(program + "/FileList.txt"));
}

TEST_F(BatchImportTest, ListFileStaysWhileTheImporterRunsAndGoesAfterwards)
{
    const QString program = folder("program");
    write("program/FileList.txt", "x\r\n");
    platform::FakeProcessList processes;
    const qint64 pid = processes.add("OstraPatch.exe");
    // A second process stays alive throughout, so the list may go only because the importer's own
    // process has ended.
    processes.add("ostra");
    ostra::shell::removeBatchListWhenDone(program, pid, processes);
    EXPECT_TRUE(QFile::exists(listFile()));
    processes.end("OstraPatch.exe");
    ostra::shell::removeBatchListWhenDone(program, pid, processes);
    EXPECT_FALSE(QFile::exists(listFile()));
}

// No value for readOnly means the attributes cannot be read, and unreadableIsReadOnly then decides
// whether to ask. No value for answer means no question may appear. For example, a read-only file
// with the answer Yes and a failing change gives false, with the question followed by the failure
// text.
TEST(AskRemoveReadOnly, AsksOnlyForReadOnlyFilesAndReportsTheChange)
{
    const QString fail = ostra::shell::kAttributeChangeFailedTwoBlanks;
    struct Row {
        std::optional<bool> readOnly;
        bool unreadableIsReadOnly;
        std::optional<Answer> answer;
        bool clearFails;
        bool result;
        QStringList messages;
    };
    const QString question = ostra::shell::kReadOnlyQuestion;
    const std::vector<Row> rows = {
        {false, false, std::nullopt, false, true, {}},
        {std::nullopt, false, std::nullopt, false, true, {}},
        {true, false, Answer::No, false, false, {question}},
        {true, false, Answer::Yes, true, false, {question, fail}},
        {true, false, Answer::Yes, false, true, {question, "Attribute changed."}},
        {std::nullopt, true, Answer::Yes, false, true, {question, "Attribute changed."}},
    };
    for (const Row& row : rows) {
        platform::FakePrompter prompter;
        platform::FakeFileAttributes attributes;
        if (row.readOnly) attributes.states["t.fsh"] = *row.readOnly;
        attributes.clearFails = row.clearFails;
        if (row.answer) prompter.scriptAnswer(*row.answer);
        EXPECT_EQ(ostra::shell::askRemoveReadOnly(prompter, attributes, "t.fsh", fail, row.unreadableIsReadOnly),
                  row.result);
        EXPECT_EQ(prompter.messageTexts(), row.messages);
        // An answer left over would mean that the question was never asked.
        EXPECT_TRUE(prompter.allScriptsUsed());
    }
}

}  // namespace
