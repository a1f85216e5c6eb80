/*
 * Computes a picture's centred rectangle in box coordinates and reports through stretch whether it
 * was shrunk; both shrinking steps use the aspect of the original size, so the first one's
 * rounding does not carry into the second.
 */
#include "ostra/shell/tools/fit_image_to_box.h"

#include <algorithm>

#include "ostra/formats/core/round_half_even.h"

namespace ostra::shell {

FittedImage fitImageToBox(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight)
{
    if (pictureWidth <= boxWidth && pictureHeight <= boxHeight)
        return {QRect((boxWidth - pictureWidth) / 2, (boxHeight - pictureHeight) / 2, pictureWidth, pictureHeight),
                false};
    const auto round = [](double v) { return static_cast<int>(roundHalfEven(v)); };
    const double aspect = double(pictureWidth) / std::max(1, pictureHeight);
    QRect rect(0, 0, pictureWidth, pictureHeight);
    if (boxWidth < rect.width()) {
        rect.setWidth(boxWidth);
        // A 400 x 300 picture in a 200 x 100 box becomes 200 x 150 here; the height step then
        // makes it 133 x 100, moved right by 34.
        rect.setHeight(round(boxWidth / aspect));
        if (rect.height() < boxHeight) rect.moveTop(round((boxHeight - rect.height()) / 2.0));
    }
    if (boxHeight < rect.height()) {
        rect.setHeight(boxHeight);
        rect.setWidth(std::min(boxWidth, round(aspect * boxHeight)));
        if (rect.width() < boxWidth) rect.moveLeft(round((boxWidth - rect.width()) / 2.0));
    }
    return {rect, true};
}

}  // namespace ostra::shell
