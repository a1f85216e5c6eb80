/*
 * Parses a profile into an ordered list of sections and lines, answers lookups from that list, and
 * writes it back as a whole in save(). Reading and the check before a write share parseLine, so an
 * entry is accepted when parsing it yields the same names again. Writes change memory alone until
 * save() is called. windowsFolder() stands apart and creates the per-user folder it returns.
 */
#include "platform/ini_file.h"

#include "platform/file_replacement.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace platform {

namespace {

// What one line of a profile holds.
struct ParsedLine {
    enum class Kind { Section, Key, Other } kind = Kind::Other;
    QString name;   // section or key name
    QString value;
};

ParsedLine parseLine(const QString& raw)
{
    const QString trimmed = raw.trimmed();
    // Tested before the search for '=', so "[a=b]" is a section. Blanks outside the brackets go,
    // those inside stay: " [ A ] " gives the name " A ".
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        return {ParsedLine::Kind::Section, trimmed.mid(1, trimmed.size() - 2), {}};
    const qsizetype equals = raw.indexOf(u'=');
    // The first '=' splits the line and blanks around both parts go: "a = b=c" gives key "a" with
    // value "b=c". A line starting with ';' or with nothing before the '=' stays Other.
    if (equals > 0 && !trimmed.startsWith(u';') && !raw.left(equals).trimmed().isEmpty())
        return {ParsedLine::Kind::Key, raw.left(equals).trimmed(), raw.mid(equals + 1).trimmed()};
    return {};
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// Whether an entry written with these names reads back under them: a line break would
// start new lines, and some names read back as comments, other keys or sections.
bool readsBack(const QString& section, const QString& key, const QString& value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return false;
    const ParsedLine sectionLine = parseLine(u'[' + section + u']');
    if (section.isEmpty() || sectionLine.kind != ParsedLine::Kind::Section || sectionLine.name != section) return false;
    // The line is parsed as a whole because key and value can combine into something else: key
    // "[a" with value "b]" would read back as a section. Blanks around the value may differ, since
    // reading trims them.
    const ParsedLine keyLine = parseLine(key + u'=' + value);
    return keyLine.kind == ParsedLine::Kind::Key && keyLine.name == key && keyLine.value == value.trimmed();
}

}  // namespace

IniFile::IniFile(const QString& path) : path_(path)
{
    // The unnamed section must exist before parsing, as lines ahead of the first header go into
    // sections_.back(). It is also there when the file cannot be opened.
    sections_.push_back({});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    // A file written in a Windows code page is read and written back as Latin-1, so
    // the bytes of the entries left alone come back unchanged.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString content = utf8(bytes);
    // The error state is known once the conversion above has run, so this test must follow it.
    if (utf8.hasError()) {
        latin1_ = true;
        content = QString::fromLatin1(bytes);
    }
    for (QString raw : content.split(u'\n')) {
        // Splitting at '\n' leaves the '\r' of a Windows line end on the line; files with either
        // line end parse alike.
        if (raw.endsWith(u'\r')) raw.chop(1);
        const ParsedLine line = parseLine(raw);
        // Blank lines match no branch and are dropped; save() sets its own between sections.
        if (line.kind == ParsedLine::Kind::Section)
            sections_.push_back({line.name, {}});
        else if (line.kind == ParsedLine::Kind::Key)
            sections_.back().lines.push_back({line.name, line.value, {}});
        else if (!raw.trimmed().isEmpty())
            sections_.back().lines.push_back({{}, {}, raw});
    }
}

// The first match wins, so keys under a later section of the same name are kept in the file but
// not found.
qsizetype IniFile::sectionIndex(const QString& name) const
{
    // Index 0 holds the lines before the first section and is never a named section.
    for (qsizetype i = 1; i < static_cast<qsizetype>(sections_.size()); ++i) {
        if (sections_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

qsizetype IniFile::keyIndex(qsizetype section, const QString& key) const
{
    const std::vector<Line>& lines = sections_[section].lines;
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines.size()); ++i) {
        // Lines without a key are passed over, or an empty key would match a stored comment.
        if (!lines[i].key.isEmpty() && lines[i].key.compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const qsizetype s = sectionIndex(section);
    const qsizetype k = s < 0 ? -1 : keyIndex(s, key);
    return k < 0 ? defaultValue : sections_[s].lines[k].value;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // A missing key reads as empty text, which toInt rejects just as it rejects "12abc" or a
    // number too large for int.
    const int value = readString(section, key, {}).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Nonzero integers such as 2 or -1 count as true; the word "true" is no integer and gives the
    // default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Checked before anything changes, so a refused entry does not leave a new empty section
    // behind.
    if (!readsBack(section, key, value)) return false;
    qsizetype s = sectionIndex(section);
    if (s < 0) {
        sections_.push_back({section, {}});
        s = static_cast<qsizetype>(sections_.size()) - 1;
    }
    // An existing key keeps its place and spelling and takes the new value; a new key goes to the
    // end of its section.
    const qsizetype k = keyIndex(s, key);
    if (k >= 0) sections_[s].lines[k].value = value;
    else sections_[s].lines.push_back({key, value, {}});
    return true;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeInteger(section, key, value ? 1 : 0);
}

bool IniFile::save() const
{
    QString text;
    for (const Section& section : sections_) {
        if (section.name.isEmpty() && section.lines.empty()) continue;
        if (!section.name.isEmpty()) {
            if (!text.isEmpty()) text += QStringLiteral("\r\n");
            text += u'[' + section.name + QStringLiteral("]\r\n");
        }
        for (const Line& line : section.lines) {
            // Keyless lines go out as read, while entries are rebuilt, so "a = 1" is saved as
            // "a=1".
            text += line.key.isEmpty() ? line.text : line.key + u'=' + line.value;
            text += QStringLiteral("\r\n");
        }
    }
    return replaceFileContents(path_, latin1_ ? text.toLatin1() : text.toUtf8());
}

QString windowsFolder()
{
    // A variable that is set but empty counts as not set.
    const QString overridden = qEnvironmentVariable("GT_WINDOWS_FOLDER");
    const QString folder = !overridden.isEmpty()
        ? overridden
        : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/ostra");
    // The Windows folder always exists; so does its stand-in.
    QDir().mkpath(folder);
    return folder;
}

}  // namespace platform
