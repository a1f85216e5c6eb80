#pragma once
// Metrics and line contents of the hex view, without widgets: how many bytes a line
// holds, how many lines there are, and the text and x position of every drawn item.

#include "ostra/formats/core/block.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <limits>
#include <vector>

namespace ostra::shell {

// The largest data the view shows: one line of one byte per scroll-bar step.
inline constexpr std::int64_t kHexViewerMaxBytes = std::numeric_limits<std::int32_t>::max();

struct HexItem {
    enum class Kind { Address, HexByte, Character };
    Kind kind;
    int x;
    QString text;
};

class HexLayout {
public:
    // Width of the viewport in characters.
    static int bytesPerLine(int widthInChars, bool showAddress, bool showCharacters);
    static int lineCount(std::int64_t size, int bytesPerLine);
    // 0 while the line height is not known.
    static int visibleLines(int viewportHeight, int lineHeight);
    // Bytes below 0x20 and 0x7F..0x9F show as "."; the rest as Latin-1 characters.
    static QChar displayChar(std::uint8_t byte);

    // The items of one line; none for a line past the last. Origin x = 1.
    static std::vector<HexItem> lineItems(const Block& data, int line, int bytesPerLine, int charWidth, bool showAddress,
                                          bool showCharacters);
    // Width of the address column: 10 characters, or none.
    static int addressWidth(int charWidth, bool showAddress) { return showAddress ? 10 * charWidth : 0; }
};

}  // namespace ostra::shell
