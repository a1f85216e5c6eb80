// Valid pictures near the size cap through the surface's load sequence: whatever road
// a file takes, the sequence holds at most the cap at once, the file's own bytes
// included. A picture whose 32-bit pixels fit the cap loads with one full-size copy;
// one whose decoded copy or work buffer does not fit beside the surface is refused.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "common/image_limits.h"
#include "support/peak_allocation.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/imaging_environment.h"
#include "tessel/imaging/large_picture_files.h"

using namespace tessel::imaging;
using imaging_test::Bytes;

namespace {

// Decoder libraries' own buffers and the small files.
constexpr std::size_t kSlack = std::size_t(16) << 20;

struct LargeCase {
    const char* name;
    int width;
    int height;
    std::function<Bytes(int, int)> file;
    bool loads;
    std::uint32_t colour = 0;  // of a loaded picture, red in the low byte
    int alpha = 255;
    bool bridge = true;
    bool keptAsPng = false;  // the kept bytes are the bridge's PNG re-encode, not the file
};

void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }

class LargePicture : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargePicture, LoadsWithinTheCapOrIsRefused)
{
    if (!testsupport::PeakAllocation::available()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    const LargeCase& c = GetParam();
    const Bytes file = c.file(c.width, c.height);
    const ImagingEnvironment::Override bridge({.bridgeAvailable = c.bridge});
    c32bppDIB surface;
    bool loaded = false;
    std::size_t held = 0;
    {
        testsupport::PeakAllocation peak;
        loaded = surface.LoadPicture_Stream(file, 0, 0, 0, 0, true, 32);
        held = peak.bytes();
    }
    EXPECT_LE(held, std::size_t(common::kMaxImageBytes) + kSlack) << "MiB held: " << (held >> 20);
    ASSERT_EQ(loaded, c.loads);
    // A picture that cannot fit is refused before any decoder allocates it.
    if (!loaded) {
        EXPECT_LE(held, file.size() + kSlack) << "MiB held: " << (held >> 20);
        return;
    }
    EXPECT_EQ(surface.Width(), c.width);
    EXPECT_EQ(surface.Height(), c.height);
    int alpha = 0;
    EXPECT_EQ(surface.GetPixel(c.width - 1, c.height - 1, alpha, true), static_cast<std::int32_t>(c.colour));
    EXPECT_EQ(alpha, c.alpha);
    std::vector<std::uint8_t> kept;
    ASSERT_TRUE(surface.GetOrginalFormat(kept));
    if (c.keptAsPng)
        EXPECT_TRUE(kept.size() > 8 && kept[1] == 'P' && kept[2] == 'N' && kept[3] == 'G');
    else
        EXPECT_TRUE(kept == file);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, LargePicture,
    ::testing::Values(
        // 12288 x 12288 at 32 bits is 576 MiB: one copy fits the cap, two do not.
        LargeCase{"jpeg_through_the_bmp_slot", 12288, 12288, imaging_test::solidGreyJpeg, true, 0x808080},
        LargeCase{"rgba_png_through_the_bridge", 12288, 12288,
                  [](int w, int h) { return imaging_test::solidPng(w, h, 6); }, true, 0xC06030},
        // The index copy (144 MiB) stays beside the surface while its rows are converted.
        LargeCase{"palette_png_through_the_bridge", 12288, 12288,
                  [](int w, int h) { return imaging_test::solidPng(w, h, 3); }, true, 0xC06030},
        // Re-encoded as PNG for the kept bytes, from the pixels turned top-down in place.
        LargeCase{"rgba_tiff_through_the_bridge_re_encoded", 12288, 12288, imaging_test::solidRgbaTiff, true,
                  0x3F3F3F, 0x80, true, true},
        // 384 MiB of file and as much of pixels: the kept bytes are the file itself, moved
        // rather than copied.
        LargeCase{"32_bit_bmp_read_directly", 8192, 12288, imaging_test::blank32BitBmp, true, 0},
        // 896 MiB of pixels: they fit, but not beside 224 MiB of indices (Qt's, or the
        // own decoder's inflated rows, or the GIF reader's).
        LargeCase{"palette_png_refused_by_the_bridge_and_the_own_decoder", 16384, 14336,
                  [](int w, int h) { return imaging_test::solidPng(w, h, 3); }, false},
        LargeCase{"gif_refused_by_the_own_reader_without_the_bridge", 16384, 14336, imaging_test::solidGif, false,
                  0, 255, false}));

}  // namespace
