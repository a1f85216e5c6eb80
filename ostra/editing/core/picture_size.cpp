#include "ostra/editing/core/picture_size.h"

#include <string>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/image_size.h"

namespace ostra::edit {

void checkNewPictureSize(int width, int height, PixelFormat format)
{
    if (width < 1 || height < 1)
        throw OstraLimitError("Picture too small: " + std::to_string(width) + " x " + std::to_string(height) +
                              " (each side needs at least 1 pixel)");
    checkedImageSize(width, height, storageBits(format));
}

}  // namespace ostra::edit
