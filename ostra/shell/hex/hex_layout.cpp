/*
 * Turns sizes in pixels and bytes into the grid of the hex view and produces the positioned text
 * of one line at a time. The functions keep no state, so a caller must pass the same bytes per
 * line and column flags to lineItems that it used for the line count, or lines and offsets no
 * longer match.
 */
#include "ostra/shell/hex/hex_layout.h"

#include <algorithm>

namespace ostra::shell {

namespace {
constexpr int kOriginX = 1;
}

int HexLayout::bytesPerLine(int widthInChars, bool showAddress, bool showCharacters)
{
    // Each byte takes two digits and a gap, plus one cell in the character column if shown. At 50
    // cells with both columns, (50 - 10) / 4 gives 10 bytes; the clamp keeps at least 1 however
    // narrow the view.
    const int perByte = showCharacters ? 4 : 3;
    return std::clamp((widthInChars - (showAddress ? 10 : 0)) / perByte, 1, 16);
}

int HexLayout::lineCount(std::int64_t size, int bytesPerLine)
{
    if (size <= 0 || bytesPerLine <= 0) return 0;
    // Rounds up so that a partial last line counts: 17 bytes at 16 per line give 2 lines.
    return static_cast<int>(std::min<std::int64_t>((size + bytesPerLine - 1) / bytesPerLine, kHexViewerMaxBytes));
}

int HexLayout::visibleLines(int viewportHeight, int lineHeight)
{
    // The extra one covers a row cut off at the bottom edge: 100 pixels at 16 give 7.
    return lineHeight > 0 ? viewportHeight / lineHeight + 1 : 0;
}

QChar HexLayout::displayChar(std::uint8_t byte)
{
    if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) return QChar(u'.');
    return QChar::fromLatin1(static_cast<char>(byte));
}

std::vector<HexItem> HexLayout::lineItems(const Block& data, int line, int bytesPerLine, int charWidth,
                                          bool showAddress, bool showCharacters)
{
    std::vector<HexItem> items;
    const std::int64_t first = static_cast<std::int64_t>(line) * bytesPerLine;
    const std::int64_t size = static_cast<std::int64_t>(data.size());
    if (line < 0 || bytesPerLine <= 0 || first >= size) return items;
    const int count = static_cast<int>(std::min<std::int64_t>(bytesPerLine, size - first));

    if (showAddress)
        items.push_back({HexItem::Kind::Address, kOriginX,
                         QStringLiteral("%1:").arg(static_cast<qulonglong>(first), 8, 16, QChar(u'0')).toUpper()});
    const int hexX = kOriginX + addressWidth(charWidth, showAddress);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = data[static_cast<std::size_t>(first + i)];
        items.push_back({HexItem::Kind::HexByte, hexX + 3 * charWidth * i,
                         QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0')).toUpper()});
    }
    if (showCharacters) {
        // Uses the full line width, not count, so a short last line keeps its characters aligned
        // with those above.
        const int charX = hexX + bytesPerLine * 3 * charWidth;
        for (int j = 0; j < count; ++j)
            items.push_back({HexItem::Kind::Character, charX + charWidth * j,
                             QString(displayChar(data[static_cast<std::size_t>(first + j)]))});
    }
    return items;
}

}  // namespace ostra::shell
