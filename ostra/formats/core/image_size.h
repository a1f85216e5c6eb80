#pragma once
// The file layer's face of the shared picture size cap.

#include <cstddef>
#include <cstdint>

namespace ostra {

// Bytes of a w x h picture of the given bits per pixel with rows padded to 4
// bytes. Sides may be 0..32768; beyond that, or above 1 GiB of pixels, throws
// OstraLimitError.
std::size_t checkedImageSize(std::int64_t width, std::int64_t height, int bitsPerPixel);

}  // namespace ostra
