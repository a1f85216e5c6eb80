#include "tessel/slots/slot_table.h"

#include <QSet>
#include <QString>
#include <gtest/gtest.h>

namespace tessel {
namespace {

TEST(SlotTable, EverySlotHasItsOwnCellAndDialog)
{
    QSet<int> cells;
    QSet<QString> dialogs;
    for (int n = 1; n <= SlotCount; ++n) {
        const SlotInfo& slot = slotInfo(n);
        EXPECT_EQ(slot.number, n);
        ASSERT_TRUE(slot.tab >= 0 && slot.tab < TabCount && slot.cell >= 0 && slot.cell < 6) << n;
        cells.insert(slot.tab * 6 + slot.cell);
        if (slot.createDialog) dialogs.insert(slot.createDialog);
        EXPECT_EQ(slot.createDialog == nullptr, n == 7 || n == 13) << n;
    }
    EXPECT_EQ(cells.size(), SlotCount);
    // The sixth cell of the last tab holds the note.
    EXPECT_FALSE(cells.contains(2 * 6 + 5));
    EXPECT_EQ(dialogs.size(), 15);
}

}  // namespace
}  // namespace tessel
