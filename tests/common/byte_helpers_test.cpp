/*
 * Checks that byte reads and image sizes are exact at their limits, where a wrapped sum or one row
 * too many would slip through.
 */
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/image_limits.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ByteReader, ReadsBothByteOrdersAndRefusesPastTheEnd)
{
    common::ByteWriter w;
    w.u32le(0x11223344);
    w.u24be(0xAABBCC);
    w.u16le(0xBEEF);
    common::ByteReader r(w.bytes());
    EXPECT_EQ(r.u32le(), 0x11223344u);
    EXPECT_EQ(r.u24be(), 0xAABBCCu);
    EXPECT_EQ(r.u16le(), 0xBEEF);
    // The writes made 4 + 3 + 2 = 9 bytes, all read by now.
    EXPECT_THROW(r.u8(), common::ReadPastEnd);
    // From position 1, adding the largest size_t would wrap to 0 and seem to fit.
    r.seek(1);
    EXPECT_FALSE(r.canRead(std::numeric_limits<std::size_t>::max()));
    EXPECT_THROW(r.bytes(std::numeric_limits<std::size_t>::max()), common::ReadPastEnd);
    EXPECT_THROW(r.seek(10), common::ReadPastEnd);
}

TEST(ImageLimits, OneCapForSidesAndMemory)
{
    // For 3x2 at 24 bits, a 9-byte row is padded to 12, giving 24 bytes; nullopt means refused.
    struct Case { std::int64_t w, h; int bits, align; std::optional<std::int64_t> bytes; };
    const Case cases[] = {
        {3, 2, 24, 4, 24},
        {1, 1, 1, 1, 1},
        {32768, 8192, 32, 1, std::int64_t(1) << 30},
        {32768, 8193, 32, 1, std::nullopt},
        {32769, 1, 8, 1, std::nullopt},
        {0, 5, 8, 1, std::nullopt},
        {5, -1, 8, 1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::checkedImageBytes(c.w, c.h, c.bits, c.align), c.bytes) << c.w << "x" << c.h;
}
