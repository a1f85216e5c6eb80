/*
 * Keeps a table of the names that switched slots want in the scene file and writes them over the
 * bytes at fixed offsets. switchSlot is the complete operation: setSlotState fills the slot's
 * table entries, CM_SW loads the file, overlays every filled entry and writes the whole content
 * back. The table outlives each call, so a later switch of another slot writes the earlier names
 * again. When CM_SW reports a failure, switchSlot puts the table back as it was.
 */
#include "tessel/slots/scene_patch.h"

#include "platform/file_replacement.h"
#include "tessel/helpers/slot_table.h"

namespace tessel {

// clang-format off
const std::array<ScenePairSite, 91> ScenePairs = {{
    // slot 1
    {140908, "x203__10_10.fsh", "t203__%d_%d.fsh"},  // 0
    {141004, "x203__10_10.fsh", "t203__%d_%d.fsh"},  // 1
    {141100, "x203__10_10.fsh", "t203__%d_%d.fsh"},  // 2
    // slot 2
    {128184, "xo23_s.fsh", "to23_s.fsh"},  // 3
    // slot 4
    {140816, "x223__10.fsh", "t223__%d.fsh"},  // 4
    // slot 5
    {131592, "x229__10_10_10_10.fsh", "t229__%d_%d_%d_%d.fsh"},  // 5
    // slot 6
    {131568, "x231__10.fsh", "t231__%d.fsh"},  // 6
    // slot 7
    {125468, "x234__%d.fsh", "t234__%d.fsh"},  // 7
    {126168, "x234__%d.fsh", "t234__%d.fsh"},  // 8
    {126824, "x234__%d.fsh", "t234__%d.fsh"},  // 9
    {127460, "x234__%d.fsh", "t234__%d.fsh"},  // 10
    {128140, "x234__%d.fsh", "t234__%d.fsh"},  // 11
    {129252, "x234__%d.fsh", "t234__%d.fsh"},  // 12
    {130056, "x234__%d.fsh", "t234__%d.fsh"},  // 13
    {130692, "x234__%d.fsh", "t234__%d.fsh"},  // 14
    {131352, "x234__%d.fsh", "t234__%d.fsh"},  // 15
    {132412, "x234__%d.fsh", "t234__%d.fsh"},  // 16
    {133088, "x234__%d.fsh", "t234__%d.fsh"},  // 17
    {133748, "x234__%d.fsh", "t234__%d.fsh"},  // 18
    {134428, "x234__%d.fsh", "t234__%d.fsh"},  // 19
    {135204, "x234__%d.fsh", "t234__%d.fsh"},  // 20
    {135904, "x234__%d.fsh", "t234__%d.fsh"},  // 21
    {136540, "x234__%d.fsh", "t234__%d.fsh"},  // 22
    {137240, "x234__%d.fsh", "t234__%d.fsh"},  // 23
    {137876, "x234__%d.fsh", "t234__%d.fsh"},  // 24
    {138512, "x234__%d.fsh", "t234__%d.fsh"},  // 25
    {139212, "x234__%d.fsh", "t234__%d.fsh"},  // 26
    {139868, "x234__%d.fsh", "t234__%d.fsh"},  // 27
    {140592, "x234__%d.fsh", "t234__%d.fsh"},  // 28
    {141840, "x234__%d.fsh", "t234__%d.fsh"},  // 29
    {142644, "x234__%d.fsh", "t234__%d.fsh"},  // 30
    {143280, "x234__%d.fsh", "t234__%d.fsh"},  // 31
    // slot 8
    {128196, "x19__10.fsh", "t19__%d.fsh"},  // 32
    {128492, "x19__10.fsh", "t19__%d.fsh"},  // 33
    {129424, "x19__10.fsh", "t19__%d.fsh"},  // 34
    {132456, "x19__10.fsh", "t19__%d.fsh"},  // 35
    {143348, "x19__10.fsh", "t19__%d.fsh"},  // 36
    // slot 9
    {118780, "x222__10.o", "m222__%d.o"},  // 37
    // slot 9
    {118812, "x316__10.o", "m316__%d.o"},  // 38
    // slot 9
    {141872, "x99__10.fsh", "t99__%d.fsh"},  // 39
    // slot 10
    {131776, "x228__%d.fsh", "t228__%d.fsh"},  // 40
    // slot 11
    {125060, "xo0_s.fsh", "to0_s.fsh"},  // 41
    {125760, "xo0_s.fsh", "to0_s.fsh"},  // 42
    {126416, "xo0_s.fsh", "to0_s.fsh"},  // 43
    {127052, "xo0_s.fsh", "to0_s.fsh"},  // 44
    {127732, "xo0_s.fsh", "to0_s.fsh"},  // 45
    {128844, "xo0_s.fsh", "to0_s.fsh"},  // 46
    {129648, "xo0_s.fsh", "to0_s.fsh"},  // 47
    {130284, "xo0_s.fsh", "to0_s.fsh"},  // 48
    {130944, "xo0_s.fsh", "to0_s.fsh"},  // 49
    {132004, "xo0_s.fsh", "to0_s.fsh"},  // 50
    {132680, "xo0_s.fsh", "to0_s.fsh"},  // 51
    {133340, "xo0_s.fsh", "to0_s.fsh"},  // 52
    {134020, "xo0_s.fsh", "to0_s.fsh"},  // 53
    {134796, "xo0_s.fsh", "to0_s.fsh"},  // 54
    {135496, "xo0_s.fsh", "to0_s.fsh"},  // 55
    {136132, "xo0_s.fsh", "to0_s.fsh"},  // 56
    {136832, "xo0_s.fsh", "to0_s.fsh"},  // 57
    {137468, "xo0_s.fsh", "to0_s.fsh"},  // 58
    {138104, "xo0_s.fsh", "to0_s.fsh"},  // 59
    {138804, "xo0_s.fsh", "to0_s.fsh"},  // 60
    {139460, "xo0_s.fsh", "to0_s.fsh"},  // 61
    {140184, "xo0_s.fsh", "to0_s.fsh"},  // 62
    {141432, "xo0_s.fsh", "to0_s.fsh"},  // 63
    {142236, "xo0_s.fsh", "to0_s.fsh"},  // 64
    {142872, "xo0_s.fsh", "to0_s.fsh"},  // 65
    // slot 12
    {50516, "x200__.o", "m200__.o"},  // 66
    {53436, "x200__.o", "m200__.o"},  // 67
    {56192, "x200__.o", "m200__.o"},  // 68
    {58908, "x200__.o", "m200__.o"},  // 69
    {61720, "x200__.o", "m200__.o"},  // 70
    {65856, "x200__.o", "m200__.o"},  // 71
    {69092, "x200__.o", "m200__.o"},  // 72
    {71808, "x200__.o", "m200__.o"},  // 73
    {74564, "x200__.o", "m200__.o"},  // 74
    {78404, "x200__.o", "m200__.o"},  // 75
    {81220, "x200__.o", "m200__.o"},  // 76
    {83992, "x200__.o", "m200__.o"},  // 77
    {86796, "x200__.o", "m200__.o"},  // 78
    {89868, "x200__.o", "m200__.o"},  // 79
    {92788, "x200__.o", "m200__.o"},  // 80
    {95504, "x200__.o", "m200__.o"},  // 81
    {98428, "x200__.o", "m200__.o"},  // 82
    {101144, "x200__.o", "m200__.o"},  // 83
    {103860, "x200__.o", "m200__.o"},  // 84
    {106780, "x200__.o", "m200__.o"},  // 85
    {109572, "x200__.o", "m200__.o"},  // 86
    {112548, "x200__.o", "m200__.o"},  // 87
    {116980, "x200__.o", "m200__.o"},  // 88
    {120244, "x200__.o", "m200__.o"},  // 89
    {122964, "x200__.o", "m200__.o"},  // 90
}};
// clang-format on

void ScenePatch::setSlotState(int n, bool set)
{
    const SlotSwitch& slot = slotSwitch(n);
    // The slot table's range indexes both ScenePairs and table_, so the two must keep the same
    // order. A first index of 0 with a count of 3 fills entries 0, 1 and 2, at offsets 140908,
    // 141004 and 141100. A count of 0 changes nothing, and an index above 90 makes at() throw.
    for (int k = slot.firstScenePair; k < slot.firstScenePair + slot.scenePairs; ++k) {
        const ScenePairSite& site = ScenePairs.at(static_cast<std::size_t>(k));
        // Clearing stores the game's own name instead of emptying the entry, because CM_SW skips
        // empty entries and the switched-in name would then stay in the file. The byte array ends
        // before the terminating zero, so only the characters of the name are written:
        // "xo23_s.fsh" at 128184 covers the 10 bytes up to 128193.
        table_.at(static_cast<std::size_t>(k)) = ScenePair{site.offset, QByteArray(set ? site.setText : site.clearText)};
    }
}

std::optional<PatchFailure> ScenePatch::CM_SW()
{
    buffer_.BufferPath = paths_.inGameRoot(QStringLiteral("data\\bescene.cs"));
    // A scene that cannot be read would let the switch claim names the game never loads.
    if (!buffer_.load() || buffer_.FileBufferLength() == 0) return PatchFailure::Reading;
    // The names go into a separate copy, and the file itself is touched only by the replacement at
    // the end.
    QByteArray bytes = buffer_.bytes();
    const qint64 length = bytes.size();
    for (const std::optional<ScenePair>& pair : table_) {
        // An empty entry belongs to a slot not switched so far, so its bytes stay as the file has
        // them.
        if (!pair || pair->offset < 0) continue;
        // The second condition keeps the write inside the array and the file at its length. With a
        // length of 128190, a 10-byte name at 128184 gets only its first 6 bytes written; an
        // offset at or past the end writes none.
        for (qint64 j = 0; j < pair->text.size() && pair->offset + j < length; ++j)
            bytes[pair->offset + j] = pair->text[j];
    }
    if (!platform::replaceFileContents(buffer_.BufferPath, bytes)) return PatchFailure::Writing;
    return std::nullopt;
}

std::optional<PatchFailure> ScenePatch::switchSlot(int n, bool set)
{
    // The snapshot must be taken before setSlotState overwrites the slot's entries.
    const ScenePatchTable before = table_;
    setSlotState(n, set);
    const std::optional<PatchFailure> failure = CM_SW();
    // Without this, the names of a failed switch would stay in the table and reach the file with
    // the next successful switch of any slot, although the caller was told that this one failed.
    // If the slot had never been switched, its entries become empty again.
    if (failure) table_ = before;
    return failure;
}

}  // namespace tessel
