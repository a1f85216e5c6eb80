#pragma once
// The tools that the Tools and Colors commands open once their checks passed. The
// program's host opens the import wizard and the workbenches; tests record the calls.

#include <cstdint>
#include <optional>

namespace ostra::shell {

class ImageWindow;

class ToolsHost {
public:
    virtual ~ToolsHost() = default;
    virtual void importWizard() = 0;
    // The true-colour workbench on the front picture (it checks that the picture
    // shows the selected entry of the target).
    virtual void trueColourWorkbench(ImageWindow& window) = 0;
    virtual void paletteWorkbench() = 0;
    virtual void transparencyWorkbench(ImageWindow& window) = 0;
    // Where the entry selected in the target file starts, as the palette workbench
    // loads it; nothing when no entry resolves.
    virtual std::optional<std::int64_t> selectedImageBase() = 0;
};

}  // namespace ostra::shell
