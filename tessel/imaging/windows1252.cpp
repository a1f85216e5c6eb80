/*
 * Turns UTF-16 text into Windows-1252 bytes, one byte per code unit, by asking windows1252Code for
 * each unit.
 */
#include "tessel/imaging/windows1252.h"

#include <array>

namespace tessel::imaging {

namespace {
// Characters of the codes 0x80..0x9F; 0 where the code page leaves the code undefined.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

int windows1252Code(char16_t c)
{
    // Outside 0x80 to 0x9F the code equals the Unicode number. Inside that range the table
    // decides: U+20AC at index 0 gives 0x80, while U+0081 has no code and gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == c) return static_cast<int>(0x80 + i);
    return -1;
}

QByteArray toWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // A QChar is one UTF-16 unit, so a character stored as a surrogate pair becomes two question
    // marks.
    for (QChar c : text) {
        const int code = windows1252Code(c.unicode());
        bytes.append(static_cast<char>(code < 0 ? '?' : code));
    }
    return bytes;
}

}  // namespace tessel::imaging
