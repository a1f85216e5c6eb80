/*
 * Shows message boxes and dialogs through Qt widgets and waits for the user's answer, translating
 * between the interface's own enums and Qt's. Opening and saving share one path that builds a
 * dialog from the request, runs it and reads its final state back into a result. The file type is
 * a 1-based index for the caller but a filter string for Qt, so it is mapped in both directions
 * along that path. Dialogs are parented to whichever window is active at the time of the call.
 */
#include "platform/qt_prompter.h"

#include "platform/file_dialog_filter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {
namespace {

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    // With no default label, a compiler that checks enum switches can point out an enumerator
    // added later and not handled here.
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

// The 1-based index of a name filter as Qt answers it; 0 when unknown. With the
// details hidden, Qt may answer the description alone.
int filterIndexOf(const QStringList& filters, const QString& selected)
{
    for (qsizetype i = 0; i < filters.size(); ++i) {
        // "Images (*.png *.jpg)" is matched by itself and by "Images". The cut is at the last "
        // (", so a description with brackets of its own, as in "Images (all) (*.png)", still
        // yields "Images (all)". Of two filters with the same description, the first wins.
        if (filters[i] == selected || filters[i].left(filters[i].lastIndexOf(QStringLiteral(" ("))) == selected)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// A file dialog that asks the request's canClose before it closes on a file.
class AskingFileDialog : public QFileDialog {
public:
    AskingFileDialog(const FileDialogRequest& request, QStringList filters)
        : QFileDialog(QApplication::activeWindow(), request.title, request.folder),
          canClose_(request.canClose),
          filters_(std::move(filters))
    {
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        // Returning without the base call keeps the dialog open. Only the first selected file is
        // put to canClose_, even when several are chosen, and a folder is left to the base class
        // without asking. The base class's own overwrite question, when it is on, comes after this
        // one.
        if (canClose_ && !files.isEmpty() && !QFileInfo(files.front()).isDir() &&
            !canClose_(files.front(), filterIndexOf(filters_, selectedNameFilter())))
            return;
        QFileDialog::accept();
    }

private:
    std::function<bool(const QString&, int)> canClose_;
    QStringList filters_;
};

FileDialogResult runFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    const QStringList filters = toQtNameFilters(request.filter);
    AskingFileDialog dialog(request, filters);
    dialog.setWindowModality(Qt::ApplicationModal);
    // Callbacks need the widget dialog: the native one offers no hook before it closes.
    if (request.canClose || request.typeChanged) dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode);
    // In save mode the file mode stays at Qt's default, which accepts a name that does not exist
    // yet.
    if (mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(request.multipleFiles ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // The descriptions already carry their patterns where the caller wants them shown.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // A filterIndex of 1 selects filters[0]; an index outside the list leaves the dialog's own
        // first choice in place.
        const int index = request.filterIndex - 1;
        if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
    }
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (request.typeChanged) {
        // The lambda captures locals and the request by reference, which holds because the dialog
        // is run and destroyed inside this function.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& selected) {
            const int index = filterIndexOf(filters, selected);
            if (index > 0) dialog.setDefaultSuffix(request.typeChanged(index));
        });
    }

    FileDialogResult result;
    // On Cancel the caller gets the defaults: no files and filterIndex 1, not the index it asked
    // for.
    if (dialog.exec() != QDialog::Accepted) return result;
    result.accepted = true;
    result.files = dialog.selectedFiles();
    const int selected = filterIndexOf(filters, dialog.selectedNameFilter());
    // When the dialog's filter cannot be matched, for instance because the request had none, the
    // caller gets its own index back.
    result.filterIndex = selected > 0 ? selected : request.filterIndex;
    return result;
}

}  // namespace

Answer QtPrompter::message(const QString& text, const QString& caption, MessageIcon icon,
                           MessageButtons buttons)
{
    QString shown = text;
    // The pairs must go first: replacing the single "\r" before them would turn each "\r\n" into
    // two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QMessageBox box(toQtIcon(icon), caption.isEmpty() ? QCoreApplication::applicationName() : caption,
                    shown, toQtButtons(buttons), QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: break;
    }
    // Closing a Yes/No box without a choice counts as its safe answer.
    if (buttons == MessageButtons::YesNo) return Answer::No;
    if (buttons == MessageButtons::YesNoCancel) return Answer::Cancel;
    return Answer::Ok;
}

FileDialogResult QtPrompter::openFile(const FileDialogRequest& request)
{
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

FileDialogResult QtPrompter::saveFile(const FileDialogRequest& request)
{
    return runFileDialog(request, QFileDialog::AcceptSave);
}

std::optional<QColor> QtPrompter::chooseColor(const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
    // Qt reports Cancel as an invalid colour.
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
}

bool QtPrompter::choosePrinter(QPrinter& printer)
{
    // The dialog works on the caller's printer, so the accepted settings are found there
    // afterwards.
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    return dialog.exec() == QDialog::Accepted;
}

void QtPrompter::beep() { QApplication::beep(); }

std::optional<QFont> QtPrompter::chooseFont(const QFont& initial)
{
    bool ok = false;
    // On Cancel getFont() still returns a font, so only the flag tells a choice from none.
    const QFont font = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok) return std::nullopt;
    return font;
}

std::optional<QString> QtPrompter::inputText(const QString& title, const QString& prompt, const QString& initial)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, initial, &ok);
    // The flag tells an accepted empty text, which is returned as an empty string, from Cancel,
    // which returns nothing.
    if (!ok) return std::nullopt;
    return text;
}

}  // namespace platform
