#pragma once
// Takes over file types for the editor in the file-class registry and gives them
// back: the previous icon and command are kept as "OldAssociation" values beside
// the editor's and restored on give-back; types the editor made itself are removed.

#include <QString>

namespace platform {
class Registry;
}

namespace ostra::shell {

class TAssociate {
public:
    explicit TAssociate(platform::Registry& registry) : registry_(registry) {}

    QString KeyName;
    QString PathToApp;
    QString IconPath;
    int Icon = 0;
    QString ShellCmd = QStringLiteral("Open");
    QString Shell;
    QString TypeName;
    bool ShowInNew = false;
    bool QuickView = false;

    // "bmp" → ".bmp", "a.b.bmp" → ".b.bmp", ".bmp" stays.
    static QString NormalizeExt(const QString& ext);
    // Without a leading dot.
    static QString BareExt(const QString& ext);
    // The command text that opens a file with the program: the path quoted.
    static QString shellCommandFor(const QString& programPath);

    QString iconText() const { return IconPath + QLatin1Char(',') + QString::number(Icon); }
    // X\Shell\<ShellCmd>\Command.
    QString commandKey(const QString& typeKey) const;

    // Writes the application's own type key. Throws platform::RegistryError.
    void RegisterApplication();
    void Associate(const QString& ext);
    void Disassociate(const QString& ext);

private:
    void writeTypeKey(const QString& typeKey);
    void writeQuickView(const QString& typeKey);
    // Sets the key's default to the editor's value, keeping a foreign one as "OldAssociation".
    void takeOver(const QString& key, const QString& value);
    void giveBack(const QString& key);
    bool isEditorsOwn(const QString& typeKey) const;

    platform::Registry& registry_;
};

}  // namespace ostra::shell
