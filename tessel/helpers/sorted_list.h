#pragma once
// The one order of every sorted list of tessel. Stored choices ("c1".."c17", "sig")
// are positions in these lists, so the order must not depend on locale or on the
// order in which items were added.

#include <QString>

class QComboBox;
class QListWidget;

namespace tessel {

// Case-insensitive first, then case-sensitive ordinal as the tie-break.
bool listTextLess(const QString& a, const QString& b);

// Inserts text after every item that does not sort after it. Adding the first item
// to a combo box selects nothing.
void insertSorted(QComboBox* list, const QString& text);
void insertSorted(QListWidget* list, const QString& text);

}  // namespace tessel
