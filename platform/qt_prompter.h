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
};

}  // namespace platform
