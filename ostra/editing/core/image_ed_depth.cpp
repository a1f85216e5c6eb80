// Colour depth changes of the surface's picture.

#include "ostra/editing/core/image_ed.h"
#include "ostra/formats/core/lazy_progress.h"
#include "ostra/formats/core/reduce_colors.h"

namespace ostra::edit {

// Settles a pending block or text, drops the selection, then either reduces the picture's colours
// or converts its storage format.
void TImageEd::SetColorDepth(PixelFormat format, int colorCount)
{
    runPendingPaste(PendingPasteOp::SetColorDepth);
    prepareOperation();
    // From here on the picture has 8 or 24 bits, so a 32-bit one is compared below as 24.
    if (picture_.format() != PixelFormat::pf8 && picture_.format() != PixelFormat::pf24)
        picture_.convertTo(PixelFormat::pf24);
    IsDirty = true;
    // 8 bits to 8 bits with 16 colours still goes to the quantizer, because the count differs from
    // 256; 8 to 24 bits with 256 colours takes the plain conversion.
    if (storageBits(format) < storageBits(picture_.format()) || colorCount != 256) {
        LazyProgress progress(progressFactory_, 1, "Color Reduction in Progress");
        progress.setRange(0, picture_.height());
        progress.setProgress(0);
        progress.show();
        if (pumpHook_) pumpHook_();
        Bitmap reduced = reduceColors(picture_, colorCount, Dither::Nearest, &progress);
        ColorTable table = reduced.colorTable();
        table.resize(256);  // entries the quantizer left unfilled are black
        reduced.setColorTable(std::move(table));
        picture_ = std::move(reduced);
        return;
    }
    picture_.convertTo(format, picture_.colorTable());
}

}  // namespace ostra::edit
