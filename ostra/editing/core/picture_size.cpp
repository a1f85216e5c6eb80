/*
 * Stops a bad size before a picture is made: sides below 1 here, the rest in checkedImageSize.
 */
#include "ostra/editing/core/picture_size.h"

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/limit_texts.h"

namespace ostra::edit {

void checkNewPictureSize(int width, int height, PixelFormat format)
{
    if (width < 1 || height < 1)
        throw OstraLimitError(limit_texts::pictureTooSmall(width, height));
    checkedImageSize(width, height, storageBits(format));
}

}  // namespace ostra::edit
