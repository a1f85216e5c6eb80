/*
 * Builds a small window whose DEL and SAVE touch no files themselves but only call the base
 * class's announcements for the slot. The avatar choice is read from the "sig" setting once, at
 * construction, with "0" as the default, and avatarChoice hands it back unchanged.
 */
#include "tessel/create/stub_create_dialog.h"

#include "platform/settings_store.h"
#include "tessel/create/main_window_services.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tessel {

StubCreateDialog::StubCreateDialog(const QString& dialogName, int slot, MainWindowServices& services)
    : CreateDialogBase(slot, services),
      avatarChoice_(services.settings().get(QStringLiteral("sig"), QStringLiteral("0")))
{
    setObjectName(dialogName);
    setWindowTitle(dialogName);
    auto* layout = new QHBoxLayout(this);
    auto* deleteButton = new QPushButton(QStringLiteral("DEL"), this);
    auto* saveButton = new QPushButton(QStringLiteral("SAVE"), this);
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    // These are the names under which findChild reaches the buttons; they are independent of the
    // captions.
    deleteButton->setObjectName(QStringLiteral("Command1"));
    saveButton->setObjectName(QStringLiteral("F_A"));
    closeButton->setObjectName(QStringLiteral("FBU0"));
    layout->addWidget(deleteButton);
    layout->addWidget(saveButton);
    layout->addWidget(closeButton);
    connect(deleteButton, &QPushButton::clicked, this, &StubCreateDialog::Command1);
    connect(saveButton, &QPushButton::clicked, this, &StubCreateDialog::F_A);
    // Going through QWidget::close means that a close event is sent, as with the window's own
    // close button.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    resize(420, 120);
}

void StubCreateDialog::Command1()
{
    announceSetDeleted();
}

void StubCreateDialog::F_A()
{
    announceSetSaved();
}

}  // namespace tessel
