/*
 * Drives the import wizard's controller without its window. A controller is built on a prompter, a
 * message sink, shared shell state and callbacks; show() reads the open file's name and kind from
 * the state, and next() either moves on, runs the job or asks for what is missing. The fixture's
 * callbacks record which file is reopened and whether the wizard was busy when events were pumped,
 * so the order of steps inside a job can be checked.
 */
#include "ostra/shell/tools/import_wizard_controller.h"

#include "ostra/formats/core/archive_directories.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "platform/fakes/fake_prompter.h"
#include "support/test_files.h"
#include "tools/demo_game/demo_files.h"
#include "ostra/formats/shpi_test_builder.h"

#include <gtest/gtest.h>

namespace {

using namespace ostra::shell;
using Page = ImportWizardController::Page;
using Choice = ImportWizardController::Choice;

// A minimal SHPI image with a single entry. QByteArray copies the bytes, so the result outlives
// the local buffer.
QByteArray shpi()
{
    const auto bytes = shpitest::image({{"0000", shpitest::block({0x7D, 0, 2, 2}, 16)}});
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

class ImportWizardTest : public testsupport::TempFolderTest {
protected:
    // The controller works on the fixture's prompter, sink and state, so tests change the state
    // before show() and read the results afterwards. The cast in the path callback comes before
    // the shift because 1 << 40 does not fit in a 32-bit int.
    ImportWizardController controller(bool hasChild = true)
    {
        return ImportWizardController({prompter, sink, state, [](const std::filesystem::path&) { return std::int64_t(1) << 40; },
                                       dir_.filePath("program"), hasChild, true, [] { return std::nullopt; },
                                       [this](const QString& path) {
                                           reopened << path;
                                           // Samples the label at the very moment of reopening;
                                           // checking after the job could not tell whether it was
                                           // hidden before or after.
                                           labelShownAtReopen = current && current->processingVisible;
                                       },
                                       [this] { pumpsWhileBusy += current && current->busy; }, {}});
    }

    // Declared before the sink, which refers to it: members are initialised in declaration order.
    platform::FakePrompter prompter;
    ostra::PrompterSink sink{prompter};
    ShellState state;
    QStringList reopened;
    bool labelShownAtReopen = false;
    int pumpsWhileBusy = 0;
    // Stays null unless a test sets it, hence the null checks in the callbacks. The controller has
    // to exist before its address can be stored here.
    ImportWizardController* current = nullptr;
};

TEST_F(ImportWizardTest, ShowPreselectsByTheOpenFilesKind)
{
    const QString fsh = write("a.fsh", shpi()), big = write("a.big", demo::bigArchive({{"x", "1"}}));
    struct Row {
        QString file;
        int kind;
        bool hasChild;
        Choice expected;
        bool importEnabled;
    };
    // With kind 2, Import is preselected only when a child window exists; archives preselect
    // AddTar. Kind 11 does so too but disables Import. With no file open nothing is preselected,
    // so Next stays disabled.
    for (const Row& row : std::vector<Row>{{fsh, 2, true, Choice::Import, true},
                                           {fsh, 2, false, Choice::None, false},
                                           {big, 3, true, Choice::AddTar, true},
                                           {big, 11, true, Choice::AddTar, false},
                                           {"", 0, true, Choice::None, true}}) {
        state.currentFileName = row.file;
        state.currentFileKind = row.kind;
        ImportWizardController wizard = controller(row.hasChild);
        wizard.show();
        EXPECT_EQ(wizard.choice, row.expected) << row.file.toStdString();
        EXPECT_EQ(wizard.importEnabled, row.importEnabled);
        EXPECT_EQ(wizard.nextEnabled, row.expected != Choice::None);
        EXPECT_EQ(wizard.page, Page::Intro);
    }
}

TEST_F(ImportWizardTest, NextAsksForWhatIsMissingAndTheListsFilterTheirFiles)
{
    ImportWizardController wizard = controller();
    wizard.show();
    wizard.choose(Choice::AddTar);
    wizard.next();
    EXPECT_EQ(wizard.page, Page::AddTar);
    // No path has been given, so this produces the first message in the list below. The later
    // next() calls without files or a name, the text file, the removal from an empty list and
    // bad.bin add the others in that order.
    wizard.next();
    wizard.setTarPath(dir_.filePath("new.big"));
    EXPECT_TRUE(wizard.formatsEnabled);
    wizard.next();
    wizard.setTarPath(write("notes.txt", "text"));
    EXPECT_FALSE(wizard.formatsEnabled);
    // The length is passed because the bytes include zeros, where a plain C string would end.
    wizard.setTarPath(write("old.cof", QByteArray("\xC0\xFB\x00\x02\x00\x00", 6)));
    EXPECT_TRUE(wizard.useCofb);
    wizard.removeTarFile(0);

    wizard.back();
    wizard.choose(Choice::MakeShpi);
    wizard.next();
    EXPECT_EQ(wizard.page, Page::MakeFsh);
    wizard.next();
    wizard.fshPath = dir_.filePath("out.fsh");
    wizard.next();
    wizard.addShpiFiles({write("good.fsh", shpi()), write("bad.bin", "nope")});
    // The bad file is reported and skipped without discarding the good one.
    EXPECT_EQ(wizard.shpiFiles.size(), 1);
    EXPECT_TRUE(wizard.removeShpiEnabled);
    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{"Please Specify a New or Existing Tar", "Please build a list of files to add to the TAR",
                           "The file you to which you have chosen to archive is not a valid Ostra TAR type",
                           "You must first select an item to remove.", "Please Specify a New SHPI (fsh) Name",
                           "Please build a list of files to add to the SHPI",
                           "bad.bin is\rnot a valid Ostra SHPI.\rPlease select another file."}));
    for (const auto& call : prompter.calls()) EXPECT_EQ(call.icon, platform::MessageIcon::None);

    wizard.next();
    EXPECT_EQ(wizard.page, Page::Finished);
    EXPECT_EQ(wizard.cancelCaption, "Finished");
    EXPECT_FALSE(wizard.nextEnabled);
    EXPECT_EQ(state.shpiHeader.fileHeader.entryCount, 1u);
}

TEST_F(ImportWizardTest, ArchiveJobReplacesConsumesReopensAndDisablesTheButtonsMeanwhile)
{
    // The 3 MiB member gives the job enough to copy for events to be pumped while it is busy.
    const QString big = write("data.big", demo::bigArchive({{"a.fsh", "old"}, {"b", QByteArray(3 << 20, 'b')}}));
    state.currentFileName = big;
    state.currentFileKind = 3;
    ImportWizardController wizard = controller();
    // Without this the callbacks would see a null pointer and record nothing about the label or
    // the busy state.
    current = &wizard;
    wizard.visible = true;
    wizard.show();
    wizard.next();
    EXPECT_EQ(wizard.tarPath, big);
    wizard.addTarFiles({write("A.FSH", "new"), write("c.txt", "c")});
    wizard.next();
    EXPECT_EQ(wizard.page, Page::Finished);
    // A.FSH replaces a.fsh regardless of case and is taken off the list, so c.txt remains. The
    // archive then holds three entries: a replaced a.fsh, b and c.txt. A case-sensitive match
    // would give four.
    EXPECT_EQ(wizard.tarFiles, QStringList{dir_.filePath("c.txt")});
    EXPECT_EQ(reopened, QStringList{big});
    EXPECT_FALSE(labelShownAtReopen);  // hidden once the archive is in place
    EXPECT_GT(pumpsWhileBusy, 0);
    EXPECT_FALSE(wizard.busy);
    EXPECT_EQ(ostra::Ostra_BigfToTree(big.toStdString()).size(), 3u);

    state.currentFileKind = 11;  // a PAK working copy is never offered as the archive
    wizard.show();
    wizard.choose(Choice::AddTar);
    wizard.next();
    EXPECT_TRUE(wizard.tarPath.isEmpty());
}

}  // namespace
