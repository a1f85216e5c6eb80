/*
 * Builds the demo's files as byte arrays in memory and leaves writing them to the caller. A
 * picture starts as a painted card; the SHPI, TGA and DDS builders each put their own
 * little-endian header in front of the same raw pixel rows, while PNG and JPEG go through Qt.
 * Archives are handed to the BIGF layout code after a change of container types. The scene file is
 * a zeroed block with names stamped in at fixed offsets.
 */
#include "tools/demo_game/demo_files.h"

#include "common/byte_writer.h"
#include "tools/bigf/bigf_layout.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>

namespace demo {
namespace {

QByteArray toByteArray(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Only a view: the byte array must outlive it and stay unchanged. A temporary made from a literal
// lasts until the end of the full statement, which covers the append calls below.
std::span<const std::uint8_t> bytesOf(const QByteArray& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

// Writes exactly four bytes a pixel with no padding between rows, which the size and pitch fields
// in the headers rely on. Converting to ARGB32 first lets the rows be read as QRgb whatever format
// the image came in.
void appendBgraRows(common::ByteWriter& out, const QImage& image, bool bottomUp)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < argb.height(); ++i) {
        // With bottomUp and a height of 3 the rows go out as 2, 1, 0.
        const int y = bottomUp ? argb.height() - 1 - i : i;
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            out.u8(static_cast<std::uint8_t>(qBlue(row[x])));
            out.u8(static_cast<std::uint8_t>(qGreen(row[x])));
            out.u8(static_cast<std::uint8_t>(qRed(row[x])));
            out.u8(static_cast<std::uint8_t>(qAlpha(row[x])));
        }
    }
}

// One name and each offset at which it stands. The "%d" parts are literal text here and are never
// formatted.
struct ScenePatchSite {
    const char* gameName;
    std::vector<int> offsets;
};

// The game's own names where the scene patch of each slot writes.
const std::vector<ScenePatchSite>& scenePatchSites()
{
    static const std::vector<ScenePatchSite> sites = {
        {"t203__%d_%d.fsh", {140908, 141004, 141100}},
        {"to23_s.fsh", {128184}},
        {"t223__%d.fsh", {140816}},
        {"t229__%d_%d_%d_%d.fsh", {131592}},
        {"t231__%d.fsh", {131568}},
        {"t234__%d.fsh",
         {125468, 126168, 126824, 127460, 128140, 129252, 130056, 130692, 131352, 132412, 133088, 133748, 134428,
          135204, 135904, 136540, 137240, 137876, 138512, 139212, 139868, 140592, 141840, 142644, 143280}},
        {"t19__%d.fsh", {128196, 128492, 129424, 132456, 143348}},
        {"m222__%d.o", {118780}},
        {"m316__%d.o", {118812}},
        {"t99__%d.fsh", {141872}},
        {"t228__%d.fsh", {131776}},
        {"to0_s.fsh",
         {125060, 125760, 126416, 127052, 127732, 128844, 129648, 130284, 130944, 132004, 132680, 133340, 134020,
          134796, 135496, 136132, 136832, 137468, 138104, 138804, 139460, 140184, 141432, 142236, 142872}},
        {"m200__.o",
         {50516, 53436, 56192, 58908, 61720, 65856, 69092, 71808, 74564, 78404, 81220, 83992, 86796, 89868, 92788,
          95504, 98428, 101144, 103860, 106780, 109572, 112548, 116980, 120244, 122964}},
    };
    return sites;
}

}  // namespace

QByteArray bigArchive(const std::vector<ArchiveEntry>& entries)
{
    std::vector<bigf::Entry> layout;
    for (const auto& [name, data] : entries) {
        const auto bytes = bytesOf(data);
        layout.push_back({name.toStdString(), {bytes.begin(), bytes.end()}});
    }
    return toByteArray(bigf::build(layout));
}

QByteArray sceneFile()
{
    QByteArray scene(kSceneFileSize, '\0');
    for (const ScenePatchSite& site : scenePatchSites()) {
        const QByteArray name(site.gameName);
        // Overwrites as many bytes as the name has, so the file keeps its size and later offsets
        // stay right. No terminator is written; the zero fill supplies it. The highest name starts
        // at 143348 and ends before 143359, inside the 143400 bytes.
        for (const int offset : site.offsets) scene.replace(offset, name.size(), name);
    }
    return scene;
}

QImage colourCard(int width, int height, const QColor& colour, const QString& label)
{
    QImage card(width, height, QImage::Format_ARGB32);
    card.fill(colour);
    QPainter painter(&card);
    // The line grows with the shorter side: 512 x 128 gives 4 pixels, 16 x 16 would give 0 and is
    // raised to 1.
    painter.setPen(QPen(colour.darker(160), std::max(1, std::min(width, height) / 32)));
    // Qt draws a rectangle's outline one pixel beyond its width and height, so the right and
    // bottom edges are pulled in to stay on the card.
    painter.drawRect(card.rect().adjusted(0, 0, -1, -1));
    painter.drawLine(0, 0, width - 1, height - 1);
    painter.drawLine(0, height - 1, width - 1, 0);
    // Text needs Qt's font system, which exists only with a QGuiApplication; a plain
    // QCoreApplication, or none, still gets the coloured card and its lines.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont font = painter.font();
        // The size is bounded by a quarter of the height and by the width shared among the
        // characters, then held to 6 to 64. "Glass" on 512 x 128 gives min(32, 102) = 32. An empty
        // label counts as one character, which avoids a division by zero.
        font.setPixelSize(std::clamp(std::min(height / 4, width / std::max<int>(1, static_cast<int>(label.size()))), 6, 64));
        font.setBold(true);
        painter.setFont(font);
        // Picks whichever of black and white stands out from the card's own colour.
        painter.setPen(colour.lightness() > 128 ? Qt::black : Qt::white);
        painter.drawText(card.rect(), Qt::AlignCenter | Qt::TextWordWrap, label);
    }
    return card;
}

QByteArray shpiImage(const QImage& image)
{
    common::ByteWriter out;
    const auto pixelBytes = static_cast<std::uint32_t>(image.width() * image.height() * 4);
    out.append(bytesOf("SHPI"));
    // The whole file: 16 bytes of file header, 8 for the single directory entry, 16 of image
    // header and the pixels. A 32 x 32 image has 4096 pixel bytes and gives 4136.
    out.u32le(16 + 8 + 16 + pixelBytes);
    out.u32le(1);
    out.append(bytesOf("GIMX"));
    out.append(bytesOf("0000"));
    // Offset of the image header, straight after the file header and the one directory entry. A
    // second entry would move it by 8.
    out.u32le(16 + 8);
    out.u8(0x7D);    // 32-bit blue, green, red, alpha
    out.u24le(0);    // last block of the chain
    // Width and height are stored in 16 bits, so neither side may exceed 65535.
    out.u16le(static_cast<std::uint16_t>(image.width()));
    out.u16le(static_cast<std::uint16_t>(image.height()));
    out.zeros(8);    // centre and position, no mipmaps
    appendBgraRows(out, image, false);
    return toByteArray(out.bytes());
}

QByteArray tgaImage(const QImage& image)
{
    common::ByteWriter out;
    out.u8(0);       // no image id
    out.u8(0);       // no colour map
    out.u8(2);       // uncompressed true colour
    out.zeros(5);    // colour map fields
    out.u16le(0);    // x origin
    out.u16le(0);    // y origin
    out.u16le(static_cast<std::uint16_t>(image.width()));
    out.u16le(static_cast<std::uint16_t>(image.height()));
    out.u8(32);
    out.u8(8);       // 8 alpha bits, rows bottom-up
    appendBgraRows(out, image, true);
    out.u32le(0);    // TGA 2.0 footer: no extension area,
    out.u32le(0);    // no developer directory
    // The length of 18 takes in the literal's closing zero byte, which is part of the TGA
    // signature. With the two offsets before it the footer is 26 bytes and must be the last thing
    // in the file.
    out.append(bytesOf(QByteArray("TRUEVISION-XFILE.", 18)));
    return toByteArray(out.bytes());
}

QByteArray ddsImage(const QImage& image)
{
    common::ByteWriter out;
    out.append(bytesOf("DDS "));
    out.u32le(124);                          // header size
    out.u32le(0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    out.u32le(static_cast<std::uint32_t>(image.height()));
    out.u32le(static_cast<std::uint32_t>(image.width()));
    // Bytes in one row; it matches the unpadded rows written at the end.
    out.u32le(static_cast<std::uint32_t>(image.width() * 4));
    out.u32le(0);                            // depth
    out.u32le(0);                            // mipmap count
    out.zeros(44);                           // reserved
    out.u32le(32);                           // pixel format size
    out.u32le(0x41);                         // RGB with alpha
    out.u32le(0);                            // no FourCC
    out.u32le(32);
    // Masks for red, green, blue and alpha within a little-endian 32-bit pixel. Blue in the lowest
    // byte is what makes the byte order blue, green, red, alpha, as the row writer emits it.
    out.u32le(0x00FF0000);
    out.u32le(0x0000FF00);
    out.u32le(0x000000FF);
    out.u32le(0xFF000000);
    out.u32le(0x1000);                       // texture
    out.zeros(16);                           // caps 2 to 4, reserved
    appendBgraRows(out, image, false);
    return toByteArray(out.bytes());
}

QByteArray encodedImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so it is dropped before saving. The comparison is exact: only the
    // spelling "JPEG" takes this path, and other formats keep the image as it is.
    const QImage opaque = qstrcmp(format, "JPEG") == 0 ? image.convertToFormat(QImage::Format_RGB32) : image;
    opaque.save(&buffer, format);
    return bytes;
}

}  // namespace demo
