// Random runs of every surface operation and tool, and of the zoom editor's mouse, on every
// bitmap format at small and odd sizes (1 x 1, 1 x N, widths that are not a multiple of 4 or 8).
// The suite runs under ASan and UBSan, so a read or write outside a buffer fails here; besides,
// each operation that takes the snapshot before changing the picture is undone by Undo.

#include <array>
#include <functional>
#include <random>
#include <string>

#include "ostra/editing/core/random_source.h"
#include "ostra/editing/core/zoom_ed.h"
#include "ostra/formats/random_bitmap.h"
#include "surface_fixture.h"

namespace {

using namespace editingtest;

// Runs long random sequences against the editing surface and the zoom editor, for each pairing of
// the formats and sizes below. A table of named steps pairs an action with a predicate that tells
// whether Undo must bring back the picture from before it. The first test keeps one surface alive
// for a whole sequence, so a step starts from the selection, tool, settings and pending paste that
// earlier steps left behind. It asks the predicate and copies the picture before running a step,
// then undoes and compares. The second test sends random tools, scroll positions and mouse
// gestures to the zoom editor and compares no pixels.
constexpr PixelFormat kFormats[] = {PixelFormat::pf1,  PixelFormat::pf4,  PixelFormat::pf8, PixelFormat::pf15,
                                    PixelFormat::pf16, PixelFormat::pf24, PixelFormat::pf32};
constexpr QSize kSizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 5}, {13, 9}, {17, 4}};

// Both bounds are inclusive, and low must not exceed high. The distribution is rebuilt on each
// call, so the engine holds all the state and a fixed seed repeats the run. The standard leaves
// the distribution's algorithm open, so another standard library may draw other numbers from the
// same seed.
struct Random {
    std::mt19937 engine;
    int operator()(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); }
};

// An operation, and whether Undo must give back the picture it started from.
struct SweepStep {
    const char* name;
    // Must be asked before run, because the selection and format it looks at may be changed by the
    // step itself.
    std::function<bool(const TImageEd&)> undoable;
    std::function<void(TImageEd&, Random&)> run;
};

bool is24(const TImageEd& e) { return e.picture().format() == PixelFormat::pf24; }
// True for either kind of selection, the rectangle or the region. Crop's predicate needs the two
// told apart and therefore tests them separately.
bool selected(const TImageEd& e) { return e.HasSelection || e.hasRegion(); }
auto always = [](const TImageEd&) { return true; };
auto never = [](const TImageEd&) { return false; };

std::vector<SweepStep> sweepSteps()
{
    // Reaches three pixels beyond either side, so a picture 1 pixel wide gets x from -3 to 4. The
    // width is read at the time of the call, because Resample or SetCanvasSize may have changed it
    // since the sequence began.
    auto x = [](TImageEd& e, Random& r) { return r(-3, e.picture().width() + 3); };
    auto y = [](TImageEd& e, Random& r) { return r(-3, e.picture().height() + 3); };
    return {
        {"Resample", always, [](TImageEd& e, Random& r) { e.Resample(r(1, 20), r(1, 20)); }},
        {"SetCanvasSize", always, [](TImageEd& e, Random& r) { e.SetCanvasSize(r(1, 20), r(1, 20)); }},
        {"Crop", [](const TImageEd& e) { return e.HasSelection && !e.hasRegion(); }, [](TImageEd& e, Random&) { e.Crop(); }},
        {"Rotate", never, [](TImageEd& e, Random& r) { e.Rotate(r(-360, 360)); }},
        {"Flip", [](const TImageEd& e) { return !selected(e) && (is24(e) || e.picture().format() == PixelFormat::pf8); },
         [](TImageEd& e, Random& r) { e.Flip(r(0, 1), r(0, 1)); }},
        {"SetColorDepth", always,
         [](TImageEd& e, Random& r) {
             // Half the draws ask for the full 256 colours, the rest for anything from 1 up. C++
             // does not fix the order in which the arguments are evaluated, so another compiler
             // may hand the same drawn numbers to different parameters.
             e.SetColorDepth(r(0, 1) ? PixelFormat::pf8 : PixelFormat::pf24, r(0, 1) ? 256 : r(1, 256));
         }},
        {"CountColors", never, [](TImageEd& e, Random&) { e.CountColors(); }},
        {"GrayScale", always, [](TImageEd& e, Random&) { e.GrayScale(); }},
        {"Negative", [](const TImageEd& e) { return !selected(e); }, [](TImageEd& e, Random&) { e.Negative(); }},
        {"ReplaceColor", selected, [](TImageEd& e, Random& r) { e.ReplaceColor(r(0, 0xFFFFFF), r(0, 0xFFFFFF)); }},
        {"ReplaceColorIndex", selected, [](TImageEd& e, Random& r) { e.ReplaceColorIndex(r(0, 255), r(0, 255)); }},
        {"ApplyFilter", [](const TImageEd& e) { return !e.hasRegion(); },
         [](TImageEd& e, Random& r) { e.ApplyFilter(kernels::all[std::size_t(r(0, 12))]); }},
        {"BrightnessContrast", [](const TImageEd& e) { return is24(e) && !e.hasRegion(); },
         [](TImageEd& e, Random& r) { e.BrightnessContrast(r(-255, 255), r(-255, 255)); }},
        {"ColorizeRGB", never, [](TImageEd& e, Random& r) { e.ColorizeRGB(r(-255, 255), r(-255, 255), r(-255, 255)); }},
        {"ColorizeHSV", never, [](TImageEd& e, Random& r) { e.ColorizeHSV(r(-360, 360), r(-255, 255), r(-255, 255)); }},
        {"ApplyEmboss", always, [](TImageEd& e, Random& r) { e.ApplyEmboss(r(0, 5), r(0, 1), r(0, 6), r(0, 90)); }},
        {"FillPlasma", is24, [](TImageEd& e, Random& r) { e.FillPlasma(r(0, 200)); }},
        {"CopySelection", never, [](TImageEd& e, Random&) { e.CopySelection(); }},
        {"CutSelection", never, [](TImageEd& e, Random&) { e.CutSelection(); }},
        {"PasteAsSelection", never, [](TImageEd& e, Random&) { e.PasteAsSelection(); }},
        {"PasteImage", never, [](TImageEd& e, Random&) { e.PasteImage(); }},
        {"AddText", never, [x, y](TImageEd& e, Random& r) { e.AddText("Ab", x(e, r), y(e, r)); }},
        {"Undo", never, [](TImageEd& e, Random&) { e.Undo(); }},
        {"SelectAll", never, [](TImageEd& e, Random&) { e.SelectAll(); }},
        {"SetSelectionRegion", never,
         [x, y](TImageEd& e, Random& r) {
             // Zero, one or two points are possible too, so outlines that enclose no area reach
             // SetSelectionRegion as well.
             std::vector<QPoint> points(std::size_t(r(0, 8)));
             for (QPoint& p : points) p = {x(e, r), y(e, r)};
             e.SetSelectionRegion(points);
         }},
        {"rectangle selection", never,
         [x, y](TImageEd& e, Random& r) {
             // The corners are drawn independently, so X2 may lie left of X1 and Y2 above Y1, and
             // both may lie outside the picture. The fields are written directly, without the
             // mouse code.
             e.SelX1 = x(e, r);
             e.SelY1 = y(e, r);
             e.SelX2 = x(e, r);
             e.SelY2 = y(e, r);
             e.HasSelection = true;
         }},
        {"settings", never,
         [](TImageEd& e, Random& r) {
             // Nothing is drawn here. The values stay set and shape the fills, lines and wand
             // presses of later steps.
             e.Transparent = r(0, 1);
             e.FillStyle = BrushStyle(r(0, 7));
             e.LineStyle = PenStyle(r(0, 6));
             e.LineWidth = r(0, 5);
             e.Tolerance = std::uint8_t(r(0, 255));
         }},
        {"mouse", never,
         [x, y](TImageEd& e, Random& r) {
             // The upper bound is inclusive, so kEditModeCount itself is passed at times as well.
             e.SetTool(r(0, kEditModeCount));
             const Qt::MouseButton button = std::array{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}[r(0, 2)];
             const Qt::KeyboardModifiers modifiers = r(0, 3) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
             // The press names its button both as the cause and as held. The release below passes
             // an empty set of held buttons, since the button is up by then.
             e.MouseDown(button, button, modifiers, x(e, r), y(e, r));
             // With zero moves the gesture is a press followed directly by a release, possibly at
             // another place.
             for (int i = r(0, 5); i > 0; --i) e.MouseMove(button, modifiers, x(e, r), y(e, r));
             e.MouseUp(button, {}, modifiers, x(e, r), y(e, r));
         }},
    };
}

TEST(SurfaceSweep, EveryOperationOnEveryFormat)
{
    const std::vector<SweepStep> steps = sweepSteps();
    for (const PixelFormat format : kFormats)
        for (const QSize size : kSizes) {
            // The seed comes from the format and size alone, so a failing pair fails again with
            // the same steps. For 13 x 9 the size adds 13 * 17 + 9 = 230 to the format's share.
            Random random{std::mt19937(std::uint32_t(int(format) * 131 + size.width() * 17 + size.height()))};
            platform::FakePrompter prompter;
            prompter.setFailureHandler([](const QString&) {});  // unscripted questions answer No
            platform::FakeClipboardPort clipboard;
            TImageEd ed(prompter, clipboard);
            SeededRandomSource plasmaRandom(std::uint32_t(random(0, 1000)));
            // The surface is given a pointer, so the source has to stay alive while steps can
            // still run.
            ed.setRandomSource(&plasmaRandom);
            ed.Assign(ostratest::randomBitmap(size.width(), size.height(), format, std::uint32_t(random(0, 1000))));
            for (int i = 0; i < 80; ++i) {
                const SweepStep& step = steps[std::size_t(random(0, int(steps.size()) - 1))];
                // Names the format and size the sequence began with; the picture may have neither
                // by the time a step fails.
                SCOPED_TRACE(std::string(step.name) + ", started as format " + std::to_string(int(format)) + " at " +
                             std::to_string(size.width()) + "x" + std::to_string(size.height()));
                for (int k = 0; k < 2; ++k)
                    prompter.scriptAnswer(random(0, 1) ? platform::Answer::Yes : platform::Answer::No);
                // While a pasted block or a text is pending, the predicates do not apply. After a
                // paste, for example, Undo goes back to the snapshot the paste took, which need
                // not be the picture just before this step.
                const bool floating = ed.EditMode == TEditMode::emPaste || ed.textPending();
                const bool undoable = !floating && step.undoable(ed);
                const Bitmap before = ed.picture();
                step.run(ed, random);
                if (undoable) {
                    // This undo is part of the sequence as well: the next step starts from the
                    // restored picture.
                    ed.Undo();
                    EXPECT_TRUE(samePixels(ed.picture(), before)) << "Undo did not restore the picture";
                }
            }
        }
}

TEST(SurfaceSweep, ZoomEditorMouseOnEveryFormat)
{
    for (const PixelFormat format : kFormats)
        for (const QSize size : kSizes) {
            Random random{std::mt19937(std::uint32_t(int(format) * 31 + size.width() * 7 + size.height()))};
            platform::FakePrompter prompter;
            prompter.setFailureHandler([](const QString&) {});
            platform::FakeClipboardPort clipboard;
            TZoomEd zoom(prompter, clipboard);
            bool closed = false;
            // The loop below ends as soon as the editor asks to be closed, so no input is sent
            // after that request.
            zoom.onCloseRequest = [&] { closed = true; };
            zoom.Picture = ostratest::randomBitmap(size.width(), size.height(), format, std::uint32_t(random(0, 1000)));
            zoom.Width = random(20, 300);
            zoom.Height = random(20, 300);
            // Called once the picture and the outer size are in place, and before the first input.
            zoom.Loaded();
            for (int i = 0; i < 150 && !closed; ++i) {
                // The view size is read again in each round, as an earlier tool or gesture may
                // have changed it. The range runs from 5 before the view to 10 past its size.
                const int x = random(-5, zoom.viewSize().width() + 10);
                const int y = random(-5, zoom.viewSize().height() + 10);
                const Qt::MouseButton button = std::array{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}[random(0, 2)];
                switch (random(0, 6)) {
                case 0: zoom.SetTool(random(0, kEditModeCount)); break;
                // Random needs low <= high, so this relies on the scroll bar's maximum never being
                // negative.
                case 1: zoom.HScrollBarChange(random(0, zoom.hScroll().maximum)); break;
                case 2: zoom.VScrollBarChange(random(0, zoom.vScroll().maximum)); break;
                case 3: zoom.Undo(); break;
                case 4: zoom.EraseSelection(); break;
                // Takes both 5 and 6, so a mouse gesture is twice as likely as any one of the
                // other actions.
                default:
                    zoom.FillStyle = BrushStyle(random(0, 7));
                    zoom.ImageMouseDown(button, button, {}, x, y);
                    // The moves vary x and keep y, while the release below keeps x and varies y,
                    // so the gesture can leave the view on any side.
                    for (int k = random(0, 5); k > 0; --k)
                        zoom.ImageMouseMove(button, {}, random(-5, zoom.viewSize().width() + 10), y);
                    zoom.ImageMouseUp(button, {}, {}, x, random(-5, zoom.viewSize().height() + 10));
                }
            }
        }
}

}  // namespace
