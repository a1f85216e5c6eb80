#pragma once
// The import wizard without widgets: its pages, choices, lists and the jobs behind
// Next. The dialog mirrors it; the true-colour workbench drives it without a window.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "ostra/formats/core/archive_writer.h"
#include "ostra/formats/core/lazy_progress.h"
#include "ostra/formats/core/message_sink.h"
#include "ostra/formats/core/progress_ui.h"
#include "ostra/shell/shell_state.h"
#include "ostra/shell/tools/entry_importer.h"
#include "platform/prompter.h"

namespace ostra::shell {

class ImportWizardController {
public:
    enum class Page { Intro, Import, AddTar, MakeFsh, Finished };
    enum class Choice { None, Import, AddTar, MakeShpi };

    struct Environment {
        platform::Prompter& prompter;
        MessageSink& sink;
        ShellState& state;
        FreeBytesQuery freeBytes;
        QString programFolder;
        bool hasChildWindow = false;
        bool treeVisible = false;
        std::function<std::optional<EntryNode>()> selectedNode;
        std::function<void(const QString&)> reopen;  // OpenGraphicFile
        PumpHook pump;                                // repaints while a job runs
        ProgressFactory progressFactory;              // the gauge when the wizard is not shown
    };

    explicit ImportWizardController(Environment environment);

    // FormShow, also run by Back.
    void show();
    // A click that arrives while a job runs (the job lets events through) changes nothing.
    void back()
    {
        if (!busy) show();
    }
    void next();
    void choose(Choice choice);
    // After the "Batch Import" dialog closed.
    void batchClosed() { finish(); }

    // AddTAR page.
    void setTarPath(const QString& path);  // edtTARChange
    void addTarFiles(const QStringList& paths);
    void removeTarFile(int row);
    // MakeFSH page.
    void addShpiFiles(const QStringList& paths);
    void removeShpiFile(int row);

    Page page = Page::Intro;
    Choice choice = Choice::None;
    bool visible = false;
    bool importEnabled = false;
    bool nextEnabled = false;
    bool backEnabled = false;
    bool busy = false;  // every control but the label is disabled while a job runs
    bool cancelled = false;
    QString cancelCaption = "Cancel";
    QString processingText;
    bool processingVisible = false;

    QString tarPath;
    bool useCofb = false;
    bool formatsEnabled = false;
    QStringList tarFiles;
    bool removeTarEnabled = false;

    QString fshPath;
    QString shpiType = "GIMX";
    bool lzss = false;
    QStringList shpiFiles;
    bool removeShpiEnabled = false;

    QString importPath;
    bool previewEnabled = false;
    bool lastImportWritten = false;
    QString targetText = "Error Loading";
    QString sizeText = "Please Press Cancel";
    bool batchEnabled = false;
    std::array<std::uint8_t, 256> alphaTable{};

    EntryImporter& importer() { return importer_; }
    // Called when a job starts and ends and when the "Processing" text changes, so a
    // shown wizard can repaint while the job runs.
    std::function<void()> changed;

private:
    void plain(const QString& text);
    void enterImport();
    void finish();
    void runJob(const std::function<void()>& job);
    void notify();
    void showProcessing(const QString& text);
    // The archive writer's hooks: the "Processing" and "Renaming" texts in a shown
    // wizard, else the "Updating Tar" gauge, which gauge keeps alive for the write.
    ArchiveWriter::Hooks archiveHooks(std::unique_ptr<LazyProgress>& gauge);
    void writeArchive();
    void buildShpi();

    Environment env_;
    EntryImporter importer_;
};

}  // namespace ostra::shell
