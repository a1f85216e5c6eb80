#pragma once
// Reader and writer of Windows profile (INI) files. Section and key names are kept
// exactly as they stand, blanks included, and compare without regard to case, as
// the Windows profile calls do. Lines that are neither sections nor keys are kept.
// Files are UTF-8; one that is not is read and written back as Latin-1.

#include <QString>
#include <vector>

namespace platform {

class IniFile {
public:
    // Reads the file; a missing or unreadable file gives an empty profile.
    explicit IniFile(const QString& path);

    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A missing key, or a value that is not a decimal integer, reads as the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Refuses (false, the old entry kept) what would not read back: line breaks, an
    // empty section name, a key that is blank, holds '=' or starts with ';'.
    bool writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    // Writes the whole profile through file replacement; false leaves the old file whole.
    bool save() const;

private:
    struct Line {
        QString key;    // empty for a line that holds no key
        QString value;
        QString text;   // the line as read, for lines without a key
    };
    struct Section {
        QString name;   // empty for lines before the first section
        std::vector<Line> lines;
    };

    // -1 when absent.
    qsizetype sectionIndex(const QString& name) const;
    qsizetype keyIndex(qsizetype section, const QString& key) const;

    QString path_;
    bool latin1_ = false;  // the file was not UTF-8
    std::vector<Section> sections_;
};

// The per-user folder that stands for the Windows folder; the environment variable
// GT_WINDOWS_FOLDER overrides it (tests point it at a temporary folder).
QString windowsFolder();

}  // namespace platform
