#pragma once
// Process-wide facts the image classes read while they are constructed or probe:
// the platform profile, whether the GDI+ bridge is available and how much of zlib
// can be bound. Tests change them for a scope with ImagingEnvironment::Override.

#include <optional>

namespace tessel::imaging {

// The Windows version the surface's system flags are derived from.
struct PlatformProfile {
    enum class Family { Windows9x, NT };
    Family family = Family::NT;
    int majorVersion = 5;
    int minorVersion = 0;
    int servicePackMajor = 0;

    static PlatformProfile nt5OrLater() { return {Family::NT, 5, 0, 0}; }
    static PlatformProfile nt4(int servicePack) { return {Family::NT, 4, 0, servicePack}; }
    static PlatformProfile windows98OrMe() { return {Family::Windows9x, 4, 10, 0}; }
    static PlatformProfile windows95() { return {Family::Windows9x, 4, 0, 0}; }
};

enum class ZlibAvailability { Full, CompressOnly, None };

class ImagingEnvironment {
public:
    static PlatformProfile platformProfile();
    static bool bridgeAvailable();
    static ZlibAvailability zlibAvailability();

    // Replaces the given facts until it goes out of scope; nests.
    class Override {
    public:
        struct Values {
            std::optional<PlatformProfile> profile = std::nullopt;
            std::optional<bool> bridgeAvailable = std::nullopt;
            std::optional<ZlibAvailability> zlib = std::nullopt;
        };
        explicit Override(const Values& values);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        PlatformProfile savedProfile_;
        bool savedBridge_;
        ZlibAvailability savedZlib_;
    };
};

}  // namespace tessel::imaging
