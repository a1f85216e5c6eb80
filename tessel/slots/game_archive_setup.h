#pragma once
// The one-off set-up of the game archive: while "data\zdata_02.big" still lists the
// scene file's entry, the archive tool removes it and the fix tool runs on the data
// folder, the main window hidden and the status window shown meanwhile.

#include "tessel/slots/archive_setup.h"
#include "tessel/helpers/process_watch.h"
#include "tessel/slots/status_window.h"

#include <QPointer>

namespace tessel {

class Form1;

class GameArchiveSetup : public ArchiveSetup {
public:
    explicit GameArchiveSetup(Form1& form);
    ~GameArchiveSetup() override;

    Result CZdata() override;
    void closeStatusWindow() override;
    // Tells whether an earlier set-up of this run met an entry other than the scene file's.
    void CHKBE();

    bool ArchiveChecked = false;
    StatusWindow* SST() const { return SST_.data(); }
    ProcessWait& TBE() { return TBE_; }
    ProcessWait& TBE2() { return TBE2_; }

private:
    QString archivePath() const;
    void startRemoval();
    void afterArchiveTool();
    void finish();

    Form1& form_;
    QPointer<StatusWindow> SST_;
    ProcessWait TBE_;
    ProcessWait TBE2_;
};

}  // namespace tessel
