#pragma once
// Saving tests: the editor shell on fakes, a scripted option seam and a save
// context over them.

#include <QDir>
#include <gtest/gtest.h>

#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/save/save_context.h"
#include "ostra/shell/shell_harness.h"
#include "scripted_options.h"

namespace savetest {

using namespace ostra::shell;

// The shell started on fakes, one image window and a context over them.
class SavingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.prompter.setFailureHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
        harness.start();
    }

    ImageWindow& windowWith(const ostra::Bitmap& picture, int tag = 8)
    {
        ImageWindow* window = harness.main().createImageWindow();
        window->image().Assign(picture);
        window->Tag = tag;
        return *window;
    }

    SaveContext context()
    {
        return SaveContext{harness.prompter, sink, options, ostra::WriterPlatform{false}, harness.main().state().shpiHeader,
                           [this](ImageWindow&) { ++repaints; }};
    }

    QString target(const QString& name) const { return harness.filesFolder() + "/" + name; }
    // Every file in the files folder, temporary files included.
    QStringList filesLeft() const { return QDir(harness.filesFolder()).entryList(QDir::Files | QDir::Hidden); }

    shelltest::ShellHarness harness;
    ostra::PrompterSink sink{harness.prompter};
    ScriptedOptions options;
    int repaints = 0;
};

}  // namespace savetest
