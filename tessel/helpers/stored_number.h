#pragma once
// Numbers kept in the settings as text ("c1".."c17", "sig").

#include <QString>
#include <optional>

namespace tessel {

// A stored number: trimmed decimal with an optional sign, in the 16-bit range.
inline std::optional<int> storedNumber(const QString& text)
{
    bool ok = false;
    const short value = text.trimmed().toShort(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace tessel
