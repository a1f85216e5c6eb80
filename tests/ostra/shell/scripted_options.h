#pragma once
// The option dialogs of saving, answered from a script.

#include <QStringList>
#include <functional>

#include "ostra/shell/save/fsh_save_dialog_model.h"
#include "ostra/shell/save/save_context.h"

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

}  // namespace savetest
