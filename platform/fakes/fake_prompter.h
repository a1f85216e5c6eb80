#pragma once
// Prompter for tests: records every call and answers from a script. A question
// (Yes/No, Yes/No/Cancel, a file, colour or printer dialog) without a scripted
// answer is a test failure: the failure handler runs (by default it aborts the
// test program) and the question gets its safe answer (No, Cancel, cancelled dialog).
// File dialogs act out the request's callbacks: a scripted result whose filter
// index differs from the request's first runs typeChanged; an accepted result is
// offered to canClose, and a refusal takes the next scripted result (the dialog
// stayed open).

#include "platform/prompter.h"

#include <deque>
#include <functional>
#include <vector>

namespace platform {

class FakePrompter : public Prompter {
public:
    enum class Kind { Message, OpenFile, SaveFile, Color, Printer, Font, Input };

    struct Call {
        Kind kind = Kind::Message;
        QString text;
        QString caption;
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons = MessageButtons::Ok;
        FileDialogRequest fileRequest;
        QColor initialColor;
        QFont initialFont;
        QString initialText;
    };

    FakePrompter();

    void scriptAnswer(Answer answer) { answers_.push_back(answer); }
    void scriptFiles(const FileDialogResult& result) { files_.push_back(result); }
    void scriptColor(const std::optional<QColor>& color) { colors_.push_back(color); }
    // OK or Cancel in the printer dialog; an OK with a file name prints into that PDF file.
    void scriptPrinter(bool ok, const QString& pdfFile = {}) { printers_.push_back({ok, pdfFile}); }
    void scriptFont(const std::optional<QFont>& font) { fonts_.push_back(font); }
    void scriptText(const std::optional<QString>& text) { texts_.push_back(text); }
    void setFailureHandler(std::function<void(const QString&)> handler) { failureHandler_ = std::move(handler); }

    const std::vector<Call>& calls() const { return calls_; }
    // The texts of the message boxes and questions, in order.
    QStringList messageTexts() const;
    bool allScriptsUsed() const
    {
        return answers_.empty() && files_.empty() && colors_.empty() && printers_.empty() && fonts_.empty() &&
               texts_.empty();
    }

    Answer message(const QString& text, const QString& caption, MessageIcon icon,
                   MessageButtons buttons) override;
    FileDialogResult openFile(const FileDialogRequest& request) override;
    FileDialogResult saveFile(const FileDialogRequest& request) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    bool choosePrinter(QPrinter& printer) override;
    void beep() override { ++beeps_; }
    std::optional<QFont> chooseFont(const QFont& initial) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& initial) override;
    int beeps() const { return beeps_; }

private:
    FileDialogResult fileDialog(Kind kind, const FileDialogRequest& request);
    void unscripted(const QString& what);

    std::vector<Call> calls_;
    std::deque<Answer> answers_;
    std::deque<FileDialogResult> files_;
    std::deque<std::optional<QColor>> colors_;
    struct PrinterScript {
        bool ok;
        QString pdfFile;
    };
    std::deque<PrinterScript> printers_;
    std::deque<std::optional<QFont>> fonts_;
    std::deque<std::optional<QString>> texts_;
    std::function<void(const QString&)> failureHandler_;
    int beeps_ = 0;
};

}  // namespace platform
