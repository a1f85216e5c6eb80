/*
 * Checks two small parts of the formats core. LazyProgress holds settings back until the first
 * show, then asks its factory for a window and replays them; with no factory, or a null window, it
 * carries on without one. PictureRegistry finds a format by its extension and gives access to the
 * loader, which turns file bytes into a bitmap. A log shared by factory and window records the
 * order of events.
 */
#include <gtest/gtest.h>

#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/lazy_progress.h"
#include "ostra/formats/core/picture_registry.h"
#include "ostra/formats/support/recording_progress.h"

using namespace ostra;

using ostratest::RecordingProgress;

TEST(LazyProgressTest, WindowIsMadeAtTheFirstShowAndEarlierSettingsAreReplayed)
{
    std::vector<std::string> log;
    int made = 0;
    ProgressFactory factory = [&](int mode, const std::string& caption) -> std::unique_ptr<ProgressUi> {
        ++made;
        log.push_back("made " + std::to_string(mode) + " " + caption);
        return std::make_unique<RecordingProgress>(log);
    };
    LazyProgress progress(factory, 1, "Nearest Color Matching in Progress");
    progress.setRange(0, 768);
    progress.setProgress(5);
    progress.addProgress(3);
    // A hide before the window exists leaves no trace in the log below; the range, the progress
    // and the added steps are replayed.
    progress.hide();
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(progress.hasWindow());

    progress.show();
    // From here calls reach the window directly, and the second show must not ask the factory
    // again.
    progress.addProgress(1);
    progress.show();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"made 1 Nearest Color Matching in Progress", "range 0..768", "progress 5",
                                             "add 3", "show", "add 1", "show"}));
}

TEST(LazyProgressTest, NoFactoryOrNoWindowMeansWorkingWithoutOne)
{
    LazyProgress withoutFactory({}, 1, "x");
    withoutFactory.setRange(0, 10);
    withoutFactory.addProgress(1);
    withoutFactory.show();
    withoutFactory.hide();
    EXPECT_FALSE(withoutFactory.hasWindow());

    int asked = 0;
    LazyProgress failedWindow([&](int, const std::string&) -> std::unique_ptr<ProgressUi> {
        ++asked;
        return nullptr;
    }, 1, "x");
    failedWindow.show();
    failedWindow.setProgress(3);
    failedWindow.show();
    EXPECT_EQ(asked, 1);  // a failed creation is not retried
    EXPECT_FALSE(failedWindow.hasWindow());
}

TEST(PictureRegistryTest, FindsFormatsByExtensionIgnoringCaseAndDot)
{
    PictureRegistry registry;
    registry.add({"BMP", "Bitmaps", [](std::span<const std::uint8_t> bytes) { return loadBmp(bytes); }});
    registry.add({"tga", "Targa", nullptr});
    ASSERT_NE(registry.find(".bmp"), nullptr);
    EXPECT_EQ(registry.find("Bmp")->description, "Bitmaps");
    EXPECT_EQ(registry.find("png"), nullptr);

    // An extension that differs only in case and dot replaces the earlier entry, so the count
    // stays 2 and the description changes.
    registry.add({".TGA", "Truevision Targa", nullptr});
    EXPECT_EQ(registry.formats().size(), 2u);
    EXPECT_EQ(registry.find("tga")->description, "Truevision Targa");

    const auto file = saveBmp(Bitmap(2, 2, PixelFormat::pf8));
    EXPECT_EQ(registry.find("bmp")->loader(file).format(), PixelFormat::pf8);
}
