/*
 * Drives real Qt dialogs without a user. A test first queues an action with whenModalShows and
 * then makes the prompter call, which blocks in the dialog's event loop; that loop runs the
 * action, which records what the dialog shows and presses a button so that the call returns. Local
 * variables captured by reference carry the findings back to the test. The last test covers the
 * scripted printer answers of the fake prompter.
 */
#include "platform/qt_prompter.h"
#include "platform/fakes/fake_prompter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPrinter>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs action on the modal dialog once it is up.
void whenModalShows(const std::function<void(QWidget*)>& action)
{
    // A zero timer fires once an event loop runs, so this must be called before the blocking
    // dialog call. If no modal widget is up yet, it queues itself again. The action is copied
    // because it runs after this function has returned.
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal) action(modal);
        else whenModalShows(action);
    });
}

TEST(QtPrompter, MessageBoxShowsTextCaptionIconAndReturnsTheButton)
{
    // askYesNo takes no caption, so the box is expected to show the application name.
    QApplication::setApplicationName("tessel");
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenModalShows([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        // The click closes the box and so lets askYesNo return.
        box->button(QMessageBox::Yes)->click();
    });
    platform::QtPrompter prompter;
    EXPECT_TRUE(prompter.askYesNo("Do you want to uninstall this option ?"));
    EXPECT_EQ(text, "Do you want to uninstall this option ?");
    EXPECT_EQ(caption, "tessel");
    EXPECT_EQ(icon, QMessageBox::Question);

    // An action serves one dialog only, so the second box needs its own.
    whenModalShows([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(prompter.message("Error Opening File", "Error", platform::MessageIcon::Error,
                               platform::MessageButtons::Ok),
              platform::Answer::Ok);
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST(QtPrompter, OpenDialogUsesTheTranslatedFilterAndAnswersTheChosenFile)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("set.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList filters;
    whenModalShows([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        // Position 1 is the second filter, PNG. value() gives an empty string if the list is too
        // short, so the test fails on its checks instead of on the access.
        dialog->selectNameFilter(filters.value(1));
        dialog->selectFile(file.fileName());
        // accept() is protected in QFileDialog but public in QDialog; the cast makes it callable,
        // and the virtual call still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();
    });
    platform::FileDialogRequest request;
    request.folder = dir.path();
    // Labels and patterns alternate between the bars, so this text describes two filters.
    request.filter = "JPEG|*.jpg|PNG|*.png";
    const platform::FileDialogResult result = platform::QtPrompter().openFile(request);
    // Each pattern gains an upper-case twin, so that SET.PNG is offered as well on a
    // case-sensitive file system.
    EXPECT_EQ(filters, (QStringList{"JPEG (*.jpg *.JPG)", "PNG (*.png *.PNG)"}));
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.files, QStringList{file.fileName()});
    // The index counts from 1: the filter at list position 1 is reported as 2.
    EXPECT_EQ(result.filterIndex, 2);
}

TEST(QtPrompter, LoneCarriageReturnsBreakTheLine)
{
    QString text;
    whenModalShows([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // The lone carriage return is expected to reach the box as a line feed.
    platform::QtPrompter().error("TIFF support not yet fully implemented.\rCurrently only 24 bit per pixel images may");
    EXPECT_EQ(text, "TIFF support not yet fully implemented.\nCurrently only 24 bit per pixel images may");
}

TEST(QtPrompter, SaveDialogReportsTypeChangesAndStaysOpenUntilCanCloseAgrees)
{
    QTemporaryDir dir;
    QList<int> typeChanges;
    QStringList offered;
    int accepts = 0;
    // Runs once for each attempt to save and schedules itself for the next, which is why it is a
    // std::function: a lambda held in auto could not name itself.
    std::function<void(QWidget*)> pressSave = [&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        // The type is changed on the first attempt only, so exactly one typeChanged call is
        // expected.
        if (accepts == 0) {
            // The combo box and the name field are found by the object names Qt gives them in its
            // own file dialog.
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            types->setCurrentIndex(1);  // the user picks "GIF"
            // setCurrentIndex does not emit the activated signals, which stand for a choice by the
            // user, so they are sent by hand.
            emit types->activated(1);
            emit types->textActivated(types->itemText(1));
        }
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(accepts == 0 ? "first.gif" : "second.gif");
        ++accepts;
        static_cast<QDialog*>(dialog)->accept();
        // After a refusal by canClose the dialog is still visible, and nothing else would press
        // Save again.
        if (dialog->isVisible()) QTimer::singleShot(0, [=] { pressSave(dialog); });
    };
    whenModalShows(pressSave);
    platform::FileDialogRequest request;
    request.folder = dir.path();
    request.filter = "BMP|*.bmp|GIF|*.gif";
    request.confirmOverwrite = false;
    request.typeChanged = [&](int index) {
        typeChanges << index;
        return QStringLiteral("gif");
    };
    request.canClose = [&](const QString& file, int index) {
        // Name and filter index are joined into one text, so "first.gif" with index 2 becomes
        // "first.gif2".
        offered << QFileInfo(file).fileName() + QString::number(index);
        // Refuses the first name and agrees to the second, which forces exactly one further
        // attempt.
        return file.endsWith("second.gif");
    };
    const platform::FileDialogResult result = platform::QtPrompter().saveFile(request);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.files, QStringList{dir.filePath("second.gif")});
    EXPECT_EQ(result.filterIndex, 2);
    EXPECT_EQ(typeChanges, QList<int>{2});
    EXPECT_EQ(offered, (QStringList{"first.gif2", "second.gif2"}));
}

TEST(FakePrompter, PrinterDialogScriptsCancelAndPdfOutput)
{
    platform::FakePrompter prompter;
    // Scripted answers are used up in the order given: the first choosePrinter call is refused and
    // the second accepted.
    prompter.scriptPrinter(false);
    prompter.scriptPrinter(true, "/tmp/out.pdf");
    QPrinter printer;
    EXPECT_FALSE(prompter.choosePrinter(printer));
    EXPECT_TRUE(prompter.choosePrinter(printer));
    // The scripted path switches the printer to PDF output into that file, so no real printer is
    // involved.
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), "/tmp/out.pdf");
    EXPECT_EQ(prompter.calls().back().kind, platform::FakePrompter::Kind::Printer);
}

}  // namespace
