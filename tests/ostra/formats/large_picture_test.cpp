// Valid PNGs whose picture takes up to the whole size cap: the reader holds the picture
// and little beside it, never the inflated image data whole, interlaced or not.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "common/image_limits.h"
#include "common/png_rows.h"
#include "ostra/formats/core/png.h"
#include "ostra/formats/recording_sink.h"
#include "support/peak_allocation.h"
#include "support/png_test_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Rows, zlib's window and the chunk list.
constexpr std::size_t kSlack = std::size_t(4) << 20;
constexpr int kSide = 16384;
const Bytes kLastRowPixel = {0x30, 0x60, 0xC0, 0x80};

// An RGBA picture of kSide x kSide, zero but for its last row. That row is also the
// last one stored in an Adam7 file (the seventh pass holds the odd rows whole), so
// both layouts end with the same filter byte and pixels after the zeros.
Bytes largeRgbaPng(bool interlaced)
{
    std::int64_t storedBytes = std::int64_t(kSide) * (1 + 4 * kSide);
    if (interlaced) {
        storedBytes = std::int64_t(kSide) * kSide * 4;
        for (const auto& pass : common::png::kAdam7) storedBytes += common::png::passExtent(kSide, pass.firstRow, pass.rowStep);
    }
    Bytes lastRow(1 + 4 * std::size_t(kSide));
    for (std::size_t x = 0; x < std::size_t(kSide); ++x) std::copy(kLastRowPixel.begin(), kLastRowPixel.end(), lastRow.begin() + 1 + 4 * x);

    const Bytes zeros(std::size_t(1) << 20, 0);
    std::int64_t zerosLeft = storedBytes - static_cast<std::int64_t>(lastRow.size());
    bool lastRowGiven = false;
    const Bytes stream = imaging_test::zlibCompressPieces(
        [&]() -> std::span<const std::uint8_t> {
            if (zerosLeft > 0) {
                const auto length = static_cast<std::size_t>(std::min<std::int64_t>(zerosLeft, std::int64_t(zeros.size())));
                zerosLeft -= static_cast<std::int64_t>(length);
                return std::span(zeros).first(length);
            }
            if (lastRowGiven) return {};
            lastRowGiven = true;
            return lastRow;
        },
        Z_BEST_SPEED, Z_RLE);
    return imaging_test::PngFile().header(kSide, kSide, 8, 6, interlaced).chunk("IDAT", stream).end().bytes();
}

struct LargeCase {
    const char* name;
    bool interlaced;
    bool convert32;  // 32-bit pixels with alpha: the picture alone takes the cap
};

void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }

class LargePng : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargePng, LoadsHoldingLittleBesideThePicture)
{
    if (!testsupport::PeakAllocation::available()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    const LargeCase& c = GetParam();
    const Bytes file = largeRgbaPng(c.interlaced);
    ostratest::RecordingSink sink;
    ostra::TPngImage image;
    image.Convert32Bmp = c.convert32;
    bool loaded = false;
    std::size_t held = 0;
    {
        testsupport::PeakAllocation peak;
        loaded = image.LoadFromPngStream(file, sink);
        held = peak.bytes();
    }
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(sink.messages.empty());
    const ostra::Bitmap& picture = image.bitmap();
    const std::size_t pictureBytes = picture.stride() * std::size_t(kSide);
    EXPECT_LE(pictureBytes, std::size_t(common::kMaxImageBytes));
    EXPECT_LE(held, pictureBytes + kSlack) << "MiB held: " << (held >> 20);
    ASSERT_EQ(picture.width(), kSide);
    ASSERT_EQ(picture.height(), kSide);
    const std::size_t pixelBytes = c.convert32 ? 4 : 3;
    const std::uint8_t* bottom = picture.scanLine(kSide - 1);
    const Bytes expected = c.convert32 ? Bytes{0xC0, 0x60, 0x30, 0x80} : Bytes{0xC0, 0x60, 0x30};
    for (const int x : {0, 1, kSide - 1})
        EXPECT_EQ(Bytes(bottom + x * pixelBytes, bottom + (x + 1) * pixelBytes), expected) << x;
    const std::uint8_t* above = picture.scanLine(kSide - 2);
    EXPECT_TRUE(std::all_of(above, above + kSide * pixelBytes, [](std::uint8_t b) { return b == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Layouts, LargePng,
                         ::testing::Values(LargeCase{"plain_24_bit", false, false},
                                           LargeCase{"interlaced_32_bit", true, true}));

}  // namespace
