#pragma once
// Windows metafiles (WMF, placeable WMF, EMF) into a Bitmap.
//
// The editor has no metafile player: the picture is a white ground of the
// metafile's size on which only the stretched device-independent bitmaps are
// drawn (EMR_STRETCHDIBITS, META_STRETCHDIB, META_DIBSTRETCHBLT), nearest
// neighbour; every other record is skipped, so vector drawings open white.

#include <cstdint>
#include <span>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/block.h"

namespace ostra {

struct MetafilePicture {
    Bitmap bitmap;
    bool enhanced = false;
};

// EMF: size from the inclusive bounds, pf24. Placeable WMF: bounding box x 96 /
// units per inch. Standard WMF: the first SetWindowExt, else 1 x 1. WMFs are
// pf8 with the default 8-bit palette. Throws EInvalidGraphic on anything else,
// and on records that would together draw more than 16 times the picture's
// pixels (drawing costs in proportion to the pixels drawn).
MetafilePicture readMetafile(std::span<const std::uint8_t> file);

// The picture at (0, 0) at its own size as one stretched 24-bit bottom-up DIB:
// EMF (header, EMR_STRETCHDIBITS, EMR_EOF; bounds 0..W-1, 0..H-1, a frame in
// 0.01 mm at 96 dpi) or placeable WMF (bounding box W x H at 96 units per inch,
// META_STRETCHDIB, META_EOF). A side beyond WMF's signed 16-bit coordinates
// throws OstraLimitError.
Block writeMetafile(const Bitmap& picture, bool enhanced);

}  // namespace ostra
