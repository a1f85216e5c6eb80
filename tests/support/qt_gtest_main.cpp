// GoogleTest main with a QApplication, for tests that need Qt's image plugins,
// fonts or widgets. Runs offscreen (CTest sets QT_QPA_PLATFORM).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
