#pragma once
// Saving tests: the editor shell on fakes, a scripted option seam and a save
// context over them.

#include <QDir>
#include <gtest/gtest.h>

#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/shell/fsh_save_dialog_model.h"
#include "ostra/shell/image_window.h"
#include "ostra/shell/save_context.h"
#include "ostra/shell/shell_harness.h"

namespace savetest {

using namespace ostra::shell;

// Answers each dialog from its field; nothing scripted means Cancel.
struct ScriptedOptions : SaveOptionsPrompter {
    std::optional<IcoOptions> ico;
    std::optional<JpegOptions> jpeg;
    bool png = false;
    // Runs between show() and save() of the FSH dialog; fshOk false is Cancel.
    std::function<void(FshSaveDialogModel&)> fshChoices;
    bool fshOk = false;
    QStringList asked;

    std::optional<IcoOptions> askIco() override
    {
        asked << "ico";
        return ico;
    }
    std::optional<JpegOptions> askJpeg() override
    {
        asked << "jpeg";
        return jpeg;
    }
    bool askPng(ostra::TPNG& writer) override
    {
        asked << "png";
        writer.CompressionLevel = 6;
        return png;
    }
    bool askFsh(FshSaveDialogModel& model) override
    {
        asked << "fsh";
        model.show();
        if (fshChoices) fshChoices(model);
        if (fshOk) model.save();
        return fshOk;
    }
};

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
