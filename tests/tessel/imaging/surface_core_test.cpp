/*
 * Checks a surface's life cycle and its dependence on the surroundings: creation, erasing,
 * destruction, platform flags, the GDI+ and zlib switches, and drawing through a QPainter.
 * Platform and library availability are replaced by scoped objects, and a surface is then created
 * or queried while they are in force. The order of those declarations matters, because some
 * settings are fixed for the surface and others are looked up again.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "surface_fixtures.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/imaging_environment.h"

using namespace tessel::imaging;
using namespace fixtures;

namespace {

// The full empty state. An image type of -1 and an alpha of 0 tell it apart from a blank but
// allocated surface, which has 0 and 1.
void expectEmpty(const c32bppDIB& s)
{
    EXPECT_FALSE(s.hasPicture());
    EXPECT_EQ(s.BitsPointer(), nullptr);
    EXPECT_EQ(s.Width(), 0);
    EXPECT_EQ(s.Height(), 0);
    EXPECT_EQ(s.ImageType(), -1);
    EXPECT_EQ(s.Alpha(), 0);
}

TEST(SurfaceCore, NewSurfaceIsEmptyWithGdiplusAndHighQuality)
{
    c32bppDIB s;
    expectEmpty(s);
    EXPECT_TRUE(s.isAlphaBlendFriendly());
    EXPECT_TRUE(s.isGDIplusEnabled());
    EXPECT_TRUE(s.HighQualityInterpolation());
    EXPECT_EQ(s.systemFlags(), 73u | 2u);
}

TEST(SurfaceCore, InitializeDibTable)
{
    struct Case {
        int w, h;
        bool ok;
    };
    // A negative height is accepted and stored as its absolute value. 65536 * 65536 is 2^32, which
    // would wrap to 0 in 32 bits. 40000x1 needs only 160000 bytes, so it is the width that gets it
    // refused.
    const Case cases[] = {{3, 2, true}, {3, -2, true}, {-1, 5, false}, {5, 0, false}, {0, 5, false},
                          {65536, 65536, false}, {40000, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        c32bppDIB s;
        ASSERT_TRUE(s.InitializeDIB(2, 2));  // an earlier picture must go either way
        EXPECT_EQ(s.InitializeDIB(c.w, c.h), c.ok);
        if (!c.ok) {
            expectEmpty(s);
            continue;
        }
        // Both accepted cases are 3 pixels wide and 2 high: 3 * 4 = 12 bytes a row, 24 in all.
        EXPECT_EQ(s.scanWidth(), 12);
        EXPECT_EQ(s.Height(), 2);
        EXPECT_EQ(s.ImageType(), 0);
        EXPECT_EQ(s.Alpha(), 1);
        for (int i = 0; i < 24; ++i) EXPECT_EQ(s.BitsPointer()[i], 0);
    }
}

TEST(SurfaceCore, DestroyAndEraseReturnToTheirStates)
{
    c32bppDIB s;
    ASSERT_TRUE(s.InitializeDIB(2, 1));
    s.BitsPointer()[0] = 9;
    s.setImageType(10);
    s.setAlpha(2);
    // Erasing clears the pixels and resets type and alpha but keeps the memory, which is read
    // right afterwards; destroying leaves no memory.
    s.EraseDIB();
    EXPECT_EQ(s.BitsPointer()[0], 0);
    EXPECT_EQ(s.ImageType(), 0);
    EXPECT_EQ(s.Alpha(), 1);
    s.DestroyDIB();
    expectEmpty(s);
}

TEST(SurfaceCore, PlatformProfilesSetFlags)
{
    struct Case {
        platform::PlatformProfile profile;
        std::uint32_t flagsWithoutGdiplus;
        bool gdiplus;
    };
    const Case cases[] = {
        {profileNt5(), 73, true},
        {profileNt4(6), 64, true},
        {profileNt4(5), 96, false},
        {profileWin98(), 16, true},
        {profileWin95(), 32, false},
    };
    for (const Case& c : cases) {
        platform::ScopedPlatformProfile env(c.profile);
        c32bppDIB s;
        // Bit 2 is masked out here, and the GDI+ state is checked through its own getter.
        // High-quality interpolation is expected to start with the same value as that state.
        EXPECT_EQ(s.systemFlags() & ~2u, c.flagsWithoutGdiplus);
        EXPECT_EQ(s.isGDIplusEnabled(), c.gdiplus);
        EXPECT_EQ(s.HighQualityInterpolation(), c.gdiplus);
    }
}

TEST(SurfaceCore, AlphaBlendFriendlyOnlyWhereThePlatformAllowsIt)
{
    {
        platform::ScopedPlatformProfile env(profileNt4(6));
        c32bppDIB s;
        // On this profile the setter has no effect, whereas on the Windows 98 profile below the
        // property starts off but can be switched both ways.
        s.setAlphaBlendFriendly(true);
        EXPECT_FALSE(s.isAlphaBlendFriendly());
    }
    platform::ScopedPlatformProfile env(profileWin98());
    c32bppDIB s;
    EXPECT_FALSE(s.isAlphaBlendFriendly());
    s.setAlphaBlendFriendly(true);
    EXPECT_TRUE(s.isAlphaBlendFriendly());
    s.setAlphaBlendFriendly(false);
    EXPECT_FALSE(s.isAlphaBlendFriendly());
}

TEST(SurfaceCore, GdiplusSwitchAndKeepActive)
{
    ImagingEnvironment::Override env({.bridgeAvailable = false});
    c32bppDIB s;
    EXPECT_FALSE(s.isGDIplusEnabled());
    // Without the bridge the request is ignored, and 0 stands for no token.
    s.setKeepGDIplusActive(true);
    EXPECT_FALSE(s.KeepGDIplusActive());
    EXPECT_EQ(s.CreateGDIplusToken(), 0);
    {
        ImagingEnvironment::Override on({.bridgeAvailable = true});
        // The surface was created without the bridge, so the test switches GDI+ on explicitly once
        // the bridge is available.
        s.setGDIplusEnabled(true);
        EXPECT_TRUE(s.isGDIplusEnabled());
        s.setKeepGDIplusActive(true);
        EXPECT_TRUE(s.KeepGDIplusActive());
        const std::int32_t token = s.CreateGDIplusToken();
        EXPECT_NE(token, 0);
        // The expected result is false for a real token as well as for 0, so it does not tell the
        // two apart.
        EXPECT_FALSE(s.DestroyGDIplusToken(token));
        EXPECT_FALSE(s.DestroyGDIplusToken(0));
    }
}

TEST(SurfaceCore, ZlibProbeFollowsTheAvailability)
{
    c32bppDIB s;
    EXPECT_TRUE(s.isZlibEnabled());
    ImagingEnvironment::Override absent({.zlib = ZlibAvailability::None});
    // The same surface now answers differently, so the probe must not keep its earlier result.
    EXPECT_FALSE(s.isZlibEnabled());
}

TEST(SurfaceCore, PainterDrawsTopDownIntoBottomUpMemory)
{
    c32bppDIB s;
    EXPECT_EQ(s.LoadDIBinDC(true), nullptr);
    ASSERT_TRUE(s.InitializeDIB(2, 2));
    QPainter* p = s.LoadDIBinDC(true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s.LoadDIBinDC(true), p);  // nested use shares it
    p->fillRect(QRect(0, 0, 1, 1), QColor(255, 0, 0));
    s.LoadDIBinDC(false);
    // Top-left pixel lives in the last memory row.
    const std::uint8_t* topLeft = s.BitsPointer() + s.scanWidth();
    EXPECT_EQ(topLeft[2], 255);
    EXPECT_EQ(topLeft[3], 255);
    EXPECT_EQ(s.BitsPointer()[3], 0);
}

}  // namespace
