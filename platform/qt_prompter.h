#pragma once
// Prompter over QMessageBox, QFileDialog and QColorDialog, modal to the application.

#include "platform/prompter.h"

namespace platform {

class QtPrompter : public Prompter {
public:
    Answer message(const QString& text, const QString& caption, MessageIcon icon,
                   MessageButtons buttons) override;
    FileDialogResult openFile(const FileDialogRequest& request) override;
    FileDialogResult saveFile(const FileDialogRequest& request) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    void beep() override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& initial) override;
};

}  // namespace platform
