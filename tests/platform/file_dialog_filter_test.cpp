#include "platform/file_dialog_filter.h"

#include <gtest/gtest.h>

namespace {

struct FilterCase {
    const char* filter;
    QStringList expected;
};

TEST(FileDialogFilter, TranslatesToQtNameFilters)
{
    const FilterCase cases[] = {
        {"Text Files|*.txt", {"Text Files (*.txt)"}},
        {"Pictures|*.png;*.jpg; *.bmp|All Files|*.*",
         {"Pictures (*.png *.jpg *.bmp)", "All Files (*)"}},
        {"JPEG|*.jpg", {"JPEG (*.jpg)"}},
        {"Zarvo Shape File (*.fsh)|*.fsh", {"Zarvo Shape File (*.fsh) (*.fsh)"}},
        {"Dangling description", {}},
        {"Models|*.o|Incomplete", {"Models (*.o)"}},
        {"Empty pattern|", {"Empty pattern (*)"}},
        {"", {}},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(platform::toQtNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
    }
}

}  // namespace
