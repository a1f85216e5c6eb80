// TileImage: one tile (and a mirrored or spare second one) drawn into a work surface,
// the first band doubled to the right, a staggered second band, the bands doubled
// downwards, then the work surface drawn once.
#include <cstdlib>
#include <cstring>

#include "tessel/imaging/c32bppdib.h"

namespace tessel::imaging {

namespace {
// Copies columns [fromX, fromX + width) of rows [fromY, fromY + height) to (toX, toY),
// cut at the view's edges.
void copyBlock(const PixelView& from, int fromX, int fromY, const PixelView& to, int toX, int toY, int width,
               int height)
{
    width = std::min({width, from.width() - fromX, to.width() - toX});
    height = std::min({height, from.rows - fromY, to.rows - toY});
    if (width <= 0 || height <= 0) return;
    for (int y = 0; y < height; ++y)
        std::memmove(to.pixel(toX, toY + y), from.pixel(fromX, fromY + y), std::size_t(4) * width);
}
}  // namespace

bool c32bppDIB::TileImage(QImage& destinationCanvas, int destX, int destY, int destWidth, int destHeight,
                          int TileWidth, int TileHeight, int ColumnGap, int RowGap, bool StaggerRows,
                          bool FlipAlternateTilesX, bool FlipAlternateTilesY, int Opacity, int grayScale,
                          float LightAdjustment)
{
    if (destinationCanvas.isNull() || !hasPicture() || destWidth <= 0 || destHeight <= 0) return false;
    const int tileW = TileWidth == 0 ? width_ : std::abs(TileWidth);
    const int tileH = TileHeight == 0 ? height_ : std::abs(TileHeight);
    const int columnGap = std::abs(ColumnGap);
    const int rowGap = std::abs(RowGap);
    if (destWidth < tileW && destHeight < tileH)
        return Render(&destinationCanvas, destX, destY, destWidth, destHeight, 0, 0, width_, height_, Opacity, true,
                      true, nullptr, grayScale, LightAdjustment, 0, false);

    c32bppDIB work;
    if (!work.InitializeDIB(destWidth, destHeight)) return false;
    const bool flipping = FlipAlternateTilesX || FlipAlternateTilesY;
    c32bppDIB second;
    {
        // Pictures without transparency are tiled without smoothing.
        const bool highQuality = highQualityInterpolation_;
        if (alpha_ == AlphaNone) highQualityInterpolation_ = false;
        Render(nullptr, 0, 0, tileW, tileH, 0, 0, width_, height_, 100, true, highQualityInterpolation_, &work,
               grayScale, LightAdjustment, 0, false);
        if (flipping || (StaggerRows && destWidth < tileW)) {
            if (second.InitializeDIB(tileW, tileH)) {
                Render(nullptr, 0, 0, tileW, tileH, 0, 0, width_, height_, 100, true, highQualityInterpolation_,
                       &second, grayScale, LightAdjustment, 0, false);
                if (flipping) second.MirrorImage(FlipAlternateTilesX, FlipAlternateTilesY);
            }
        }
        highQualityInterpolation_ = highQuality;
    }
    const PixelView out = work.pixelView();
    const int bandH = tileH + rowGap;
    int filledW = tileW + columnGap;
    if (flipping && second.hasPicture()) {
        copyBlock(second.pixelView(), 0, 0, out, tileW + columnGap, 0, tileW, tileH);
        filledW *= 2;
    }
    for (int w = filledW; w < destWidth; w *= 2) copyBlock(out, 0, 0, out, w, 0, w, bandH);

    int filledH = bandH;
    if (StaggerRows && bandH < destHeight) {
        // The second band starts with the right half of a tile, then the first band shifted.
        const int half = tileW / 2;
        const PixelView tile = second.hasPicture() ? second.pixelView() : out;
        copyBlock(tile, tileW - half, 0, out, 0, bandH, half, tileH);
        const int shift = (tileW + 2 * columnGap) / 2;
        copyBlock(out, 0, 0, out, shift, bandH, destWidth - shift, bandH);
        filledH = 2 * bandH;
    }
    for (int h = filledH; h < destHeight; h *= 2) copyBlock(out, 0, 0, out, 0, h, destWidth, h);

    work.setAlpha(alpha_ == AlphaNone && columnGap == 0 && rowGap == 0 ? AlphaNone : AlphaComplex);
    work.setImageType(imgBmpPARGB);
    return work.Render(&destinationCanvas, destX, destY, destWidth, destHeight, 0, 0, destWidth, destHeight, Opacity,
                       true, true, nullptr, -1, 0, 0, false);
}

}  // namespace tessel::imaging
