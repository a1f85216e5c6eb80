/*
 * Holds the state of a paged import wizard in plain fields and runs its jobs. show() resets
 * everything, choose() picks a route, and next() checks the current page, runs its job and moves
 * on to the Finished page. Jobs go through runJob(), which sets busy so that a call arriving
 * meanwhile cannot start a second one. Entering the import page prepares the target entry, and the
 * import run by the following next() relies on that.
 */
#include "ostra/shell/tools/import_wizard_controller.h"

#include <QFileInfo>

#include "ostra/formats/core/file_type.h"
#include "ostra/formats/core/shpi_builder.h"
#include "ostra/shell/tree/file_probe.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/run_guarded.h"

namespace ostra::shell {

namespace {

int kindOf(platform::Prompter& prompter, const QString& path)
{
    // Only a file has a kind: a folder (each prefix of a typed path) is no file at all.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return -1;
    return guardedFileKind(prompter, path, 0);
}

}  // namespace

ImportWizardController::ImportWizardController(Environment environment)
    : env_(std::move(environment)),
      importer_({env_.prompter, env_.sink, env_.freeBytes, env_.programFolder})
{
}

void ImportWizardController::plain(const QString& text)
{
    env_.prompter.message(text, {}, platform::MessageIcon::None, platform::MessageButtons::Ok);
}

void ImportWizardController::show()
{
    // Reading a picture replaces this table just for a PNG with alpha, so without the reset an
    // earlier PNG's opacity would carry over to later imports.
    alphaTable.fill(255);
    importEnabled = env_.hasChildWindow && env_.state.currentFileKind != 11 && env_.treeVisible;
    lzss = false;
    cancelCaption = "Cancel";
    page = Page::Intro;
    nextEnabled = backEnabled = false;
    choice = Choice::None;
    tarPath.clear();
    fshPath.clear();
    importPath.clear();
    previewEnabled = false;
    tarFiles.clear();
    shpiFiles.clear();
    removeTarEnabled = removeShpiEnabled = false;
    processingVisible = false;
    formatsEnabled = false;
    // These texts stand until enterImport() gets a Ready step, so they are what the page shows
    // when the target could not be prepared.
    targetText = "Error Loading";
    sizeText = "Please Press Cancel";
    importer_.discardWorkingCopy();
    const int kind = kindOf(env_.prompter, env_.state.currentFileName);
    // Preselects a route from the open file. choose() ignores Import while importEnabled is false,
    // so that flag has to be set before this point.
    if (kind == 2 || kind == 4 || kind == 7) choose(Choice::Import);
    else if (kind == 3 || kind == 6) choose(Choice::AddTar);
}

void ImportWizardController::choose(Choice chosen)
{
    if (chosen == Choice::Import && !importEnabled) return;
    choice = chosen;
    nextEnabled = chosen != Choice::None;
}

void ImportWizardController::next()
{
    // A running job can call the pump, so another click may arrive before the first call has
    // returned; it is dropped.
    if (busy) return;
    switch (page) {
    case Page::Intro:
        // Set before enterImport(), which may call show() to return to the intro page and switch
        // Back off again. Setting it afterwards would undo that.
        backEnabled = true;
        if (choice == Choice::Import) {
            page = Page::Import;
            enterImport();
        } else if (choice == Choice::AddTar) {
            page = Page::AddTar;
            const int kind = env_.state.currentFileKind;
            // A PAK working copy is deleted at the next open: files added to it would vanish.
            if (kind != 11 && (kindOf(env_.prompter, env_.state.currentFileName) == 3 ||
                               kindOf(env_.prompter, env_.state.currentFileName) == 6))
                setTarPath(env_.state.currentFileName);
        } else if (choice == Choice::MakeShpi) {
            page = Page::MakeFsh;
        }
        return;
    case Page::AddTar:
        if (tarPath.isEmpty()) return plain("Please Specify a New or Existing Tar");
        if (tarFiles.isEmpty()) return plain("Please build a list of files to add to the TAR");
        runJob([&] { writeArchive(); });
        return finish();
    case Page::MakeFsh:
        if (fshPath.isEmpty()) return plain("Please Specify a New SHPI (fsh) Name");
        if (shpiFiles.isEmpty()) return plain("Please build a list of files to add to the SHPI");
        runJob([&] { buildShpi(); });
        return finish();
    case Page::Import:
        if (importPath.isEmpty()) return plain("Please Select a File to Import.");
        // Cleared first, so a job that fails midway cannot leave the true of an earlier import and
        // cause the archive to be reopened.
        lastImportWritten = false;
        runJob([&] {
            // The hooks keep a bare pointer to the gauge, so it is declared here to live until
            // importFile() has returned.
            std::unique_ptr<LazyProgress> gauge;
            lastImportWritten = importer_.importFile(importPath, alphaTable, archiveHooks(gauge));
        });
        // An archive written again is listed again, as after any archive write.
        if (lastImportWritten && importer_.archiveSpan() && env_.reopen &&
            env_.state.targetFileName == env_.state.currentFileName)
            env_.reopen(env_.state.targetFileName);
        return finish();
    case Page::Finished: return;
    }
}

void ImportWizardController::enterImport()
{
    batchEnabled = importer_.batchAvailable();
    EntryImporter::Step step = EntryImporter::Step::NoTarget;
    const QString target = env_.state.targetFileName;
    // step starts as NoTarget, so an error that ends the guarded call early is handled like a
    // missing target.
    runGuarded(env_.prompter, [&] {
        FileProbe probe(target, env_.sink, env_.prompter);
        step = importer_.prepare(target, kindOf(env_.prompter, target),
                                 env_.selectedNode ? env_.selectedNode() : std::nullopt, probe);
    });
    // The importer knows the span before it loads the entry, so the shared state is updated even
    // if the step did not come back as Ready.
    if (const auto span = importer_.archiveSpan()) {
        env_.state.entryOffset = static_cast<std::int32_t>(span->offset);
        env_.state.entrySize = static_cast<std::int32_t>(span->size);
    }
    switch (step) {
    case EntryImporter::Step::Ready:
        targetText = importer_.targetText();
        sizeText = importer_.sizeText();
        return;
    case EntryImporter::Step::BackToIntro: show(); return;
    case EntryImporter::Step::Cancel: cancelled = true; return;
    case EntryImporter::Step::NoTarget: return;
    }
}

void ImportWizardController::finish()
{
    page = Page::Finished;
    nextEnabled = false;
    backEnabled = true;
    cancelCaption = "Finished";
}

void ImportWizardController::notify()
{
    if (changed) changed();
}

void ImportWizardController::showProcessing(const QString& text)
{
    processingVisible = true;
    processingText = text;
    notify();
}

void ImportWizardController::runJob(const std::function<void()>& job)
{
    // busy goes up before the first notify(), so listeners already see the locked state. It comes
    // down after runGuarded(), whose result is not used: the callers go on to the Finished page
    // either way.
    busy = true;
    notify();
    runGuarded(env_.prompter, job);
    busy = false;
    processingVisible = false;
    notify();
}

// While the wizard is visible, progress appears as its own processing text; otherwise a separate
// gauge is made. That gauge belongs to the caller's pointer, which must outlive the use of the
// returned hooks.
ArchiveWriter::Hooks ImportWizardController::archiveHooks(std::unique_ptr<LazyProgress>& gauge)
{
    ArchiveWriter::Hooks hooks;
    hooks.pump = env_.pump;
    if (visible) {
        hooks.onOldEntry = [this](std::size_t index, std::size_t count) {
            showProcessing(QStringLiteral("Processing %1/%2").arg(index).arg(count));
            if (env_.pump) env_.pump();
        };
        hooks.beforeRename = [this] { showProcessing(QStringLiteral("Renaming....")); };
    } else {
        gauge = std::make_unique<LazyProgress>(env_.progressFactory, 1, "Updating Tar");
        hooks.progress = gauge.get();
    }
    return hooks;
}

void ImportWizardController::writeArchive()
{
    std::vector<ArchiveWriteItem> items;
    for (const QString& path : tarFiles)
        items.push_back({nativePath(path), QFileInfo(path).fileName().toStdString()});
    std::unique_ptr<LazyProgress> gauge;
    ArchiveWriter writer(env_.sink, env_.freeBytes, archiveHooks(gauge));
    // The numbers 6 and 3 are the same archive kinds that setTarPath() recognises in an existing
    // file.
    const auto consumed = writer.run(nativePath(tarPath), useCofb ? 6 : 3, items);
    // Without a result the list stays as it is, so the files are still there for another try.
    if (!consumed) return;
    processingVisible = false;  // before the archive is listed again
    notify();
    // Goes from the back so that earlier positions stay valid: with 0 and 2 consumed, item 2 is
    // removed before item 0. This relies on the writer giving the positions in rising order.
    for (auto it = consumed->rbegin(); it != consumed->rend(); ++it) tarFiles.removeAt(qsizetype(*it));
    removeTarEnabled = !tarFiles.isEmpty();
    if (tarPath == env_.state.currentFileName && env_.reopen) env_.reopen(tarPath);
}

void ImportWizardController::buildShpi()
{
    std::vector<std::filesystem::path> sources;
    for (const QString& path : shpiFiles) sources.push_back(nativePath(path));
    ShpiBuilder builder(env_.sink, env_.pump);
    // At most four characters of shpiType are passed on. The shared header is replaced just when
    // the builder returns one, so a failed build keeps the former one.
    if (const auto header = builder.build(nativePath(fshPath), sources, shpiType.left(4).toStdString(), lzss))
        env_.state.shpiHeader.fileHeader = *header;
}

void ImportWizardController::setTarPath(const QString& path)
{
    tarPath = path;
    // For a file that does not exist yet the format may be chosen, starting with useCofb off. An
    // existing archive dictates its format, and the choice is locked.
    if (!QFileInfo(path).isFile()) {
        formatsEnabled = true;
        useCofb = false;
        return;
    }
    const int kind = kindOf(env_.prompter, path);
    if (kind == 3) useCofb = false;
    else if (kind == 6) useCofb = true;
    else plain("The file you to which you have chosen to archive is not a valid Ostra TAR type");
    formatsEnabled = false;
}

void ImportWizardController::addTarFiles(const QStringList& paths)
{
    tarFiles << paths;
    removeTarEnabled = !tarFiles.isEmpty();
}

void ImportWizardController::removeTarFile(int row)
{
    if (busy) return;  // the running write still refers to the list by position
    if (row < 0 || row >= tarFiles.size()) return plain("You must first select an item to remove.");
    tarFiles.removeAt(row);
    removeTarEnabled = !tarFiles.isEmpty();
}

void ImportWizardController::addShpiFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        // Each path is judged alone, so a refused file does not stop those after it. Kind 2 is
        // required; a packed image, kind 4, gets the message.
        if (kindOf(env_.prompter, path) == 2) {
            shpiFiles << path;
            removeShpiEnabled = true;
        } else {
            plain(QFileInfo(path).fileName() + " is\rnot a valid Ostra SHPI.\rPlease select another file.");
        }
    }
}

void ImportWizardController::removeShpiFile(int row)
{
    // A row of -1, as a list view gives with nothing selected, ends here with the message.
    if (row < 0 || row >= shpiFiles.size()) return plain("You must first select an item to remove.");
    shpiFiles.removeAt(row);
    removeShpiEnabled = !shpiFiles.isEmpty();
}

}  // namespace ostra::shell
