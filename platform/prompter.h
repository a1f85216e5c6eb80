#pragma once
// Every message box, question and file or colour dialog of both programs goes
// through this interface, so that widget tests can script the answers.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPrinter;

namespace platform {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

// Filter in the "Description|*.a;*.b|Description|*.c" form; filterIndex counts from 1.
struct FileDialogRequest {
    QString title;          // empty: the platform's default title
    QString folder;         // empty: the platform's default folder
    QString fileName;
    QString filter;
    int filterIndex = 1;
    QString defaultSuffix;  // without the dot
    bool multipleFiles = false;
    // Save dialogs: the dialog's own question before a file is replaced. Callers
    // that ask their own question in canClose switch it off.
    bool confirmOverwrite = true;
    // The user picked another file type (1-based); answers the new default suffix.
    std::function<QString(int filterIndex)> typeChanged;
    // Asked when the user accepts a file; false keeps the dialog open.
    std::function<bool(const QString& file, int filterIndex)> canClose;
};

struct FileDialogResult {
    bool accepted = false;
    QStringList files;
    int filterIndex = 1;
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // An empty caption means the application's name.
    virtual Answer message(const QString& text, const QString& caption, MessageIcon icon,
                           MessageButtons buttons) = 0;
    virtual FileDialogResult openFile(const FileDialogRequest& request) = 0;
    virtual FileDialogResult saveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
    // The printer dialog on `printer`; true when the user chose to print.
    virtual bool choosePrinter(QPrinter& printer) = 0;
    // The system's short warning sound.
    virtual void beep() = 0;
    // The font dialog; nothing on Cancel.
    virtual std::optional<QFont> chooseFont(const QFont& initial) = 0;
    // A one-line input query; nothing on Cancel.
    virtual std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& initial) = 0;

    void inform(const QString& text) { message(text, {}, MessageIcon::Information, MessageButtons::Ok); }
    void error(const QString& text) { message(text, {}, MessageIcon::Error, MessageButtons::Ok); }
    void warn(const QString& text) { message(text, {}, MessageIcon::Warning, MessageButtons::Ok); }
    bool askYesNo(const QString& text, MessageIcon icon = MessageIcon::Question)
    {
        return message(text, {}, icon, MessageButtons::YesNo) == Answer::Yes;
    }
};

}  // namespace platform
