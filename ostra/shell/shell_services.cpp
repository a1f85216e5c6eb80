#include "ostra/shell/shell_services.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ostra/shell/hex/hex_window.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

bool HexWindowFactory::isHexWindow(const QWidget* content) { return qobject_cast<const HexWindow*>(content) != nullptr; }

void FileHelpService::open()
{
    if (QFile::exists(helpFile_)) opener_.openFile(helpFile_);
}

void StubAboutBoxFactory::showAbout(QWidget* parent, const QString& versionText)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* title = new QLabel(QString::fromLatin1(kApplicationName), &dialog);
    auto* version = new QLabel(versionText, &dialog);
    version->setObjectName(QStringLiteral("Version"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(ok);
    dialog.exec();
}

}  // namespace ostra::shell
