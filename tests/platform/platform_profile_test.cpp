/*
 * Checks the current platform profile: by default it reports an NT family system of version 5, and
 * a scoped override replaces it until the scope object is destroyed.
 */
#include "platform/platform_profile.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformProfile, DefaultsToNt5AndCanBeOverriddenForAScope)
{
    const platform::WindowsVersion probed = platform::currentPlatformProfile().windowsVersion;
    EXPECT_TRUE(probed.ntFamily);
    EXPECT_EQ(probed.major, 5);

    platform::PlatformProfile windows95;
    windows95.windowsVersion = {false, 4, 0, 0};
    windows95.tahomaInstalled = true;
    windows95.screenBitsPerPixel = 16;
    {
        // The object needs a name: an unnamed temporary would end with this statement and restore
        // the default before the checks.
        const platform::ScopedPlatformProfile scope(windows95);
        EXPECT_FALSE(platform::currentPlatformProfile().windowsVersion.ntFamily);
        EXPECT_EQ(platform::currentPlatformProfile().windowsVersion.major, 4);
        EXPECT_TRUE(platform::currentPlatformProfile().tahomaInstalled);
        EXPECT_EQ(platform::currentPlatformProfile().screenBitsPerPixel, 16);
    }
    EXPECT_TRUE(platform::currentPlatformProfile().windowsVersion.ntFamily);
}

}  // namespace
