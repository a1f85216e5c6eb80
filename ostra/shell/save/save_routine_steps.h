#pragma once
// Steps the save routines share.

#include <functional>

#include "ostra/formats/core/bitmap.h"
#include "ostra/shell/save/save_context.h"
#include "ostra/shell/shell_services.h"

namespace ostra::shell {

// Runs write with exceptions shown; Written (and the window's Tag set) only when
// it returned true.
SaveOutcome guardedWrite(ImageWindow& window, SaveContext& context, int tag, const std::function<bool()>& write);

// Replaces the window's picture without an undo snapshot, keeping the dirty mark.
void replaceWindowPicture(ImageWindow& window, SaveContext& context, Bitmap picture);

}  // namespace ostra::shell
