#pragma once
// Connects the main window's tool commands to the import wizard and the true-colour
// and transparency workbenches, until the commands get their own checks.

namespace ostra::shell {

class TOstraParent;
class SaveOptionsPrompter;

// Tools > Import Wizard opens the wizard modally for open files of kind 0..199; Tools >
// Palette Workbench opens the true-colour workbench for a 15/16/24/32-bit front picture;
// Colors > Edit Transparency opens the transparency workbench on the front picture.
void installImportTools(TOstraParent& mainWindow, SaveOptionsPrompter& saveOptions);

}  // namespace ostra::shell
