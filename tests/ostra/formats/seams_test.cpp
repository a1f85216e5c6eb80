#include <gtest/gtest.h>

#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/lazy_progress.h"
#include "ostra/formats/core/picture_registry.h"

using namespace ostra;

namespace {

class RecordingProgress : public ProgressUi {
public:
    explicit RecordingProgress(std::vector<std::string>& log) : log_(log) {}
    void setCaption(const std::string& caption) override { log_.push_back("caption " + caption); }
    void setRange(int minimum, int maximum) override
    {
        log_.push_back("range " + std::to_string(minimum) + ".." + std::to_string(maximum));
    }
    void setProgress(int value) override { log_.push_back("progress " + std::to_string(value)); }
    void addProgress(int delta) override { log_.push_back("add " + std::to_string(delta)); }
    void show() override { log_.push_back("show"); }
    void hide() override { log_.push_back("hide"); }

private:
    std::vector<std::string>& log_;
};

}  // namespace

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
    progress.hide();
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(progress.hasWindow());

    progress.show();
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

    registry.add({".TGA", "Truevision Targa", nullptr});
    EXPECT_EQ(registry.formats().size(), 2u);
    EXPECT_EQ(registry.find("tga")->description, "Truevision Targa");

    const auto file = saveBmp(Bitmap(2, 2, PixelFormat::pf8));
    EXPECT_EQ(registry.find("bmp")->loader(file).format(), PixelFormat::pf8);
}
