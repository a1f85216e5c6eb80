/*
 * Checks the translation of "description|patterns" filter strings into Qt name filters, first by
 * exact text and then by matching file names against the translated patterns.
 */
#include "platform/file_dialog_filter.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct FilterCase {
    const char* filter;
    QStringList expected;
};

TEST(FileDialogFilter, TranslatesToQtNameFilters)
{
    // Each pattern appears as written, then in lower and upper case, with repeats dropped: "*.Tga"
    // gives three forms, "*.jpg" two. A last description without a bar after it is dropped, while
    // an empty pattern after a bar becomes "*".
    const FilterCase cases[] = {
        {"Text Files|*.txt", {"Text Files (*.txt *.TXT)"}},
        {"Pictures|*.png;*.jpg; *.bmp|All Files|*.*",
         {"Pictures (*.png *.jpg *.bmp *.PNG *.JPG *.BMP)", "All Files (*)"}},
        {"JPEG|*.jpg", {"JPEG (*.jpg *.JPG)"}},
        {"PNG(*.PNG)|*.PNG", {"PNG(*.PNG) (*.PNG *.png)"}},
        {"Mixed|*.Tga", {"Mixed (*.Tga *.tga *.TGA)"}},
        {"new_pitch_grass_lighting_1.txt (*.txt)|*.txt",
         {"new_pitch_grass_lighting_1.txt (*.txt) (*.txt *.TXT)"}},
        {"Zarvo Shape File (*.fsh)|*.fsh", {"Zarvo Shape File (*.fsh) (*.fsh *.FSH)"}},
        {"Dangling description", {}},
        {"Models|*.o|Incomplete", {"Models (*.o *.O)"}},
        {"Empty pattern|", {"Empty pattern (*)"}},
        {"", {}},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(platform::toQtNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
    }
}

// The patterns of a translated filter, matched with case as a Linux dialog does.
bool dialogShows(const QString& filter, const QString& fileName)
{
    const QString translated = platform::toQtNameFilters(filter).value(0);
    // Descriptions may hold brackets of their own, as in "PNG(*.PNG) (*.PNG *.png)", so the
    // patterns start at the last opening bracket; chopped(1) removes the closing one.
    const QString patterns = translated.mid(translated.lastIndexOf(u'(') + 1).chopped(1);
    for (const QString& pattern : patterns.split(u' ')) {
        // The resulting expression is anchored, so a pattern has to cover the whole file name.
        const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(pattern));
        if (expression.match(fileName).hasMatch()) return true;
    }
    return false;
}

TEST(FileDialogFilter, PatternsMatchWithoutRegardToCase)
{
    EXPECT_TRUE(dialogShows("PNG(*.PNG)|*.PNG", "a.png"));
    EXPECT_TRUE(dialogShows("JPG (*.jpg)|*.jpg", "X.JPG"));
    EXPECT_TRUE(dialogShows("JPG (*.jpg)|*.jpg", "x.jpg"));
    EXPECT_FALSE(dialogShows("JPG (*.jpg)|*.jpg", "x.png"));
}

}  // namespace
