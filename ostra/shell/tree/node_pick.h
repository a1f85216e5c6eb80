#pragma once
// What a press on a node of the sub-file tree does, decided without widgets:
// the open file's kind and the node's level, data and family choose between
// loading an FSH entry, listing a nested archive, the hex question and a JAM press.

#include <cstdint>
#include <optional>

#include "ostra/shell/tree/pack_flags.h"

namespace ostra::shell {

struct EntrySpan {
    std::int64_t offset = 0;
    std::int64_t size = 0;
    bool operator==(const EntrySpan&) const = default;
};

// Questions about the open file; the program's form asks the file layer.
class PickProbe {
public:
    virtual ~PickProbe() = default;
    virtual std::optional<EntrySpan> bigfSubInfo(int index) = 0;
    // Offset relative to base.
    virtual std::optional<EntrySpan> bigfSubInfoAt(int index, std::int64_t base) = 0;
    virtual std::optional<EntrySpan> cofbSubInfo(int index) = 0;
    virtual int kindAt(std::int64_t offset) = 0;
};

struct PickInput {
    int kind = 0;  // CurrentFileKind
    int level = 0;
    int data = 0;  // the node's entry index
    bool hasChildren = false;
    int parentData = 0;
    int grandparentData = 0;
};

struct PickAction {
    enum class Type { Nothing, Load, ListNestedBigf, HexQuestion, JamPress };
    Type type = Type::Nothing;
    // Load: the SHPI image at offset (size 0: to the end of the file), entry from 1.
    // ListNestedBigf: offset is the nested archive's base. HexQuestion: the entry's bytes.
    std::int64_t offset = 0;
    std::int64_t size = 0;
    int entryIndex = 1;
    ShpiSource source = ShpiSource::Plain;
    bool show = true;  // else list the image's entries under the node
    int state = 1;     // node state image before the load
    bool operator==(const PickAction&) const = default;
};

PickAction planNodePick(const PickInput& input, PickProbe& probe);

// Offset and size of a level-0 node's entry in a BIGF (3), PAK copy (11) or COFB (6).
std::optional<EntrySpan> archiveEntrySpan(int kind, int index, PickProbe& probe);
// The entry of a level-2 node's parent: a nested BIGF's base plus its relative offset.
std::optional<EntrySpan> nestedEntrySpan(int grandparentIndex, int parentIndex, PickProbe& probe);

}  // namespace ostra::shell
