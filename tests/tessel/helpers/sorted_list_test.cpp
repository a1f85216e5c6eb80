/*
 * Checks that inserting names one at a time keeps combo boxes and list widgets sorted, whatever
 * order the names arrive in, and that equal texts keep their order of arrival.
 */
#include "tessel/helpers/sorted_list.h"

#include <QComboBox>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

namespace tessel {
namespace {

// Names compare as text, so "10" precedes "9". Case is ignored first, which puts "_x" before the
// letters, and breaks the tie afterwards, with "A" before "a".
const QStringList sortedNames{"10", "9", "_x", "A", "a", "B", "b"};

QStringList comboTexts(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i) texts << box.itemText(i);
    return texts;
}

TEST(SortedList, AnyInsertionOrderGivesTheSameOrder)
{
    QStringList names = sortedNames;
    // A fixed seed repeats the same shuffles on every run, so a failure can be reproduced.
    QRandomGenerator random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(names.begin(), names.end(), random);
        QComboBox box;
        QSignalSpy changes(&box, &QComboBox::currentIndexChanged);
        QListWidget list;
        for (const QString& name : names) {
            insertSorted(&box, name);
            insertSorted(&list, name);
        }
        ASSERT_EQ(comboTexts(box), sortedNames) << names.join(',').toStdString();
        // Qt selects the first item added to an empty combo box by itself; the insertion must
        // leave nothing selected and send no change signal.
        EXPECT_EQ(box.currentIndex(), -1);
        EXPECT_EQ(changes.count(), 0);
        for (int i = 0; i < list.count(); ++i) EXPECT_EQ(list.item(i)->text(), sortedNames[i]);
    }
}

TEST(SortedList, EqualTextsGoAfterTheirEquals)
{
    QListWidget list;
    for (const char* name : {"a", "b", "a"}) insertSorted(&list, name);
    // Marks the first "a" of a, a, b. The third "a" must go in at index 2; placed before its
    // equals, it would push the mark away from index 0.
    list.item(0)->setData(Qt::UserRole, 1);
    insertSorted(&list, "a");
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(3)->text(), "b");
}

}  // namespace
}  // namespace tessel
