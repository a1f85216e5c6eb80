/*
 * Finds the place for a new text by binary search over the texts already in the widget, which
 * gives the right place only while those are in listTextLess order.
 */
#include "tessel/helpers/sorted_list.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace tessel {
namespace {

template <class TextAt>
int insertPosition(int count, const QString& text, TextAt textAt)
{
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = (low + high) / 2;
        // An equal text moves low past it, so a duplicate lands after its twin: "b" into a, b, c
        // tries 1, then 2, and returns 2.
        if (listTextLess(text, textAt(middle))) high = middle;
        else low = middle + 1;
    }
    return low;
}

}  // namespace

bool listTextLess(const QString& a, const QString& b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    if (folded != 0) return folded < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void insertSorted(QComboBox* list, const QString& text)
{
    const int position = insertPosition(list->count(), text, [list](int i) { return list->itemText(i); });
    const bool wasEmpty = list->count() == 0;
    {
        // Keeps the automatic selection and its undoing from reaching the combo box's listeners.
        const QSignalBlocker blocker(list);
        list->insertItem(position, text);
        // A non-editable combo box selects its first item by itself.
        if (wasEmpty) list->setCurrentIndex(-1);
    }
}

void insertSorted(QListWidget* list, const QString& text)
{
    const int position = insertPosition(list->count(), text, [list](int i) { return list->item(i)->text(); });
    list->insertItem(position, text);
}

}  // namespace tessel
