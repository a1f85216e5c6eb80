// The PNG writer's properties: texts under standard and other keywords, the last
// modification time, the background colour and the filter choice.
#include <cmath>
#include <limits>
#include <optional>

#include <QLocale>
#include <QMetaType>

#include "tessel/imaging/png_writer.h"
#include "tessel/imaging/windows1252.h"

namespace tessel::imaging {

namespace {
// Holds the settings that the PNG save later reads: texts, modification time, background colour
// and filter choice. Property ids are single bits, and flags_ records which ones are set; for the
// ten standard texts the bit position is also the index into this table and the text array. Set,
// get and remove normalise a free keyword first and redirect it to the standard property if it
// names one, so a standard text is never held twice. Setters validate before they store, so a
// refused value changes nothing.
constexpr const char* kStandardKeywords[10] = {"Title",     "Author",     "Description", "Copyright", "Creation Time",
                                               "Software",  "Disclaimer", "Warning",     "Source",    "Comment"};
constexpr int kMaxKeyword = 79;
constexpr int kMaxText = 32700;

// An empty variant is not caught here; it passes on and is read as 0 or as an empty text.
bool isObjectOrNull(const QVariant& value)
{
    const QMetaType type = value.metaType();
    return type.id() == QMetaType::Nullptr || type.id() == QMetaType::QObjectStar ||
           (type.flags() & QMetaType::PointerToQObject);
}

// A 32-bit number as a conversion to a long integer makes it: halves to even,
// numeric text accepted, out of range refused. Empty is 0.
std::optional<std::int32_t> toInt32(const QVariant& value)
{
    if (!value.isValid()) return 0;
    bool ok = false;
    // Text is parsed with the C locale, so the decimal sign is a point whatever the system
    // setting.
    const double number = value.typeId() == QMetaType::QString ? QLocale::c().toDouble(value.toString().trimmed(), &ok)
                                                               : value.toDouble(&ok);
    if (!ok || !std::isfinite(number)) return std::nullopt;
    const double rounded = std::nearbyint(number);
    // The range is tested after rounding, which keeps the cast defined: 2147483647.4 rounds down
    // and is accepted, while 2147483647.5 rounds to 2147483648 and is refused.
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

// A date: a date value, or a text in ISO form or the system's short form.
std::optional<QDateTime> toDate(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
    if (value.typeId() == QMetaType::QDate) return value.toDate().startOfDay();
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = value.toString().trimmed();
    // The fixed forms come before the locale's, so such a text reads the same on every system.
    // Each must match the whole text, and a date alone means midnight.
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime parsed = QDateTime::fromString(text, QString::fromLatin1(format));
        if (parsed.isValid()) return parsed;
    }
    const QLocale locale = QLocale::system();
    QDateTime parsed = locale.toDateTime(text, QLocale::ShortFormat);
    if (parsed.isValid()) return parsed;
    const QDate date = locale.toDate(text, QLocale::ShortFormat);
    if (date.isValid()) return date.startOfDay();
    return std::nullopt;
}
}  // namespace

QDateTime zeroPngDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

QString cPNGwriter::NormalizeKeyword(const QString& keyword)
{
    // The cut comes first, so blanks trimmed or merged afterwards are not made up for by later
    // characters. Merging repeats because one pass only halves a run: four blanks become two, then
    // one.
    QString k = keyword.left(kMaxKeyword).trimmed();
    while (k.contains(QStringLiteral("  "))) k.replace(QStringLiteral("  "), QStringLiteral(" "));
    for (QChar& c : k) {
        const int code = windows1252Code(c.unicode());
        if (code < 0) c = u'?';
        else if (code == 160) c = u' ';
        else if (!((code >= 32 && code <= 126) || (code >= 161 && code <= 255))) return {};
    }
    return k;
}

QString cPNGwriter::CleanChunkText(const QString& text)
{
    if (text.isEmpty()) return text;
    QString t = text.left(kMaxText);
    // Pairs are replaced before lone carriage returns; the other way round each CR LF would become
    // two line feeds.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    for (QChar c : t)
        if (c.unicode() < 32 && c != u'\t' && c != u'\n') return {};
    return t;
}

// Matches exact single bits only: 16 gives slot 4, while 3 or pngOtherKeyword gives -1.
int cPNGwriter::standardSlot(int id)
{
    for (int slot = 0; slot < 10; ++slot)
        if (id == (1 << slot)) return slot;
    return -1;
}

// Returns the property id, not the slot, so that 0 can mean no match: "creation time" gives 16 in
// any letter case.
int cPNGwriter::standardIdOfKeyword(const QString& keyword)
{
    for (int slot = 0; slot < 10; ++slot)
        if (keyword.compare(QLatin1String(kStandardKeywords[slot]), Qt::CaseInsensitive) == 0) return 1 << slot;
    return 0;
}

int cPNGwriter::otherEntry(const QString& keyword, Qt::CaseSensitivity cs) const
{
    for (std::size_t i = 0; i < otherKeywords_.size(); ++i)
        if (otherKeywords_[i].first.compare(keyword, cs) == 0) return static_cast<int>(i);
    return -1;
}

bool cPNGwriter::PropertySet(int PropertyID, const QVariant& PropertyValue, const QString& Caption_Misc)
{
    if (isObjectOrNull(PropertyValue)) return false;
    const int slot = standardSlot(PropertyID);
    switch (PropertyID) {
    case pngBackgroundColor: {
        const auto number = toInt32(PropertyValue);
        if (!number) return false;
        // Keeps the low 24 bits, so -1 is stored as 0xFFFFFF and a stored colour is never
        // negative.
        backgroundColor_ = static_cast<std::uint32_t>(*number) & 0xFFFFFFu;
        break;
    }
    case pngLastModified: {
        const auto date = toDate(PropertyValue);
        if (!date) return false;
        lastModified_ = *date;
        break;
    }
    case pngFilterType: {
        const auto number = toInt32(PropertyValue);
        if (!number) return false;
        // Stored without a range check; the save treats values outside 0 to 6 as 0.
        filterType_ = *number;
        break;
    }
    case pngOtherKeyword: {
        const QString keyword = NormalizeKeyword(Caption_Misc);
        if (keyword.isEmpty()) return false;
        // Recurses once at most, since a standard id never leads back to this case.
        if (const int standard = standardIdOfKeyword(keyword)) return PropertySet(standard, PropertyValue, {});
        const QString text = CleanChunkText(PropertyValue.toString());
        const int entry = otherEntry(keyword, Qt::CaseInsensitive);
        // A keyword differing only in case replaces the old entry, including its spelling.
        if (entry >= 0) otherKeywords_[std::size_t(entry)] = {keyword, text};
        else otherKeywords_.emplace_back(keyword, text);
        break;
    }
    default:
        if (slot < 0) return false;
        standardText_[std::size_t(slot)] = CleanChunkText(PropertyValue.toString());
    }
    // Reached only after a successful store, and unknown ids have returned before, so flags_ holds
    // known bits only.
    flags_ |= std::uint32_t(PropertyID);
    return true;
}

QVariant cPNGwriter::PropertyGet(int PropertyID, const QString& Caption_Misc) const
{
    const bool set = (flags_ & std::uint32_t(PropertyID)) != 0;
    switch (PropertyID) {
    // -1 marks an unset colour and cannot be confused with black, which is 0.
    case pngBackgroundColor: return set ? QVariant(static_cast<std::int32_t>(backgroundColor_)) : QVariant(-1);
    case pngLastModified: return set ? lastModified_ : zeroPngDate();
    case pngFilterType: return filterType_;
    case pngOtherKeyword: {
        if (!set) return QString();
        const QString keyword = NormalizeKeyword(Caption_Misc);
        if (keyword.isEmpty()) return QString();
        if (const int standard = standardIdOfKeyword(keyword)) return PropertyGet(standard, {});
        const int entry = otherEntry(keyword, Qt::CaseInsensitive);
        return entry >= 0 ? otherKeywords_[std::size_t(entry)].second : QString();
    }
    default: {
        const int slot = standardSlot(PropertyID);
        // An unknown id gives an invalid variant, whereas a known but unset text gives an empty
        // string.
        if (slot < 0) return {};
        return set ? standardText_[std::size_t(slot)] : QString();
    }
    }
}

bool cPNGwriter::PropertyRemove(int PropertyID, const QString& Caption_Misc)
{
    const int slot = standardSlot(PropertyID);
    const bool valid = slot >= 0 || PropertyID == pngOtherKeyword || PropertyID == pngLastModified ||
                       PropertyID == pngBackgroundColor || PropertyID == pngFilterType;
    if (!valid || (flags_ & std::uint32_t(PropertyID)) == 0) return false;
    switch (PropertyID) {
    case pngOtherKeyword: {
        const QString keyword = NormalizeKeyword(Caption_Misc);
        if (keyword.isEmpty()) return false;
        if (const int standard = standardIdOfKeyword(keyword)) return PropertyRemove(standard, {});
        // Removal needs the exact letter case, unlike set and get: "camera" does not remove an
        // entry stored as "Camera".
        const int entry = otherEntry(keyword, Qt::CaseSensitive);
        if (entry < 0) return false;
        // The last entry moves into the gap.
        if (std::size_t(entry) + 1 != otherKeywords_.size())
            otherKeywords_[std::size_t(entry)] = std::move(otherKeywords_.back());
        otherKeywords_.pop_back();
        // The flag is shared by all free keywords, so it must stay set until the last entry is
        // gone.
        if (!otherKeywords_.empty()) return true;
        break;
    }
    // The save and PropertyGet read this field without looking at the flag, so it has to be reset
    // here.
    case pngFilterType: filterType_ = 0; break;
    case pngLastModified: lastModified_ = QDateTime(); break;
    // Clearing the flag is enough, because the colour is ignored while its flag is off.
    case pngBackgroundColor: break;
    default: standardText_[std::size_t(slot)].clear();
    }
    flags_ &= ~std::uint32_t(PropertyID);
    return true;
}

}  // namespace tessel::imaging
