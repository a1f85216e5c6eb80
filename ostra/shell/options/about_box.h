#pragma once
// The about box: product name, version, the home-page button and a few lines of
// thanks. The button opens the home page in the browser.

#include <QDialog>

#include "ostra/shell/shell_services.h"

class QLabel;
class QPushButton;

namespace platform {
class ShellOpener;
}

namespace ostra::shell {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(platform::ShellOpener& opener, bool tahomaInstalled, QWidget* parent = nullptr);

    QLabel* ProductName;
    QLabel* Version;
    QPushButton* Button_VisitVesk;
    QPushButton* Button_CloseInfo;

    static constexpr int kClientWidth = 458;
    static constexpr int kClientHeight = 345;

private:
    void Button_VisitVeskClick();

    platform::ShellOpener& opener_;
};

class AboutDialogFactory : public AboutBoxFactory {
public:
    explicit AboutDialogFactory(platform::ShellOpener& opener) : opener_(opener) {}
    void showAbout(QWidget* parent, const QString& versionText) override;

private:
    platform::ShellOpener& opener_;
};

}  // namespace ostra::shell
