// The switches of slots 1-12: copies and conversions into the game root or the
// program folder, and the pop-up archives of slot 3.
#include "tessel/slots/slot_switches.h"

#include "platform/file_replacement.h"
#include "platform/file_steps.h"
#include "platform/game_paths.h"
#include "platform/prompter.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/helpers/dds_splice.h"
#include "tessel/helpers/draw_preview.h"
#include "tessel/slots/form1.h"
#include "tessel/helpers/message_texts.h"
#include "tessel/helpers/picture_box.h"
#include "tessel/helpers/present_file.h"
#include "tessel/helpers/splice_waiter.h"
#include "tessel/helpers/tool_command.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace tessel {

void SlotSwitches::switchFiles(int n, bool afterScenePatch)
{
    const QString item = chosenItem(n);
    if (item.isEmpty()) return;
    const QStringList sources = sourcePaths(n, item);
    if (!std::all_of(sources.begin(), sources.end(), isPresentFile)) {
        form_.prompter().error(texts::fileNotFound);
        return clearEnableBox(n);
    }
    const StepFailure failure = slotSwitch(n).steps == SwitchSteps::DrawAndSave
                                    ? drawAndSave(n, sources)
                                    : copyAndRunTool(n, sources, afterScenePatch);
    if (failure) return switchFailed(n, *failure, afterScenePatch);
    form_.setStatus(texts::statusSwitching);
    TSS_->start();
}

SlotSwitches::StepFailure SlotSwitches::copyAndRunTool(int n, const QStringList& sources, bool afterScenePatch)
{
    const SlotSwitch& slot = slotSwitch(n);
    const platform::GamePaths& paths = form_.gamePaths();
    for (std::size_t i = 0; i < slot.targets.size(); ++i) {
        // A read-only target or a file in use refuses the copy.
        if (!platform::copyFileOver(sources.at(static_cast<qsizetype>(i)), targetPath(slot.targetFolder, slot.targets[i])))
            return texts::switchStepFailed(QStringLiteral("Copying ") + QString::fromLatin1(slot.targets[i]));
    }
    platform::ProgramLauncher& launcher = form_.launcher();
    platform::Prompter& prompter = form_.prompter();
    const StepFailure toldAlready = QString();
    switch (slot.tool) {
    case SwitchTool::Decompress:
        // Not awaited: the three runs of the ball go one right after the other.
        for (const char* target : slot.targets) {
            if (!runTool(launcher, prompter, decompressCommand(paths, QString::fromLatin1(target)))) return toldAlready;
        }
        return std::nullopt;
    case SwitchTool::DdsConverter: {
        const SpliceValues& values = *slot.splice;
        // Each splice carries its own values and output, and its start time for the DDS's age.
        SpliceJob job = SpliceJob::make(paths, QString::fromLatin1(values.png), values.A, values.B, values.C,
                                        paths.inGameRoot(QString::fromLatin1(values.output)));
        if (!runTool(launcher, prompter,
                     ddsConverterCommand(paths, QString::fromLatin1(values.png), QString::fromLatin1(values.option))))
            return toldAlready;
        // The scene may name the output already: a splice that writes nothing fails the switch.
        const QPointer<SlotSwitches> self(this);
        if (afterScenePatch) ++pendingBoxSplices_.at(n);
        form_.spliceWaiter().submit(std::move(job), [self, n, afterScenePatch](bool written) {
            if (!self) return;
            if (afterScenePatch) --self->pendingBoxSplices_.at(n);
            if (!written) self->switchFailed(n, texts::textureConversionFailed, afterScenePatch);
        });
        return std::nullopt;
    }
    case SwitchTool::FlagBuilder:
        return runTool(launcher, prompter, flagCommand(paths)) ? std::nullopt : toldAlready;
    case SwitchTool::NoTool: return std::nullopt;
    case SwitchTool::FshBuilder:
    case SwitchTool::ArchiveImport: break;
    }
    return toldAlready;
}

SlotSwitches::StepFailure SlotSwitches::drawAndSave(int n, const QStringList& sources)
{
    const SlotSwitch& slot = slotSwitch(n);
    imaging::c32bppDIB* surface = form_.surface();
    const std::vector<PictureBox*>& boxes = form_.previewBoxes(n);
    for (std::size_t i = 0; i < slot.targets.size() && i < boxes.size(); ++i) {
        PictureBox& box = *boxes[i];
        const QString source = sources.at(static_cast<qsizetype>(i));
        // A picture that fails to load never ships the one loaded before it.
        if (!surface || !drawPreview(*surface, box, source, box.width(), box.height()))
            return texts::switchStepFailed(QStringLiteral("Reading ") + QFileInfo(source).fileName());
        const QString bitmap = targetPath(TargetFolder::ProgramFolder, slot.targets[i]);
        if (!surface->SaveToFile_Bitmap(bitmap.toStdU16String(), false, 255, true))
            return texts::switchStepFailed(QStringLiteral("Writing ") + QString::fromLatin1(slot.targets[i]));
    }
    const bool started = runTool(form_.launcher(), form_.prompter(),
                                 fshBuilderCommand(form_.gamePaths(), QString::fromLatin1(slot.builderTemplate)));
    // A builder that did not start has told so already.
    return started ? StepFailure() : StepFailure(QString());
}

void SlotSwitches::undoPendingSwitches()
{
    std::vector<int> stopped;
    for (int n = 1; n <= SlotCount; ++n) {
        if (pendingBoxSplices_.at(n) == 0) continue;
        pendingBoxSplices_.at(n) = 0;
        // The converter may still end after the close: its output must not be spliced then.
        form_.spliceWaiter().cancel(form_.gamePaths().inGameRoot(QString::fromLatin1(slotSwitch(n).splice->output)));
        // A box cleared since has taken the set out of the scene already.
        if (form_.Check(n)->isChecked()) stopped.push_back(n);
    }
    if (stopped.empty()) return;
    // One message before the window goes: it names the boxes the user will find cleared.
    QStringList titles;
    for (const int n : stopped) titles << QString::fromLatin1(slotInfo(n).title);
    form_.prompter().error(texts::conversionStoppedByClosing(titles.join(QStringLiteral(", "))));
    for (const int n : stopped) clearEnableBox(n);
}

bool SlotSwitches::SW3()
{
    const QString item = chosenItem(3);
    if (item.isEmpty()) return false;
    const platform::GamePaths& paths = form_.gamePaths();
    const QString popups = QStringLiteral("data\\gui\\popups\\");
    if (form_.Check(3)->isChecked()) {
        // Every failing copy is passed over and the next one runs; sets hold some of the
        // archives only. Not one copied leaves the game without the set.
        platform::createFolderPath(paths.gameRoot(), popups);
        const QString kind = QString::fromLatin1(slotInfo(3).kindFolder);
        int copied = 0;
        for (const char* archive : PopupArchives) {
            const QString name = QString::fromLatin1(archive);
            const QString source = paths.inProgramFolder(kind + u'\\' + item + u'\\' + name);
            if (isPresentFile(source) && platform::copyFileOver(source, paths.inGameRoot(popups + name))) ++copied;
        }
        if (copied > 0) return true;
        form_.prompter().error(texts::switchStepFailed(QStringLiteral("Copying ") + kind + u'/' + item));
        return false;
    }
    QStringList archives;
    for (const char* archive : PopupArchivesDeleted) archives << paths.inGameRoot(popups + QString::fromLatin1(archive));
    const std::optional<QString> kept = platform::deleteAllOrNone(archives);
    if (!kept) return true;
    form_.prompter().error(texts::switchStepFailed(QStringLiteral("Deleting ") + QFileInfo(*kept).fileName()));
    return false;
}

}  // namespace tessel
