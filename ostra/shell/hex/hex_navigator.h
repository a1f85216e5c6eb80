#pragma once
// Where the hex view stands: the top line, the current line and how many lines show.
// Keys, clicks and scroll-bar moves give a new state and what must be repainted.

namespace ostra::shell {

struct HexRepaintPlan {
    bool all = false;
    // +1: the top moved down one line (the content scrolls up), -1: the other way.
    int scrollLines = 0;
    // Lines (absolute) to repaint once the scroll is done; -1 for none.
    int firstLine = -1;
    int secondLine = -1;

    bool nothing() const { return !all && scrollLines == 0 && firstLine < 0 && secondLine < 0; }
};

class HexNavigator {
public:
    enum class Key { PageUp, PageDown, Home, End, Up, Down };

    int topLine() const { return topLine_; }
    int currentLine() const { return currentLine_; }
    int visibleLines() const { return visibleLines_; }
    int lineCount() const { return lineCount_; }

    // New metrics keep the lines within range.
    void setMetrics(int visibleLines, int lineCount);
    // Everything back to line 0 (new data).
    void reset(int visibleLines, int lineCount);

    HexRepaintPlan setTopLine(int line);
    HexRepaintPlan setCurrentLine(int line);
    // Does nothing without lines.
    HexRepaintPlan key(Key key);
    HexRepaintPlan click(int y, int lineHeight);

private:
    int clampLine(int line) const;

    int topLine_ = 0;
    int currentLine_ = 0;
    int visibleLines_ = 0;
    int lineCount_ = 0;
};

}  // namespace ostra::shell
