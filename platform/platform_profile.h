#pragma once
// Facts about the platform that drawing paths and fonts depend on. The Windows
// version is a value the programs read, not one they probe on Linux: it defaults to
// "NT 5 or later" and tests set others.

namespace platform {

struct WindowsVersion {
    bool ntFamily = true;
    int major = 5;
    int minor = 0;
    int servicePackMajor = 0;
};

struct PlatformProfile {
    WindowsVersion windowsVersion;
    bool tahomaInstalled = false;
    int screenBitsPerPixel = 32;

    // Windows version as above; the font list and the screen depth from Qt, when a
    // QGuiApplication exists.
    static PlatformProfile probe();
};

// The profile in force for the process: probed at first use unless one was set.
const PlatformProfile& currentPlatformProfile();

// Puts a profile in force for its lifetime (tests).
class ScopedPlatformProfile {
public:
    explicit ScopedPlatformProfile(const PlatformProfile& profile);
    ~ScopedPlatformProfile();
    ScopedPlatformProfile(const ScopedPlatformProfile&) = delete;
    ScopedPlatformProfile& operator=(const ScopedPlatformProfile&) = delete;

private:
    PlatformProfile previous_;
};

}  // namespace platform
