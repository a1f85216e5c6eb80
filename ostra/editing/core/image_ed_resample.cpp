// Resampling the surface's picture.

#include "ostra/editing/core/image_ed.h"
#include "ostra/editing/core/picture_size.h"
#include "ostra/formats/core/resample.h"

namespace ostra::edit {

void TImageEd::Resample(int width, int height)
{
    checkNewPictureSize(width, height, picture_.format());
    if (picture_.isEmpty()) return;
    runPendingPaste(PendingPasteOp::Resample);
    prepareOperation();
    const PixelFormat format = picture_.format();
    const bool direct = format == PixelFormat::pf24 || format == PixelFormat::pf32;
    Bitmap resampled(width, height, direct ? format : PixelFormat::pf24);
    if (direct) {
        ResampleBitmap(picture_, resampled, MitchellFilter, 2);
    } else {
        const ColorTable table = picture_.colorTable();
        Bitmap wide = picture_;
        wide.convertTo(PixelFormat::pf24);
        ResampleBitmap(wide, resampled, MitchellFilter, 2);
        resampled.convertTo(format, table);
    }
    picture_ = std::move(resampled);
    IsDirty = true;
}

}  // namespace ostra::edit
