#pragma once
// Files for tests: read a file whole, and a GoogleTest fixture over a fresh
// temporary folder that writes files into it.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// A missing or unreadable file reads as empty.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // The path of the file written.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        // A short write (full disk, say) is named here, not left to surface as a wrong result later.
        EXPECT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
        EXPECT_TRUE(file.flush()) << path.toStdString();
        return path;
    }

    QTemporaryDir dir_;
};

}  // namespace testsupport
