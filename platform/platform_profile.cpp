/*
 * Holds one profile for the process, probed at the first request or set by a
 * ScopedPlatformProfile. A probed result is kept, so the application object must exist before the
 * first request if fonts and screen are to count.
 */
#include "platform/platform_profile.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <optional>

namespace platform {
namespace {

std::optional<PlatformProfile>& profileInForce()
{
    static std::optional<PlatformProfile> profile;
    return profile;
}

}  // namespace

PlatformProfile PlatformProfile::probe()
{
    PlatformProfile profile;
    // Without a QGuiApplication the font and screen queries cannot run, and the defaults stay: no
    // Tahoma, 32 bits.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (const QString& family : QFontDatabase::families()) {
            if (family.compare(QStringLiteral("Tahoma"), Qt::CaseInsensitive) == 0) profile.tahomaInstalled = true;
        }
        if (const QScreen* screen = QGuiApplication::primaryScreen()) profile.screenBitsPerPixel = screen->depth();
    }
    return profile;
}

const PlatformProfile& currentPlatformProfile()
{
    std::optional<PlatformProfile>& profile = profileInForce();
    if (!profile) profile = PlatformProfile::probe();
    return *profile;
}

ScopedPlatformProfile::ScopedPlatformProfile(const PlatformProfile& profile)
    : previous_(currentPlatformProfile())
{
    profileInForce() = profile;
}

ScopedPlatformProfile::~ScopedPlatformProfile()
{
    // Restores the profile copied at construction, so nested scopes must end in reverse order.
    profileInForce() = previous_;
}

}  // namespace platform
