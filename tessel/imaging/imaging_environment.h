#pragma once
// Process-wide facts the image classes read when they probe: whether the GDI+
// bridge is available and how much of zlib can be bound. Tests change them for a
// scope with ImagingEnvironment::Override. (The Windows version comes from the
// platform layer's profile.)

#include <optional>

namespace tessel::imaging {

enum class ZlibAvailability { Full, CompressOnly, None };

class ImagingEnvironment {
public:
    static bool bridgeAvailable();
    static ZlibAvailability zlibAvailability();

    // Replaces the given facts until it goes out of scope; nests.
    class Override {
    public:
        struct Values {
            std::optional<bool> bridgeAvailable = std::nullopt;
            std::optional<ZlibAvailability> zlib = std::nullopt;
        };
        explicit Override(const Values& values);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        bool savedBridge_;
        ZlibAvailability savedZlib_;
    };
};

}  // namespace tessel::imaging
