#pragma once
// tessel's main window: the 17 slots on three tabs, the image buttons, the links
// and the status line; its start-up restores the slots and its shutdown saves them.

#include "platform/game_paths.h"
#include "tessel/create/main_window_services.h"
#include "tessel/slots/archive_setup.h"
#include "tessel/helpers/artwork.h"
#include "tessel/slots/slot_catalogue.h"
#include "tessel/helpers/slot_table.h"
#include "tessel/slots/switch_engine.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QStyle;
class QTabWidget;
class QTimer;

namespace platform {
class ProcessList;
class ProgramLauncher;
}  // namespace platform

namespace tessel::imaging {
class c32bppDIB;
}

namespace tessel {

class CreateDialogFactory;
class ImageButton;
class LinkLabel;
class PictureBox;
class SpliceWaiter;

struct Form1Environment {
    platform::SettingsStore& settings;
    platform::Prompter& prompter;
    platform::ShellOpener& opener;
    platform::ProgramLauncher& launcher;
    const platform::ProcessList& processes;
    platform::GamePaths paths;
    const CreateDialogFactory& dialogs;
    // Ends the event loop with the exit code.
    std::function<void(int exitCode)> endProgram;
    // Lets the window manager move the window with the pointer.
    std::function<void(QWidget* window)> startWindowDrag;
};

class Form1 : public QMainWindow, public MainWindowServices {
    Q_OBJECT
public:
    enum class StartupResult { ShowWindow, SetupHoldsWindow, EndAtOnce };
    enum class CheckResult { AllPresent, Ended };

    static constexpr int CloseButton = 0;
    static constexpr int CheckInstallButton = 103;
    static constexpr int MinimiseButton = 159;

    explicit Form1(Form1Environment environment);
    ~Form1() override;

    // The other parts of the program; until they are given, stand-ins that do nothing.
    void setCatalogue(SlotCatalogue& catalogue) { catalogue_ = &catalogue; }
    void setArchiveSetup(ArchiveSetup& setup) { setup_ = &setup; }
    void setSwitchEngine(SwitchEngine& engine) { switches_ = &engine; }

    StartupResult startup();
    // The required-file check; ends the program at the first missing file.
    CheckResult chk();
    // Saves the slots, closes the dialogs and the status window, ends the program.
    void shutdown(int exitCode = 0);
    // Ends the program at once, saving nothing.
    void endAtOnce();

    void RE(int n);
    void FO(int n);
    void SW(int n);
    void FBU_Click(int index);
    void FLB_Click(int index);
    void setStatus(const QString& text);

    // MainWindowServices
    void showMainWindow() override;
    void setSlotRefreshTimer(int slot, bool on) override;
    platform::SettingsStore& settings() override { return env_.settings; }
    const platform::GamePaths& gamePaths() const override { return env_.paths; }
    platform::Prompter& prompter() override { return env_.prompter; }
    platform::ShellOpener& shellOpener() override { return env_.opener; }
    SpliceWaiter& spliceWaiter() override { return *spliceWaiter_; }
    platform::ProgramLauncher& launcher() override { return env_.launcher; }
    const platform::ProcessList& processes() const { return env_.processes; }
    const platform::ProcessList& processList() const override { return processes(); }
    void startWindowDrag(QWidget* window) override { env_.startWindowDrag(window); }

    // Slot n's controls, n from 1.
    QComboBox* CB(int n) const { return slots_.at(n - 1).list; }
    QCheckBox* Check(int n) const { return slots_.at(n - 1).box; }
    const std::vector<PictureBox*>& previewBoxes(int n) const { return slots_.at(n - 1).previews; }
    QLabel* avatarBox(int n) const { return slots_.at(n - 1).avatar; }
    QWidget* panel(int n) const { return slots_.at(n - 1).panel; }
    QTimer* Timer(int n) const { return slots_.at(n - 1).refreshTimer; }
    const QPixmap& placeholderAvatar() const { return ap_; }
    // Null for an index without a button.
    ImageButton* imageButton(int index) const;
    LinkLabel* link(int index) const { return links_.at(index); }
    QTabWidget* tabs() const { return SSTab1_; }
    QLabel* statusLabel() const { return LBSS_; }
    imaging::c32bppDIB* surface() const { return surface_.get(); }
    // The game root as the window keeps it, ending in a separator.
    const QString& gameRoot() const { return env_.paths.gameRoot(); }
    QWidget* openDialog(int slot) const { return dialogs_.at(slot - 1); }
    // True while the start-up sets a box to its stored value.
    bool restoringBox() const { return restoringBox_; }

    // A slot's box acts only after the pointer has moved over it or a key was pressed
    // on it; index n from 1.
    std::array<bool, SlotCount + 1> ArmFlags{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct SlotControls {
        QWidget* panel = nullptr;
        QComboBox* list = nullptr;
        QCheckBox* box = nullptr;
        std::vector<PictureBox*> previews;
        QLabel* avatar = nullptr;
        QTimer* refreshTimer = nullptr;
    };

    // Layout
    void buildWindow();
    QWidget* buildSlotCell(const SlotInfo& slot, QWidget* page);
    void addSlotButtons(const SlotInfo& slot, QWidget* panel);
    ImageButton* addImageButton(int index, ButtonGlyph glyph, const QSize& size, const QString& toolTip,
                                QWidget* parent);
    void buildTopBar(QWidget* background);
    void buildLinks(QWidget* background);
    void trackMovesOf(QWidget* widget);

    // Start-up and shutdown
    void restoreSlot(int n);
    void saveSlots();
    void stopTimers();
    void closeLoadedWindows();
    void runArchiveSetup();

    // Pointer moves
    void onBackgroundMove();
    void onPanelMove();
    void restore();
    void openCreateDialog(int n);

    Form1Environment env_;
    SlotCatalogue defaultCatalogue_;
    ArchiveSetup defaultSetup_;
    SwitchEngine defaultSwitches_;
    SlotCatalogue* catalogue_ = &defaultCatalogue_;
    ArchiveSetup* setup_ = &defaultSetup_;
    SwitchEngine* switches_ = &defaultSwitches_;

    std::shared_ptr<imaging::c32bppDIB> surface_;
    std::unique_ptr<SpliceWaiter> spliceWaiter_;
    std::array<SlotControls, SlotCount> slots_;
    std::array<QPointer<QWidget>, SlotCount> dialogs_;
    std::map<int, ImageButton*> FBU_;
    std::array<LinkLabel*, 5> links_{};
    QTabWidget* SSTab1_ = nullptr;
    QLabel* LBSS_ = nullptr;
    QPlainTextEdit* Text1_ = nullptr;
    QPixmap ap_;
    // Made after the window's widgets, so that it goes only after them.
    QStyle* checkBoxStyle_ = nullptr;
    // Moves over these run the required-file check; moves over panels do not.
    QSet<const QObject*> checkZones_;
    QSet<const QObject*> panelZones_;

    bool restoringBox_ = false;
    bool shuttingDown_ = false;
    bool endedAtOnce_ = false;
    bool checkBoxOpen_ = false;
};

}  // namespace tessel
