/*
 * Keeps the top and current lines within the data and reports the smallest repaint for each move.
 * Keys and clicks reduce to a target line for setCurrentLine, which calls setTopLine when the
 * target would be out of view. State changes at once, so a plan describes a move already made and
 * should be carried out before the next one.
 */
#include "ostra/shell/hex/hex_navigator.h"

#include <algorithm>
#include <cstdint>

namespace ostra::shell {

// Without lines the upper bound becomes 0, so both positions rest at 0 instead of -1.
int HexNavigator::clampLine(int line) const { return std::clamp(line, 0, std::max(lineCount_ - 1, 0)); }

void HexNavigator::setMetrics(int visibleLines, int lineCount)
{
    visibleLines_ = visibleLines;
    lineCount_ = lineCount;
    topLine_ = clampLine(topLine_);
    currentLine_ = clampLine(currentLine_);
}

void HexNavigator::reset(int visibleLines, int lineCount)
{
    topLine_ = currentLine_ = 0;
    setMetrics(visibleLines, lineCount);
}

HexRepaintPlan HexNavigator::setTopLine(int line)
{
    HexRepaintPlan plan;
    const int top = clampLine(line);
    const int delta = top - topLine_;
    topLine_ = top;
    if (delta == 1 || delta == -1)
        plan.scrollLines = delta;
    else if (delta != 0)
        plan.all = true;
    return plan;
}

HexRepaintPlan HexNavigator::setCurrentLine(int line)
{
    const int old = currentLine_;
    currentLine_ = clampLine(line);
    HexRepaintPlan plan;
    if (currentLine_ < topLine_)
        plan = setTopLine(currentLine_);
    else if (currentLine_ >= topLine_ + visibleLines_ - 1)
        plan = setTopLine(currentLine_ - visibleLines_ + 2);
    if (old != currentLine_) {
        plan.firstLine = old;
        plan.secondLine = currentLine_;
    }
    return plan;
}

HexRepaintPlan HexNavigator::key(Key key)
{
    if (lineCount_ <= 0) return {};
    // 64-bit sums: a page step from near the end must not overflow.
    auto to = [&](std::int64_t line) {
        return setCurrentLine(static_cast<int>(std::clamp<std::int64_t>(line, 0, lineCount_ - 1)));
    };
    switch (key) {
    case Key::PageUp: return to(std::int64_t{currentLine_} - visibleLines_);
    case Key::PageDown: return to(std::int64_t{currentLine_} + visibleLines_);
    case Key::Home: return to(0);
    case Key::End: return to(lineCount_ - 1);
    case Key::Up: return to(std::int64_t{currentLine_} - 1);
    case Key::Down: return to(std::int64_t{currentLine_} + 1);
    }
    return {};
}

HexRepaintPlan HexNavigator::click(int y, int lineHeight)
{
    if (lineCount_ <= 0 || lineHeight <= 0) return {};
    // A click below the last line selects the last line.
    return setCurrentLine(static_cast<int>(std::clamp<std::int64_t>(std::int64_t{y} / lineHeight + topLine_, 0, lineCount_ - 1)));
}

}  // namespace ostra::shell
