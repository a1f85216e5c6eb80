// Resampling the surface's picture.

#include "ostra/editing/core/image_ed.h"
#include "ostra/editing/core/picture_size.h"
#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/resample.h"

namespace ostra::edit {

void TImageEd::Resample(int width, int height)
{
    const PixelFormat format = picture_.format();
    const bool direct = format == PixelFormat::pf24 || format == PixelFormat::pf32;
    // Other formats are resampled as 24 bits: both 24-bit copies must fit the cap, and are
    // checked before the question and the snapshot.
    checkNewPictureSize(width, height, direct ? format : PixelFormat::pf24);
    if (picture_.isEmpty()) return;
    if (!direct) checkedImageSize(picture_.width(), picture_.height(), storageBits(PixelFormat::pf24));
    runPendingPaste(PendingPasteOp::Resample);
    prepareOperation();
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
