/*
 * Keeps a registry tree in a JSON file. The constructor parses the file into RegistryKey objects
 * and hands them to setRoot, or records in damage_ why it could not; checkUsable turns that record
 * into a RegistryError. commit serialises the whole tree it is given, not just the change. readKey
 * and writeKey mirror each other, so a change to the format has to be made in both.
 */
#include "platform/json_registry.h"

#include "platform/file_replacement.h"
#include "platform/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

namespace {

constexpr QLatin1StringView kValues("values");
constexpr QLatin1StringView kKeys("keys");

// False when the object is not a key of the store's structure.
bool readKey(const QJsonObject& object, RegistryKey& key)
{
    // An unknown member is refused rather than skipped, because writeKey would lose it at the next
    // commit.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key() != kValues && it.key() != kKeys) return false;
    const QJsonValue values = object.value(kValues);
    const QJsonValue keys = object.value(kKeys);
    // Either member may be absent and then counts as empty, so {} is a valid key.
    if (!(values.isUndefined() || values.isObject()) || !(keys.isUndefined() || keys.isObject())) return false;

    const QJsonObject valueObject = values.toObject();
    for (auto it = valueObject.begin(); it != valueObject.end(); ++it) {
        if (!it.value().isString() || key.findValue(it.key())) return false;
        key.values.push_back({it.key(), it.value().toString()});
    }
    const QJsonObject keyObject = keys.toObject();
    for (auto it = keyObject.begin(); it != keyObject.end(); ++it) {
        if (it.key().isEmpty() || it.key().contains(u'\\') || !it.value().isObject() || key.findKey(it.key()))
            return false;
        RegistryKey child{it.key(), {}, {}};
        // One bad descendant fails the whole read, through all levels of the recursion.
        if (!readKey(it.value().toObject(), child)) return false;
        key.keys.push_back(std::move(child));
    }
    return true;
}

// Both members are written even when empty. QJsonObject sorts its names, so the file does not show
// the order of the vectors.
QJsonObject writeKey(const RegistryKey& key)
{
    QJsonObject values;
    for (const auto& value : key.values) values.insert(value.name, value.text);
    QJsonObject keys;
    for (const auto& child : key.keys) keys.insert(child.name, writeKey(child));
    QJsonObject object;
    object.insert(kValues, values);
    object.insert(kKeys, keys);
    return object;
}

}  // namespace

QString JsonRegistry::defaultPath() { return QDir(windowsFolder()).filePath(QString::fromLatin1(kFileName)); }

JsonRegistry::JsonRegistry(QString path) : path_(std::move(path))
{
    QFile file(path_);
    // A missing file is an empty store, not a damaged one; the first commit creates it.
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        damage_ = QStringLiteral("Cannot read %1: %2").arg(path_, file.errorString());
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Filled apart from the store, so a tree that fails halfway through readKey is not put in
    // place.
    RegistryKey root;
    if (document.isNull() || !document.isObject() || !readKey(document.object(), root)) {
        damage_ = QStringLiteral("The file association store %1 is damaged").arg(path_);
        return;
    }
    setRoot(std::move(root));
}

void JsonRegistry::checkUsable() const
{
    if (!damage_.isEmpty()) throw RegistryError(damage_);
}

void JsonRegistry::commit(const RegistryKey& changed)
{
    // The per-user folder may not exist before the editor first wrote its settings.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    FileReplacementError error;
    const QByteArray bytes = QJsonDocument(writeKey(changed)).toJson(QJsonDocument::Indented);
    if (!replaceFileContents(path_, bytes, &error))
        throw RegistryError(QStringLiteral("Cannot write %1: %2").arg(path_, error.description));
}

}  // namespace platform
