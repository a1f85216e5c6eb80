/*
 * Pins down how the scripted prompter behaves, since other tests can lean on it in place of real
 * dialogs. Answers, file results and colours are queued first, the calls under test then use them
 * up, and calls(), messageTexts() and allScriptsUsed() tell afterwards what happened. A question
 * with no queued answer reports a failure, which aborts the process unless a failure handler is
 * set.
 */
#include "platform/fakes/fake_prompter.h"

#include <gtest/gtest.h>

namespace {

using platform::Answer;
using platform::FakePrompter;
using platform::MessageButtons;
using platform::MessageIcon;

TEST(FakePrompter, RecordsCallsAndAnswersFromTheScript)
{
    FakePrompter prompter;
    prompter.scriptAnswer(Answer::No);
    prompter.scriptFiles({true, {"/tmp/a.png"}, 2});
    prompter.scriptColor(QColor(1, 2, 3));

    prompter.error("Please select item !");
    EXPECT_FALSE(prompter.askYesNo("Do you want to uninstall this option ?"));
    platform::FileDialogRequest request;
    request.filter = "PNG|*.png|All|*.*";
    const platform::FileDialogResult files = prompter.openFile(request);
    EXPECT_EQ(files.files, QStringList{"/tmp/a.png"});
    EXPECT_EQ(prompter.chooseColor(Qt::white), QColor(1, 2, 3));

    // The error box, the question, the file dialog and the colour dialog are recorded in call
    // order; messageTexts() further down lists only the two message boxes.
    ASSERT_EQ(prompter.calls().size(), 4u);
    EXPECT_EQ(prompter.calls()[0].icon, MessageIcon::Error);
    EXPECT_EQ(prompter.calls()[1].icon, MessageIcon::Question);
    EXPECT_EQ(prompter.calls()[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(prompter.calls()[2].fileRequest.filter, "PNG|*.png|All|*.*");
    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{"Please select item !", "Do you want to uninstall this option ?"}));
    EXPECT_TRUE(prompter.allScriptsUsed());
}

TEST(FakePrompter, UnscriptedQuestionsFailAndGetTheSafeAnswer)
{
    FakePrompter prompter;
    QStringList failures;
    // With a handler in place the prompter goes on after a failure and returns the refusing
    // answer, so one test can go through all four kinds of question.
    prompter.setFailureHandler([&](const QString& what) { failures << what; });

    prompter.inform("File successful saved !");  // a plain box needs no script
    EXPECT_EQ(prompter.message("Save?", "Confirm", MessageIcon::Warning, MessageButtons::YesNoCancel),
              Answer::Cancel);
    EXPECT_FALSE(prompter.askYesNo("Apply selection?"));
    EXPECT_FALSE(prompter.saveFile({}).accepted);
    EXPECT_FALSE(prompter.chooseColor(Qt::red).has_value());
    EXPECT_EQ(failures.size(), 4);
}

TEST(FakePrompterDeathTest, AbortsOnAnUnscriptedQuestionByDefault)
{
    // The prompter is created inside the macro because the statement runs in a child process,
    // whose error output is matched against the text.
    EXPECT_DEATH(FakePrompter().askYesNo("Do you want to delete this file ?"), "unscripted question");
}

}  // namespace

namespace {

TEST(FakePrompter, FileDialogActsOutTypeChangesAndCanClose)
{
    FakePrompter prompter;
    prompter.scriptFiles({true, {"/tmp/a.gif"}, 3});
    prompter.scriptFiles({true, {"/tmp/b.gif"}, 3});
    QList<int> typeChanges;
    QStringList offered;
    platform::FileDialogRequest request;
    request.filter = "BMP|*.bmp|FSH|*.fsh|GIF|*.gif";
    request.filterIndex = 1;
    // Called when a scripted result brings another filter index: 1 to 3 for the first result, then
    // 3 to 3, which is no change.
    request.typeChanged = [&](int index) {
        typeChanges << index;
        return QStringLiteral("gif");
    };
    // A refusal makes the same saveFile() call go on to the next scripted result, which is why two
    // are queued.
    request.canClose = [&](const QString& file, int) {
        offered << file;
        return file.endsWith("b.gif");  // the first choice keeps the dialog open
    };
    const platform::FileDialogResult result = prompter.saveFile(request);
    EXPECT_EQ(result.files, QStringList{"/tmp/b.gif"});
    EXPECT_EQ(typeChanges, QList<int>{3});  // once: the second result keeps the type
    EXPECT_EQ(offered, (QStringList{"/tmp/a.gif", "/tmp/b.gif"}));

    // A cancelled dialog asks nothing.
    prompter.scriptFiles({false, {}, 1});
    offered.clear();
    EXPECT_FALSE(prompter.saveFile(request).accepted);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_TRUE(prompter.allScriptsUsed());
}

}  // namespace
