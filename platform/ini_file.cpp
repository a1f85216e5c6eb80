#include "platform/ini_file.h"

#include "platform/file_replacement.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace platform {

IniFile::IniFile(const QString& path) : path_(path)
{
    sections_.push_back({});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QString content = QString::fromLocal8Bit(file.readAll());
    for (QString raw : content.split(u'\n')) {
        if (raw.endsWith(u'\r')) raw.chop(1);
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            sections_.push_back({trimmed.mid(1, trimmed.size() - 2), {}});
            continue;
        }
        const qsizetype equals = raw.indexOf(u'=');
        if (equals > 0 && !trimmed.startsWith(u';') && !raw.left(equals).trimmed().isEmpty()) {
            sections_.back().lines.push_back({raw.left(equals).trimmed(), raw.mid(equals + 1).trimmed(), {}});
        } else if (!trimmed.isEmpty()) {
            sections_.back().lines.push_back({{}, {}, raw});
        }
    }
}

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
    const int value = readString(section, key, {}).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    qsizetype s = sectionIndex(section);
    if (s < 0) {
        sections_.push_back({section, {}});
        s = static_cast<qsizetype>(sections_.size()) - 1;
    }
    const qsizetype k = keyIndex(s, key);
    if (k >= 0) sections_[s].lines[k].value = value;
    else sections_[s].lines.push_back({key, value, {}});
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
            text += line.key.isEmpty() ? line.text : line.key + u'=' + line.value;
            text += QStringLiteral("\r\n");
        }
    }
    return replaceFileContents(path_, text.toLocal8Bit());
}

QString windowsFolder()
{
    const QString overridden = qEnvironmentVariable("GT_WINDOWS_FOLDER");
    const QString folder = !overridden.isEmpty()
        ? overridden
        : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/ostra");
    // The Windows folder always exists; so does its stand-in.
    QDir().mkpath(folder);
    return folder;
}

}  // namespace platform
