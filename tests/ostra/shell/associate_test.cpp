/*
 * Checks how file extensions are tied to the editor in the registry and released again, using an
 * in-memory registry. An extension key names a type key, and the type key holds the icon, the open
 * command and the QuickView mark. Associate either creates that type or takes over a foreign one,
 * keeping the replaced icon and command in values called OldAssociation. Disassociate depends on
 * those values: it puts them back where they exist and removes a type that the editor created
 * itself. The tests also count notifications and changes, so a call with nothing to do must leave
 * the registry alone.
 */
#include "ostra/shell/options/associate.h"
#include "platform/fakes/fake_registry.h"

#include <gtest/gtest.h>

namespace {

using ostra::shell::TAssociate;

// The blank in the path makes the quotes in the open command matter; without them the command
// would break apart at the blank.
constexpr const char* kApp = "/opt/my tools/ostra";

// The registry is declared before the associate object because members are built in that order and
// the object is constructed from the registry.
struct Fixture {
    platform::FakeRegistry registry;
    TAssociate associate{registry};

    Fixture()
    {
        associate.KeyName = "Ostra Graphics Editor";
        associate.PathToApp = associate.IconPath = kApp;
        associate.Shell = TAssociate::shellCommandFor(kApp);
        associate.TypeName = "Ostra Graphics Editor document";
        associate.QuickView = true;
    }
    // An empty name reads the key's default value. The result is empty when the value does not
    // exist, which the tests check with EXPECT_FALSE.
    std::optional<QString> value(const QString& key, const QString& name = {}) const
    {
        return registry.readValue(key, name);
    }
    // A foreign JPEG type with icon X, command Y and an extra Shell\Edit key.
    void foreignJpeg(bool withIcon = true)
    {
        registry.writeValue(".jpg", "", "jpegfile");
        registry.writeValue("jpegfile", "", "JPEG Image");
        if (withIcon) registry.writeValue(R"(jpegfile\DefaultIcon)", "", "X");
        registry.writeValue(R"(jpegfile\Shell\Open\Command)", "", "Y");
        registry.writeValue(R"(jpegfile\Shell\Edit\Command)", "", "E");
    }
};

TEST(TAssociate, NormalizeExt)
{
    // Everything before the first dot is dropped, not before the last, so a.b.bmp gives .b.bmp. A
    // name without a dot is taken as the extension itself.
    const std::pair<const char*, const char*> rows[] = {
        {"bmp", ".bmp"}, {".bmp", ".bmp"}, {"a.bmp", ".bmp"}, {"a.b.bmp", ".b.bmp"}};
    for (const auto& [in, out] : rows) EXPECT_EQ(TAssociate::NormalizeExt(in), out) << in;
    EXPECT_EQ(TAssociate::BareExt(".VIV"), "VIV");
}

TEST(TAssociate, RegisterApplicationWritesItsTypeKey)
{
    Fixture f;
    f.associate.RegisterApplication();
    EXPECT_EQ(f.value("Ostra Graphics Editor"), "Ostra Graphics Editor document");
    EXPECT_EQ(f.value(R"(Ostra Graphics Editor\DefaultIcon)"), QString(kApp) + ",0");
    EXPECT_EQ(f.value(R"(Ostra Graphics Editor\Shell\Open\Command)"), R"("/opt/my tools/ostra" "%1")");
    EXPECT_EQ(f.value(R"(Ostra Graphics Editor\QuickView)"), "*");
    EXPECT_EQ(f.registry.notifyCount, 1);
    // Registering again with QuickView off must remove the key left by the first call, not merely
    // skip writing it.
    f.associate.QuickView = false;
    f.associate.RegisterApplication();
    EXPECT_FALSE(f.registry.keyExists(R"(Ostra Graphics Editor\QuickView)"));
}

TEST(TAssociate, FreshExtensionIsCreatedAndRemovedAgain)
{
    Fixture f;
    f.associate.Associate(".VIV");
    EXPECT_EQ(f.value(".VIV"), "VIVfile");
    EXPECT_EQ(f.value("VIVfile"), "Ostra Graphics Editor document");
    EXPECT_EQ(f.value(R"(VIVfile\DefaultIcon)"), QString(kApp) + ",0");
    EXPECT_EQ(f.value(R"(VIVfile\Shell\Open\Command)"), R"("/opt/my tools/ostra" "%1")");
    EXPECT_EQ(f.value(R"(VIVfile\QuickView)"), "*");
    EXPECT_FALSE(f.value(R"(VIVfile\DefaultIcon)", "OldAssociation"));
    // A second association keeps no "old" editor values.
    f.associate.Associate("viv");
    // The second call finds the editor's own icon in place. If that were saved as old,
    // Disassociate would restore it and the type would never be removed.
    EXPECT_FALSE(f.value(R"(VIVfile\DefaultIcon)", "OldAssociation"));
    EXPECT_EQ(f.registry.notifyCount, 2);

    f.associate.Disassociate("VIV");
    EXPECT_FALSE(f.registry.keyExists(".VIV"));
    EXPECT_FALSE(f.registry.keyExists("VIVfile"));
    EXPECT_EQ(f.registry.notifyCount, 3);
}

TEST(TAssociate, ForeignTypeGetsItsIconAndCommandBack)
{
    // The second round associates twice. The saved values must still be X and Y afterwards, so the
    // editor's own entries may not overwrite them.
    for (int times : {1, 2}) {
        Fixture f;
        f.foreignJpeg();
        for (int i = 0; i < times; ++i) f.associate.Associate("jpg");
        EXPECT_EQ(f.value(R"(jpegfile\DefaultIcon)"), QString(kApp) + ",0");
        EXPECT_EQ(f.value(R"(jpegfile\DefaultIcon)", "OldAssociation"), "X");
        EXPECT_EQ(f.value(R"(jpegfile\Shell\Open\Command)", "OldAssociation"), "Y");
        f.associate.Disassociate("jpg");
        EXPECT_EQ(f.value(R"(jpegfile\DefaultIcon)"), "X") << times;
        EXPECT_EQ(f.value(R"(jpegfile\Shell\Open\Command)"), "Y");
        EXPECT_FALSE(f.value(R"(jpegfile\DefaultIcon)", "OldAssociation"));
        EXPECT_FALSE(f.value(R"(jpegfile\Shell\Open\Command)", "OldAssociation"));
        EXPECT_EQ(f.value(R"(jpegfile\Shell\Edit\Command)"), "E");
        EXPECT_EQ(f.value(".jpg"), "jpegfile");
        EXPECT_EQ(f.value("jpegfile"), "JPEG Image");
        EXPECT_EQ(f.registry.notifyCount, times + 1);
    }
}

TEST(TAssociate, ForeignTypeWithoutIconKeepsItsKeys)
{
    Fixture f;
    f.foreignJpeg(false);
    // An empty type name is filled with the editor's document name.
    f.registry.writeValue("jpegfile", "", "");
    f.associate.Associate(".jpg");
    EXPECT_EQ(f.value("jpegfile"), "Ostra Graphics Editor document");
    f.associate.Disassociate(".jpg");
    EXPECT_EQ(f.value(R"(jpegfile\Shell\Open\Command)"), "Y");
    // The saved command alone marks the type as foreign, so its keys stay although there was no
    // icon to save.
    EXPECT_TRUE(f.registry.keyExists("jpegfile"));
    EXPECT_TRUE(f.registry.keyExists(".jpg"));
}

TEST(TAssociate, GivingBackANeverAssociatedForeignTypeDeletesNothing)
{
    Fixture f;
    f.foreignJpeg();
    // Counting changes also catches a write that puts back the same value, which comparing the
    // contents would miss.
    const int changes = f.registry.changeCount;
    f.associate.Disassociate("jpg");
    EXPECT_EQ(f.registry.changeCount, changes);
    EXPECT_EQ(f.value(R"(jpegfile\DefaultIcon)"), "X");
    f.associate.Disassociate("png");  // no key at all
    EXPECT_EQ(f.registry.changeCount, changes);
}

TEST(TAssociate, EmptyExtensionDefaultGetsTheEditorsOwnType)
{
    Fixture f;
    // The extension key exists but has no default value, so no type is named. The editor must form
    // FSHfile from the extension, and leave the content type as it is.
    f.registry.writeValue(".fsh", "Content Type", "image/x-fsh");
    f.associate.Associate(".FSH");
    EXPECT_EQ(f.value(".fsh"), "FSHfile");
    EXPECT_EQ(f.value(".fsh", "Content Type"), "image/x-fsh");
    EXPECT_EQ(f.value("FSHfile"), "Ostra Graphics Editor document");
    // Using the empty default as a type name would write to the root or to stray keys. Only the
    // two expected keys may exist there, and the root itself must hold no values.
    for (const auto& key : f.registry.root().keys)
        EXPECT_TRUE(key.name == ".fsh" || key.name == "FSHfile") << key.name.toStdString();
    EXPECT_TRUE(f.registry.root().values.empty());
}

}  // namespace
