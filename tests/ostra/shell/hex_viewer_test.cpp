/*
 * Checks the arithmetic behind a hex view without creating a widget. HexLayout turns widths,
 * heights and bytes into line counts and positioned text items. HexNavigator holds a current line
 * and a top line, and its moves return a plan saying how much to repaint. A navigator needs
 * setMetrics (visible lines, then total lines) before it is moved, because the moves are clamped
 * against those numbers.
 */
#include "ostra/shell/hex/hex_layout.h"
#include "ostra/shell/hex/hex_navigator.h"

#include <gtest/gtest.h>

namespace {

using namespace ostra::shell;

TEST(HexLayout, MetricsAndLineItems)
{
    struct BplRow {
        int chars;
        bool address, characters;
        int bpl;
    };
    // Address and character columns leave (40 - 10 - 2) / 4 = 7 bytes; without characters it is
    // (40 - 10) / 3 = 10. The result stays within 1 to 16, even for zero width.
    for (const BplRow& row : {BplRow{40, true, true, 7}, {40, true, false, 10}, {200, false, false, 16},
                              {12, true, true, 1}, {0, false, false, 1}})
        EXPECT_EQ(HexLayout::bytesPerLine(row.chars, row.address, row.characters), row.bpl) << row.chars;
    EXPECT_EQ(HexLayout::lineCount(33, 16), 3);
    EXPECT_EQ(HexLayout::lineCount(32, 16), 2);
    EXPECT_EQ(HexLayout::lineCount(0, 16), 0);
    // A partly visible line counts: 100 / 14 is a little over 7, so 8. Zero line height gives 0
    // instead of a division by zero.
    EXPECT_EQ(HexLayout::visibleLines(100, 14), 8);
    EXPECT_EQ(HexLayout::visibleLines(100, 0), 0);

    const ostra::Block data(33, 0x41);
    const auto line2 = HexLayout::lineItems(data, 2, 16, 8, true, true);
    ASSERT_EQ(line2.size(), 3u);
    EXPECT_EQ(line2[0].text, "00000020:");
    EXPECT_EQ(line2[0].x, 1);
    EXPECT_EQ(line2[1].text, "41");
    EXPECT_EQ(line2[1].x, 81);
    EXPECT_EQ(line2[2].text, "A");
    EXPECT_EQ(line2[2].x, 465);
    EXPECT_TRUE(HexLayout::lineItems(data, 3, 16, 8, true, true).empty());

    const auto line0 = HexLayout::lineItems(ostra::Block{0xAB, 0x0C}, 0, 16, 8, false, false);
    ASSERT_EQ(line0.size(), 2u);
    EXPECT_EQ(line0[0].text, "AB");
    EXPECT_EQ(line0[1].x, 1 + 24);

    const std::pair<std::uint8_t, char16_t> chars[] = {{0x00, u'.'}, {0x1F, u'.'}, {0x20, u' '}, {0x41, u'A'}, {0x7E, u'~'},
                                                       {0x7F, u'.'}, {0x80, u'.'}, {0x9F, u'.'}, {0xA0, u'\u00A0'},
                                                       {0xE9, u'\u00E9'}};
    for (const auto& [byte, shown] : chars) EXPECT_EQ(HexLayout::displayChar(byte), QChar(shown)) << int(byte);
}

TEST(HexNavigator, KeysClicksAndRepaintPlans)
{
    using Key = HexNavigator::Key;
    constexpr int kLineHeight = 14;
    struct Row {
        const char* name;
        int current, top;
        std::function<void(HexNavigator&)> act;
        int wantCurrent, wantTop;
    };
    const Row rows[] = {
        {"Down on the last line", 99, 91, [](HexNavigator& n) { n.key(Key::Down); }, 99, 91},
        {"End", 0, 0, [](HexNavigator& n) { n.key(Key::End); }, 99, 91},
        {"Page Down", 0, 0, [](HexNavigator& n) { n.key(Key::PageDown); }, 10, 2},
        {"Up above the top", 5, 5, [](HexNavigator& n) { n.key(Key::Up); }, 4, 4},
        {"Home", 50, 45, [](HexNavigator& n) { n.key(Key::Home); }, 0, 0},
        {"Page Up", 50, 45, [](HexNavigator& n) { n.key(Key::PageUp); }, 40, 40},
        {"click", 0, 20, [](HexNavigator& n) { n.click(3 * kLineHeight + 1, kLineHeight); }, 23, 20},
    };
    for (const Row& row : rows) {
        HexNavigator nav;
        nav.setMetrics(10, 100);
        nav.setTopLine(row.top);
        nav.setCurrentLine(row.current);
        // Set again because selecting a line may scroll the view, and the row's action must start
        // from exactly row.top.
        nav.setTopLine(row.top);
        row.act(nav);
        EXPECT_EQ(nav.currentLine(), row.wantCurrent) << row.name;
        EXPECT_EQ(nav.topLine(), row.wantTop) << row.name;
    }

    HexNavigator shortFile;
    shortFile.setMetrics(10, 2);
    shortFile.click(9 * kLineHeight, kLineHeight);
    EXPECT_EQ(shortFile.currentLine(), 1);

    HexNavigator empty;
    empty.setMetrics(10, 0);
    for (Key key : {Key::PageUp, Key::PageDown, Key::Home, Key::End, Key::Up, Key::Down})
        EXPECT_TRUE(empty.key(key).nothing());
    EXPECT_TRUE(empty.click(50, kLineHeight).nothing());
    EXPECT_EQ(empty.currentLine(), 0);
    EXPECT_EQ(empty.topLine(), 0);

    struct PlanRow {
        int from, to;
        int scroll;
        bool all;
    };
    // A one-line move can scroll the existing pixels, with the sign giving the direction; a longer
    // jump repaints everything.
    for (const PlanRow& row : {PlanRow{5, 6, 1, false}, {5, 4, -1, false}, {5, 7, 0, true}, {5, 50, 0, true}}) {
        HexNavigator nav;
        nav.setMetrics(10, 100);
        nav.setTopLine(row.from);
        const HexRepaintPlan plan = nav.setTopLine(row.to);
        EXPECT_EQ(plan.scrollLines, row.scroll) << row.from << "->" << row.to;
        EXPECT_EQ(plan.all, row.all) << row.from << "->" << row.to;
    }
    HexNavigator atEnd;
    atEnd.setMetrics(10, 100);
    atEnd.setTopLine(99);
    EXPECT_TRUE(atEnd.setTopLine(atEnd.topLine() + 1).nothing());
}

}  // namespace
