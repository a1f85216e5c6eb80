/*
 * Shows that the test program builds, links and runs QString code.
 */
#include <gtest/gtest.h>
#include <QString>

TEST(Build, QtStringsWork) { EXPECT_EQ(QString("TESSEL").toLower(), "tessel"); }
