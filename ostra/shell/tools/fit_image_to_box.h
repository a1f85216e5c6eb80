#pragma once
// Where the import page shows a picture in its preview box.

#include <QRect>

namespace ostra::shell {

struct FittedImage {
    QRect rect;  // inside the box
    bool stretch = false;
};

// A picture that fits is centred as it is; a larger one is scaled down keeping its
// aspect (first to the width, then to the height) and centred across the side it
// does not fill. Values round half to even.
FittedImage fitImageToBox(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

}  // namespace ostra::shell
