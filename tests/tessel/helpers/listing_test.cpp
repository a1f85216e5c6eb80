/*
 * Checks the listing of files and subfolders by pattern and attribute mask, and the short path
 * lookup, against a real temporary folder. The fixture fills that folder before each test with
 * ordinary, hidden and folder entries whose names overlap, so that a wrong filter shows up as an
 * extra or missing name. Results are mostly compared as sets, which leaves their order open.
 */
#include "tessel/helpers/mstring.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tessel {
namespace {

QSet<QString> asSet(const QStringList& names)
{
    return QSet<QString>(names.begin(), names.end());
}

class Listing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // "B.FSH" tests that patterns ignore case, ".h.fsh" is hidden by its leading dot, and
        // "c.png" must stay out of the results.
        for (const char* file : {"a.fsh", "B.FSH", ".h.fsh", "c.png"}) {
            QFile f(path(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The folder "d.fsh" matches the file pattern by name, so only its kind can keep it out.
        for (const char* folder : {"d.fsh", "set1", ".hd"}) ASSERT_TRUE(QDir(root()).mkdir(folder));
    }
    QString root() const { return dir_.path(); }
    QString path(const QString& name) const { return root() + u'/' + name; }

    QTemporaryDir dir_;
};

TEST_F(Listing, FindFilesTakesHiddenAndFolderEntriesOnlyByMask)
{
    const QString pattern = root() + QStringLiteral("/*.fsh");
    // Mask 0 gives ordinary files. The bits add to these and do not replace them: 2 brings in the
    // hidden file and 16 the folder.
    EXPECT_EQ(asSet(FindFiles(pattern, 0)), (QSet<QString>{"a.fsh", "B.FSH"}));
    EXPECT_EQ(asSet(FindFiles(pattern, 2)), (QSet<QString>{"a.fsh", "B.FSH", ".h.fsh"}));
    EXPECT_EQ(asSet(FindFiles(pattern, 16)), (QSet<QString>{"a.fsh", "B.FSH", "d.fsh"}));
    EXPECT_TRUE(FindFiles(root() + QStringLiteral("/*.tga"), 0).isEmpty());
    EXPECT_TRUE(FindFiles(root() + QStringLiteral("/missing/*.fsh"), 0).isEmpty());
}

TEST_F(Listing, SquareBracketsInNamesAreLetters)
{
    // Read as a wildcard set, "set[1].fsh" would match "set1.fsh" and miss the file really named
    // so; having both files tells the two readings apart.
    for (const char* file : {"set[1].fsh", "set1.fsh"}) {
        QFile f(path(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(FindFiles(path("set[1].fsh"), 0), QStringList{"set[1].fsh"});
    EXPECT_EQ(asSet(FindFiles(path("set[1]*"), 0)), QSet<QString>{"set[1].fsh"});
    // The question mark stands for one character, so "set[1].fsh" with its three characters after
    // "set" does not match.
    EXPECT_EQ(asSet(FindFiles(path("set?.fsh"), 0)), QSet<QString>{"set1.fsh"});
}

TEST_F(Listing, SystemEntriesOnlyByMaskAndNeverAsFolders)
{
    // A link whose target does not exist and a named pipe are neither regular files nor folders;
    // they count as system entries and need mask 4.
    ASSERT_TRUE(QFile::link(path("gone.fsh"), path("broken.fsh")));
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.fsh")).constData(), 0600), 0);
    const QString pattern = root() + QStringLiteral("/*.fsh");
    EXPECT_EQ(asSet(FindFiles(pattern, 0)), (QSet<QString>{"a.fsh", "B.FSH"}));
    EXPECT_EQ(asSet(FindFiles(pattern, 4)), (QSet<QString>{"a.fsh", "B.FSH", "broken.fsh", "pipe.fsh"}));
    EXPECT_EQ(asSet(ListSubFolders(root(), 4, false)), (QSet<QString>{"d.fsh", "set1"}));
}

TEST_F(Listing, ListSubFoldersGivesTheSameNamesWithOrWithoutSeparator)
{
    const QSet<QString> expected{"d.fsh", "set1"};
    EXPECT_EQ(asSet(ListSubFolders(root(), 0, false)), expected);
    EXPECT_EQ(asSet(ListSubFolders(root() + u'/', 0, false)), expected);
    EXPECT_EQ(asSet(ListSubFolders(root(), 2, false)), (QSet<QString>{"d.fsh", "set1", ".hd"}));
    // path() joins with one separator, so a root that already ends in one must not produce a
    // doubled separator.
    const QSet<QString> withPath{path("d.fsh"), path("set1")};
    EXPECT_EQ(asSet(ListSubFolders(root(), 0, true)), withPath);
    EXPECT_EQ(asSet(ListSubFolders(root() + u'/', 0, true)), withPath);
    EXPECT_TRUE(ListSubFolders(path("missing"), 0, false).isEmpty());

    // The empty folder is the working folder, not the root.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root()));
    // With an empty folder there is no path to put in front, so the names come back bare even
    // though the path was asked for.
    const QSet<QString> inWorkingFolder = asSet(ListSubFolders("", 0, true));
    // The working folder belongs to the whole process, so it is put back before the check and
    // later tests start from the old one.
    QDir::setCurrent(previous);
    EXPECT_EQ(inWorkingFolder, (QSet<QString>{"d.fsh", "set1"}));
}

TEST_F(Listing, GetShortPathIsThePathWhenItExists)
{
    EXPECT_EQ(GetShortPath(path("a.fsh")), path("a.fsh"));
    EXPECT_EQ(GetShortPath(path("set1")), path("set1"));
    EXPECT_EQ(GetShortPath(path("nothing.fsh")), QString());
}

}  // namespace
}  // namespace tessel
