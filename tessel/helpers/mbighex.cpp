/*
 * Converts between hex text and numbers, hashes names and opens web addresses. NameHashText passes
 * each character through NameHashReduce, which works on the digits from NumberToHexText. The hash
 * therefore depends on that text having no leading zeros.
 */
#include "tessel/helpers/mbighex.h"

#include "platform/shell_opener.h"

#include <cstdlib>

namespace tessel {
namespace {

QString hexByte(quint32 value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

int latin1Code(QChar c)
{
    return c.unicode() <= 0xFF ? c.unicode() : '?';
}

}  // namespace

double HexTextToNumber(const QString& text)
{
    double result = 0;
    double weight = 1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text[i];
        int digit;
        if (c >= u'0' && c <= u'9') digit = c.unicode() - '0';
        else if (c >= u'A' && c <= u'F') digit = c.unicode() - 'A' + 10;
        else if (c >= u'a' && c <= u'f') digit = c.unicode() - 'a' + 10;
        else return 0;
        // "1A" gives 10 * 1, then 1 * 16, so 26. The sum is a double, exact up to 2^53.
        result += digit * weight;
        weight *= 16;
    }
    return result;
}

QString NumberToHexText(quint64 value)
{
    return QString::number(value, 16).toUpper();
}

qint64 NameHashReduce(qint64 p)
{
    const QString digits = NumberToHexText(static_cast<quint64>(std::llabs(p))).right(8);
    const quint32 bits = digits.toUInt(nullptr, 16);
    // The digit count picks the width: 40000 is 9C40, four digits, and becomes -25536, while 65536
    // is 10000, five digits, and stays 65536.
    const qint64 value = digits.size() <= 4 ? static_cast<qint64>(static_cast<qint16>(bits))
                                            : static_cast<qint64>(static_cast<qint32>(bits));
    return p < 0 ? -value : value;
}

QString NameHashText(const QString& name)
{
    qint64 h = 4700322;
    for (const QChar c : name) h = NameHashReduce((h + latin1Code(c)) * 33);

    const auto low = static_cast<quint32>(h);
    QString result;
    // The lowest byte comes first: 0x12345678 gives "78563412".
    for (int byte = 0; byte < 4; ++byte) result += hexByte(low >> (8 * byte));

    h = NameHashReduce(h * 33);
    // The extra step touches only the fifth byte, as the first four are already in result. The
    // test is case-sensitive, so "TXT" doesn't count.
    if (name.endsWith(QStringLiteral("txt"))) h = NameHashReduce(h + 128);
    return result + hexByte(static_cast<quint32>(h));
}

void OpenWebPage(platform::ShellOpener& opener, const QString& address)
{
    const bool isWeb = address.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
                       address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
    opener.openUrl(isWeb ? address : QStringLiteral("http://") + address);
}

}  // namespace tessel
