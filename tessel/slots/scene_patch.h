#pragma once
// The scene-file patch: the game's scene file names the textures and models it
// loads at fixed offsets. A set Enable box writes its slot's switched-in names
// there, a cleared one the game's own names; both have equal lengths, so the file
// never changes its length.

#include "platform/game_paths.h"
#include "tessel/helpers/file_buffer.h"

#include <QByteArray>
#include <array>
#include <optional>

namespace tessel {

struct ScenePairSite {
    qint64 offset;
    const char* setText;    // the switched-in name
    const char* clearText;  // the game's own name, of the same length
};

// The 91 sites of slots 1, 2 and 4-12; the slot table gives each slot's range.
extern const std::array<ScenePairSite, 91> ScenePairs;

struct ScenePair {
    qint64 offset;
    QByteArray text;
};

// 101 pairs; those of no box changed since start stay empty.
using ScenePatchTable = std::array<std::optional<ScenePair>, 101>;

// The step of a patch that could not be done.
enum class PatchFailure { Reading, Writing };

class ScenePatch {
public:
    explicit ScenePatch(const platform::GamePaths& paths) : paths_(paths) {}

    // Writes slot n's pairs with the texts of the box's new state.
    void setSlotState(int n, bool set);
    // Writes every used pair into "data\bescene.cs"; nothing when done. A file that is
    // missing, empty, not a file or unreadable fails Reading and is left as it is; one
    // that cannot be written back fails Writing and stays whole. Bytes past the file's
    // end are not written.
    std::optional<PatchFailure> CM_SW();
    // Both of the above for one box change. A file that cannot be patched keeps
    // naming what it named, and so does the table: the next patch writes that again.
    std::optional<PatchFailure> switchSlot(int n, bool set);

private:
    const platform::GamePaths& paths_;
    ScenePatchTable table_;
    FileBuffer buffer_;
};

}  // namespace tessel
