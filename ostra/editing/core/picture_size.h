#pragma once
// The size check of operations that make a picture of a size the user typed.

#include "ostra/formats/core/pixel_format.h"

namespace ostra::edit {

// Throws OstraLimitError unless both sides lie in 1..32768 and the picture
// stays within 1 GiB.
void checkNewPictureSize(int width, int height, PixelFormat format);

}  // namespace ostra::edit
