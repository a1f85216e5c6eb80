/*
 * Reads the directory of the game archive to decide whether the scene entry must go, then chains
 * two external tools behind the hidden main window. CZdata returns while the tools still run; the
 * end of the first leads to afterArchiveTool, the end of the second to finish. A tool that does
 * not start leads straight to finish, so the window comes back then too. finish judges the outcome
 * by reading the archive again, not by how the tools ended.
 */
#include "tessel/slots/game_archive_setup.h"

#include "platform/prompter.h"
#include "tessel/slots/bigf_directory.h"
#include "tessel/slots/form1.h"
#include "tessel/helpers/message_texts.h"
#include "tessel/helpers/present_file.h"
#include "tessel/slots/status_window.h"
#include "tessel/helpers/tool_command.h"

#include <QLabel>

namespace tessel {

GameArchiveSetup::GameArchiveSetup(Form1& form)
    : form_(form), TBE_(form.processes(), kArchiveToolName, [this] { afterArchiveTool(); }, &form),
      TBE2_(form.processes(), kFixToolName, [this] { finish(); }, &form)
{
}

GameArchiveSetup::~GameArchiveSetup()
{
    // The pointer is null when the window was never made or is already destroyed, and deleting
    // null does nothing.
    delete SST_.data();
}

QString GameArchiveSetup::archivePath() const
{
    return form_.gamePaths().inGameRoot(QStringLiteral("data\\zdata_02.big"));
}

ArchiveSetup::Result GameArchiveSetup::CZdata()
{
    // Only a notice: the check below still runs, so an entry that has come back is removed again.
    if (ArchiveChecked) form_.prompter().inform(texts::setupAlreadyDone);
    if (!isPresentFile(archivePath())) {
        form_.prompter().error(texts::missingSceneArchive);
        return Result::EndAtOnce;
    }
    // An unreadable archive is passed over silently.
    const std::optional<QByteArray> directory = readBigfDirectory(archivePath());
    if (!directory) return Result::Done;
    const int N = bigfEntryCount(*directory);
    if (N == 0) return Result::Done;
    const BigfScan scan = scanBigfDirectory(*directory, N);
    if (scan.sawOther) ArchiveChecked = true;
    if (!scan.sawTarget) return Result::Done;
    // One removal however often the entry is listed: two tool runs on one archive could damage it.
    startRemoval();
    return Result::ToolsRunning;
}

void GameArchiveSetup::startRemoval()
{
    form_.setEnabled(false);
    form_.prompter().inform(texts::setupPleaseWait);
    form_.hide();
    // One window serves repeated runs; a new one is made only if none exists any more.
    if (!SST_) SST_ = new StatusWindow;
    SST_->Label1()->setText(texts::setupStatusLine);
    SST_->show();
    if (runTool(form_.launcher(), form_.prompter(), sceneEntryRemovalCommand(form_.gamePaths()))) TBE_.start();
    else finish();
}

void GameArchiveSetup::afterArchiveTool()
{
    if (runTool(form_.launcher(), form_.prompter(), fixCommand(form_.gamePaths()))) TBE2_.start();
    else finish();
}

void GameArchiveSetup::finish()
{
    form_.setEnabled(true);
    form_.show();
    closeStatusWindow();
    // Success only once the archive no longer lists the entry.
    const std::optional<QByteArray> directory = readBigfDirectory(archivePath());
    // An archive that cannot be read counts as a failure here, although CZdata passes over it as
    // Done.
    if (directory && !scanBigfDirectory(*directory, bigfEntryCount(*directory)).sawTarget)
        form_.prompter().inform(texts::setupSucceeded);
    else
        form_.prompter().error(texts::setupFailed);
}

void GameArchiveSetup::closeStatusWindow()
{
    if (SST_) SST_->close();
}

void GameArchiveSetup::CHKBE()
{
    if (ArchiveChecked) form_.prompter().inform(texts::setupSucceeded);
    else form_.prompter().error(texts::setupNotDone);
}

}  // namespace tessel
