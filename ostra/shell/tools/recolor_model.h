#pragma once
// The true-colour and transparency workbenches without widgets: a working copy of
// the picture in its layout, the colour picked from it, and the views.

#include "ostra/shell/tools/true_color_layout.h"

namespace ostra::shell {

class RecolorModel {
public:
    RecolorModel(TrueColorLayout layout, Workbench workbench);

    // RealImage := the picture in the layout's format; the picked colour is its top-left pixel.
    void load(const Bitmap& picture);
    // The colour under (x, y) becomes the picked colour.
    LayoutColor pick(int x, int y);
    // Every pixel equal to the picked colour takes newColor, which becomes the picked
    // colour. Enables Save; answers the pixels changed.
    int update(const LayoutColor& newColor);
    // Makes every pixel opaque where the layout and workbench carry an opacity.
    void resetAll();

    // The picture with transparent pixels shown over a 32-pixel checkerboard.
    Bitmap transparencyView() const;
    // What a PalWiz2 save imports: 32 bits (24 for 888) with the opacity as alpha.
    Bitmap importBitmap() const;

    TrueColorLayout layout() const { return layout_; }
    const Bitmap& realImage() const { return realImage_; }
    const LayoutColor& pickedColor() const { return picked_; }
    bool saveEnabled = false;

private:
    TrueColorLayout layout_;
    Workbench workbench_;
    Bitmap realImage_;
    LayoutColor picked_;
};

// A w x h swatch of the colour: 565 words for 1555 and 565 (a checker where a
// 1555 or transparency-workbench 565 colour is transparent), a blend over the
// checkerboard for 8888, a plain fill for 888.
Bitmap colorPreview(TrueColorLayout layout, Workbench workbench, const LayoutColor& color, int width, int height);

}  // namespace ostra::shell
