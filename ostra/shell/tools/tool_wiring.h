#pragma once
// The import wizard and the workbenches as the Tools and Colors commands open them
// once their checks passed.

#include "ostra/shell/commands/tools_host.h"

namespace ostra {
class TSHPIData;
}

namespace ostra::shell {

class TOstraParent;
class SaveOptionsPrompter;
class ImageWindow;

// The batch importer's list file goes at exit once the importer no longer runs.
void installImportTools(TOstraParent& mainWindow);

class WorkbenchTools : public ToolsHost {
public:
    WorkbenchTools(TOstraParent& mainWindow, SaveOptionsPrompter& saveOptions)
        : main_(mainWindow), saveOptions_(saveOptions) {}
    void importWizard() override;
    void trueColourWorkbench(ImageWindow& window) override;
    void paletteWorkbench() override;
    void transparencyWorkbench(ImageWindow& window) override;
    std::optional<std::int64_t> selectedImageBase() override;

private:
    TOstraParent& main_;
    SaveOptionsPrompter& saveOptions_;
};

// The front image window shows the selected entry of the target file: its Tag is 2, 3, 4,
// 6, 7 or 11, its FilePath is TargetFileName and its picture has the entry's size.
bool windowShowsTargetEntry(TOstraParent& mainWindow, const ImageWindow& window, const TSHPIData& entry);

}  // namespace ostra::shell
