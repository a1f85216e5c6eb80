/*
 * Checks the search for an item by its text, first on plain string lists and then on combo boxes
 * and list widgets. The search ignores case, begins behind the start index, wraps round once and
 * gives -1 when nothing matches.
 */
#include "tessel/helpers/mstring.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

namespace tessel {
namespace {

struct SearchCase {
    const char* text;
    bool exact;
    int start;
    int expected;
};

TEST(FindListItem, SearchesFromTheItemAfterStartAndWraps)
{
    const QStringList items{"GFXPAK.EXE", "gfxpak.exe.old", "fs1.exe"};
    // Without exact, an item matches when it begins with the text. From start 0, item 1 is
    // examined first and "gfxpak.exe.old" matches; from start 1, item 2 fails and the search wraps
    // to item 0. Starts such as -7 and 99 act like -1.
    const SearchCase cases[] = {
        {"gfxpak.exe", false, -1, 0},
        {"gfxpak.exe", true, -1, 0},
        {"gfxpak.exe.old", true, -1, 1},
        {"gfxpak.exe", false, 0, 1},
        {"gfxpak.exe", false, 1, 0},  // wraps past the end
        {"FS1", false, 2, 2},         // the start item is examined last
        {"gfxpak", true, -1, -1},
        {"gfxpak", false, 99, 0},     // a start outside the list searches from the top
        {"fs1.exe", true, -7, 2},
    };
    for (const SearchCase& c : cases) {
        EXPECT_EQ(FindListItem(items, c.text, c.exact, c.start), c.expected)
            << c.text << " exact=" << c.exact << " start=" << c.start;
    }
    EXPECT_EQ(FindListItem(QStringList{}, "a", false, -1), -1);
}

TEST(FindListItem, ControlsSearchTheirItemTexts)
{
    QComboBox combo;
    combo.addItems({"a.exe", "fs1.exe"});
    QListWidget list;
    list.addItems({"fs1.exe", "gfxpak.exe"});
    // Both expected hits sit at index 1, so a result of 0 for "nothing special found" could not
    // pass.
    EXPECT_EQ(FindListItem(&combo, "FS1", false, -1), 1);
    EXPECT_EQ(FindListItem(&list, "GFXPAK.EXE", true, -1), 1);
    EXPECT_EQ(FindListItem(&list, "dxt.exe", false, -1), -1);
}

}  // namespace
}  // namespace tessel
