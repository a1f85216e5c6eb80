/*
 * Walks every slot number from 1 to SlotCount and checks the table entries against rules that span
 * slots. One test covers position and dialog, the other the file names and scene pair numbering.
 * Totals gathered along the way are checked after each loop.
 */
#include "tessel/slots/slot_table.h"

#include <QSet>
#include <QString>
#include <QStringList>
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
        // Stops the test on a bad position, because tab * 6 + cell is a unique key only while cell
        // stays below 6: tab 1, cell 0 gives 6, and so would tab 0, cell 6.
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

TEST(SlotTable, SwitchNamesAreBareFileNamesAndUninstallRemovesWhatTheImportAdds)
{
    auto bare = [](const char* name) {
        const QString text = QString::fromLatin1(name);
        return !text.isEmpty() && !text.contains('/') && !text.contains('\\') && text != "." && text != "..";
    };
    int pairs = 0;
    for (int n = 1; n <= SlotCount; ++n) {
        const SlotSwitch& slot = slotSwitch(n);
        for (const char* name : slot.targets) EXPECT_TRUE(bare(name)) << n;
        for (const char* name : slot.importNames) EXPECT_TRUE(bare(name)) << n;
        for (const char* name : slot.removalNames) EXPECT_TRUE(bare(name)) << n;
        if (slot.splice) EXPECT_TRUE(bare(slot.splice->png) && bare(slot.splice->output)) << n;
        if (slot.steps == SwitchSteps::Copy || slot.steps == SwitchSteps::DrawAndSave)
            EXPECT_EQ(slot.sources.size(), slot.targets.size()) << n;
        if (n >= 14) {
            auto texts = [](const std::vector<const char*>& names) {
                QStringList list;
                for (const char* name : names) list << QString::fromLatin1(name);
                return list;
            };
            EXPECT_EQ(texts(slot.importNames), texts(slot.removalNames)) << n;
            EXPECT_EQ(slot.importNames.size(), n == 14 ? 12u : 1u) << n;
        }
        // Pairs are numbered without gaps: if the earlier slots hold 4 and 3 pairs, the next slot
        // with pairs must start at 7. A slot without pairs is compared with itself, so its start
        // may hold anything.
        EXPECT_EQ(slot.firstScenePair, slot.scenePairs ? pairs : slot.firstScenePair) << n;
        pairs += slot.scenePairs;
    }
    EXPECT_EQ(pairs, 91);
}

}  // namespace
}  // namespace tessel
