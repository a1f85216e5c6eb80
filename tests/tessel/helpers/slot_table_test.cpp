/*
 * Checks the fixed tables that describe the slots: where a slot sits on the tabs, which dialog it
 * opens, which files a switch handles and which scene pairs it owns. The tables are written by
 * hand, so the tests look for slips such as a shared dialog, unequal lists or overlapping ranges.
 * Slot numbers count from one.
 */
#include "tessel/helpers/slot_table.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace tessel {
namespace {

TEST(SlotTable, SlotsSitOnTheirTabsInOrderRowByRow)
{
    // The sixth cell of the last tab holds the note.
    const int tabs[TabCount][6] = {{1, 2, 3, 4, 9, 12}, {7, 8, 5, 10, 11, 6}, {13, 14, 15, 16, 17, 0}};
    for (int tab = 0; tab < TabCount; ++tab) {
        for (int cell = 0; cell < 6; ++cell) {
            const int n = tabs[tab][cell];
            // Zero marks the note's cell, which has no slot to look up.
            if (n == 0) continue;
            EXPECT_EQ(slotInfo(n).tab, tab) << n;
            EXPECT_EQ(slotInfo(n).cell, cell) << n;
        }
    }
    QSet<QString> dialogs;
    for (int n = 1; n <= SlotCount; ++n) {
        const SlotInfo& slot = slotInfo(n);
        EXPECT_EQ(slot.number, n);
        // A set drops repeats: seventeen slots less 7 and 13 leave fifteen, so a size of 15 proves
        // that no two slots share a dialog.
        if (slot.createDialog) dialogs.insert(slot.createDialog);
        EXPECT_EQ(slot.createDialog == nullptr, n == 7 || n == 13) << n;
    }
    EXPECT_EQ(dialogs.size(), 15);
}

TEST(SlotTable, SwitchNamesAreBareFileNamesAndUninstallRemovesWhatTheImportAdds)
{
    // A bare name is not empty, has no separator of either kind and is neither "." nor "..", so
    // joined to a folder it names an entry directly inside it.
    auto bare = [](const char* name) {
        const QString text = QString::fromLatin1(name);
        return !text.isEmpty() && !text.contains('/') && !text.contains('\\') && text != "." && text != "..";
    };
    for (int n = 1; n <= SlotCount; ++n) {
        const SlotSwitch& slot = slotSwitch(n);
        for (const char* name : slot.targets) EXPECT_TRUE(bare(name)) << n;
        for (const char* name : slot.importNames) EXPECT_TRUE(bare(name)) << n;
        for (const char* name : slot.removalNames) EXPECT_TRUE(bare(name)) << n;
        if (slot.splice) {
            EXPECT_TRUE(bare(slot.splice->png) && bare(slot.splice->output)) << n;
        }
        // For these steps the two lists must be equally long, so that no source or target is left
        // without a partner.
        if (slot.steps == SwitchSteps::Copy || slot.steps == SwitchSteps::DrawAndSave) {
            EXPECT_EQ(slot.sources.size(), slot.targets.size()) << n;
        }
        if (n >= 14) {
            // The names are turned into strings first, because comparing the vectors directly
            // would compare pointers and not text. The list comparison also demands the same
            // order.
            auto texts = [](const std::vector<const char*>& names) {
                QStringList list;
                for (const char* name : names) list << QString::fromLatin1(name);
                return list;
            };
            EXPECT_EQ(texts(slot.importNames), texts(slot.removalNames)) << n;
            EXPECT_EQ(slot.importNames.size(), n == 14 ? 12u : 1u) << n;
        }
    }
}

TEST(SlotTable, SceneFilePairsFollowOneAnotherInSlotOrder)
{
    // Slots 3 and 13-17 have none.
    const int pairsOf[SlotCount + 1] = {0, 3, 1, 0, 1, 1, 1, 25, 5, 3, 1, 25, 25, 0, 0, 0, 0, 0};
    // Running total of the pairs of the slots before. Slot 1 has 3 pairs and starts at 0, slot 2
    // starts at 3, slot 4 at 4 and slot 7 at 7; after slot 12 the total is 91.
    int first = 0;
    for (int n = 1; n <= SlotCount; ++n) {
        const SlotSwitch& slot = slotSwitch(n);
        EXPECT_EQ(slot.scenePairs, pairsOf[n]) << n;
        // The first index is checked just for slots that own pairs, since it has no meaning for
        // the others.
        if (pairsOf[n] > 0) {
            EXPECT_EQ(slot.firstScenePair, first) << n;
        }
        first += pairsOf[n];
    }
    EXPECT_EQ(first, 91);
}

}  // namespace
}  // namespace tessel
