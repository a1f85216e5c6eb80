#pragma once
// Connects the main window's tool commands to the import wizard.

namespace ostra::shell {

class TOstraParent;

// Tools > Import Wizard opens the wizard modally for open files of kind 0..199.
void installImportTools(TOstraParent& mainWindow);

}  // namespace ostra::shell
