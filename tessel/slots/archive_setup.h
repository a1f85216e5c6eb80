#pragma once
// The one-off set-up of the game archive, run at start and from its image button.
// The base finds the archive set up already.

namespace tessel {

class ArchiveSetup {
public:
    enum class Result {
        Done,
        // Its tools run; it has disabled and hidden the main window until they end.
        ToolsRunning,
        // The archive is missing: the program ends at once, saving nothing.
        EndAtOnce,
    };

    virtual ~ArchiveSetup() = default;

    virtual Result CZdata() { return Result::Done; }
    virtual void closeStatusWindow() {}
};

}  // namespace tessel
