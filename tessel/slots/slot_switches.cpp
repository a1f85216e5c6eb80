#include "tessel/slots/slot_switches.h"

#include "platform/prompter.h"
#include "tessel/slots/form1.h"
#include "tessel/helpers/image_button.h"
#include "tessel/helpers/message_texts.h"
#include "tessel/helpers/tool_command.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QTimer>

namespace tessel {
namespace {

int switchButtonOf(int n)
{
    return 6 * (n - 1) + 1;
}

}  // namespace

SlotSwitches::SlotSwitches(Form1& form)
    : form_(form), scenePatch_(form.gamePaths()),
      T1_(form.processes(), kArchiveToolName, [this] { afterArchiveTool(); }, &form),
      T2_(form.processes(), kFixToolName, [this] { afterFixTool(); }, &form), TSS_(new QTimer(&form))
{
    switchEnabled_.fill(true);
    TSS_->setObjectName(QStringLiteral("TSS"));
    TSS_->setSingleShot(true);
    TSS_->setInterval(StatusReadyDelayMs);
    connect(TSS_, &QTimer::timeout, this, [this] { form_.setStatus(texts::statusReady); });
    // A box acts only once the pointer has been over it or a key was pressed on it.
    for (int n = 1; n <= SlotCount; ++n) {
        QCheckBox* box = form_.Check(n);
        box->setMouseTracking(true);
        box->installEventFilter(this);
    }
}

bool SlotSwitches::eventFilter(QObject* watched, QEvent* event)
{
    // A key toggles the box only after its press arrives, so the toggle finds it armed;
    // the restore at start sets the boxes without events and stays unarmed.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove || event->type() == QEvent::KeyPress) {
        for (int n = 1; n <= SlotCount; ++n) {
            if (watched == form_.Check(n)) form_.ArmFlags[n] = true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool SlotSwitches::armed(int n) const
{
    return form_.ArmFlags.at(n);
}

void SlotSwitches::SW(int n)
{
    const SlotSwitch& slot = slotSwitch(n);
    switch (slot.steps) {
    case SwitchSteps::Popups: SW3(); return;
    case SwitchSteps::Import:
        if (switchEnabled_.at(n)) importFiles(n);
        return;
    case SwitchSteps::Copy:
    case SwitchSteps::DrawAndSave: return switchFiles(n, false);
    }
}

void SlotSwitches::boxToggled(int n, bool checked)
{
    const SlotInfo& info = slotInfo(n);
    if (n == 3) return popupBoxToggled(checked);
    if (info.box == SlotBox::Hidden) {
        CKEXE();
        return;
    }
    if (info.box == SlotBox::Uninstall) return uninstallBoxToggled(n, checked);
    enableBoxToggled(n, checked);
}

void SlotSwitches::enableBoxToggled(int n, bool checked)
{
    if (!armed(n)) return;
    // With no set chosen there is nothing to switch in: the scene stays as it is.
    if (checked && chosenItem(n).isEmpty()) return setBoxQuietly(n, false);
    // The scene still names what it named before the click.
    if (!switchScene(n, checked)) return setBoxQuietly(n, !checked);
    // Clearing leaves the files that earlier switches put into the game root.
    if (checked) switchFiles(n, true);
}

void SlotSwitches::popupBoxToggled(bool checked)
{
    if (SW3()) return;
    // A box restored at start stays set: the game keeps the archives it has.
    if (checked && form_.restoringBox()) return;
    // A tick that copied nothing, or a take-out that could not complete, leaves the
    // game as it was.
    setBoxQuietly(3, !checked);
}

void SlotSwitches::setBoxQuietly(int n, bool checked)
{
    QCheckBox* box = form_.Check(n);
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

bool SlotSwitches::switchScene(int n, bool set)
{
    const std::optional<PatchFailure> failure = scenePatch_.switchSlot(n, set);
    if (!failure) return true;
    form_.prompter().error(
        texts::switchStepFailed(*failure == PatchFailure::Reading ? texts::sceneReadStep : texts::sceneWriteStep));
    return false;
}

void SlotSwitches::clearEnableBox(int n)
{
    if (form_.Check(n)->isChecked() && switchScene(n, false)) setBoxQuietly(n, false);
}

void SlotSwitches::switchFailed(int n, const QString& message, bool afterScenePatch)
{
    if (!message.isEmpty()) form_.prompter().error(message);
    // A switch by its button leaves the set that the box switched in earlier.
    if (afterScenePatch) clearEnableBox(n);
}

void SlotSwitches::uninstallBoxToggled(int n, bool checked)
{
    const bool gameRuns = CKEXE();
    if (!armed(n) || !checked) return;
    // Nothing is removed: the box goes back to saying the files are in the game.
    if (gameRuns) return setBoxQuietly(n, false);
    if (!form_.prompter().askYesNo(texts::askUninstall)) {
        form_.Check(n)->setChecked(false);
        return;
    }
    QStringList names;
    for (const char* name : slotSwitch(n).removalNames) names << QString::fromLatin1(name);
    if (!runTool(form_.launcher(), form_.prompter(), removalCommand(form_.gamePaths(), names)))
        return setBoxQuietly(n, false);
    form_.setStatus(texts::statusUninstalling);
    T1_.start();
}

void SlotSwitches::CK2()
{
    for (int n = 13; n <= SlotCount; ++n) {
        const bool clear = !form_.Check(n)->isChecked();
        switchEnabled_.at(n) = clear;
        if (ImageButton* button = form_.imageButton(switchButtonOf(n))) button->setVisible(clear);
    }
}

bool SlotSwitches::CKEXE()
{
    GameBusyFlag = IsProcessRunning(form_.processes(), kGameProgramName);
    if (GameBusyFlag) form_.prompter().error(texts::gameRunning);
    return GameBusyFlag;
}

void SlotSwitches::afterArchiveTool()
{
    if (!runTool(form_.launcher(), form_.prompter(), fixCommand(form_.gamePaths()))) {
        form_.setStatus(texts::statusReady);
        return;
    }
    form_.setEnabled(false);
    T2_.start();
}

void SlotSwitches::afterFixTool()
{
    form_.setStatus(texts::statusReady);
    form_.setEnabled(true);
}

QString SlotSwitches::chosenItem(int n)
{
    QComboBox* list = form_.CB(n);
    if (list->currentIndex() == -1) {
        form_.prompter().error(texts::selectItem);
        return {};
    }
    return list->currentText();
}

QStringList SlotSwitches::sourcePaths(int n, const QString& item) const
{
    const QString set = QString::fromLatin1(slotInfo(n).kindFolder) + u'\\' + item;
    QStringList paths;
    for (const char* suffix : slotSwitch(n).sources)
        paths << form_.gamePaths().inProgramFolder(set + QString::fromLatin1(suffix));
    return paths;
}

QString SlotSwitches::targetPath(TargetFolder folder, const char* name) const
{
    const QString relative = QString::fromLatin1(name);
    return folder == TargetFolder::GameRoot ? form_.gamePaths().inGameRoot(relative)
                                            : form_.gamePaths().inProgramFolder(relative);
}

}  // namespace tessel
