/*
 * Fits the width first, then the height if that is still too large, and centres the result.
 */
#include "ostra/editing/core/preview_fit.h"

#include "ostra/formats/core/round_half_even.h"

namespace ostra::edit {

PreviewFit fitPreview(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= areaWidth && pictureHeight <= areaHeight) return {pictureWidth, pictureHeight, 0, 0};
    int width = pictureWidth;
    int height = pictureHeight;
    if (width > areaWidth) {
        width = areaWidth;
        height = int(roundHalfEven(double(areaWidth) * pictureHeight / pictureWidth));
    }
    if (height > areaHeight) {
        height = areaHeight;
        // Area 100 x 100, picture 400 x 800: the width step gives 100 x 200, this one 50 x 100, at
        // x 25.
        width = int(roundHalfEven(double(areaHeight) * pictureWidth / pictureHeight));
    }
    return {width, height, int(roundHalfEven((areaWidth - width) / 2.0)), int(roundHalfEven((areaHeight - height) / 2.0))};
}

}  // namespace ostra::edit
