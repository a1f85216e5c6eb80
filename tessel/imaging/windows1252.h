#pragma once
// The Windows-1252 code page (Qt 6 has no codec for it without ICU): the 8-bit text
// of PNG text chunks.

#include <QByteArray>
#include <QString>

namespace tessel::imaging {

// The code of a character, or -1 when the code page has none for it.
int windows1252Code(char16_t c);
// Characters without a code become '?'.
QByteArray toWindows1252(const QString& text);

}  // namespace tessel::imaging
