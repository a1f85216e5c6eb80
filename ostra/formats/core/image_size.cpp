#include "ostra/formats/core/image_size.h"

#include <string>

#include "common/image_limits.h"
#include "ostra/formats/core/errors.h"

namespace ostra {

std::size_t checkedImageSize(std::int64_t width, std::int64_t height, int bitsPerPixel)
{
    const bool sidesInRange = width >= 0 && height >= 0 && width <= common::kMaxImageSide &&
                              height <= common::kMaxImageSide;
    if (sidesInRange && (width == 0 || height == 0) && bitsPerPixel >= 1) return 0;
    if (sidesInRange) {
        if (auto bytes = common::checkedImageBytes(width, height, bitsPerPixel, 4)) return static_cast<std::size_t>(*bytes);
    }
    throw OstraLimitError("Picture too large: " + std::to_string(width) + " x " + std::to_string(height) + " at " +
                          std::to_string(bitsPerPixel) + " bits per pixel");
}

}  // namespace ostra
