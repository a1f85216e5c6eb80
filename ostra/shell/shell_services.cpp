#include "ostra/shell/shell_services.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

namespace {

constexpr const char* kHexWindowProperty = "ostraHexWindow";

class PlainHexChild : public QLabel {
public:
    PlainHexChild(Block&& block, const QString& caption) : block_(std::move(block))
    {
        setWindowTitle(caption);
        setText(QStringLiteral("%1: %2 bytes").arg(caption).arg(block_.size()));
        setMinimumSize(240, 120);
        setAlignment(Qt::AlignCenter);
    }

private:
    Block block_;
};

}  // namespace

bool HexWindowFactory::isHexWindow(const QWidget* content)
{
    return content && content->property(kHexWindowProperty).toBool();
}

void HexWindowFactory::markAsHexWindow(QWidget* content) { content->setProperty(kHexWindowProperty, true); }

QWidget* PlainHexWindowFactory::createHex(Block&& block, const QString& caption)
{
    auto* child = new PlainHexChild(std::move(block), caption);
    markAsHexWindow(child);
    return child;
}

QWidget* PlainHexWindowFactory::createHex(const QString& path)
{
    QFile file(path);
    Block block;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        block.assign(bytes.begin(), bytes.end());
    }
    return createHex(std::move(block), path);
}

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
