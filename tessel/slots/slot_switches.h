#pragma once
// The slot switches and boxes: switching a chosen set into the game and out again.
// Split by concern: slot_switches.cpp holds the boxes, the arming and the waits of
// the archive changes, slot_switches_files.cpp the switches of slots 1-12,
// slot_switches_imports.cpp the imports of slots 13-17.

#include "tessel/helpers/process_watch.h"
#include "tessel/slots/scene_patch.h"
#include "tessel/helpers/slot_table.h"
#include "tessel/slots/switch_engine.h"

#include <QObject>
#include <array>
#include <optional>

class QTimer;

namespace tessel {

class Form1;

class SlotSwitches : public QObject, public SwitchEngine {
public:
    static constexpr int StatusReadyDelayMs = 300;

    explicit SlotSwitches(Form1& form);

    void SW(int n) override;
    void boxToggled(int n, bool checked) override;
    void CK2() override;
    // Box switches of slots 5, 6 and 8 whose splice still waits for the converter are
    // undone as a failed conversion is, and told in one message that names their slots.
    void undoPendingSwitches() override;

    // The game check: true (and the error box, at every call) while the game runs.
    bool CKEXE();
    // Copies the chosen set's pop-up archives into the game, or takes them out, as box 3
    // says. False, told, when it could not complete: no set chosen, not one archive
    // copied, or a take-out that then leaves every archive there.
    bool SW3();

    bool GameBusyFlag = false;
    ProcessWait& T1() { return T1_; }
    ProcessWait& T2() { return T2_; }
    bool switchEnabled(int n) const { return switchEnabled_.at(n); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enableBoxToggled(int n, bool checked);
    void popupBoxToggled(bool checked);
    void uninstallBoxToggled(int n, bool checked);
    // Sets box n without running its handler: the box only catches up with the game.
    void setBoxQuietly(int n, bool checked);
    // Patches the scene for slot n's new state; false, told, when the file cannot be read or written.
    bool switchScene(int n, bool set);
    // Takes a set box's slot out of the scene, armed or not, and clears the box. A scene
    // that cannot be written still names the set, so the box then stays set.
    void clearEnableBox(int n);
    // afterScenePatch: run by the Enable box, whose scene patch already names the set.
    void switchFiles(int n, bool afterScenePatch);
    void importFiles(int n);
    // The steps of slots 1, 2 and 4-12. nullopt when done; else the message naming the
    // failed step, empty when the step has told the user already (a tool that did not start).
    using StepFailure = std::optional<QString>;
    StepFailure copyAndRunTool(int n, const QStringList& sources, bool afterScenePatch);
    StepFailure drawAndSave(int n, const QStringList& sources);
    // A switch that cannot complete: shows the message. After its box's scene patch, a
    // box still set goes back to the game's own names and clears (clearEnableBox), so it
    // never claims a set that is not in the game.
    void switchFailed(int n, const QString& message, bool afterScenePatch);

    // The chosen set, or "" after the "select" box when none is chosen.
    QString chosenItem(int n);
    // The set's files, kind folder + item + each suffix of the slot table.
    QStringList sourcePaths(int n, const QString& item) const;
    QString targetPath(TargetFolder folder, const char* name) const;
    bool armed(int n) const;
    void afterArchiveTool();
    void afterFixTool();

    Form1& form_;
    ScenePatch scenePatch_;
    ProcessWait T1_;
    ProcessWait T2_;
    QTimer* TSS_;
    std::array<bool, SlotCount + 1> switchEnabled_;
    // Per slot, the splices queued by its box's switches and not yet run.
    std::array<int, SlotCount + 1> pendingBoxSplices_{};
};

}  // namespace tessel
