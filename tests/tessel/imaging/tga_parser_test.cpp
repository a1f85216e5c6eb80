/*
 * Builds TGA files byte by byte for cTGAparser to read, and fills surfaces with literal pixels for
 * it to write. The load helper copies a decoded surface into a plain record, so tests compare B,
 * G, R, A values from the top row down whatever the file order was. The save helper passes a fixed
 * clock, which makes the date fields predictable. Reader tests cover headers, depths,
 * orientations, alpha and packets; writer tests cover the choice of format, packets and trailer.
 * Round trips join both directions, and the last test feeds variants of loadable files to the
 * reader.
 */
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/imaging_environment.h"
#include "tessel/imaging/tga_parser.h"

#include "support/hostile_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace tessel::imaging;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Bgra = std::array<std::uint8_t, 4>;

// The defaults describe a valid uncompressed 3 x 2 picture at 24 bits, so a test names only what
// it changes. Designated initialisers must follow the declaration order, so moving a field breaks
// the callers that use them.
struct TgaHeader {
    int idLength = 0;
    int mapType = 0;
    // 1 is colour-mapped, 2 true colour and 3 grey; adding 8 gives the run-length form of each.
    int imageType = 2;
    // Index of the first entry stored in the file: with mapFirst 254, the first stored colour
    // answers to pixel value 254.
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    int width = 3;
    int height = 2;
    int depth = 24;
    // The low four bits count the alpha bits per pixel. 0x10 stores rows right to left and 0x20
    // stores the top row first; with neither, the first stored pixel is the bottom left one.
    int descriptor = 0;
};

// Low byte first; bits above 16 are dropped. 16000 is 0x3E80 and is stored as 0x80, 0x3E.
void le16(Bytes& b, int v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The fields come to exactly 18 bytes, followed by idLength filler bytes. Colour map and pixels
// are added by the caller, in that order.
Bytes headerBytes(const TgaHeader& h)
{
    Bytes b{static_cast<std::uint8_t>(h.idLength), static_cast<std::uint8_t>(h.mapType),
            static_cast<std::uint8_t>(h.imageType)};
    le16(b, h.mapFirst);
    le16(b, h.mapLength);
    b.push_back(static_cast<std::uint8_t>(h.mapEntryBits));
    // These two words are the picture's x and y origin.
    le16(b, 0);
    le16(b, 0);
    le16(b, h.width);
    le16(b, h.height);
    b.push_back(static_cast<std::uint8_t>(h.depth));
    b.push_back(static_cast<std::uint8_t>(h.descriptor));
    b.insert(b.end(), static_cast<std::size_t>(h.idLength), 'i');
    return b;
}

// The 26-byte footer, optionally pointing at an extension area.
Bytes footer(std::uint32_t extensionOffset = 0)
{
    Bytes b;
    // An offset of 0 means that the file has no extension area.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(extensionOffset >> (8 * i)));
    // The offset of the developer directory, left at 0 because no test has one.
    b.insert(b.end(), 4, 0);
    const std::string signature = "TRUEVISION-XFILE.";
    b.insert(b.end(), signature.begin(), signature.end());
    b.push_back(0);
    return b;
}

// The area starts with its own size, 495 = 0x01EF, stored as 0xEF, 0x01. The attribute type is its
// last byte and tells the reader how to treat alpha.
Bytes extensionArea(int attributeType)
{
    Bytes b(495, 0);
    b[0] = 495 & 0xFF;
    b[1] = 495 >> 8;
    b[494] = static_cast<std::uint8_t>(attributeType);
    return b;
}

// A file with an extension area of the given attribute type after the data.
Bytes withExtension(Bytes file, int attributeType)
{
    // Taken before anything is appended, so it is the position where the area will start. A 16-bit
    // 3 x 2 file has 18 + 12 bytes, which gives offset 30.
    const auto offset = static_cast<std::uint32_t>(file.size());
    const Bytes area = extensionArea(attributeType);
    file.insert(file.end(), area.begin(), area.end());
    const Bytes f = footer(offset);
    file.insert(file.end(), f.begin(), f.end());
    return file;
}

// A copy of what the surface held after loading, so it outlives the surface. After a failed load
// pixels is empty.
struct Loaded {
    bool ok = false;
    int width = 0;
    int height = 0;
    int alpha = -1;
    int imageType = -1;
    std::vector<Bgra> pixels;  // top-down, left to right

    // There is no range check: x and y must lie inside the picture, and the load must have
    // succeeded.
    Bgra at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Loaded load(const Bytes& file)
{
    c32bppDIB surface;
    Loaded l;
    l.ok = cTGAparser().LoadStream(file, surface, 0, file.size());
    // Checked on every load: success and a held picture must agree, so a refused file may not
    // leave a half-filled surface behind.
    EXPECT_EQ(l.ok, surface.hasPicture());
    l.width = surface.Width();
    l.height = surface.Height();
    l.alpha = surface.Alpha();
    l.imageType = surface.ImageType();
    if (l.ok) {
        const PixelView view = surface.pixelView();
        for (int y = 0; y < l.height; ++y)
            for (int x = 0; x < l.width; ++x) {
                // The view counts y from the top, so the copy needs no knowledge of the order in
                // which the surface stores its rows.
                const std::uint8_t* p = view.pixel(x, y);
                l.pixels.push_back({p[0], p[1], p[2], p[3]});
            }
    }
    return l;
}

// Stored values of an asymmetric 3 x 2 picture (top row first) for each depth, and
// the opaque B, G, R they decode to.
struct DepthCase {
    int depth;
    std::vector<Bytes> stored;
    std::vector<Bgra> expected;
};

std::vector<DepthCase> depthCases()
{
    std::vector<DepthCase> cases;
    DepthCase grey{8, {}, {}};
    for (int i = 0; i < 6; ++i) {
        // The values run 20, 60, 100 up to 220. All six differ, so a mirrored row or swapped rows
        // cannot pass unnoticed.
        const auto v = static_cast<std::uint8_t>(20 + 40 * i);
        grey.stored.push_back({v});
        grey.expected.push_back({v, v, v, 255});
    }
    cases.push_back(grey);
    for (int depth : {15, 16}) {
        DepthCase c{depth, {}, {}};
        // 5-bit channel values 1, 16, 31 expand to 9, 128, 255.
        const int fives[6][3] = {{1, 16, 31}, {31, 1, 16}, {16, 31, 1}, {0, 0, 31}, {31, 31, 31}, {1, 1, 1}};
        // Only the entries for 0, 1, 16 and 31 are meaningful. A new channel value in the table
        // above needs its expansion here too, or the test will expect 0.
        const std::uint8_t expand[32] = {0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
        for (const auto& f : fives) {
            // Blue takes the lowest five bits, then green, then red. The first triple gives 1 +
            // 512 + 31744 = 0x7E01, stored as 0x01, 0x7E.
            const int word = f[0] | f[1] << 5 | f[2] << 10;  // bit 15 clear
            c.stored.push_back({static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
            c.expected.push_back({expand[f[0]], expand[f[1]], expand[f[2]], 255});
        }
        cases.push_back(c);
    }
    DepthCase rgb{24, {}, {}}, rgba{32, {}, {}};
    for (int i = 0; i < 6; ++i) {
        // Blue stays within 0 to 50, green within 100 to 105 and red within 245 to 250, so
        // exchanged channels show up in every pixel.
        const auto b = static_cast<std::uint8_t>(10 * i), g = static_cast<std::uint8_t>(100 + i), r = static_cast<std::uint8_t>(250 - i);
        rgb.stored.push_back({b, g, r});
        rgb.expected.push_back({b, g, r, 255});
        rgba.stored.push_back({b, g, r, 255});
        rgba.expected.push_back({b, g, r, 255});
    }
    cases.push_back(rgb);
    cases.push_back(rgba);
    return cases;
}

// Pixel data of a 3 x 2 picture in the file order the descriptor asks for; with RLE
// each row is a run of one value followed by a raw packet of two.
Bytes pixelData(const std::vector<Bytes>& stored, int descriptor, bool rle)
{
    Bytes data;
    for (int fileRow = 0; fileRow < 2; ++fileRow) {
        // Without 0x20 the bottom row goes first: file row 0 then takes y = 1.
        const int y = (descriptor & 0x20) ? fileRow : 1 - fileRow;
        std::vector<Bytes> row;
        // With 0x10 each row is mirrored, so the first value written is the one at x = 2.
        for (int k = 0; k < 3; ++k) row.push_back(stored[static_cast<std::size_t>(y * 3 + ((descriptor & 0x10) ? 2 - k : k))]);
        if (rle) {
            // Bit 7 marks a run and the low seven bits hold the length less one, so 0x80 is a run
            // of one pixel and the 1 below opens a raw packet of two. Both packets end with the
            // row, as the reader requires.
            data.push_back(0x80);
            data.insert(data.end(), row[0].begin(), row[0].end());
            data.push_back(1);
            for (int k = 1; k < 3; ++k) data.insert(data.end(), row[k].begin(), row[k].end());
        } else {
            for (const auto& v : row) data.insert(data.end(), v.begin(), v.end());
        }
    }
    return data;
}

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Surfaces from literal top-down B, G, R, A pixels.
void fill(c32bppDIB& surface, int width, int height, const std::vector<Bgra>& pixels)
{
    // A fatal assertion leaves only this function, and only because it returns void. The calling
    // test carries on, so a failure here may bring further ones after it.
    ASSERT_TRUE(surface.InitializeDIB(width, height));
    const PixelView view = surface.pixelView();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) std::memcpy(view.pixel(x, y), pixels[static_cast<std::size_t>(y * width + x)].data(), 4);
}

// Month, day, year, hour, minute and second all have different values, so fields written in the
// wrong order are caught.
QDateTime fixedClock() { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); }

Bytes save(const c32bppDIB& surface, bool premultiplied, bool compress, bool reduce)
{
    Bytes out;
    // This must be EXPECT, as the fatal form cannot be used in a function that returns a value.
    // After a failure the caller still gets whatever is in out.
    EXPECT_TRUE(cTGAparser(&fixedClock).SaveAsTGA(out, surface, premultiplied, compress, reduce));
    return out;
}

// Reads two bytes without a range check, so callers compare the file size first where a short file
// is possible.
int le16At(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

}  // namespace

TEST(TgaReader, HeaderTest)
{
    const Bytes rgbData(18, 7);  // 3 x 2 at 24 bits
    struct Case {
        const char* name;
        TgaHeader header;
        Bytes rest;
        bool loads;
    };
    // Two map entries of three bytes, then six one-byte indices. Every index is 1, the last valid
    // entry.
    TgaHeader mapped{.mapType = 1, .imageType = 1, .mapLength = 2, .mapEntryBits = 24, .depth = 8};
    const Bytes mappedRest = concat(Bytes(6, 50), Bytes(6, 1));
    // The header is taken by value, so each case changes a copy and the shared base stays valid
    // for the next one.
    auto with = [](TgaHeader h, auto change) { change(h); return h; };
    // Apart from the one field under test, a refused case keeps enough data. The 16-bit and 24-bit
    // mapped cases get extra bytes for their larger pixels, so they fail on the depth and not on a
    // short file.
    const std::vector<Case> cases = {
        {"valid 24-bit", {}, rgbData, true},
        {"one byte short", {}, Bytes(17, 7), false},
        {"type 0", with(TgaHeader{}, [](auto& h) { h.imageType = 0; }), rgbData, false},
        {"type 4", with(TgaHeader{}, [](auto& h) { h.imageType = 4; }), rgbData, false},
        {"type 32", with(TgaHeader{}, [](auto& h) { h.imageType = 32; }), rgbData, false},
        {"width 0", with(TgaHeader{}, [](auto& h) { h.width = 0; }), rgbData, false},
        {"depth 12", with(TgaHeader{}, [](auto& h) { h.depth = 12; }), rgbData, false},
        {"valid colour-mapped", mapped, mappedRest, true},
        {"type 1 at depth 16", with(mapped, [](auto& h) { h.depth = 16; }), concat(mappedRest, Bytes(6, 0)), false},
        {"type 9 at depth 24", with(mapped, [](auto& h) { h.imageType = 9; h.depth = 24; }), concat(mappedRest, Bytes(30, 0)), false},
        {"map type 0 with type 1", with(mapped, [](auto& h) { h.mapType = 0; }), mappedRest, false},
        {"map length 0", with(mapped, [](auto& h) { h.mapLength = 0; }), mappedRest, false},
        {"entry size 12", with(mapped, [](auto& h) { h.mapEntryBits = 12; }), mappedRest, false},
        {"image ID skipped", with(TgaHeader{}, [](auto& h) { h.idLength = 5; }), rgbData, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(concat(headerBytes(c.header), c.rest)).ok, c.loads) << c.name;
    }
    // The header alone, and a footer that asks for 26 more bytes.
    EXPECT_FALSE(load(headerBytes({})).ok);
    const Bytes withFooter = concat(concat(headerBytes({}), rgbData), footer());
    EXPECT_TRUE(load(withFooter).ok);
    // After the erase, 17 pixel bytes and 26 footer bytes follow the header. Together they exceed
    // the 18 needed, so the load fails only if the reader keeps the footer out of the pixel data.
    Bytes shortFooter = withFooter;
    shortFooter.erase(shortFooter.begin() + 18);  // the footer is found, one pixel byte is missing
    EXPECT_FALSE(load(shortFooter).ok);
}

TEST(TgaReader, DecodesEveryDepthRawAndRunLengthInEveryOrientation)
{
    for (const auto& c : depthCases()) {
        for (bool rle : {false, true}) {
            for (int descriptor : {0x00, 0x10, 0x20, 0x30}) {
                TgaHeader h{.imageType = c.depth == 8 ? 3 : 2, .depth = c.depth, .descriptor = descriptor};
                if (rle) h.imageType += 8;
                // pixelData reorders the values to suit the descriptor, so the same expected
                // picture holds for all four orientations, raw and run-length alike.
                const Loaded l = load(concat(headerBytes(h), pixelData(c.stored, descriptor, rle)));
                const std::string label = "depth " + std::to_string(c.depth) + (rle ? " RLE" : " raw") +
                                          " descriptor " + std::to_string(descriptor);
                ASSERT_TRUE(l.ok) << label;
                EXPECT_EQ(l.imageType, 128) << label;
                // The 15-bit and 16-bit words have bit 15 clear and the 32-bit pixels all have
                // alpha 255, so each depth must come out as opaque.
                EXPECT_EQ(l.alpha, 0) << label;
                EXPECT_EQ(l.pixels, c.expected) << label;
            }
        }
    }
}

TEST(TgaReader, AlphaRules)
{
    const Bgra clear{0, 0, 0, 0};
    // 32 bits with every alpha 0: opaque.
    Bytes allZero;
    for (int i = 0; i < 6; ++i) allZero.insert(allZero.end(), {10, 20, 30, 0});
    const Loaded opaque = load(concat(headerBytes({.depth = 32}), allZero));
    EXPECT_EQ(opaque.alpha, 0);
    EXPECT_EQ(opaque.at(0, 0), (Bgra{10, 20, 30, 255}));

    // 32-bit straight alpha is premultiplied.
    Bytes straight = allZero;
    // Bytes 3 and 7 are the alphas of the first two stored pixels. One alpha other than 0 is
    // enough to make the whole channel count.
    straight[3] = 128;
    straight[7] = 255;
    const Loaded s = load(concat(headerBytes({.depth = 32}), straight));
    EXPECT_EQ(s.alpha, 2);
    // Each channel is multiplied by 128 / 255: 10, 20, 30 become 5.02, 10.04 and 15.06, rounded to
    // 5, 10, 15.
    EXPECT_EQ(s.at(0, 1), (Bgra{5, 10, 15, 128}));  // first stored pixel = bottom left
    EXPECT_EQ(s.at(1, 1), (Bgra{10, 20, 30, 255}));
    // This pixel still had the colour 10, 20, 30 with alpha 0; premultiplying clears the colour as
    // well.
    EXPECT_EQ(s.at(2, 1), clear);

    // 16 bits with alpha bits: bit 15 set is transparent, unless every pixel has it
    // or an extension area says the bits carry no alpha.
    Bytes mixed, allSet;
    for (int i = 0; i < 6; ++i) {
        // The words alternate between 0x7FFF and 0xFFFF: both are white, but only every second one
        // has bit 15 set.
        mixed.insert(mixed.end(), {0xFF, static_cast<std::uint8_t>(i % 2 ? 0xFF : 0x7F)});
        allSet.insert(allSet.end(), {0xFF, 0xFF});
    }
    const TgaHeader h16{.depth = 16, .descriptor = 1};
    const Loaded m = load(concat(headerBytes(h16), mixed));
    EXPECT_EQ(m.alpha, 1);
    EXPECT_EQ(m.at(0, 1), (Bgra{255, 255, 255, 255}));
    EXPECT_EQ(m.at(1, 1), clear);
    // With bit 15 set in every pixel the picture would be wholly invisible, so the reader takes it
    // as opaque.
    EXPECT_EQ(load(concat(headerBytes(h16), allSet)).alpha, 0);
    const Loaded attribute2 = load(withExtension(concat(headerBytes(h16), mixed), 2));
    EXPECT_EQ(attribute2.alpha, 0);
    EXPECT_EQ(attribute2.at(1, 1), (Bgra{255, 255, 255, 255}));
    EXPECT_EQ(load(withExtension(concat(headerBytes(h16), mixed), 3)).alpha, 1);
    EXPECT_EQ(load(concat(headerBytes({.depth = 16}), mixed)).alpha, 0);  // no alpha bits in the descriptor

    // 32-bit map entries: alpha used with attribute 3, dropped with attribute 2.
    TgaHeader mapped{.mapType = 1, .imageType = 1, .mapFirst = 254, .mapLength = 3, .mapEntryBits = 32, .depth = 8};
    const Bytes map = {1, 2, 3, 0, 200, 100, 50, 128, 9, 9, 9, 9};  // entries 254, 255 and a dropped 256th
    // The bottom row comes first: 254, 255, 254, then 255, 0, 1 for the top row.
    const Bytes indices = {254, 255, 254, 255, 0, 1};
    const Loaded a3 = load(withExtension(concat(concat(headerBytes(mapped), map), indices), 3));
    EXPECT_EQ(a3.alpha, 2);
    EXPECT_EQ(a3.at(0, 1), clear);  // alpha 0 clears the colour
    // Map entries are premultiplied like direct pixels: 200, 100, 50 at alpha 128 gives 100, 50,
    // 25.
    EXPECT_EQ(a3.at(1, 1), (Bgra{100, 50, 25, 128}));
    EXPECT_EQ(a3.at(0, 0), (Bgra{100, 50, 25, 128}));
    EXPECT_EQ(a3.at(1, 0), clear);  // index 0: never filled
    const Loaded a2 = load(withExtension(concat(concat(headerBytes(mapped), map), indices), 2));
    EXPECT_EQ(a2.alpha, 0);
    EXPECT_EQ(a2.at(1, 1), (Bgra{200, 100, 50, 255}));
    // An entry that was not filled is transparent while alpha counts, but opaque black once alpha
    // is dropped.
    EXPECT_EQ(a2.at(1, 0), (Bgra{0, 0, 0, 255}));
}

TEST(TgaReader, RunLengthPackets)
{
    const TgaHeader wide{.imageType = 10, .width = 128, .height = 1, .depth = 24};
    // 255 is 0x80 + 127, a run of 128 pixels, the longest a single packet can hold. Here it fills
    // the row exactly.
    const Loaded run = load(concat(headerBytes(wide), {255, 1, 2, 3}));
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.pixels, std::vector<Bgra>(128, Bgra{1, 2, 3, 255}));

    const TgaHeader single{.imageType = 10, .width = 1, .height = 2, .depth = 24};
    // Rows are one pixel wide, so each needs its own packet: a raw one of length one, then a run
    // of length one.
    EXPECT_TRUE(load(concat(headerBytes(single), {0, 1, 2, 3, 0x80, 4, 5, 6})).ok);
    // A packet running into the next row, or past the data.
    EXPECT_FALSE(load(concat(headerBytes(single), {0x81, 1, 2, 3, 0, 4, 5, 6})).ok);
    EXPECT_FALSE(load(concat(headerBytes(single), {0, 1, 2, 3, 1, 4, 5, 6})).ok);

    // Colour-mapped RLE.
    TgaHeader mapped{.mapType = 1, .imageType = 9, .mapLength = 2, .mapEntryBits = 24, .width = 3, .height = 1, .depth = 8};
    // The six map bytes give two colours. 0x81, 1 repeats entry 1 twice, and 0, 0 is a raw packet
    // holding entry 0.
    const Loaded m = load(concat(headerBytes(mapped), {1, 2, 3, 4, 5, 6, 0x81, 1, 0, 0}));
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.pixels, (std::vector<Bgra>{{4, 5, 6, 255}, {4, 5, 6, 255}, {1, 2, 3, 255}}));
}

TEST(TgaWriter, ChoosesTheOutputKind)
{
    c32bppDIB surface;
    // Greys only: type 3 without a map, one blue byte a pixel.
    fill(surface, 3, 1, {{9, 9, 9, 255}, {200, 200, 200, 255}, {9, 9, 9, 255}});
    Bytes grey = save(surface, true, false, true);
    EXPECT_EQ(grey[1], 0);
    EXPECT_EQ(grey[2], 3);
    EXPECT_EQ(grey[16], 8);
    EXPECT_EQ(Bytes(grey.begin() + 18, grey.begin() + 21), (Bytes{9, 200, 9}));

    // Few colours: type 1, 24-bit map sorted by red, then green, then blue.
    fill(surface, 3, 1, {{0, 0, 200, 255}, {5, 100, 0, 255}, {7, 0, 200, 255}});
    Bytes mapped = save(surface, true, false, true);
    EXPECT_EQ(mapped[1], 1);
    EXPECT_EQ(mapped[2], 1);
    EXPECT_EQ(le16At(mapped, 5), 3);
    EXPECT_EQ(mapped[7], 24);
    // Nine map bytes are followed by three indices. Red 0 sorts first; the two colours with red
    // 200 and green 0 are then ordered by blue, 0 before 7. The pixels therefore become 1, 0, 2.
    EXPECT_EQ(Bytes(mapped.begin() + 18, mapped.begin() + 30), (Bytes{5, 100, 0, 0, 0, 200, 7, 0, 200, 1, 0, 2}));

    // More than 256 values, or no reduction asked: 24 bits.
    std::vector<Bgra> many;
    // Blue wraps to 0 at i = 256, but green becomes 1 there, so all 257 colours are distinct, one
    // more than a map of 256 can hold.
    for (int i = 0; i < 257; ++i) many.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 1, 255});
    fill(surface, 257, 1, many);
    const Bytes rgb = save(surface, true, false, true);
    EXPECT_EQ(rgb[2], 2);
    EXPECT_EQ(rgb[16], 24);
    EXPECT_EQ(rgb[17], 0);
    // Header, pixels and footer only: an opaque picture gets no extension area, even when
    // premultiplied output is asked for.
    EXPECT_EQ(rgb.size(), 18 + 257 * 3 + 26u);

    // Transparency: 32 bits with eight alpha bits, as held or straight.
    fill(surface, 2, 1, {{0, 0, 128, 128}, {1, 2, 3, 255}});
    const Bytes held = save(surface, true, true, true);  // width 2: never compressed
    EXPECT_EQ(held[2], 2);
    EXPECT_EQ(held[16], 32);
    EXPECT_EQ(held[17], 8);
    EXPECT_EQ(Bytes(held.begin() + 18, held.begin() + 26), (Bytes{0, 0, 128, 128, 1, 2, 3, 255}));
    const Bytes straight = save(surface, false, false, false);
    // Straight output divides by alpha: red 128 at alpha 128 becomes 255.
    EXPECT_EQ(Bytes(straight.begin() + 18, straight.begin() + 22), (Bytes{0, 0, 255, 128}));

    c32bppDIB empty;
    // Filled beforehand, so the check below shows that a refused save empties the output.
    Bytes out{1};
    EXPECT_FALSE(cTGAparser().SaveAsTGA(out, empty, true, true, true));
    EXPECT_TRUE(out.empty());
}

TEST(TgaWriter, RunLengthPacketsPerRow)
{
    const Bgra a{1, 1, 1, 255}, b{2, 3, 4, 255}, c{5, 6, 7, 255};
    struct Case {
        const char* name;
        std::vector<Bgra> row;
        Bytes packets;
    };
    std::vector<Bgra> distinctThenRun;
    // 127 opens a raw packet of 128 pixels, the limit. The 129th distinct pixel needs a packet of
    // its own, with header 0.
    Bytes expected{127};
    for (int i = 0; i < 129; ++i) {
        distinctThenRun.push_back({static_cast<std::uint8_t>(i), 200, 0, 255});
        if (i < 128) expected.insert(expected.end(), {static_cast<std::uint8_t>(i), 200, 0});
    }
    expected.insert(expected.end(), {0, 128, 200, 0});
    for (int i = 0; i < 20; ++i) distinctThenRun.push_back({9, 9, 0, 255});
    // 20 equal pixels have the header 128 + 19 = 147.
    expected.insert(expected.end(), {128 + 19, 9, 9, 0});
    // Run headers are 128 plus the length less one. AAAA gives 131; AABC gives a run of two (129)
    // and a raw packet of two (1); 130 equal pixels split into 128 (255) and 2 (129).
    const std::vector<Case> cases = {
        {"AAAA", {a, a, a, a}, {131, 1, 1, 1}},
        {"AABC", {a, a, b, c}, {129, 1, 1, 1, 1, 2, 3, 4, 5, 6, 7}},
        {"130 equal", std::vector<Bgra>(130, a), {255, 1, 1, 1, 129, 1, 1, 1}},
        {"129 distinct, then a run", distinctThenRun, expected},
    };
    for (const auto& k : cases) {
        c32bppDIB surface;
        fill(surface, static_cast<int>(k.row.size()), 1, k.row);
        const Bytes file = save(surface, true, true, false);
        EXPECT_EQ(file[2], 10) << k.name;
        // Cutting 18 bytes in front and 26 behind leaves just the packets, because these opaque
        // rows are saved without an extension area.
        EXPECT_EQ(Bytes(file.begin() + 18, file.end() - 26), k.packets) << k.name;
    }
}

TEST(TgaWriter, ExtensionAreaAndFooter)
{
    c32bppDIB surface;
    fill(surface, 3, 1, {{0, 0, 0, 0}, {50, 50, 50, 100}, {1, 2, 3, 255}});
    const Bytes file = save(surface, true, false, false);
    // The area follows the 18 header bytes and three pixels of four bytes, so it starts at 30 and
    // the file is 551 bytes long.
    const std::size_t extension = 18 + 12;
    ASSERT_EQ(file.size(), extension + 495 + 26);
    EXPECT_EQ(le16At(file, extension), 495);
    EXPECT_EQ((std::vector<int>{le16At(file, extension + 367), le16At(file, extension + 369), le16At(file, extension + 371),
                                le16At(file, extension + 373), le16At(file, extension + 375), le16At(file, extension + 377)}),
              (std::vector<int>{3, 5, 2024, 14, 7, 9}));
    EXPECT_EQ(std::string(file.begin() + extension + 426, file.begin() + extension + 449), "Quenbar c32bppDIB Suite");
    EXPECT_EQ(file[extension + 449], 0);
    EXPECT_EQ(le16At(file, extension + 467), 3);
    EXPECT_EQ(file[extension + 469], 1);
    EXPECT_EQ(Bytes(file.begin() + extension + 470, file.begin() + extension + 474), Bytes(4, 255));
    // Type 4 declares premultiplied alpha. Without it a reader would multiply the colours by alpha
    // a second time.
    EXPECT_EQ(file[extension + 494], 4);
    const std::size_t footerAt = file.size() - 26;
    EXPECT_EQ(le16At(file, footerAt) | le16At(file, footerAt + 2) << 16, static_cast<int>(extension));
    EXPECT_EQ(std::string(file.begin() + footerAt + 8, file.end() - 1), "TRUEVISION-XFILE.");
    EXPECT_EQ(file.back(), 0);

    // Straight alpha is written without an extension area, so both footer offsets are 0 and the
    // file has 56 bytes.
    const Bytes plain = save(surface, false, false, false);
    EXPECT_EQ(plain.size(), 18 + 12 + 26u);
    EXPECT_EQ(Bytes(plain.end() - 26, plain.end() - 18), Bytes(8, 0));
}

TEST(TgaWriter, FilesReadBackEqual)
{
    // With reduction, opaque pictures become grey or colour-mapped; without it they stay at 24
    // bits. The last picture is stored at 32 bits. Three equal pixels in its top row give
    // compression a run to encode.
    const std::vector<std::pair<const char*, std::vector<Bgra>>> pictures = {
        {"grey", {{7, 7, 7, 255}, {7, 7, 7, 255}, {7, 7, 7, 255}, {90, 90, 90, 255}, {7, 7, 7, 255}, {3, 3, 3, 255}}},
        {"few colours", {{1, 2, 3, 255}, {1, 2, 3, 255}, {1, 2, 3, 255}, {4, 5, 6, 255}, {200, 2, 3, 255}, {1, 2, 3, 255}}},
        {"opaque", {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 255}, {13, 14, 15, 255}, {16, 17, 18, 255}}},
        {"transparency", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {10, 20, 30, 60}, {100, 90, 80, 200}, {1, 2, 3, 255}}},
    };
    for (const auto& [name, pixels] : pictures) {
        for (bool premultiplied : {true, false}) {
            for (bool compress : {false, true}) {
                for (bool reduce : {false, true}) {
                    c32bppDIB surface;
                    fill(surface, 3, 2, pixels);
                    const Loaded back = load(save(surface, premultiplied, compress, reduce));
                    ASSERT_TRUE(back.ok) << name;
                    // Fatal, because the loop below indexes the loaded pixels by the size of the
                    // original.
                    ASSERT_EQ(back.pixels.size(), pixels.size());
                    // Straight output is rounded once on the way out and once on the way in.
                    const int tolerance = premultiplied ? 0 : 1;
                    for (std::size_t i = 0; i < pixels.size(); ++i)
                        for (int k = 0; k < 4; ++k)
                            EXPECT_NEAR(back.pixels[i][k], pixels[i][k], tolerance) << name << " pixel " << i;
                }
            }
        }
    }
}

TEST(TgaReader, LoadsThroughTheSurfaceLast)
{
    c32bppDIB source;
    fill(source, 3, 2, {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 255}, {13, 14, 15, 255}, {16, 17, 18, 255}});
    const Bytes file = save(source, true, true, false);
    c32bppDIB surface;  // the bridge stays on: Qt's TGA plugin must not take it
    ASSERT_TRUE(surface.LoadPicture_Stream(file, 0, 0, 0, 0, false, 32));
    EXPECT_EQ(surface.ImageType(), 128);
    // 24 bytes are 3 x 2 pixels of four bytes, compared in storage order.
    EXPECT_EQ(Bytes(surface.BitsPointer(), surface.BitsPointer() + 24), Bytes(source.BitsPointer(), source.BitsPointer() + 24));
}

TEST(TgaReader, HostileInput)
{
    // A run-length header of 50 bytes claiming 16000 x 16000: refused before the surface is sized.
    Bytes bomb = headerBytes({.imageType = 10, .width = 16000, .height = 16000, .depth = 32});
    // That leaves 32 bytes of data. A run of 128 pixels takes five bytes here, so they could
    // describe at most a few hundred pixels, while the surface would need about a gigabyte.
    bomb.resize(50, 0xFF);
    EXPECT_FALSE(load(bomb).ok);

    c32bppDIB source;
    std::vector<Bgra> pixels;
    // Blue changes after every third pixel, which yields both short runs and raw packets. The
    // colours stay below the alpha of 90, so the pixels are valid premultiplied values.
    for (int i = 0; i < 40; ++i) pixels.push_back({static_cast<std::uint8_t>(i / 3), 9, 9, static_cast<std::uint8_t>(i < 20 ? 255 : 90)});
    fill(source, 8, 5, pixels);
    TgaHeader mapped{.mapType = 1, .imageType = 9, .mapFirst = 1, .mapLength = 3, .mapEntryBits = 16, .width = 3, .height = 2, .depth = 8, .descriptor = 0x30};
    // The three files reach different paths: 32-bit packets with an extension area, a 16-bit
    // colour map starting at entry 1 with both orientation bits set, and raw 16-bit pixels with an
    // alpha bit.
    const std::vector<Bytes> fixtures = {
        save(source, true, true, false),
        concat(concat(headerBytes(mapped), {1, 0x80, 2, 0x7C, 3, 0}), {0x82, 1, 0x80, 2, 1, 3, 2}),
        withExtension(concat(headerBytes({.depth = 16, .descriptor = 1}), Bytes(12, 0x85)), 3),
    };
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        // Each file must load unchanged, otherwise its variants could all be refused early and
        // test little.
        ASSERT_TRUE(load(fixtures[i]).ok) << i;
        testsupport::forEachHostileVariant(fixtures[i], static_cast<std::uint32_t>(i + 20), [](const Bytes& v) {
            c32bppDIB surface;
            const bool ok = cTGAparser().LoadStream(v, surface, 0, v.size());
            // A variant may load or be refused; the result and the state of the surface only have
            // to agree.
            EXPECT_EQ(ok, surface.hasPicture());
        });
    }
}
