/*
 * Looks the addresses and the caption up in the settings at each call, passing a default text
 * along with each key.
 */
#include "tessel/helpers/web_links.h"

#include "platform/settings_store.h"

namespace tessel {

QString webLinkAddress(const platform::SettingsStore& settings, int link)
{
    // Any number other than 3 is taken as link 4.
    return link == 3 ? settings.get(QStringLiteral("Link3Url"), QStringLiteral("https://example.org/"))
                     : settings.get(QStringLiteral("Link4Url"), QStringLiteral("https://example.net/"));
}

QString webSiteCaption(const platform::SettingsStore& settings)
{
    return settings.get(QStringLiteral("Link4Caption"), QStringLiteral("Web site"));
}

}  // namespace tessel
