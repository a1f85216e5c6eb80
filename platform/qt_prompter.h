#pragma once
// Prompter over QMessageBox, QFileDialog, QColorDialog and QPrintDialog, modal to
// the application. A lone carriage return in a message is a line break.

#include "platform/prompter.h"

namespace platform {

class QtPrompter : public Prompter {
public:
    Answer message(const QString& text, const QString& caption, MessageIcon icon,
                   MessageButtons buttons) override;
    FileDialogResult openFile(const FileDialogRequest& request) override;
    FileDialogResult saveFile(const FileDialogRequest& request) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    bool choosePrinter(QPrinter& printer) override;
    void beep() override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& initial) override;
};

}  // namespace platform
