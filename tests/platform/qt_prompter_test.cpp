#include "platform/qt_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs action on the modal dialog once it is up.
void whenModalShows(const std::function<void(QWidget*)>& action)
{
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal) action(modal);
        else whenModalShows(action);
    });
}

TEST(QtPrompter, MessageBoxShowsTextCaptionIconAndReturnsTheButton)
{
    QApplication::setApplicationName("tessel");
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenModalShows([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        box->button(QMessageBox::Yes)->click();
    });
    platform::QtPrompter prompter;
    EXPECT_TRUE(prompter.askYesNo("Do you want to uninstall this option ?"));
    EXPECT_EQ(text, "Do you want to uninstall this option ?");
    EXPECT_EQ(caption, "tessel");
    EXPECT_EQ(icon, QMessageBox::Question);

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
        dialog->selectNameFilter(filters.value(1));
        dialog->selectFile(file.fileName());
        static_cast<QDialog*>(dialog)->accept();
    });
    platform::FileDialogRequest request;
    request.folder = dir.path();
    request.filter = "JPEG|*.jpg|PNG|*.png";
    const platform::FileDialogResult result = platform::QtPrompter().openFile(request);
    EXPECT_EQ(filters, (QStringList{"JPEG (*.jpg *.JPG)", "PNG (*.png *.PNG)"}));
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.files, QStringList{file.fileName()});
    EXPECT_EQ(result.filterIndex, 2);
}

}  // namespace
