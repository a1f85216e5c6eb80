#pragma once
// Hex texts, the file-name hash and the web-page opener.

#include <QString>
#include <QtGlobal>

namespace platform {
class ShellOpener;
}

namespace tessel {

// Hex digits read from the last character to the first; any other character, or
// an empty text, gives 0.
double HexTextToNumber(const QString& text);

// Upper-case hex digits without leading zeros; "0" for 0.
QString NumberToHexText(quint64 value);

// One reduce step of the name hash: the last eight hex digits of |p| read back as
// a signed 16-bit (up to four digits) or 32-bit number, with p's sign put back.
qint64 NameHashReduce(qint64 p);

// Ten upper-case hex digits hashed from the name's Latin-1 codes.
QString NameHashText(const QString& name);

// Puts "http://" in front of an address that is neither http nor https and hands
// it to the browser; nothing but http(s) addresses is ever opened.
void OpenWebPage(platform::ShellOpener& opener, const QString& address);

}  // namespace tessel
