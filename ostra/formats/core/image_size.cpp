/*
 * Turns a picture's sides and bit depth into a byte count through the shared size check, reporting
 * refusals as OstraLimitError.
 */
#include "ostra/formats/core/image_size.h"

#include "common/image_limits.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/limit_texts.h"

namespace ostra {

std::size_t checkedImageSize(std::int64_t width, std::int64_t height, int bitsPerPixel)
{
    const bool sidesInRange = width >= 0 && height >= 0 && width <= common::kMaxImageSide &&
                              height <= common::kMaxImageSide;
    // An empty picture takes 0 bytes without asking the shared check, but 0 x 40000 still throws.
    if (sidesInRange && (width == 0 || height == 0) && bitsPerPixel >= 1) return 0;
    if (sidesInRange) {
        if (auto bytes = common::checkedImageBytes(width, height, bitsPerPixel, 4)) return static_cast<std::size_t>(*bytes);
    }
    throw OstraLimitError(limit_texts::pictureTooLarge(width, height, bitsPerPixel));
}

}  // namespace ostra
