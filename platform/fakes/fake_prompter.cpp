/*
 * Plays the user's side of dialogs from queues filled beforehand. Each dialog method first appends
 * a Call with its arguments, then takes the front entry of the queue it draws on, so script order
 * matters within one queue but not between queues. An empty queue goes through unscripted() and
 * then yields an answer that declines. Open and save dialogs share one queue and one routine.
 */
#include "platform/fakes/fake_prompter.h"

#include <QPrinter>

#include <cstdio>
#include <cstdlib>

namespace platform {

FakePrompter::FakePrompter()
    : failureHandler_([](const QString& what) {
          std::fprintf(stderr, "FakePrompter: unscripted %s\n", qPrintable(what));
          // abort() does not return, so the fallback answers after unscripted() are reached only
          // with a replacement handler that returns.
          std::abort();
      })
{
}

QStringList FakePrompter::messageTexts() const
{
    QStringList texts;
    for (const Call& call : calls_) {
        // Input calls fill text as well; checking the kind keeps their prompts out.
        if (call.kind == Kind::Message) texts << call.text;
    }
    return texts;
}

void FakePrompter::unscripted(const QString& what)
{
    failureHandler_(what);
}

Answer FakePrompter::message(const QString& text, const QString& caption, MessageIcon icon,
                             MessageButtons buttons)
{
    Call call;
    call.kind = Kind::Message;
    call.text = text;
    call.caption = caption;
    call.icon = icon;
    call.buttons = buttons;
    // Recorded before an answer is looked up, so a question without a script still shows in
    // calls().
    calls_.push_back(call);
    // A plain Ok box takes nothing from answers_; only questions use up scripted answers.
    if (buttons == MessageButtons::Ok) return Answer::Ok;
    if (answers_.empty()) {
        unscripted(QStringLiteral("question \"%1\"").arg(text));
        return buttons == MessageButtons::YesNo ? Answer::No : Answer::Cancel;
    }
    const Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

FileDialogResult FakePrompter::fileDialog(Kind kind, const FileDialogRequest& request)
{
    Call call;
    call.kind = kind;
    call.fileRequest = request;
    calls_.push_back(call);
    // Follows the filter as the user would see it. With a request index of 1 and scripted indexes
    // 2 (refused) and 2 again, typeChanged runs once, for the first.
    int shownIndex = request.filterIndex;
    for (;;) {
        if (files_.empty()) {
            unscripted(QStringLiteral("file dialog with filter \"%1\"").arg(request.filter));
            return {};
        }
        const FileDialogResult result = files_.front();
        files_.pop_front();
        if (result.filterIndex != shownIndex && request.typeChanged) request.typeChanged(result.filterIndex);
        shownIndex = result.filterIndex;
        // The order of these tests matters: front() needs a non-empty list, and calling an empty
        // canClose would throw. Only the first chosen file is offered to canClose.
        if (!result.accepted || result.files.isEmpty() || !request.canClose ||
            request.canClose(result.files.front(), result.filterIndex))
            return result;
    }
}

FileDialogResult FakePrompter::openFile(const FileDialogRequest& request)
{
    return fileDialog(Kind::OpenFile, request);
}

FileDialogResult FakePrompter::saveFile(const FileDialogRequest& request)
{
    return fileDialog(Kind::SaveFile, request);
}

std::optional<QColor> FakePrompter::chooseColor(const QColor& initial)
{
    Call call;
    call.kind = Kind::Color;
    call.initialColor = initial;
    calls_.push_back(call);
    if (colors_.empty()) {
        unscripted(QStringLiteral("colour dialog"));
        return std::nullopt;
    }
    // A scripted nullopt is a cancelled dialog and is used up like a colour; it does not run the
    // failure handler.
    const std::optional<QColor> color = colors_.front();
    colors_.pop_front();
    return color;
}

bool FakePrompter::choosePrinter(QPrinter& printer)
{
    Call call;
    call.kind = Kind::Printer;
    calls_.push_back(call);
    if (printers_.empty()) {
        unscripted(QStringLiteral("printer dialog"));
        return false;
    }
    const PrinterScript script = printers_.front();
    printers_.pop_front();
    // Cancel, or an OK without a file name, leaves the caller's printer settings alone.
    if (script.ok && !script.pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(script.pdfFile);
    }
    return script.ok;
}

std::optional<QFont> FakePrompter::chooseFont(const QFont& initial)
{
    Call call;
    call.kind = Kind::Font;
    call.initialFont = initial;
    calls_.push_back(call);
    if (fonts_.empty()) {
        unscripted(QStringLiteral("font dialog"));
        return std::nullopt;
    }
    const std::optional<QFont> font = fonts_.front();
    fonts_.pop_front();
    return font;
}

std::optional<QString> FakePrompter::inputText(const QString& title, const QString& prompt, const QString& initial)
{
    Call call;
    call.kind = Kind::Input;
    call.caption = title;
    call.text = prompt;
    call.initialText = initial;
    calls_.push_back(call);
    if (texts_.empty()) {
        unscripted(QStringLiteral("input query"));
        return std::nullopt;
    }
    const std::optional<QString> text = texts_.front();
    texts_.pop_front();
    return text;
}

}  // namespace platform
