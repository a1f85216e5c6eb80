// Start-up, the required-file check, the shutdown and the end at once.
#include "tessel/slots/form1.h"

#include "platform/prompter.h"
#include "platform/settings_store.h"
#include "tessel/helpers/editor_program.h"
#include "tessel/helpers/present_file.h"
#include "tessel/helpers/skip_on_error.h"
#include "tessel/helpers/stored_number.h"
#include "tessel/slots/window_surface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <optional>

namespace tessel {
namespace {

QString indexKey(int n)
{
    return QStringLiteral("c%1").arg(n);
}

// The chosen set's name: a set added or removed since does not move the choice.
QString nameKey(int n)
{
    return QStringLiteral("n%1").arg(n);
}

QString boxKey(int n)
{
    return QString::number(n);
}

// In the order they are checked; "fs1.exe" is listed twice.
QStringList requiredProgramFiles()
{
    return {QStringLiteral("fs1.exe"), QStringLiteral("ball.fsh"), QStringLiteral("conv.fsh"),
            QStringLiteral("conv2.fsh"), QStringLiteral("conv3.fsh"), QStringLiteral("dxt.exe"),
            editorExecutableName(), QStringLiteral("fs1.exe"), QStringLiteral("fsh.exe"),
            QStringLiteral("gfxpak.exe"), QStringLiteral("lmf.fsh"), QStringLiteral("net.fsh"),
            QStringLiteral("tmo.dds"), QStringLiteral("tmo.fsh"), QStringLiteral("tde.fsh")};
}

const QStringList requiredGameFiles{QStringLiteral("golaz09.exe"), QStringLiteral("data\\zdata_02.big"),
                                    QStringLiteral("data\\golaz.fat")};

}  // namespace

Form1::StartupResult Form1::startup()
{
    skipOnError([this] { surface_ = createWindowSurface(); });

    ArchiveSetup::Result setup = ArchiveSetup::Result::Done;
    skipOnError([&] { setup = setup_->CZdata(); });
    if (setup == ArchiveSetup::Result::EndAtOnce) {
        endAtOnce();
        return StartupResult::EndAtOnce;
    }

    for (int n = 1; n <= SlotCount; ++n) restoreSlot(n);

    restore();
    return setup == ArchiveSetup::Result::ToolsRunning ? StartupResult::SetupHoldsWindow : StartupResult::ShowWindow;
}

void Form1::restoreSlot(int n)
{
    skipOnError([&] { RE(n); });
    skipOnError([&] {
        QComboBox* list = CB(n);
        // Settings written before the names were stored restore by position.
        const QString name = env_.settings.get(nameKey(n), QString());
        if (!name.isEmpty()) return list->setCurrentIndex(list->findText(name));
        const std::optional<int> index = storedNumber(env_.settings.get(indexKey(n), QStringLiteral("0")));
        if (!index) return;
        // Qt would turn an index past the end into -1 itself; refuse it here instead.
        list->setCurrentIndex(*index >= -1 && *index < list->count() ? *index : -1);
    });
    ArmFlags[n] = false;
    restoringBox_ = true;
    skipOnError([&] {
        const std::optional<int> value = storedNumber(env_.settings.get(boxKey(n), QStringLiteral("0")));
        // Only 0 and 1 are box values; setting the box reaches its handler through toggled.
        if (value == 0 || value == 1) Check(n)->setChecked(*value == 1);
    });
    restoringBox_ = false;
}

Form1::CheckResult Form1::chk()
{
    // While its box is up, or once the program is ending, the caller's handler stops.
    if (checkBoxOpen_ || shuttingDown_ || endedAtOnce_) return CheckResult::Ended;
    QStringList paths;
    for (const QString& name : requiredProgramFiles()) paths << env_.paths.inProgramFolder(name);
    for (const QString& name : requiredGameFiles) paths << env_.paths.inGameRoot(name);
    for (const QString& path : paths) {
        if (isPresentFile(path)) continue;
        checkBoxOpen_ = true;
        skipOnError([this] { env_.prompter.error(QStringLiteral("Missing files ! Please re-install !")); });
        checkBoxOpen_ = false;
        shutdown(1);
        return CheckResult::Ended;
    }
    return CheckResult::AllPresent;
}

void Form1::shutdown(int exitCode)
{
    if (shuttingDown_ || endedAtOnce_) return;
    shuttingDown_ = true;
    // Before the save, so that the boxes saved say what the game has.
    skipOnError([this] { switches_->undoPendingSwitches(); });
    saveSlots();
    skipOnError([this] { stopTimers(); });
    closeLoadedWindows();
    skipOnError([&] { env_.endProgram(exitCode); });
}

void Form1::saveSlots()
{
    for (int n = 1; n <= SlotCount; ++n) {
        skipOnError([&] { env_.settings.set(indexKey(n), QString::number(CB(n)->currentIndex())); });
        skipOnError([&] { env_.settings.set(nameKey(n), CB(n)->currentIndex() == -1 ? QString() : CB(n)->currentText()); });
        skipOnError([&] { env_.settings.set(boxKey(n), Check(n)->isChecked() ? QStringLiteral("1") : QStringLiteral("0")); });
    }
}

void Form1::stopTimers()
{
    // No refill or wait tick may run between the shutdown and the end of the loop.
    for (QTimer* timer : findChildren<QTimer*>()) timer->stop();
}

void Form1::closeLoadedWindows()
{
    for (QPointer<QWidget>& dialog : dialogs_) {
        skipOnError([&] {
            if (dialog) dialog->close();
        });
    }
    skipOnError([this] { setup_->closeStatusWindow(); });
}

void Form1::endAtOnce()
{
    if (endedAtOnce_) return;
    endedAtOnce_ = true;
    skipOnError([this] { stopTimers(); });
    skipOnError([this] { env_.endProgram(1); });
}

void Form1::runArchiveSetup()
{
    if (setup_->CZdata() == ArchiveSetup::Result::EndAtOnce) endAtOnce();
}

}  // namespace tessel
