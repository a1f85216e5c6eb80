#pragma once
// The slot lists, previews and kind folders, as the main window calls them. The
// base does nothing and leaves every list empty.

namespace tessel {

class SlotCatalogue {
public:
    virtual ~SlotCatalogue() = default;

    // Refills slot n's list, which then has no selection.
    virtual void RE(int) {}
    // Opens slot n's kind folder.
    virtual void FO(int) {}
    // Draws the preview and avatar of the set now chosen in slot n.
    virtual void choose(int) {}
};

}  // namespace tessel
