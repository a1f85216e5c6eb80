#pragma once
// The two web links of the main window and the create dialogs ("Home" and the web
// site), whose addresses and second caption are settings.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace tessel {

// The address behind link 3 or 4 as stored; the caller opens only web addresses.
QString webLinkAddress(const platform::SettingsStore& settings, int link);
// The caption of link 4.
QString webSiteCaption(const platform::SettingsStore& settings);

}  // namespace tessel
