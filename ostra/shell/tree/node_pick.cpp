/*
 * Turns the kind of the open file and the place of the pressed node into one action, without
 * touching a widget or loading an image. The planner branches on kind and level, finds the entry's
 * span through the probe and asks what kind of content starts there; small helpers then fill in
 * the action. A failed lookup or content without a rule gives a default action, which does
 * nothing.
 */
#include "ostra/shell/tree/node_pick.h"

namespace ostra::shell {

namespace {

constexpr int kShpi = 2, kBigf = 3, kLzssShpi = 4, kCofb = 6, kHuffShpi = 7, kPak = 11, kJam = 200, kUnknown = -1;

// Nullopt also serves as the answer "not an SHPI image", which lets callers test and convert in
// one step.
std::optional<ShpiSource> sourceOfKind(int kind)
{
    switch (kind) {
    case kShpi: return ShpiSource::Plain;
    case kLzssShpi: return ShpiSource::Lzss;
    case kHuffShpi: return ShpiSource::Huff;
    default: return std::nullopt;
    }
}

PickAction load(EntrySpan span, int entryIndex, ShpiSource source, bool show)
{
    PickAction action;
    action.type = PickAction::Type::Load;
    action.offset = span.offset;
    action.size = span.size;
    action.entryIndex = entryIndex;
    action.source = source;
    action.show = show;
    // Before the load only the source is known: Plain (0) gives state 1, Lzss 2 and Huff 3. A
    // packed entry can change the state only after loading.
    action.state = static_cast<int>(source) + 1;
    return action;
}

PickAction hexQuestion(EntrySpan span)
{
    PickAction action;
    action.type = PickAction::Type::HexQuestion;
    action.offset = span.offset;
    action.size = span.size;
    return action;
}

// A childless archive entry: an SHPI image is listed under it, unknown content
// gets the hex question.
PickAction listEntry(int entryKind, EntrySpan span, bool zeroSizedLzssEnds, bool nestedBigf)
{
    if (const auto source = sourceOfKind(entryKind)) {
        // Size 0 would make the load run to the end of the file, so where the caller sets the flag
        // an empty LZSS entry is left alone.
        if (*source == ShpiSource::Lzss && zeroSizedLzssEnds && span.size == 0) return {};
        return load(span, 1, *source, false);
    }
    // A BIGF inside an archive is listed only if the caller allows it; otherwise it falls through
    // to the empty action.
    if (entryKind == kBigf && nestedBigf) {
        PickAction action;
        action.type = PickAction::Type::ListNestedBigf;
        action.offset = span.offset;
        return action;
    }
    if (entryKind == kUnknown) return hexQuestion(span);
    return {};
}

PickAction showEntryOf(const std::optional<EntrySpan>& parent, int data, PickProbe& probe)
{
    if (!parent) return {};
    // Node data counts from 0 and image entries from 1, so data 4 loads entry 5.
    if (const auto source = sourceOfKind(probe.kindAt(parent->offset))) return load(*parent, data + 1, *source, true);
    return {};
}

}  // namespace

PickAction planNodePick(const PickInput& in, PickProbe& probe)
{
    if (in.kind == kJam) {
        PickAction action;
        action.type = PickAction::Type::JamPress;
        return action;
    }
    if (const auto source = sourceOfKind(in.kind)) {
        if (in.level != 0) return {};
        // The file itself is the image, so the span starts at 0 and size 0 means up to its end.
        return load({0, 0}, in.data + 1, *source, true);
    }
    if (in.kind == kBigf || in.kind == kPak) {
        // A PAK shares the BIGF lookups, but its nested BIGFs are not listed and its zero-sized
        // LZSS entries are still loaded.
        const bool underBigf = in.kind == kBigf;
        if (in.level == 0) {
            // A node with children already has its listing.
            if (in.hasChildren) return {};
            const auto span = probe.bigfSubInfo(in.data);
            if (!span) return {};
            return listEntry(probe.kindAt(span->offset), *span, underBigf, underBigf);
        }
        if (in.level == 1) {
            const auto parent = probe.bigfSubInfo(in.parentData);
            if (!parent) return {};
            const int parentKind = probe.kindAt(parent->offset);
            // The parent is an archive here, so the pressed node is one of its entries. With any
            // other parent the node is taken as an entry of an image, and showEntryOf() handles it
            // below.
            if (parentKind == kBigf && underBigf) {
                if (in.hasChildren) return {};
                const auto relative = probe.bigfSubInfoAt(in.data, parent->offset);
                if (!relative) return {};
                // The nested directory counts from its own start: a base of 1000 and a relative
                // offset of 200 give 1200 in the file, the offset that kindAt() and the load need.
                const EntrySpan span{parent->offset + relative->offset, relative->size};
                const int entryKind = probe.kindAt(span.offset);
                return listEntry(entryKind, span, true, false);
            }
            return showEntryOf(parent, in.data, probe);
        }
        if (in.level == 2 && underBigf) {
            // At this depth the grandparent's data indexes the outer archive, the parent's data
            // the nested one, and the node's own data the image entry.
            const auto span = nestedEntrySpan(in.grandparentData, in.parentData, probe);
            if (!span || probe.kindAt(span->offset) != kShpi) return {};
            return load(*span, in.data + 1, ShpiSource::Plain, true);
        }
        return {};
    }
    if (in.kind == kCofb) {
        if (in.level == 0) {
            if (in.hasChildren) return {};
            const auto span = probe.cofbSubInfo(in.data);
            if (!span) return {};
            // Both flags are off for a COFB: an empty LZSS entry is still loaded, and a BIGF
            // inside it gets no action.
            return listEntry(probe.kindAt(span->offset), *span, false, false);
        }
        if (in.level == 1) return showEntryOf(probe.cofbSubInfo(in.parentData), in.data, probe);
        return {};
    }
    return {};
}

std::optional<EntrySpan> archiveEntrySpan(int kind, int index, PickProbe& probe)
{
    if (kind == kBigf || kind == kPak) return probe.bigfSubInfo(index);
    if (kind == kCofb) return probe.cofbSubInfo(index);
    // Other kinds have no archive directory to look in.
    return std::nullopt;
}

std::optional<EntrySpan> nestedEntrySpan(int grandparentIndex, int parentIndex, PickProbe& probe)
{
    const auto base = probe.bigfSubInfo(grandparentIndex);
    if (!base) return std::nullopt;
    const auto relative = probe.bigfSubInfoAt(parentIndex, base->offset);
    if (!relative) return std::nullopt;
    return EntrySpan{base->offset + relative->offset, relative->size};
}

}  // namespace ostra::shell
