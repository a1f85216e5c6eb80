#pragma once
// The slot switches and boxes, as the main window calls them. The base does nothing.

namespace tessel {

class SwitchEngine {
public:
    virtual ~SwitchEngine() = default;

    virtual void SW(int) {}
    // Slot n's box changed, by the user or by the restore at start.
    virtual void boxToggled(int, bool) {}
    // Shows or hides the switch buttons of slots 13 to 17.
    virtual void CK2() {}
    // Before the program closes: switches whose steps still wait are undone, so that no
    // box is saved for a set that never reaches the game.
    virtual void undoPendingSwitches() {}
};

}  // namespace tessel
