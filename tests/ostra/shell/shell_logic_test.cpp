// Tables over the shell's logic cores: pack flags, the node pick, the activation
// view, the enabling rule, the picker grid, the toolbox's shape handler, the
// entry-name cleaner and the tree text of JAM listings.

#include <map>

#include <gtest/gtest.h>

#include "ostra/shell/window/action_state_model.h"
#include "ostra/shell/window/activation_view.h"
#include "ostra/shell/jam/tree_text.h"
#include "ostra/shell/tree/node_pick.h"
#include "ostra/shell/tree/pack_flags.h"
#include "ostra/shell/toolbox/palette_grid.h"
#include "ostra/shell/safe_entry_name.h"
#include "ostra/shell/toolbox/shape_choice.h"
#include "support/hostile_input.h"

namespace ostra::shell {
namespace {

// Flags and state are checked apart because they don't move together. An unpacked Lzss source
// gives state 2 and a packed one with s3tc 0 gives state 4, while s3tc 1 and 3 both end in state 5
// and differ only in their flags, 0x42 against 0x43.
TEST(PackFlags, EachSourceAndPackKind)
{
    struct Case {
        ShpiSource source;
        bool packed;
        int s3tc;
        int flags;
        int state;
    };
    for (const Case c : {Case{ShpiSource::Plain, false, 0, 0x00, 1}, Case{ShpiSource::Lzss, false, 0, 0x81, 2},
                         Case{ShpiSource::Huff, false, 0, 0x86, 3}, Case{ShpiSource::Lzss, true, 0, 0x41, 4},
                         Case{ShpiSource::Plain, true, 1, 0x42, 5}, Case{ShpiSource::Huff, true, 3, 0x43, 5}}) {
        EXPECT_EQ(packFlags(c.source, c.packed, c.s3tc), c.flags);
        EXPECT_EQ(loadedNodeState(c.source, c.packed, c.s3tc), c.state);
    }
}

// Entries 0.. of the outer archive at offsets 1000 * (index + 1), sizes from the table;
// nested entries at base + 100 * (index + 1).
class FakeProbe : public PickProbe {
public:
    // Kinds are looked up by absolute offset, but sizes by entry index alone. A size set for index
    // 1 therefore holds for outer entry 1 at 2000 and for nested entry 1 at 4200 alike; both size
    // 0 rows of the pick table rest on that.
    std::map<std::int64_t, int> kinds;
    std::map<int, std::int64_t> sizes;
    std::optional<EntrySpan> bigfSubInfo(int index) override { return span(index, 0, 1000); }
    // The archive offset passed in is ignored and the span comes back relative to the nested
    // archive: index 0 gives offset 100. The table expects 4100 for that entry of the archive at
    // 4000, so the code under test has to add the archive's start itself.
    std::optional<EntrySpan> bigfSubInfoAt(int index, std::int64_t) override { return span(index, 0, 100); }
    std::optional<EntrySpan> cofbSubInfo(int index) override { return span(index, 0, 1000); }
    int kindAt(std::int64_t offset) override
    {
        // An offset nobody planted reads as kind 99, which is distinct from the planted -1, so a
        // wrongly computed offset is not taken for an unknown entry or for one of the archives.
        const auto found = kinds.find(offset);
        return found == kinds.end() ? 99 : found->second;
    }

private:
    std::optional<EntrySpan> span(int index, std::int64_t base, std::int64_t step)
    {
        // Indexes outside 0 to 9 have no span. The row that picks entry 12 reaches this and must
        // come out as the action that does nothing.
        if (index < 0 || index > 9) return std::nullopt;
        const auto size = sizes.count(index) ? sizes[index] : 50;
        return EntrySpan{base + step * (index + 1), size};
    }
};

// Builds the full expected action for a load. The entry number is one-based, so callers pass the
// node index plus one, and the state follows from the source in the same order as the unpacked
// rows of the pack flag table. A file that is itself the shape uses offset 0 and size 0.
PickAction loadAction(std::int64_t offset, std::int64_t size, int entry, ShpiSource source, bool show)
{
    PickAction a;
    a.type = PickAction::Type::Load;
    a.offset = offset;
    a.size = size;
    a.entryIndex = entry;
    a.source = source;
    a.show = show;
    a.state = static_cast<int>(source) + 1;
    return a;
}

// Expected action for picks that load nothing. Fields not set here keep their defaults, as they do
// in the default action that stands for "do nothing".
PickAction typed(PickAction::Type type, std::int64_t offset = 0, std::int64_t size = 0)
{
    PickAction a;
    a.type = type;
    a.offset = offset;
    a.size = size;
    return a;
}

TEST(PlanNodePick, FollowsTheKindAndLevelTable)
{
    using T = PickAction::Type;
    FakeProbe probe;
    // Outer entries: 0 SHPI, 1 LZSS (size 0), 2 HUFF, 3 nested BIGF, 4 unknown, 5 other.
    probe.kinds = {{1000, 2}, {2000, 4}, {3000, 7}, {4000, 3}, {5000, -1}, {6000, 8}};
    // Only index 1 has size 0; every other entry gets the default of 50 from the probe.
    probe.sizes = {{1, 0}};
    // Inside the nested BIGF at 4000: 0 SHPI, 1 LZSS of size 0, 2 unknown, 3 LZSS.
    probe.kinds[4100] = 2;
    // Nested entry 1, at 4000 + 100 * 2. Its size is 0 through the shared index.
    probe.kinds[4200] = 4;
    probe.kinds[4300] = -1;
    // Nested entry 3 has size 50, unlike nested entry 1. The level 2 LZSS row uses it, so its
    // empty result comes from the level and the source, not from an empty entry.
    probe.kinds[4400] = 4;
    const PickAction nothing;
    // The input lists the file kind, the node's level and index, whether it has children, then the
    // parent's index and the grandparent's index. In the row {3, 2, 5, false, 0, 3} the
    // grandparent 3 is the nested BIGF at 4000, the parent 0 is its SHPI at 4100, and index 5
    // becomes entry 6.
    struct Case {
        const char* name;
        PickInput in;
        PickAction expected;
    };
    // Three rules are easy to lose here. An entry picked in an archive's own list loads with show
    // off, and a shape picked below its SHPI, or in a plain shape file, loads with show on. An
    // LZSS entry of size 0 is refused under kind 3 but loaded under kinds 11 and 6. Nested
    // archives are listed under kind 3 and ignored under kind 11.
    const Case cases[] = {
        {"SHPI file", {2, 0, 3}, loadAction(0, 0, 4, ShpiSource::Plain, true)},
        {"LZSS file", {4, 0, 0}, loadAction(0, 0, 1, ShpiSource::Lzss, true)},
        {"HUFF file", {7, 0, 1}, loadAction(0, 0, 2, ShpiSource::Huff, true)},
        {"SHPI file level 1", {2, 1, 0}, nothing},
        {"BIGF entry SHPI", {3, 0, 0}, loadAction(1000, 50, 1, ShpiSource::Plain, false)},
        {"BIGF entry LZSS of size 0", {3, 0, 1}, nothing},
        {"PAK entry LZSS of size 0", {11, 0, 1}, loadAction(2000, 0, 1, ShpiSource::Lzss, false)},
        {"BIGF entry HUFF", {3, 0, 2}, loadAction(3000, 50, 1, ShpiSource::Huff, false)},
        {"BIGF nested BIGF", {3, 0, 3}, typed(T::ListNestedBigf, 4000)},
        {"PAK nested BIGF", {11, 0, 3}, nothing},
        {"BIGF unknown entry", {3, 0, 4}, typed(T::HexQuestion, 5000, 50)},
        {"BIGF other kind", {3, 0, 5}, nothing},
        {"BIGF node with children", {3, 0, 0, true}, nothing},
        {"BIGF entry past the directory", {3, 0, 12}, nothing},
        {"level 1 under an SHPI", {3, 1, 2, false, 0}, loadAction(1000, 50, 3, ShpiSource::Plain, true)},
        {"level 1 under an LZSS", {11, 1, 0, false, 1}, loadAction(2000, 0, 1, ShpiSource::Lzss, true)},
        {"level 1 under unknown", {3, 1, 0, false, 4}, nothing},
        {"level 1 under nested BIGF: SHPI", {3, 1, 0, false, 3}, loadAction(4100, 50, 1, ShpiSource::Plain, false)},
        {"level 1 under nested BIGF: LZSS size 0", {3, 1, 1, false, 3}, nothing},
        {"level 1 under nested BIGF: unknown", {3, 1, 2, false, 3}, typed(T::HexQuestion, 4300, 50)},
        {"level 1 under nested BIGF with children", {3, 1, 0, true, 3}, nothing},
        {"level 1 under nested BIGF in a PAK", {11, 1, 0, false, 3}, nothing},
        {"level 2 SHPI", {3, 2, 5, false, 0, 3}, loadAction(4100, 50, 6, ShpiSource::Plain, true)},
        {"level 2 LZSS does nothing", {3, 2, 0, false, 3, 3}, nothing},
        {"COFB level 0 SHPI", {6, 0, 0}, loadAction(1000, 50, 1, ShpiSource::Plain, false)},
        {"COFB level 0 LZSS of size 0", {6, 0, 1}, loadAction(2000, 0, 1, ShpiSource::Lzss, false)},
        {"COFB level 0 unknown", {6, 0, 4}, typed(T::HexQuestion, 5000, 50)},
        {"COFB level 1", {6, 1, 1, false, 2}, loadAction(3000, 50, 2, ShpiSource::Huff, true)},
        {"unknown kind", {-1, 0, 0}, nothing},
        {"BMP kind", {8, 0, 0}, nothing},
        {"TGA kind", {32, 0, 0}, nothing},
        {"JAM", {200, 1, 4}, typed(T::JamPress)},
    };
    for (const Case& c : cases) EXPECT_EQ(planNodePick(c.in, probe), c.expected) << c.name;
    // Index 2 lies at 1000 * 3. The next check shows that kind 2, a lone shape file, has no entry
    // spans at all.
    EXPECT_EQ(archiveEntrySpan(3, 2, probe), (EntrySpan{3000, 50}));
    EXPECT_EQ(archiveEntrySpan(2, 2, probe), std::nullopt);
    // The arguments are the outer index, then the nested one. The result is absolute, 4000 + 200,
    // although the probe answered with the relative 200.
    EXPECT_EQ(nestedEntrySpan(3, 1, probe), (EntrySpan{4200, 0}));
}

TEST(ActivationView, PanelsTagsAndEditTransparency)
{
    // An empty caption tag means that none is given for that file tag, as with 18 and 0, which is
    // not the same as an empty text.
    struct Case {
        ActivationInput in;
        int bits;
        const char* panel2;
        bool editTransparency;
        std::optional<QString> caption;
    };
    using PF = PixelFormat;
    // The fifth input is the entry type. 251 is 0x7B with the bit 0x80 added, and that turns "P42"
    // into "P42 LZ". A type of 0 leaves "RGB" without a number. Edit transparency needs more than
    // 8 bits per pixel and is also off in the row with entry type 127. pf15 is reported as 16
    // bits.
    const Case cases[] = {
        {{PF::pf8, 16, 8, 342, 0x7B, 2}, 8, "P42", false, " <SHPI>"},
        {{PF::pf8, 16, 8, 342, 251, 3}, 8, "P42 LZ", false, " <BIGF>"},
        {{PF::pf24, 12, 6, 24, 127, 2}, 24, "RGB 127", false, " <SHPI>"},
        {{PF::pf24, 12, 6, 24, 0, 8}, 24, "RGB", true, " <BMP>"},
        {{PF::pf16, 4, 4, 16, 0, 16}, 16, "RGB", true, " <TIF>"},
        {{PF::pf15, 4, 4, 16, 0, 32}, 16, "RGB", true, " <TGA>"},
        {{PF::pf4, 4, 4, 4, 0, 18}, 4, "Idx", false, std::nullopt},
        {{PF::pf32, 4, 4, 32, 0, 0}, 32, "RGB", true, std::nullopt},
    };
    for (const Case& c : cases) {
        const ActivationView view = activationView(c.in);
        EXPECT_EQ(view.bitsPerPixel, c.bits);
        EXPECT_EQ(view.panel2, QString::fromLatin1(c.panel2));
        // Uses the expected bit count, not the one in the view, so a wrong depth shows up in the
        // panel text too. The literal check after the loop pins the format, which this comparison
        // alone would not.
        EXPECT_EQ(view.panel1, sizePanelText(c.in.width, c.in.height, c.bits));
        EXPECT_EQ(view.editTransparencyEnabled, c.editTransparency);
        EXPECT_EQ(view.captionTag, c.caption);
    }
    EXPECT_EQ(sizePanelText(32, 16, 8), "(32x16x8)");
}

// The model computes a new set of states from a snapshot and the previous states. The previous set
// matters because some commands keep what they had in certain situations, so each call here passes
// it explicitly. Most checks join many states: EXPECT_FALSE over an "or" demands that every one is
// off, EXPECT_TRUE over an "and" that every one is on.
TEST(ActionStateModel, EnablingTable)
{
    using Child = ActionSnapshot::Child;
    const ActionStates start;

    // Nothing open, empty tree.
    ActionSnapshot empty;
    ActionStates st = ActionStateModel::compute(empty, start);
    EXPECT_TRUE(st.importWizard);  // as it was, enabled at start under kind 0
    EXPECT_FALSE(st.extract || st.fileClose || st.save || st.saveAs || st.print || st.closeAll);
    EXPECT_FALSE(st.paletteWorkbench || st.hexViewer || st.findGraphic || st.toolButtons || st.colourButtons);
    EXPECT_FALSE(st.undo || st.cut || st.copy || st.pasteSelection || st.pasteImage || st.selectAll || st.crop);
    EXPECT_FALSE(st.windowMenuVisible || st.colorsMenuVisible || st.effectsMenuVisible || st.subMenusEnabled);
    EXPECT_FALSE(st.colorsActions || st.effectsActions || st.depth24 || st.depth8);
    EXPECT_TRUE(st.clearPanels);
    // Pasting an image needs only the clipboard, not an open window; the snapshot is otherwise
    // still empty.
    empty.clipboardHasImage = true;
    EXPECT_TRUE(ActionStateModel::compute(empty, start).pasteImage);

    // Nodes, none selected, kind 2.
    ActionSnapshot listed;
    listed.treeHasNodes = true;
    listed.kind = 2;
    listed.targetEmpty = false;
    st = ActionStateModel::compute(listed, start);
    EXPECT_FALSE(st.extract || st.importWizard);
    EXPECT_TRUE(st.paletteWorkbench && st.hexViewer && st.findGraphic && st.fileClose);

    // A selected node: on under 3 and 200; under 2 Extract keeps either previous state.
    listed.nodeSelected = true;
    // The start states already have the import wizard on, but the unselected case above turned it
    // off under kind 2, so the selection has to bring it back.
    for (int kind : {3, 200}) {
        listed.kind = kind;
        st = ActionStateModel::compute(listed, start);
        EXPECT_TRUE(st.extract && st.importWizard) << kind;
    }
    listed.kind = 2;
    ActionStates previous;
    // Both previous values are tried, since a constant answer would pass with just one of them.
    for (bool was : {false, true}) {
        previous.extract = was;
        EXPECT_EQ(ActionStateModel::compute(listed, previous).extract, was);
    }

    // Hex window after "Yes": empty tree, empty target.
    ActionSnapshot hex;
    hex.kind = -1;
    hex.childCount = 1;
    hex.current = Child::Hex;
    // Dirty and selected are set on purpose although the child is a hex window: Save and Crop must
    // stay off because those flags count for image windows. Both remain set when the child goes
    // away below, and File > Close must still turn off.
    hex.isDirty = true;
    hex.hasSelection = true;
    st = ActionStateModel::compute(hex, start);
    EXPECT_TRUE(st.fileClose);
    EXPECT_FALSE(st.save || st.crop);
    hex.childCount = 0;
    hex.current = Child::None;
    EXPECT_FALSE(ActionStateModel::compute(hex, start).fileClose);

    // One snapshot serves the next three blocks. Each block changes just the fields it names, so
    // the window count and the current child carry over, and reordering the blocks would change
    // what they test.
    ActionSnapshot image;
    image.childCount = 1;
    image.current = Child::Image;
    // pf24, clean, Tag 8.
    image.tag = 8;
    st = ActionStateModel::compute(image, start);
    EXPECT_FALSE(st.save);
    EXPECT_TRUE(st.saveAs && st.print && st.closeAll && st.windowMenuVisible && st.colorsMenuVisible);
    EXPECT_TRUE(st.colorizer && st.rotate && st.emboss && st.contrast && st.editTransparency && st.depth8);
    EXPECT_FALSE(st.depth24 || st.savePalette || st.crop);
    // pf8, clean, Tag 3.
    image.format = PixelFormat::pf8;
    image.tag = 3;
    // Save is on here although the picture is clean, whereas the clean pf24 picture with Tag 8 had
    // it off. The two depth commands swap as well: the one offered leads away from the present
    // depth.
    st = ActionStateModel::compute(image, start);
    EXPECT_TRUE(st.save && st.savePalette && st.depth24);
    EXPECT_FALSE(st.depth8 || st.editTransparency || st.colorizer || st.rotate || st.emboss || st.contrast);
    // pf16 dirty, with a selection.
    image.format = PixelFormat::pf16;
    image.tag = 8;
    image.isDirty = true;
    image.hasSelection = true;
    st = ActionStateModel::compute(image, start);
    EXPECT_TRUE(st.save && st.editTransparency && st.crop);
}

TEST(PaletteGrid, HitIndexAtTheDesignSize)
{
    // At 358 x 272 the 256 colours form 16 columns and 16 rows. The column pitch is 358 / 16 = 22
    // and the row pitch 272 / 16 = 17; a cell is 4 pixels smaller each way, hence 18 x 13. With 16
    // colours there is one row, 272 - 4 = 268 high.
    const PaletteGrid full = paletteGrid(358, 272, 256);
    EXPECT_EQ(full.cellWidth, 18);
    EXPECT_EQ(full.cellHeight, 13);
    EXPECT_EQ(paletteGrid(358, 272, 16).cellHeight, 268);
    struct Case {
        int colours, x, y;
        std::optional<int> index;
    };
    // A hit counts by pitch, so the gap after a cell belongs to it: (21, 16) is still index 0.
    // (351, 271) is column 15, row 15, so 15 * 16 + 15 = 255, and x 352 falls in the unused strip
    // at the right. Twenty colours make two rows 136 high: y 140 is in the second, where column 1
    // gives 17 and column 5 gives 21, past the last colour.
    for (const Case c : {Case{256, 0, 0, 0}, Case{256, 21, 16, 0}, Case{256, 22, 0, 1}, Case{256, 351, 271, 255},
                         Case{256, 352, 0, std::nullopt}, Case{16, 100, 250, 4}, Case{20, 5 * 22 + 3, 140, std::nullopt},
                         Case{20, 22 + 3, 140, 17}}) {
        EXPECT_EQ(hitIndex(paletteGrid(358, 272, c.colours), c.x, c.y), c.index) << c.colours << " " << c.x;
    }
}

// Writes every command it receives into one list, so a test can compare the order of calls and the
// calls that must not happen. The three flags are the answers it gives to the handler's questions.
class RecordingShapeTarget : public ShapeTarget {
public:
    bool window = true, zoom = false, zoomAccepts = true;
    std::vector<std::string> calls;
    bool hasImageWindow() const override { return window; }
    bool isZoomMode() const override { return zoom; }
    // The return value steers the handler: a refusal has to end the whole sequence.
    bool setZoomTool(int tool) override
    {
        calls.push_back("zoomTool " + std::to_string(tool));
        return zoomAccepts;
    }
    void setZoomFillStyle(int style) override { calls.push_back("zoomFill " + std::to_string(style)); }
    void warnRoundRectInZoom() override { calls.push_back("warn+draw"); }
    void applyToSurface(const ShapeChoice&) override { calls.push_back("surface"); }
    void setSurfaceTool(int tool) override { calls.push_back("surfaceTool " + std::to_string(tool)); }
    void storeSettings(const ShapeChoice&, bool withTool) override { calls.push_back(withTool ? "settings+tool" : "settings"); }
};

TEST(ShapeChoice, ControlsSettingsAndZoomRules)
{
    // The input is the shape name, fill, pen width and dotted. A line has nothing to fill, so its
    // fill box goes off although it was passed as checked.
    ShapeChoice line = shapeChoice({"Line", true, 1, true});
    EXPECT_FALSE(line.fillEnabled || line.fillChecked);
    EXPECT_EQ(line.tool, 6);
    EXPECT_EQ(line.penStyle, 2);
    // Dotted needs a pen of width 1. At width 2 the box is turned off and the pen style falls back
    // to 0, while the width is kept.
    const ShapeChoice thick = shapeChoice({"Rectangle", true, 2, true});
    EXPECT_FALSE(thick.dottedEnabled || thick.dottedChecked);
    EXPECT_EQ(thick.penStyle, 0);
    EXPECT_EQ(thick.penWidth, 2);
    const ShapeChoice circle = shapeChoice({"Circle", true, 1, true});
    EXPECT_EQ(circle.brushStyle, 0);
    EXPECT_EQ(circle.penStyle, 2);
    EXPECT_EQ(circle.tool, 7);

    RecordingShapeTarget plain;
    applyShapeChoice(circle, plain);
    // The settings are stored twice, first without the tool and then with it, because the tool may
    // be refused in between. Outside zoom mode nothing refuses it, so both stores happen.
    EXPECT_EQ(plain.calls, (std::vector<std::string>{"settings", "surface", "settings+tool", "surfaceTool 7"}));

    RecordingShapeTarget zoomed;
    zoomed.zoom = true;
    // The zoom editor is never offered a rounded rectangle: a warning takes the place of the
    // zoomTool call, and the tool is still stored and set on the surface.
    applyShapeChoice(shapeChoice({"Rounded Rectangle", false, 1, false}), zoomed);
    EXPECT_EQ(zoomed.calls,
              (std::vector<std::string>{"settings", "surface", "warn+draw", "settings+tool", "surfaceTool 9"}));

    RecordingShapeTarget refused;
    refused.zoom = true;
    refused.zoomAccepts = false;
    applyShapeChoice(line, refused);
    // After the refusal neither the stored tool nor the surface tool changes, but the first store
    // and the surface update have already happened.
    EXPECT_EQ(refused.calls, (std::vector<std::string>{"settings", "surface", "zoomTool 6"}));

    RecordingShapeTarget noWindow;
    noWindow.window = false;
    applyShapeChoice(circle, noWindow);
    // Without an image window the choice, tool included, is only remembered for later.
    EXPECT_EQ(noWindow.calls, (std::vector<std::string>{"settings+tool"}));
}

TEST(SafeEntryFileName, KeepsACleanBareName)
{
    // Everything up to the last slash, backslash or leading drive colon goes, then forbidden and
    // control characters, then dots and spaces at the end. A name with nothing left, such as ".."
    // or "dir/", comes out empty, so callers must be ready for an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"x.tga", "x.tga"},          {"../x.tga", "x.tga"},       {"..\\..\\evil.bmp", "evil.bmp"},
        {"C:evil.bmp", "evil.bmp"},  {"D:/GOLAZ/a.fsh", "a.fsh"}, {"a<b>:c\"d|e?f*.bmp", "abcdef.bmp"},
        {"tab\there.bmp", "tabhere.bmp"}, {"name. . ", "name"},  {"..", ""},
        {".", ""},                   {"", ""},                    {"dir/", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(safeEntryFileName(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    // Longer names are cut to 255 characters.
    EXPECT_EQ(safeEntryFileName(QString(300, 'a')).size(), 255);
}

TEST(ParseTreeText, LevelsLineEndsAndOrder)
{
    // Each leading tab or blank asks for one level, but a node can be at most one deeper than the
    // node before it. "mixed" has three leading characters and follows level 1, so it gets 2;
    // "jump" has six and gets 3. Lines with nothing but blanks are skipped and don't affect the
    // depth.
    const QByteArray text = "root\r\n\tchild\r\n blank child\n\t \tmixed\n\n   \r\n\t\t\t\t\t\tjump\nz\n";
    const std::vector<TreeTextNode> expected = {
        {0, "root"}, {1, "child"}, {1, "blank child"}, {2, "mixed"}, {3, "jump"}, {0, "z"}};
    EXPECT_EQ(parseTreeText(text), expected);
    // The same limit holds for the first node, which becomes a root whatever its indent. The last
    // line needs no line end.
    EXPECT_EQ(parseTreeText("\t\tfirst\n\t\t\t\tsecond"), (std::vector<TreeTextNode>{{0, "first"}, {1, "second"}}));
    EXPECT_TRUE(parseTreeText("").empty());
    // For damaged input no exact result is expected, only the rules that let a tree be built from
    // the list in one pass: each node finds its parent among those before it, and none is without
    // text.
    testsupport::forEachHostileVariant(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 3,
                                       [](const testsupport::Bytes& bytes) {
                                           // The length is passed along because the bytes may
                                           // contain a zero, which would otherwise end the text
                                           // early.
                                           const auto nodes = parseTreeText(QByteArray(
                                               reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
                                           // Starting at -1 makes the check below demand level 0
                                           // of the first node.
                                           int previous = -1;
                                           for (const auto& node : nodes) {
                                               EXPECT_LE(node.level, previous + 1);
                                               EXPECT_FALSE(node.text.isEmpty());
                                               previous = node.level;
                                           }
                                       });
}

}  // namespace
}  // namespace ostra::shell
