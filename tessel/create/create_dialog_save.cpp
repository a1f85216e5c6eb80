// SAVE, DEL, and the ball's texture conversion that SAVE starts.
#include "tessel/create/create_dialog.h"

#include "platform/file_steps.h"
#include "platform/game_paths.h"
#include "platform/prompter.h"
#include "tessel/helpers/message_texts.h"
#include "tessel/create/main_window_services.h"
#include "tessel/create/save_report.h"
#include "tessel/create/set_name.h"
#include "tessel/helpers/dds_splice.h"
#include "tessel/helpers/present_file.h"
#include "tessel/helpers/skip_on_error.h"
#include "tessel/helpers/splice_waiter.h"
#include "tessel/helpers/tool_command.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>

namespace tessel {
namespace {

// The ball texture's fixed names in the program folder and its splice values.
const QString ballPng = QStringLiteral("ball.png");
const QString ballDds = QStringLiteral("ball.dds");
constexpr qint64 ballA = 48;
constexpr qint64 ballB = 128;
constexpr qint64 ballC = 0;

}  // namespace

bool CreateDialog::checksPass(const QString& name)
{
    platform::Prompter& prompter = services().prompter();
    if (name.isEmpty()) {
        prompter.error(texts::enterName);
        return false;
    }
    // The name reaches paths: nothing may lead outside the kind folder.
    if (!isValidSetName(name)) {
        prompter.error(texts::refusedNameCharacter);
        return false;
    }
    const bool texture = Check1_ && Check1_->isChecked();
    for (const SourceSpec& source : kind_.sources) {
        if (source.shown == RowShown::WithTexture && !texture) continue;
        const QString path = sourcePath(source);
        if (source.check == SaveCheck::Named && (path.isEmpty() || !isPresentFile(path))) {
            prompter.error(texts::browseToFile);
            return false;
        }
        if (source.check == SaveCheck::NotEmpty && path.isEmpty()) {
            prompter.error(texts::missingFiles);
            return false;
        }
    }
    // Every ball conversion goes through "ball.png" and "ball.dds": one at a time. A set
    // whose conversion is pending is not saved again: the splice would overwrite it later.
    const SpliceWaiter& waiter = services().spliceWaiter();
    if (Check1_ && ((texture && waiter.hasPending(services().gamePaths().inProgramFolder(ballDds))) ||
                    waiter.hasPending(ballTexturePath(name)))) {
        prompter.error(texts::textureConversionRunning);
        return false;
    }
    if (kind_.asksForPreview && (F_T3_.isEmpty() || !isPresentFile(F_T3_)) &&
        !prompter.askYesNo(texts::noPreviewContinue))
        return false;
    if (kind_.isFlat() && !isPresentFile(sourcePath(kind_.sources.front()))) {
        prompter.error(texts::sourceNotFound);
        return false;
    }
    return true;
}

void CreateDialog::copyIntoSet(const QString& source, const QString& target, SaveReport& report)
{
    // An empty or missing source is no copy asked for.
    if (source.isEmpty() || !isPresentFile(source)) return;
    if (!platform::copyFileUnlessSame(source, target)) report.failed(target);
}

void CreateDialog::F_A()
{
    const QString name = F_T1()->text();
    if (!checksPass(name)) return;

    SaveReport report;
    const platform::GamePaths& paths = services().gamePaths();
    // Flat kinds need their kind folder too: DEL removes it with the kind's last set.
    const QString folder = kind_.isFlat() ? kind_.kindFolder() : kind_.kindFolder() + u'/' + name;
    skipOnError([&] { platform::createFolderPath(paths.programFolder(), folder); });
    for (const SourceSpec& source : kind_.sources) {
        if (source.setFile)
            skipOnError([&] { copyIntoSet(sourcePath(source), setFilePath(name, QString::fromLatin1(source.setFile)), report); });
    }
    if (Check1_ && Check1_->isChecked()) skipOnError([&] { convertTexture(name, report); });
    if (kind_.preview != PreviewKind::NoPreview)
        skipOnError([&] { copyIntoSet(F_T3_, setFilePath(name, kind_.previewFile()), report); });
    if (!SG_C_->isChecked()) skipOnError([&] { copyIntoSet(F_T4_, setFilePath(name, kind_.avatarFile()), report); });
    skipOnError([this] { announceSetSaved(); });
    // The adboard's cells go with the save; the lightning patch's stay for the next one.
    if (kind_.clear.sources) {
        for (const SourceSpec& source : kind_.sources) {
            if (source.slot.cell) sourceFiles_.at(source.slot.cell).clear();
        }
    }
    skipOnError([&] {
        if (report.succeeded())
            services().prompter().inform(texts::savedSuccessfully);
        else if (!report.failedTargets().isEmpty())
            services().prompter().error(texts::savingFailed + u'\n' + report.failedTargets().join(u'\n'));
    });
    skipOnError([this] { F_C(); });
    skipOnError([this] { F_RE(); });
}

void CreateDialog::convertTexture(const QString& name, SaveReport& report)
{
    const platform::GamePaths& paths = services().gamePaths();
    const QString png = paths.inProgramFolder(ballPng);
    // Without the new PNG the converter would convert the previous one.
    if (!platform::copyFileUnlessSame(sourcePath(kind_.sources.back()), png)) {
        report.failed(png);
        return;
    }
    const SpliceJob job = SpliceJob::make(paths, ballPng, ballA, ballB, ballC, ballTexturePath(name));
    platform::Prompter& prompter = services().prompter();
    if (!runTool(services().launcher(), prompter, ddsConverterCommand(paths, ballPng, QStringLiteral("-dxt1")))) {
        report.toolFailed();
        return;
    }
    // The job belongs to the program's waiter and may end after the dialog has gone:
    // the callback holds nothing of the dialog.
    services().spliceWaiter().submit(job, [&prompter](bool written) {
        if (!written) prompter.error(texts::textureConversionFailed);
    });
}

QString CreateDialog::ballTexturePath(const QString& name) const
{
    return setFilePath(name, QStringLiteral("9.fsh"));
}

void CreateDialog::Command1()
{
    const QList<QListWidgetItem*> selected = F_L_->selectedItems();
    if (selected.isEmpty()) {
        services().prompter().error(texts::selectItem);
        return;
    }
    const QString name = selected.front()->text();
    if (!services().prompter().askYesNo(texts::deleteSet)) return;
    // A pending conversion would recreate the deleted set's texture, or report on it.
    if (Check1_) skipOnError([&] { services().spliceWaiter().cancel(ballTexturePath(name)); });
    skipOnError([&] { deleteSetFiles(name); });
    const QString kindFolder = kindFolderPath();
    skipOnError([&] { QDir().rmdir(platform::resolveName(kindFolder, name)); });
    skipOnError([this] { announceSetDeleted(); });
    skipOnError([this] { F_RE(); });
    skipOnError([this] { F_C(); });
    // With the last set gone the kind folder goes too.
    skipOnError([&] { QDir().rmdir(kindFolder); });
}

void CreateDialog::deleteSetFiles(const QString& name)
{
    const QString kindFolder = kindFolderPath();
    for (const char* entry : kind_.deletes) {
        if (kind_.isFlat()) {
            // The set name is taken whole, never as a pattern.
            const QString path = platform::resolveName(kindFolder, name + QString::fromLatin1(entry));
            if (isPresentFile(path)) QFile::remove(path);
        } else {
            platform::deleteMatchingFiles(platform::resolveName(kindFolder, name), QString::fromLatin1(entry));
        }
    }
}

}  // namespace tessel
