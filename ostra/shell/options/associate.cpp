/*
 * Writes and undoes file-type entries in the registry, working from the public fields, which the
 * caller must fill in first. Associate() follows the extension key to its type key: an existing
 * type is taken over with the old icon and command saved beside the new ones, otherwise a type of
 * the editor's own is written. Disassociate() walks the same path and uses the saved values to
 * tell the two cases apart. Both end by announcing the change to the system.
 */
#include "ostra/shell/options/associate.h"

#include "platform/registry.h"

namespace ostra::shell {

namespace {

// Passed as the value name wherever a key's default value is meant.
const QString kDefault;
const QString kOldAssociation = QStringLiteral("OldAssociation");

QString subKey(const QString& key, const char* name) { return key + QLatin1Char('\\') + QLatin1String(name); }

}  // namespace

QString TAssociate::NormalizeExt(const QString& ext)
{
    if (ext.startsWith(QLatin1Char('.'))) return ext;
    const qsizetype dot = ext.indexOf(QLatin1Char('.'));
    // A leading dot was handled above, so a dot found here is at 1 or later; -1 means there is
    // none and one is put in front.
    if (dot >= 1) return ext.mid(dot);
    return QLatin1Char('.') + ext;
}

QString TAssociate::BareExt(const QString& ext) { return ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext; }

QString TAssociate::shellCommandFor(const QString& programPath)
{
    // The quotes keep paths with blanks in one piece; Windows replaces %1 with the path of the
    // opened file.
    return QLatin1Char('"') + programPath + QStringLiteral("\" \"%1\"");
}

QString TAssociate::commandKey(const QString& typeKey) const
{
    return typeKey + QStringLiteral("\\Shell\\") + ShellCmd + QStringLiteral("\\Command");
}

void TAssociate::writeQuickView(const QString& typeKey)
{
    if (QuickView)
        registry_.writeValue(subKey(typeKey, "QuickView"), kDefault, QStringLiteral("*"));
    else
        registry_.deleteKeyTree(subKey(typeKey, "QuickView"));
}

void TAssociate::writeTypeKey(const QString& typeKey)
{
    registry_.writeValue(typeKey, kDefault, TypeName);
    registry_.writeValue(subKey(typeKey, "DefaultIcon"), kDefault, iconText());
    registry_.writeValue(commandKey(typeKey), kDefault, Shell);
    writeQuickView(typeKey);
}

void TAssociate::RegisterApplication()
{
    writeTypeKey(KeyName);
    registry_.notifyAssociationsChanged();
}

void TAssociate::takeOver(const QString& key, const QString& value)
{
    const std::optional<QString> current = registry_.readValue(key, kDefault);
    // A second take-over must not store the editor's own value as the owner's.
    if (current == value) return;
    // Saved before the default is replaced, so a failed write here leaves the owner's value in
    // place. A missing default is saved as empty text, because giveBack() goes by the presence of
    // this value.
    registry_.writeValue(key, kOldAssociation, current.value_or(QString()));
    registry_.writeValue(key, kDefault, value);
}

void TAssociate::Associate(const QString& ext)
{
    const QString extKey = NormalizeExt(ext);
    const QString typeKey = registry_.readValue(extKey, kDefault).value_or(QString());
    if (!typeKey.isEmpty()) {
        if (ShowInNew)
            registry_.writeValue(subKey(extKey, "ShellNew"), QStringLiteral("NullFile"), QString());
        else
            registry_.deleteKeyTree(subKey(typeKey, "ShellNew"));
        if (registry_.keyExists(typeKey)) {
            // A type that already has a description keeps it; only an empty one gets the editor's.
            if (registry_.readValue(typeKey, kDefault).value_or(QString()).isEmpty())
                registry_.writeValue(typeKey, kDefault, TypeName);
            takeOver(subKey(typeKey, "DefaultIcon"), iconText());
            takeOver(commandKey(typeKey), Shell);
            writeQuickView(typeKey);
        } else {
            // The extension names a type whose key does not exist, so there is nothing to save and
            // the type is written whole.
            writeTypeKey(typeKey);
        }
    } else {
        // No extension key, or one without a type: the editor's own type for it.
        const QString ownType = BareExt(extKey) + QStringLiteral("file");
        // For ".bmp" the type is "bmpfile".
        registry_.writeValue(extKey, kDefault, ownType);
        if (ShowInNew) registry_.writeValue(subKey(extKey, "ShellNew"), QStringLiteral("NullFile"), QString());
        writeTypeKey(ownType);
    }
    registry_.notifyAssociationsChanged();
}

void TAssociate::giveBack(const QString& key)
{
    const std::optional<QString> old = registry_.readValue(key, kOldAssociation);
    if (!old) return;
    registry_.writeValue(key, kDefault, *old);
    // Removed after the restore, so that a second give-back finds nothing and changes nothing.
    registry_.deleteValue(key, kOldAssociation);
}

// Requires the editor's description, while icon and command may each be missing but must not
// differ. One foreign value is enough to keep Disassociate() from deleting the type.
bool TAssociate::isEditorsOwn(const QString& typeKey) const
{
    auto isOwnOrMissing = [&](const QString& key, const QString& value) {
        const std::optional<QString> current = registry_.readValue(key, kDefault);
        return !current || *current == value;
    };
    return registry_.readValue(typeKey, kDefault).value_or(QString()) == TypeName &&
           isOwnOrMissing(subKey(typeKey, "DefaultIcon"), iconText()) && isOwnOrMissing(commandKey(typeKey), Shell);
}

void TAssociate::Disassociate(const QString& ext)
{
    const QString extKey = QLatin1Char('.') + BareExt(ext);
    if (!registry_.keyExists(extKey)) return;
    const QString typeKey = registry_.readValue(extKey, kDefault).value_or(QString());
    if (typeKey.isEmpty() || !registry_.keyExists(typeKey)) return;

    const QString iconKey = subKey(typeKey, "DefaultIcon");
    // A saved icon marks a type that belonged to someone else, so it is restored and kept. Types
    // written by writeTypeKey() carry no saved value and are deleted together with their extension
    // key.
    if (registry_.readValue(iconKey, kOldAssociation)) {
        giveBack(iconKey);
    } else if (isEditorsOwn(typeKey)) {
        registry_.deleteKeyTree(typeKey);
        registry_.deleteKeyTree(extKey);
    }
    // Checked afresh, since the deletion above may have taken the command key with it.
    if (registry_.keyExists(commandKey(typeKey))) giveBack(commandKey(typeKey));
    registry_.notifyAssociationsChanged();
}

}  // namespace ostra::shell
