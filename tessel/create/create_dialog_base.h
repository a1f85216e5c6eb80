#pragma once
// Every create dialog is a top-level window that deletes itself when closed. However
// it closes, it stores the avatar choice under "sig" and shows the main window again.

#include <QWidget>

namespace tessel {

class MainWindowServices;

class CreateDialogBase : public QWidget {
    Q_OBJECT
public:
    CreateDialogBase(int slot, MainWindowServices& services);

    int slot() const { return slot_; }

protected:
    MainWindowServices& services() { return services_; }
    const MainWindowServices& services() const { return services_; }

    // The avatar choice as stored under "sig" ("-1" for none).
    virtual QString avatarChoice() const = 0;

    // After a set was deleted: the hidden main window refills the slot's list.
    void announceSetDeleted();
    // After a set was saved: the slot's list is refilled only when the user asks.
    void announceSetSaved();

    void closeEvent(QCloseEvent* event) override;

private:
    void unload();

    int slot_;
    MainWindowServices& services_;
    bool unloaded_ = false;
};

}  // namespace tessel
