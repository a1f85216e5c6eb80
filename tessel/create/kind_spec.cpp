/*
 * Describes the create dialogs as constant data and answers lookups on it. Each row of specs ties
 * one slot to its source rows, its delete list, its box sizes and its CLEAR flags; the row only
 * refers to the source and delete arrays, which therefore have to stay static. Folder, list
 * pattern and stripped characters are not repeated here but fetched from the slot table by slot
 * number, and whether a list pattern exists there decides how a set's files are named. Callers
 * enter through kindSpecs or kindSpecOfSlot and get views into the table that stay valid while the
 * program runs.
 */
#include "tessel/create/kind_spec.h"

#include "tessel/helpers/slot_table.h"

#include <array>

namespace tessel {
namespace {

using enum SaveCheck;

// clang-format off
// label, slot (box, cell), chooser, filter, viewer, drawn in, file in the set, check[, shown]
constexpr SourceSpec crowdSources[] = {
    {"> t203__xx.fsh", {2, 0}, 11, "t203__xx.fsh (*.fsh)|*.fsh", 12, 0, ".fsh", Named},
};
constexpr SourceSpec scoreboardSources[] = {
    {"> to23_s.fsh", {2, 0}, 11, "to23_s.fsh (*.fsh)|*.fsh", 12, 0, ".fsh", Named},
};
// The formatio pair is the other way round: 14 chooses, 13 views.
constexpr SourceSpec popupSources[] = {
    {"> File (fixture.big)", {2, 0}, 11, "fixture.big (*.big)|*.big", 12, 0, "fixture.big", Named},
    {"> File (formatio.big)", {5, 0}, 14, "formatio.big (*.big)|*.big", 13, 0, "formatio.big", None},
    {"> File (gscorers.big)", {6, 0}, 15, "gscorers.big (*.big)|*.big", 16, 0, "gscorers.big", None},
    {"> File (popbg.big)", {7, 0}, 17, "popbg.big (*.big)|*.big", 18, 0, "popbg.big", None},
    {"> File (stats.big)", {8, 0}, 19, "stats.big (*.big)|*.big", 20, 0, "stats.big", None},
    {"> File (form2.big) Optional", {9, 0}, 21, "form2.big (*.big)|*.big", 22, 0, "form2.big", None},
    {"> File (substitu.big) Optional", {10, 0}, 23, "substitu.big (*.big)|*.big", 24, 0, "substitu.big", None},
};
// The paths live in cells 1 to 3 instead of text boxes, and NotEmpty asks only for a path, not for
// a file behind it. Row 1 can take button 10 as its chooser because this kind is PathOnly; in the
// BoxAndChooser kinds button 10 chooses the preview.
constexpr SourceSpec adboardSources[] = {
    {"> ADBoard 1 (PNG 512x128)", {0, 1}, 10, "PNG(*.PNG)|*.PNG", 0, 1, "1.png", NotEmpty},
    {"> ADBoard 2 (PNG 512x128)", {0, 2}, 17, "PNG(*.PNG)|*.PNG", 0, 2, "2.png", NotEmpty},
    {"> ADBoard 3 (PNG 512x128)", {0, 3}, 18, "PNG(*.PNG)|*.PNG", 0, 3, "3.png", NotEmpty},
};
// Used by two kinds, slots 5 and 6, so a change here reaches both dialogs.
constexpr SourceSpec turfSources[] = {
    {"> PNG 512x512", {2, 0}, 11, "PNG (*.png)|*.png", 0, 1, ".png", Named},
};
// The setFile begins with its dot because it is appended to the set name: set "abc" is stored as
// "abc.png".
constexpr SourceSpec netSources[] = {
    {"> PNG 64x64", {2, 0}, 11, "PNG (*.png)|*.png", 0, 1, ".png", Named},
};
// The t99 row gives way to the texture row while "FROM TEXTURE" is ticked; the texture
// is converted into the set's "9.fsh", not copied.
constexpr SourceSpec ballSources[] = {
    {"> m222__x.o", {2, 0}, 11, "m222__x.o (*.o)|*.o", 0, 0, "2.o", Named},
    {"> m316__x.o", {5, 0}, 14, "m316__x.o (*.o)|*.o", 0, 0, "3.o", Named},
    {"> t99__x.fsh", {6, 0}, 15, "t99__x.fsh (*.fsh)|*.fsh", 16, 0, "9.fsh", Named, RowShown::WithoutTexture},
    {"", {7, 0}, 17, "PNG file (*.png)|*.png", 0, 1, nullptr, Named, RowShown::WithTexture},
};
constexpr SourceSpec tunnelSources[] = {
    {"> PNG 1024x1024", {2, 0}, 11, "PNG (*.png)|*.png", 0, 1, ".png", Named},
};
constexpr SourceSpec flagSources[] = {
    {"> PNG 128x128", {2, 0}, 11, "PNG (*.png)|*.png", 0, 1, ".png", Named},
};
// Viewer and picture are both 0, so this row has a chooser and nothing else.
constexpr SourceSpec shirtSources[] = {
    {"> m200__x.o", {2, 0}, 11, "m200__x.o (*.o)|*.o", 0, 0, ".o", Named},
};
// Row n uses cell n, chooser 2n + 9 and opener 2n + 10: row 1 has 11 and 12, row 12 has 33 and 34.
// The file numbers skip 3, so cell 3 holds text 4 of its group. No text is required, as the check
// is None throughout.
constexpr SourceSpec lightningSources[] = {
    {"new_pitch_grass_lighting_1.txt", {0, 1}, 11, "new_pitch_grass_lighting_1.txt (*.txt)|*.txt", 12, 0, "new_pitch_grass_lighting_1.txt", SaveCheck::None},
    {"new_pitch_grass_lighting_2.txt", {0, 2}, 13, "new_pitch_grass_lighting_2.txt (*.txt)|*.txt", 14, 0, "new_pitch_grass_lighting_2.txt", SaveCheck::None},
    {"new_pitch_grass_lighting_4.txt", {0, 3}, 15, "new_pitch_grass_lighting_4.txt (*.txt)|*.txt", 16, 0, "new_pitch_grass_lighting_4.txt", SaveCheck::None},
    {"new_pitch_grass_lighting_5.txt", {0, 4}, 17, "new_pitch_grass_lighting_5.txt (*.txt)|*.txt", 18, 0, "new_pitch_grass_lighting_5.txt", SaveCheck::None},
    {"pitch_light_1.txt", {0, 5}, 19, "pitch_light_1.txt (*.txt)|*.txt", 20, 0, "pitch_light_1.txt", SaveCheck::None},
    {"pitch_light_2.txt", {0, 6}, 21, "pitch_light_2.txt (*.txt)|*.txt", 22, 0, "pitch_light_2.txt", SaveCheck::None},
    {"pitch_light_4.txt", {0, 7}, 23, "pitch_light_4.txt (*.txt)|*.txt", 24, 0, "pitch_light_4.txt", SaveCheck::None},
    {"pitch_light_5.txt", {0, 8}, 25, "pitch_light_5.txt (*.txt)|*.txt", 26, 0, "pitch_light_5.txt", SaveCheck::None},
    {"pitch_shadow_1.txt", {0, 9}, 27, "pitch_shadow_1.txt (*.txt)|*.txt", 28, 0, "pitch_shadow_1.txt", SaveCheck::None},
    {"pitch_shadow_2.txt", {0, 10}, 29, "pitch_shadow_2.txt (*.txt)|*.txt", 30, 0, "pitch_shadow_2.txt", SaveCheck::None},
    {"pitch_shadow_4.txt", {0, 11}, 31, "pitch_shadow_4.txt (*.txt)|*.txt", 32, 0, "pitch_shadow_4.txt", SaveCheck::None},
    {"pitch_shadow_5.txt", {0, 12}, 33, "pitch_shadow_5.txt (*.txt)|*.txt", 34, 0, "pitch_shadow_5.txt", SaveCheck::None},
};
// The size labels say PNG although these kinds take TGA files.
constexpr SourceSpec faceSources[] = {
    {"> PNG 1024x512", {2, 0}, 11, "TGA (*.tga)|*.tga", 0, 1, ".tga", Named},
};
constexpr SourceSpec kitShadowSources[] = {
    {"> PNG 512x768", {2, 0}, 11, "TGA (*.tga)|*.tga", 0, 1, ".tga", Named},
};
constexpr SourceSpec grassSources[] = {
    {"> PNG 256x64", {2, 0}, 11, "TGA (*.tga)|*.tga", 0, 1, ".tga", Named},
};

constexpr const char* fshDeletes[] = {".fsh", "~p.jpg", "~a.jpg"};
constexpr const char* shirtDeletes[] = {".o", "~p.jpg", "~a.jpg"};
// Shared by the face, kit shadow and 3D grass kinds.
constexpr const char* tgaDeletes[] = {".tga", "~a.jpg", "~p.jpg"};
constexpr const char* turfDeletes[] = {".png", "~a.jpg", "~p.jpg"};
// There is no "~p.jpg" here because the three kinds that use this list are NoPreview.
constexpr const char* pngDeletes[] = {".png", "~a.jpg"};
// From here on the entries are patterns for a set that has its own folder; "*.big" covers all
// seven popup sources.
constexpr const char* popupDeletes[] = {"*.big", "p.jpg", "a.jpg"};
constexpr const char* adboardDeletes[] = {"*.png", "*.jpg"};
// "*.fsh" matches "9.fsh" whether it was copied or converted from a texture.
constexpr const char* ballDeletes[] = {"*.o", "*.fsh", "*.jpg"};
constexpr const char* lightningDeletes[] = {"*.txt", "p.jpg", "a.jpg"};

// The usual size of P1; the lightning patch alone has its own, 153 wide.
constexpr QSize previewBox(161, 121);
// Stands for a control the kind does not have. In the P1 column it goes with NoPreview and
// PathOnly, in the Picture column with sources whose drawnIn is 0, so change these together.
constexpr QSize noBox(0, 0);

//                              sources  F_T3   F_T4   P1     Picture
constexpr ClearSpec clearFsh     {true,   true,  false, true,  false};
constexpr ClearSpec clearPopups  {true,   true,  true,  true,  false};
// F_T3 is emptied although there is no P1, since a PathOnly kind still keeps a preview path.
constexpr ClearSpec clearAdboard {true,   true,  false, false, true};
constexpr ClearSpec clearTurf    {true,   true,  false, false, true};
// Neither F_T3 nor P1 is touched, as these kinds have no preview.
constexpr ClearSpec clearPng     {true,   false, false, false, true};
constexpr ClearSpec clearBall    {true,   true,  false, true,  false};
// The one entry that leaves the sources alone: the twelve text cells keep their paths.
constexpr ClearSpec clearLight   {false,  true,  true,  true,  false};
constexpr ClearSpec clearTga     {true,   true,  false, true,  true};

using enum PreviewKind;

//  dialog  slot caption                                   surface height sources preview asks P1 size Picture size clear deletes REF texture
const std::array<KindSpec, KindCount> specs = {{
    {"C_CR",  1, "TESSEL -- CREATE CROWDS --",               false, 375, crowdSources,      BoxAndChooser, true,  previewBox, noBox,         clearFsh,     fshDeletes,       false, false},
    {"C_SB",  2, "TESSEL -- CREATE SCOREBOARD --",           false, 375, scoreboardSources, BoxAndChooser, true,  previewBox, noBox,         clearFsh,     fshDeletes,       false, false},
    {"C_PO",  3, "TESSEL -- CREATE TV POPUPS --",            false, 375, popupSources,      BoxAndChooser, true,  previewBox, noBox,         clearPopups,  popupDeletes,     true,  false},
    {"C_AD",  4, "TESSEL -- CREATE ADBOARD --",              true,  375, adboardSources,    PathOnly,      false, noBox,      {217, 57},   clearAdboard, adboardDeletes,   false, false},
    {"C_TDE", 5, "TESSEL -- CREATE TURF DETAIL --",          true,  375, turfSources,       Box,           false, previewBox, {249, 249},  clearTurf,    turfDeletes,      false, false},
    {"C_TS",  6, "TESSEL -- CREATE TURF MOWNING --",         true,  375, turfSources,       Box,           false, previewBox, {249, 249},  clearTurf,    turfDeletes,      false, false},
    {"C_NE",  8, "TESSEL -- CREATE NET --",                  true,  375, netSources,        NoPreview,          false, noBox,      {65, 65},    clearPng,     pngDeletes,       false, false},
    {"C_BA",  9, "TESSEL -- CREATE BALL --",                 true,  375, ballSources,       BoxAndChooser, true,  previewBox, {121, 121},  clearBall,    ballDeletes,      false, true},
    {"C_TU", 10, "TESSEL -- CREATE TUNEL --",                true,  375, tunnelSources,     NoPreview,          false, noBox,      {249, 249},  clearPng,     pngDeletes,       false, false},
    {"C_LMF",11, "TESSEL -- CREATE LINESMEN FLAG --",        true,  375, flagSources,       NoPreview,          false, noBox,      {128, 128},  clearPng,     pngDeletes,       false, false},
    {"C_US", 12, "TESSEL -- CREATE UNTUCKED SHIRT --",       false, 375, shirtSources,      BoxAndChooser, true,  previewBox, noBox,         clearFsh,     shirtDeletes,     false, false},
    {"C_LI", 14, "TESSEL -- CREATE LIGHTNING PATCH --",      false, 434, lightningSources,  BoxAndChooser, true,  {153, 121}, noBox,       clearLight,   lightningDeletes, true,  false},
    {"C_FA", 15, "TESSEL -- CREATE FACE SHARPENESS --",      true,  375, faceSources,       BoxAndChooser, true,  previewBox, {241, 121},  clearTga,     tgaDeletes,       false, false},
    {"C_KS", 16, "TESSEL -- CREATE KIT SHADOW --",           true,  375, kitShadowSources,  BoxAndChooser, true,  previewBox, {241, 233},  clearTga,     tgaDeletes,       false, false},
    {"C_3T", 17, "TESSEL -- CREATE 3D GRASS --",             true,  375, grassSources,      Box,           true,  previewBox, {241, 65},   clearTga,     tgaDeletes,       false, false},
}};
// clang-format on

}  // namespace


QString KindSpec::kindFolder() const
{
    return QString::fromLatin1(slotInfo(slot).kindFolder);
}

// A slot with a list pattern keeps its sets as files side by side, told apart by name; a null
// pattern means that each set has a folder of its own.
bool KindSpec::isFlat() const
{
    return slotInfo(slot).listPattern != nullptr;
}

// For a kind that is not flat the table's pattern is null, which fromLatin1 turns into a null
// QString, so this can be called for both sorts.
QString KindSpec::listPattern() const
{
    return QString::fromLatin1(slotInfo(slot).listPattern);
}

int KindSpec::strippedChars() const
{
    return slotInfo(slot).strippedChars;
}

// Set names may not contain "~", so abc~p.jpg can't be mistaken for a file of another set. Inside
// a set's own folder the plain name is enough.
QString KindSpec::previewFile() const
{
    return isFlat() ? QStringLiteral("~p.jpg") : QStringLiteral("p.jpg");
}

// Follows the same rule as previewFile and has to agree with the avatar entries in the delete
// lists.
QString KindSpec::avatarFile() const
{
    return isFlat() ? QStringLiteral("~a.jpg") : QStringLiteral("a.jpg");
}

// Takes the highest drawnIn as the count, so the rows of a kind must number their pictures from 1
// without a gap. The adboard's 1, 2, 3 give 3, the ball's 0, 0, 0, 1 give 1 and the crowds' single
// 0 gives 0.
int KindSpec::drawnBoxCount() const
{
    int count = 0;
    for (const SourceSpec& source : sources) count = qMax(count, source.drawnIn);
    return count;
}

// The position in the span is not the slot number: slot 8 stands at index 6. Use kindSpecOfSlot to
// go from a slot to its row.
std::span<const KindSpec> kindSpecs()
{
    return specs;
}

// Searches from the front, so slot numbers must be unique or the later row is never found. Slots 7
// and 13 have no row and give null, which callers must test for.
const KindSpec* kindSpecOfSlot(int slot)
{
    for (const KindSpec& spec : specs) {
        if (spec.slot == slot) return &spec;
    }
    return nullptr;
}

}  // namespace tessel
