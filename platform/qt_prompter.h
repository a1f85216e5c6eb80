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
};

}  // namespace platform
