// The PNG writer's save: colour analysis, straight rows, filters, one zlib call, chunks.
#include "tessel/imaging/png_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "common/byte_writer.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/mod_parsers.h"
#include "tessel/imaging/windows1252.h"
#include "tessel/imaging/zlib_api.h"

namespace tessel::imaging {

namespace {
using modParsers::Unpremultiply;

// Turns a 32-bit image surface into a complete PNG byte stream. The save first tries buildPalette,
// which yields a palette or grey layout, and falls back to buildTrueColor when there are too many
// distinct pixel values. The Layout then steers what follows: rawRow converts pixels by its colour
// type and key, and its palette and transparency bytes become chunks. Rows are filtered against
// the unfiltered row above, gathered in one buffer, compressed and wrapped by ChunkWriter. The
// caller's stream receives the bytes only at the very end, so a failure leaves it empty.
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int kMaxPalette = 256;
// Counted in characters of the text before conversion, and only a longer text is compressed: 1024
// characters still go out as tEXt, 1025 as zTXt.
constexpr std::size_t kZtxtThreshold = 1024;
// Indexed by property slot minus 2, so the order must follow the property bits from pngDescription
// to pngComment.
constexpr const char* kLateKeywords[8] = {"Description", "Copyright", "Creation Time", "Software",
                                          "Disclaimer",  "Warning",   "Source",        "Comment"};

// The values go into the IHDR chunk as they are, so they must stay PNG's own colour type numbers.
enum ColourType : std::uint8_t { Grey = 0, Rgb = 2, Palette = 3, Rgba = 6 };

// What the colour analysis decides for one save.
struct Layout {
    ColourType type = Rgb;
    int bytesPerPixel = 3;
    std::vector<std::int32_t> colours;     // palette/grey: distinct pixel values, ascending
    // Needed because the palette order differs from the sorted order of colours once some entries
    // are not opaque.
    std::vector<std::uint8_t> indexOf;     // palette: position of colours[i] in the palette
    std::vector<std::uint8_t> plte;        // palette entries, R, G, B
    std::vector<std::uint8_t> trns;        // tRNS data, empty for none
    // Stays -1 when the surface has no alpha or no level is free; rawRow then writes the grey byte
    // unchanged.
    int greyKey = -1;                      // grey: the level of alpha-0 pixels
    std::uint8_t rgbKey = 0;               // RGB: the key colour (v, v, v)
    bool hasRgbKey = false;
};

// Copies the bytes instead of casting the pointer, which avoids alignment and aliasing trouble.
// The result is signed, so values with alpha 128 or more sort before the others; every search in
// colours must use this same order.
std::int32_t pixelValue(const std::uint8_t* p)
{
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// The cast to unsigned comes before the shift so that the sign is not dragged along: a top byte of
// 0x80 gives 128, not -128.
int alphaOfValue(std::int32_t v) { return static_cast<std::uint32_t>(v) >> 24; }

// Palette or greyscale when at most 256 distinct pixel values occur.
std::optional<Layout> buildPalette(const c32bppDIB& s)
{
    Layout layout;
    std::vector<std::int32_t>& colours = layout.colours;
    const std::uint8_t* bits = s.BitsPointer();
    const std::size_t pixels = std::size_t(s.Width()) * s.Height();
    std::int32_t previous = 0;
    bool havePrevious = false;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::int32_t v = pixelValue(bits + 4 * i);
        // Runs of equal pixels skip the binary search, which keeps flat areas cheap.
        if (havePrevious && v == previous) continue;
        previous = v;
        havePrevious = true;
        const auto at = std::lower_bound(colours.begin(), colours.end(), v);
        if (at != colours.end() && *at == v) continue;
        // The 257th distinct value ends the analysis, and the caller turns to buildTrueColor. Up
        // to there the sorted insert moves at most 255 elements.
        if (colours.size() == kMaxPalette) return std::nullopt;
        colours.insert(at, v);
    }
    const bool noAlpha = s.Alpha() == c32bppDIB::AlphaNone;
    // Without an alpha channel the fourth byte is ignored here and every colour counts as opaque,
    // although that byte still takes part in telling pixel values apart.
    auto alphaOf = [&](std::int32_t v) { return noAlpha ? 255 : alphaOfValue(v); };
    int nonOpaque = 0;
    bool allGrey = true;
    std::int32_t theNonOpaque = 0;
    for (std::int32_t v : colours) {
        if (alphaOf(v) != 255) {
            ++nonOpaque;
            // Only meaningful when nonOpaque ends at 1, which is the one case where the grey test
            // reads it.
            theNonOpaque = v;
        }
        const int b = v & 0xFF, g = (v >> 8) & 0xFF, r = (v >> 16) & 0xFF;
        if (r != g || g != b) allGrey = false;
    }
    // Grey only when the one colour that is not opaque is fully transparent: a partly
    // transparent grey needs its own alpha, which a grey key cannot carry.
    if (allGrey && (nonOpaque == 0 || (nonOpaque == 1 && alphaOf(theNonOpaque) == 0))) {
        layout.type = Grey;
        layout.bytesPerPixel = 1;
        if (!noAlpha) {
            std::array<bool, 256> marked{};
            for (std::int32_t v : colours) {
                const int level = v & 0xFF;
                // Marks each level in use except that of the fully transparent black value, since
                // those pixels are the ones to be moved to the key level.
                if (level != 0 || alphaOf(v) != 0) marked[std::size_t(level)] = true;
            }
            if (!marked[0]) {
                layout.greyKey = 0;
            } else {
                // A transparent value takes one place in colours without marking a level, so a
                // free level below the count must exist. With opaque 0, opaque 1 and transparent 0
                // there are three colours, 0 and 1 are marked, and the key becomes 2. If all
                // colours are opaque the search may find nothing, and no key is needed.
                for (int level = 1; level < int(colours.size()); ++level)
                    if (!marked[std::size_t(level)]) {
                        layout.greyKey = level;
                        break;
                    }
            }
            if (layout.greyKey >= 0) layout.trns = {0, std::uint8_t(layout.greyKey)};
        }
        return layout;
    }
    layout.type = Palette;
    layout.bytesPerPixel = 1;
    std::vector<std::size_t> order;  // palette entry -> colour
    // Colours that are not opaque go first because tRNS lists alphas from entry 0 on and the
    // entries after its end count as opaque. For sorted colours opaque blue, opaque red,
    // transparent 0 the order is 2, 1, 0, and tRNS holds a single 0.
    for (std::size_t i = 0; i < colours.size(); ++i)
        if (alphaOf(colours[i]) != 255) order.push_back(i);
    for (std::size_t i = colours.size(); i-- > 0;)
        if (alphaOf(colours[i]) == 255) order.push_back(i);
    // With nothing but opaque colours the palette simply keeps the ascending order of colours.
    if (nonOpaque == 0) {
        order.clear();
        for (std::size_t i = 0; i < colours.size(); ++i) order.push_back(i);
    }
    layout.indexOf.resize(colours.size());
    for (std::size_t entry = 0; entry < order.size(); ++entry) {
        const std::int32_t v = colours[order[entry]];
        layout.indexOf[order[entry]] = static_cast<std::uint8_t>(entry);
        const auto a = static_cast<std::uint8_t>(alphaOf(v));
        const std::uint8_t bgr[3] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16)};
        // Counts down because the surface stores B, G, R while PLTE wants R, G, B. The surface
        // colour is premultiplied, so partial alpha is divided out again; at alpha 0 no colour can
        // be recovered and black is stored.
        for (int c = 2; c >= 0; --c)
            layout.plte.push_back(a == 255 ? bgr[c] : (a == 0 ? 0 : Unpremultiply(bgr[c], a)));
        if (entry < std::size_t(nonOpaque)) layout.trns.push_back(a);
    }
    return layout;
}

// Picks RGB if alpha is absent or only 0 and 255 occur and a key colour can be found, otherwise
// RGBA. The first partly transparent pixel settles it, as a key can only express fully
// transparent.
Layout buildTrueColor(const c32bppDIB& s)
{
    Layout layout;
    layout.type = Rgb;
    layout.bytesPerPixel = 3;
    if (s.Alpha() == c32bppDIB::AlphaNone) return layout;
    const std::uint8_t* bits = s.BitsPointer();
    const std::size_t pixels = std::size_t(s.Width()) * s.Height();
    std::array<std::array<bool, 256>, 3> used{};
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = bits + 4 * i;
        if (p[3] != 0 && p[3] != 255) {
            layout.type = Rgba;
            layout.bytesPerPixel = 4;
            return layout;
        }
        // Only opaque pixels claim levels; transparent ones will be rewritten as the key by
        // rawRow.
        if (p[3] == 255)
            for (int c = 0; c < 3; ++c) used[std::size_t(c)][p[c]] = true;
    }
    // One level missing from a single channel is enough: if no opaque pixel has red 0, the key (0,
    // 0, 0) cannot match any of them, whatever green and blue hold. When all three channels use
    // all 256 levels, the picture falls through to RGBA.
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            if (!used[std::size_t(c)][std::size_t(v)]) {
                layout.rgbKey = static_cast<std::uint8_t>(v);
                layout.hasRgbKey = true;
                // tRNS samples are 16 bits wide even at depth 8, hence the zero byte before each
                // level.
                layout.trns = {0, layout.rgbKey, 0, layout.rgbKey, 0, layout.rgbKey};
                return layout;
            }
    layout.type = Rgba;
    layout.bytesPerPixel = 4;
    return layout;
}

// One picture row (y from the top) as PNG bytes of the chosen colour type.
void rawRow(const c32bppDIB& s, const Layout& layout, int y, std::uint8_t* out)
{
    // The surface stores its bottom row first, so with a height of 10 picture row 0 is read from
    // stored row 9.
    const std::uint8_t* p = s.BitsPointer() + std::size_t(s.Height() - 1 - y) * s.scanWidth();
    const int w = s.Width();
    switch (layout.type) {
    case Grey:
        for (int x = 0; x < w; ++x, p += 4) out[x] = (p[3] == 0 && layout.greyKey >= 0) ? std::uint8_t(layout.greyKey) : p[0];
        break;
    case Palette: {
        std::int32_t lastValue = 0;
        std::uint8_t lastIndex = 0;
        bool haveLast = false;
        for (int x = 0; x < w; ++x, p += 4) {
            const std::int32_t v = pixelValue(p);
            if (!haveLast || v != lastValue) {
                // Finds the value without checking for a miss, because buildPalette has collected
                // every pixel value of this same surface. The surface must therefore not change
                // between analysis and this call.
                const auto at = std::lower_bound(layout.colours.begin(), layout.colours.end(), v);
                lastIndex = layout.indexOf[std::size_t(at - layout.colours.begin())];
                lastValue = v;
                haveLast = true;
            }
            out[x] = lastIndex;
        }
        break;
    }
    case Rgb:
        for (int x = 0; x < w; ++x, p += 4, out += 3) {
            const std::uint8_t a = p[3];
            if (a == 255 || s.Alpha() == c32bppDIB::AlphaNone) {
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            } else if (a == 0) {
                out[0] = out[1] = out[2] = layout.rgbKey;
            } else {
                out[0] = Unpremultiply(p[2], a);
                out[1] = Unpremultiply(p[1], a);
                out[2] = Unpremultiply(p[0], a);
            }
        }
        break;
    case Rgba:
        for (int x = 0; x < w; ++x, p += 4, out += 4) {
            const std::uint8_t a = p[3];
            if (a == 255) {
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            } else if (a == 0) {
                // Fully transparent pixels all become zero, which also gives the compressor
                // uniform runs.
                out[0] = out[1] = out[2] = 0;
            } else {
                out[0] = Unpremultiply(p[2], a);
                out[1] = Unpremultiply(p[1], a);
                out[2] = Unpremultiply(p[0], a);
            }
            out[3] = a;
        }
        break;
    }
}

// Predicts from left (a), above (b) and upper left (c) by taking the one nearest to a + b - c.
// Ties must fall to a, then b, then c, or decoders would rebuild other bytes. For 10, 20, 12 the
// estimate is 18, the distances are 8, 2 and 6, and b = 20 wins.
inline int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Filters a row with filter f (0 None .. 4 Paeth) into out; prior is the row above (zeros for the first).
void filterRow(int f, const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, int bpp, std::uint8_t* out)
{
    // Differences wrap modulo 256, which the decoder undoes by adding: 5 - 10 is stored as 251.
    // The left neighbour lies bpp bytes back, so channels are compared with their own kind, and it
    // counts as 0 within the first pixel.
    switch (f) {
    case 0: std::memcpy(out, row, n); break;
    case 1:
        for (std::size_t i = 0; i < n; ++i) out[i] = std::uint8_t(row[i] - (i >= std::size_t(bpp) ? row[i - bpp] : 0));
        break;
    case 2:
        for (std::size_t i = 0; i < n; ++i) out[i] = std::uint8_t(row[i] - prior[i]);
        break;
    case 3:
        for (std::size_t i = 0; i < n; ++i)
            out[i] = std::uint8_t(row[i] - ((i >= std::size_t(bpp) ? row[i - bpp] : 0) + prior[i]) / 2);
        break;
    default:
        // In the first pixel left and upper left are 0, so the Paeth predictor is always the byte
        // above; handling it apart keeps i - bpp from going below zero.
        for (std::size_t i = 0; i < std::size_t(bpp) && i < n; ++i) out[i] = std::uint8_t(row[i] - prior[i]);
        for (std::size_t i = bpp; i < n; ++i) out[i] = std::uint8_t(row[i] - paeth(row[i - bpp], prior[i], prior[i - bpp]));
    }
}

// Sum of |byte - predictor| as plain integers, stopping once it exceeds limit.
std::int64_t filterScore(int f, const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, int bpp,
                         std::int64_t limit)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= std::size_t(bpp) ? row[i - bpp] : 0;
        const int upperLeft = i >= std::size_t(bpp) ? prior[i - bpp] : 0;
        int predictor = 0;
        switch (f) {
        case 0: predictor = 0; break;
        case 1: predictor = left; break;
        case 2: predictor = prior[i]; break;
        case 3: predictor = (left + prior[i]) / 2; break;
        default: predictor = paeth(left, prior[i], upperLeft);
        }
        // Uses the plain distance, not the wrapped byte that filterRow stores: byte 5 against
        // predictor 250 counts 245 here but is stored as 11.
        sum += std::abs(int(row[i]) - predictor);
        if (sum > limit) return sum;
    }
    return sum;
}

// zlib's compressBound, computed here (the binder does not bind it).
std::size_t compressBuffer(std::size_t n)
{
    // Takes the larger of two size estimates. For 1000 bytes they are 1013 and 1022, so 1022 is
    // reserved; for empty input the first one wins with 13.
    const std::size_t bound = n + (n >> 12) + (n >> 14) + (n >> 25) + 13;
    return std::max(bound, static_cast<std::size_t>(std::llround(double(n) * 1.01 + 12)));
}

// Appends finished chunks to a shared buffer. It keeps references only, so the writer and the zlib
// binding must outlive it.
class ChunkWriter {
public:
    ChunkWriter(common::ByteWriter& out, ZlibApi& zlib) : out_(out), zlib_(zlib) {}
    void chunk(const char* type, std::span<const std::uint8_t> data)
    {
        out_.u32be(static_cast<std::uint32_t>(data.size()));
        // Taken after the length is written, because the CRC covers the type and the data but not
        // the length. The type must supply four characters; empty data is fine and leaves a CRC
        // over the type alone.
        const std::size_t start = out_.size();
        out_.append(std::span(reinterpret_cast<const std::uint8_t*>(type), 4));
        out_.append(data);
        out_.u32be(zlib_.crc32(0, std::span(out_.bytes()).subspan(start, 4 + data.size())));
    }

private:
    common::ByteWriter& out_;
    ZlibApi& zlib_;
};

// Joins keyword, a zero separator and text. With an empty text it also makes the start of a zTXt
// chunk, which the save then extends.
std::vector<std::uint8_t> textChunkData(const QString& keyword, const QString& text)
{
    std::vector<std::uint8_t> data;
    const QByteArray k = toWindows1252(keyword);
    const QByteArray t = toWindows1252(text);
    data.insert(data.end(), k.begin(), k.end());
    data.push_back(0);
    data.insert(data.end(), t.begin(), t.end());
    return data;
}
}  // namespace

bool cPNGwriter::SaveAsPNG(const c32bppDIB& cDIBclass, std::vector<std::uint8_t>& outStream)
{
    outStream.clear();
    if (!cDIBclass.hasPicture()) return false;
    // The older entry point is a fallback without a level argument. A binding is required even
    // with a replaced compressor, because the chunk CRCs come from it.
    std::optional<ZlibApi> zlib = ZlibApi::find("compress2");
    const bool hasCompress2 = zlib.has_value();
    if (!zlib) zlib = ZlibApi::find("compress");
    if (!zlib) return false;
    Compressor compress = compressorOverride_;
    if (!compress)
        compress = [&](std::span<std::uint8_t> dest, unsigned long& destLength, std::span<const std::uint8_t> source) {
            return hasCompress2 ? zlib->compress2(dest, destLength, source, 9) : zlib->compress(dest, destLength, source);
        };
    auto deflate = [&](std::span<const std::uint8_t> source, std::vector<std::uint8_t>& packed) {
        packed.resize(compressBuffer(source.size()));
        unsigned long length = static_cast<unsigned long>(packed.size());
        // The reported length is checked against the buffer before resizing, since a larger one
        // would extend the data with bytes the compressor never wrote.
        if (compress(packed, length, source) != ZlibApi::kOk || length > packed.size()) return false;
        packed.resize(length);
        return true;
    };

    try {
        const c32bppDIB& s = cDIBclass;
        const int w = s.Width();
        const int h = s.Height();
        std::optional<Layout> analysed = buildPalette(s);
        Layout layout = analysed ? std::move(*analysed) : buildTrueColor(s);

        common::ByteWriter out;
        ChunkWriter chunks(out, *zlib);
        out.append(kSignature);
        common::ByteWriter ihdr;
        ihdr.u32be(static_cast<std::uint32_t>(w));
        ihdr.u32be(static_cast<std::uint32_t>(h));
        ihdr.append(std::vector<std::uint8_t>{8, layout.type, 0, 0, 0});
        chunks.chunk("IHDR", ihdr.bytes());
        for (int slot : {0, 1})
            if (flags_ & (1u << slot))
                chunks.chunk("tEXt", textChunkData(QString::fromLatin1(slot == 0 ? "Title" : "Author"),
                                                   standardText_[std::size_t(slot)]));

        // PLTE has to precede bKGD and tRNS, and all of them the image data, so the background is
        // settled before any of these is written.
        std::vector<std::uint8_t> background;
        const bool wantsBackground = (flags_ & pngBackgroundColor) != 0;
        const std::uint8_t bgRed = modParsers::redOf(backgroundColor_);
        const std::uint8_t bgGreen = modParsers::greenOf(backgroundColor_);
        const std::uint8_t bgBlue = modParsers::blueOf(backgroundColor_);
        if (layout.type == Palette) {
            if (wantsBackground) {
                std::size_t entry = 0;
                const std::size_t entries = layout.plte.size() / 3;
                while (entry < entries && !(layout.plte[3 * entry] == bgRed && layout.plte[3 * entry + 1] == bgGreen &&
                                            layout.plte[3 * entry + 2] == bgBlue))
                    ++entry;
                // A missing background colour is appended, which leaves earlier indices and the
                // tRNS prefix valid. With 10 entries it becomes entry 10; with 256 there is no
                // room, entry stays 256 and no bKGD is written.
                if (entry == entries && entries < kMaxPalette) layout.plte.insert(layout.plte.end(), {bgRed, bgGreen, bgBlue});
                if (entry < kMaxPalette) background = {static_cast<std::uint8_t>(entry)};
            }
            chunks.chunk("PLTE", layout.plte);
        } else if (wantsBackground) {
            background = layout.type == Grey ? std::vector<std::uint8_t>{0, bgRed}
                                             : std::vector<std::uint8_t>{0, bgRed, 0, bgGreen, 0, bgBlue};
        }
        if (!background.empty()) chunks.chunk("bKGD", background);
        if (!layout.trns.empty()) chunks.chunk("tRNS", layout.trns);

        // Filtered rows, top row first.
        const int bpp = layout.bytesPerPixel;
        const std::size_t rowBytes = std::size_t(w) * bpp;
        // Settings 1 to 5 stand for PNG filters 0 to 4 and 6 chooses row by row. Zero or anything
        // out of range means Paeth for RGB and RGBA, and no filter for grey and palette.
        int filter = (filterType_ < 0 || filterType_ > 6) ? 0 : filterType_;
        if (filter == 0) filter = (layout.type == Rgb || layout.type == Rgba) ? 5 : 1;
        std::vector<std::uint8_t> filtered((rowBytes + 1) * std::size_t(h));
        std::vector<std::uint8_t> previous(rowBytes, 0), current(rowBytes);
        for (int y = 0; y < h; ++y) {
            rawRow(s, layout, y, current.data());
            int chosen = filter - 1;
            if (filter == 6) {
                chosen = 0;
                std::int64_t best = 254 * std::int64_t(rowBytes);
                // The first row tries only None and Sub: with zeros above, Up equals None and
                // Paeth equals Sub.
                for (int f = 0; f < (y == 0 ? 2 : 5); ++f) {
                    const std::int64_t score = filterScore(f, current.data(), previous.data(), rowBytes, bpp, best);
                    if (score <= best) {
                        chosen = f;
                        // Ties go to the later filter, and the floor of 1 lets a later score of 1
                        // replace an earlier score of 0.
                        best = std::max<std::int64_t>(score, 1);
                    }
                }
            }
            std::uint8_t* out = filtered.data() + (rowBytes + 1) * std::size_t(y);
            out[0] = static_cast<std::uint8_t>(chosen);
            filterRow(chosen, current.data(), previous.data(), rowBytes, bpp, out + 1);
            // Keeps the unfiltered row for the next round, as predictors work on raw bytes; the
            // old buffer is overwritten by the next rawRow.
            std::swap(previous, current);
        }
        std::vector<std::uint8_t> packed;
        if (!deflate(filtered, packed)) return false;
        chunks.chunk("IDAT", packed);

        if (flags_ & pngLastModified) {
            const QDate date = lastModified_.date();
            const QTime time = lastModified_.time();
            common::ByteWriter t;
            t.u16be(static_cast<std::uint16_t>(date.year()));
            t.append(std::vector<std::uint8_t>{std::uint8_t(date.month()), std::uint8_t(date.day()),
                                               std::uint8_t(time.hour()), std::uint8_t(time.minute()),
                                               std::uint8_t(time.second())});
            chunks.chunk("tIME", t.bytes());
        }
        for (int slot = 2; slot < 10; ++slot)
            if (flags_ & (1u << slot))
                chunks.chunk("tEXt", textChunkData(QString::fromLatin1(kLateKeywords[slot - 2]),
                                                   standardText_[std::size_t(slot)]));
        if (flags_ & pngOtherKeyword)
            for (const auto& [keyword, text] : otherKeywords_) {
                std::vector<std::uint8_t> zipped;
                const QByteArray bytes = toWindows1252(text);
                const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                        std::size_t(bytes.size()));
                // A failed compression is not fatal here, unlike for the image data: the text is
                // then written uncompressed.
                if (std::size_t(text.size()) > kZtxtThreshold && deflate(raw, zipped)) {
                    std::vector<std::uint8_t> data = textChunkData(keyword, {});
                    data.push_back(0);  // compression method
                    data.insert(data.end(), zipped.begin(), zipped.end());
                    chunks.chunk("zTXt", data);
                } else {
                    chunks.chunk("tEXt", textChunkData(keyword, text));
                }
            }
        chunks.chunk("IEND", {});
        outStream = std::move(out.bytes());
        return true;
    } catch (const std::exception&) {
        outStream.clear();
        return false;
    }
}

}  // namespace tessel::imaging
