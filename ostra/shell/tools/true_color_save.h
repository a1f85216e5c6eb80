#pragma once
// The true-colour workbench's Save: the edited picture goes back into its entry as a
// 32-bit (24-bit for 888) BMP through the import wizard, driven without a window.

#include "ostra/shell/tools/import_wizard_controller.h"
#include "ostra/shell/tools/recolor_model.h"

namespace ostra::shell {

inline constexpr int kUnsavableEntryType = 0x6D;

// True once the wizard imported the picture. Entries of a PAK file and 0x6D entries are
// refused with an error box (the wizard cannot write into a PAK; the 0x6D reader drops
// the alpha a save would need). The temporary BMP and its
// folder are removed on every path.
bool saveThroughImportWizard(const ImportWizardController::Environment& environment, const RecolorModel& model,
                             int workType);

}  // namespace ostra::shell
