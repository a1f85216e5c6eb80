/*
 * Wraps a HexDump in a window with a caption, and builds such windows for callers that hold either
 * bytes or a path. HexWindow lets loading errors escape, while the factory runs the loading inside
 * runGuarded with its prompter.
 */
#include "ostra/shell/hex/hex_window.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QVBoxLayout>

#include "ostra/shell/hex/hex_dump.h"
#include "ostra/shell/run_guarded.h"

namespace ostra::shell {

HexWindow::HexWindow(QWidget* parent) : QWidget(parent), dump_(new HexDump(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dump_);
    // Focus given to the window goes to the dump, which handles the navigation keys.
    setFocusProxy(dump_);
    // Stands for the fixed system font of 9 points.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    dump_->setFont(font);
    dump_->setAddressColor(QColor(0, 0, 255));
    dump_->setHexDataColor(QColor(0, 0, 0));
    dump_->setAnsiCharColor(QColor(0, 128, 0));
    resize(kWidth, kHeight);
}

void HexWindow::showFile(const QString& path)
{
    setWindowTitle(QFileInfo(path).fileName());
    dump_->setFileName(path);
}

void HexWindow::showBlock(Block&& block, const QString& caption)
{
    setWindowTitle(caption);
    dump_->setData(std::move(block));
}

QWidget* HexViewerFactory::createHex(Block&& block, const QString& caption)
{
    // Created before the guarded call, so the caller gets a window to place even when loading was
    // refused.
    auto* window = new HexWindow;
    runGuarded(prompter_, [&] { window->showBlock(std::move(block), caption); });
    return window;
}

QWidget* HexViewerFactory::createHex(const QString& path)
{
    auto* window = new HexWindow;
    runGuarded(prompter_, [&] { window->showFile(path); });
    return window;
}

}  // namespace ostra::shell
