/*
 * Writes values through one store, destroys it, then reads them through a second store with the
 * same two names, so they must come from the ini file. Absent keys must give the caller's default,
 * and a different second name must not see the values.
 */
#include "platform/qt_settings_store.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(QtSettingsStore, RoundTripThroughTheUserIniFile)
{
    QTemporaryDir dir;
    // Must precede the first store: Qt applies the path only to QSettings objects made afterwards.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    {
        platform::QtSettingsStore store("ORVN", "TKZR");
        EXPECT_EQ(store.get("c1", "0"), "0");
        for (int n = 1; n <= 17; ++n) {
            store.set(QString("c%1").arg(n), QString::number(n - 2));
            store.set(QString::number(n), n % 2 ? "1" : "0");
        }
        store.set("sig", "-1");
    }
    ASSERT_TRUE(QFileInfo::exists(dir.filePath("ORVN.ini")));

    platform::QtSettingsStore reread("ORVN", "TKZR");
    for (int n = 1; n <= 17; ++n) {
        EXPECT_EQ(reread.get(QString("c%1").arg(n), "x"), QString::number(n - 2)) << n;
        EXPECT_EQ(reread.get(QString::number(n), "x"), n % 2 ? "1" : "0") << n;
    }
    EXPECT_EQ(reread.get("sig", "0"), "-1");
    EXPECT_EQ(reread.get("Link3Url", "default"), "default");
    EXPECT_EQ(platform::QtSettingsStore("ORVN", "OTHER").get("1", "none"), "none");
}

}  // namespace
