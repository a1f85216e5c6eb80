/*
 * Turns a GifSpec into the bytes of a GIF file and GIF bytes back into pixels, both through giflib
 * and in memory. giflibEncode writes screen, extensions and frames in file order, with gifWrite
 * appending each piece to a vector. giflibDecode goes the other way: gifRead feeds giflib from a
 * vector and a read position, and the first image is resolved through its colour table. Errors
 * while encoding are not reported, so a spec has to be valid.
 */
#pragma once
// GIF files made with giflib (the independent encoder of the reader tests) and decoded
// with it (the second decoder of the writer tests).

#include <cstdint>
#include <cstring>
#include <vector>

#include <QColor>
#include <gif_lib.h>

namespace fixtures {

// Becomes one graphic control extension with delay and disposal left at 0; the index is written
// even when the transparency bit is off.
struct GifControl {
    bool transparent = false;
    int index = 0;
};

// `indices` must hold at least width x height entries, as the encoder slices its rows from it
// unchecked. The controls and the local table are written again for every frame.
struct GifSpec {
    int screenWidth = 0;  // 0: the image's size
    int screenHeight = 0;
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    std::vector<std::uint8_t> indices;  // top row first
    std::vector<QRgb> globalTable;      // sizes 2^k; empty: none
    std::vector<QRgb> localTable;
    bool interlaced = false;
    std::vector<GifControl> controls;
    bool applicationAndComment = false;
    int frames = 1;  // later frames repeat the first with inverted indices
    bool gif89 = true;
};

// giflib takes any count other than `length` for a write error.
inline int gifWrite(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// The caller frees the result. GifMakeMapObject returns null for a size that is not a power of
// two.
inline ColorMapObject* gifColourMap(const std::vector<QRgb>& table)
{
    if (table.empty()) return nullptr;
    std::vector<GifColorType> colours;
    for (QRgb c : table)
        colours.push_back({static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                           static_cast<GifByteType>(qBlue(c))});
    return GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
}

inline std::vector<std::uint8_t> giflibEncode(const GifSpec& spec)
{
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gifWrite, &error);
    // Must come before the screen descriptor, because the signature is written along with it.
    EGifSetGifVersion(gif, spec.gif89);
    ColorMapObject* global = gifColourMap(spec.globalTable);
    EGifPutScreenDesc(gif, spec.screenWidth ? spec.screenWidth : spec.width,
                      spec.screenHeight ? spec.screenHeight : spec.height, 8, 0, global);
    if (spec.applicationAndComment) {
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        // Sub-block number 1 followed by a 16-bit repeat count of 0, which means loop forever.
        const GifByteType loop[3] = {1, 0, 0};
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
        EGifPutComment(gif, "made in a test");
    }
    for (int frame = 0; frame < spec.frames; ++frame) {
        for (const GifControl& c : spec.controls) {
            const GifByteType control[4] = {static_cast<GifByteType>(c.transparent ? 1 : 0), 0, 0,
                                            static_cast<GifByteType>(c.index)};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        }
        ColorMapObject* local = gifColourMap(spec.localTable);
        EGifPutImageDesc(gif, spec.left, spec.top, spec.width, spec.height, spec.interlaced, local);
        // giflib stores rows in the order they arrive, even for an interlaced image, so the four
        // passes are laid out here. Height 11 gives 0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9.
        std::vector<int> rows;
        if (spec.interlaced) {
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < spec.height; y += step[pass]) rows.push_back(y);
        } else {
            for (int y = 0; y < spec.height; ++y) rows.push_back(y);
        }
        for (int y : rows) {
            std::vector<GifByteType> line(spec.indices.begin() + std::ptrdiff_t(y) * spec.width,
                                          spec.indices.begin() + std::ptrdiff_t(y + 1) * spec.width);
            if (frame > 0)
                for (GifByteType& i : line) i = static_cast<GifByteType>(~i);
            // giflib masks the row to the code width in place, hence the copy in `line`. With 16
            // entries an inverted 3 is 252 and ends up as 12.
            EGifPutLine(gif, line.data(), spec.width);
        }
        if (local) GifFreeMapObject(local);
    }
    // Writes the trailer, so `out` is complete only after this call.
    EGifCloseFile(gif, &error);
    // giflib made its own copy for the screen descriptor, so this one is still ours to free.
    if (global) GifFreeMapObject(global);
    return out;
}

struct GiflibImage {
    int width = 0;
    int height = 0;
    std::vector<QRgb> pixels;  // straight ARGB, top row first; transparent pixels 0
};

// Hands out at most what is left; a short count tells giflib that the data ended. The position
// never passes the size, so the subtraction cannot wrap.
inline int gifRead(GifFileType* gif, GifByteType* data, int length)
{
    auto* in = static_cast<std::pair<const std::vector<std::uint8_t>*, std::size_t>*>(gif->UserData);
    const int n = static_cast<int>(std::min<std::size_t>(std::size_t(length), in->first->size() - in->second));
    std::memcpy(data, in->first->data() + in->second, std::size_t(n));
    in->second += std::size_t(n);
    return n;
}

// The first image as giflib decodes it; empty when it cannot.
inline GiflibImage giflibDecode(const std::vector<std::uint8_t>& bytes)
{
    // giflib keeps a pointer to this pair until the file is closed, so it has to outlive `gif`.
    std::pair<const std::vector<std::uint8_t>*, std::size_t> input{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&input, gifRead, &error);
    GiflibImage image;
    if (!gif) return image;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& first = gif->SavedImages[0];
        GraphicsControlBlock control;
        // Without a control extension giflib sets the transparent index to -1, which no raster
        // byte can equal.
        DGifSavedExtensionToGCB(gif, 0, &control);
        // A local table takes precedence over the global one.
        const ColorMapObject* map = first.ImageDesc.ColorMap ? first.ImageDesc.ColorMap : gif->SColorMap;
        image.width = first.ImageDesc.Width;
        image.height = first.ImageDesc.Height;
        for (int i = 0; i < image.width * image.height; ++i) {
            const int k = first.RasterBits[i];
            // Transparency is tested first, so a transparent index past the table still gives 0.
            // Other indices without an entry become opaque black, which differs from 0 by its
            // alpha.
            if (k == control.TransparentColor || !map || k >= map->ColorCount) {
                image.pixels.push_back(k == control.TransparentColor ? 0 : qRgb(0, 0, 0));
            } else {
                const GifColorType c = map->Colors[k];
                image.pixels.push_back(qRgb(c.Red, c.Green, c.Blue));
            }
        }
    }
    DGifCloseFile(gif, &error);
    return image;
}

}  // namespace fixtures
