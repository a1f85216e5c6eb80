#pragma once
// What a save routine needs besides its window and target: the prompter and its
// message sink, the option dialogs, the FSH writer's platform and the shared SHPI
// header copy, and the step that shows a replaced picture.

#include <functional>
#include <optional>

#include "ostra/formats/core/ico.h"
#include "ostra/formats/core/message_sink.h"
#include "ostra/formats/core/png.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/shell/shell_state.h"
#include "platform/prompter.h"

namespace ostra::shell {

class FshSaveDialogModel;
class ImageWindow;

struct IcoOptions {
    TIconSize size = TIconSize::is32x32;
    bool colors256 = false;  // "256 Colors (8 bit)", else "16 Colors (4 bit)"
};

struct JpegOptions {
    int quality = 100;
    bool progressive = false;
};

// The option dialogs of the savers; each answers nothing (or false) on Cancel.
class SaveOptionsPrompter {
public:
    virtual ~SaveOptionsPrompter() = default;
    virtual std::optional<IcoOptions> askIco() = 0;
    virtual std::optional<JpegOptions> askJpeg() = 0;
    // Sets the writer's options from the "PNG Properties" dialog.
    virtual bool askPng(TPNG& png) = 0;
    // Runs model.show() first; true for "&Save".
    virtual bool askFsh(FshSaveDialogModel& model) = 0;
};

struct SaveContext {
    platform::Prompter& prompter;
    MessageSink& sink;
    SaveOptionsPrompter& options;
    WriterPlatform writerPlatform;
    ShpiHeaderCopy& shpiHeader;
    // Repaints the window and updates the image status after a routine replaced its picture.
    std::function<void(ImageWindow&)> pictureReplaced;
};

}  // namespace ostra::shell
