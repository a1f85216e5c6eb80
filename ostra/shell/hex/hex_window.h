#pragma once
// The hex child of the main window: a HexDump filling the client area, which owns
// the bytes it shows and frees them when the window closes.

#include "ostra/formats/core/block.h"
#include "ostra/shell/shell_services.h"

#include <QWidget>

namespace platform {
class Prompter;
}

namespace ostra::shell {

class HexDump;

class HexWindow : public QWidget {
    Q_OBJECT
public:
    explicit HexWindow(QWidget* parent = nullptr);

    // The caption is the file's name. Throws what HexDump::setFileName throws.
    void showFile(const QString& path);
    // Shows exactly the caller's bytes. Throws OstraLimitError for data too large.
    void showBlock(Block&& block, const QString& caption);

    HexDump& dump() { return *dump_; }
    QSize sizeHint() const override { return {kWidth, kHeight}; }

    static constexpr int kWidth = 461;
    static constexpr int kHeight = 262;

private:
    HexDump* dump_;
};

// Makes hex windows; a refused or unreadable file or block shows its text in an error
// box and leaves the window's view empty.
class HexViewerFactory : public HexWindowFactory {
public:
    explicit HexViewerFactory(platform::Prompter& prompter) : prompter_(prompter) {}
    QWidget* createHex(Block&& block, const QString& caption) override;
    QWidget* createHex(const QString& path) override;

private:
    platform::Prompter& prompter_;
};

}  // namespace ostra::shell
