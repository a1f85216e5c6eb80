/*
 * Checks a tree of keys and values modelled on the Windows registry, both in memory through the
 * fake and stored as JSON, and the sorting of drives into kinds. The JSON tests write through one
 * instance and read through another, or compare the file's bytes, to show that changes reach the
 * disk. Refused or failed changes must raise RegistryError and leave the stored data as it was.
 */
#include "platform/drive_kind.h"
#include "platform/fakes/fake_registry.h"
#include "platform/json_registry.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/hostile_input.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace {

using platform::DriveKind;
using platform::JsonRegistry;
using platform::RegistryError;

TEST(TreeRegistry, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    platform::FakeRegistry registry;
    registry.writeValue(".BMP", "", "Paint.Picture");
    registry.writeValue(".bmp", "Content", "image");
    EXPECT_TRUE(registry.keyExists(".bmp"));
    EXPECT_EQ(registry.readValue(".Bmp", ""), "Paint.Picture");
    EXPECT_EQ(registry.readValue(".BMP", "content"), "image");
    // Both writes must land in a single key, which keeps the spelling of the first.
    ASSERT_EQ(registry.root().keys.size(), 1u);
    EXPECT_EQ(registry.root().keys[0].name, ".BMP");

    // Creating a deep key also creates the ones above it, as the check on the shell key shows.
    registry.createKey(R"(VIVfile\Shell\Open\Command)");
    EXPECT_TRUE(registry.keyExists(R"(vivfile\shell)"));
    // A key without a value reads as no value at all, which callers can tell from an empty text.
    EXPECT_FALSE(registry.readValue(R"(VIVfile\Shell)", "").has_value());
    registry.deleteKeyTree("VIVFILE");
    EXPECT_FALSE(registry.keyExists(R"(VIVfile\Shell\Open\Command)"));
    // Deleting a key or value that does not exist is no error, so callers need not check first.
    registry.deleteKeyTree("missing");
    registry.deleteValue(".bmp", "missing");
    registry.deleteValue(".bmp", "CONTENT");
    EXPECT_FALSE(registry.readValue(".bmp", "Content").has_value());
    // In a raw string both backslashes are real, so the path has an empty part between a and b,
    // which is refused.
    EXPECT_THROW(registry.createKey(R"(a\\b)"), RegistryError);
}

TEST(TreeRegistry, AFailedChangeLeavesTheTreeAsItWas)
{
    platform::FakeRegistry registry;
    registry.writeValue("a", "", "1");
    // Writing "1" was change number one, so the next write is the one that fails. The write after
    // it succeeds, so the failure happens once.
    registry.failAtChange = 2;
    EXPECT_THROW(registry.writeValue("a", "", "2"), RegistryError);
    EXPECT_EQ(registry.readValue("a", ""), "1");
    registry.writeValue("a", "", "3");
    EXPECT_EQ(registry.readValue("a", ""), "3");
}

class JsonRegistryTest : public testsupport::TempFolderTest {
protected:
    QString path() const { return dir_.filePath(JsonRegistry::kFileName); }
};

TEST_F(JsonRegistryTest, RoundTripsThroughANewInstance)
{
    {
        JsonRegistry registry(path());
        registry.writeValue(R"(.BMP)", "", "bmpfile");
        // Quotes, blanks and backslashes all have to survive the JSON escaping on the way out and
        // back.
        registry.writeValue(R"(bmpfile\Shell\Open\Command)", "", R"("/opt/a b/ostra" "%1")");
        registry.writeValue(R"(bmpfile\DefaultIcon)", "OldAssociation", R"(C:\Windows\x.dll,1)");
        registry.createKey(R"(gone\sub\deeper)");
        registry.deleteKeyTree("gone");
    }
    JsonRegistry reopened(path());
    EXPECT_EQ(reopened.readValue(".bmp", ""), "bmpfile");
    EXPECT_EQ(reopened.readValue(R"(BMPFILE\shell\open\command)", ""), R"("/opt/a b/ostra" "%1")");
    EXPECT_EQ(reopened.readValue(R"(bmpfile\DefaultIcon)", "oldassociation"), R"(C:\Windows\x.dll,1)");
    EXPECT_FALSE(reopened.keyExists("gone"));
}

TEST_F(JsonRegistryTest, TheFirstChangeCreatesTheFolder)
{
    // The folder "not yet" does not exist at this point; the first write has to make it before it
    // can save.
    const QString path = dir_.filePath("not yet/OstraClasses.json");
    JsonRegistry registry(path);
    registry.writeValue(".viv", "", "VIVfile");
    EXPECT_EQ(JsonRegistry(path).readValue(".VIV", ""), "VIVfile");
}

TEST_F(JsonRegistryTest, ADamagedFileRefusesEveryCallAndStaysUntouched)
{
    // The rows are broken in different ways: no valid JSON, a number where a text belongs, two
    // keys equal but for case, an unknown member, and an array at the top level.
    const QByteArray damaged[] = {"{not json", R"({"values": {"": 3}})", R"({"keys": {"a": {}, "A": {}}})",
                                  R"({"other": {}})", "[]"};
    for (const QByteArray& bytes : damaged) {
        write(JsonRegistry::kFileName, bytes);
        JsonRegistry registry(path());
        // Opening a damaged file does not throw; the error comes with each call, reads included.
        EXPECT_THROW(registry.keyExists(".bmp"), RegistryError) << bytes.constData();
        EXPECT_THROW(registry.writeValue(".bmp", "", "x"), RegistryError);
        // Had the write been accepted, it would have replaced data that might still be repaired by
        // hand.
        EXPECT_EQ(testsupport::readFile(path()), bytes);
    }
}

TEST_F(JsonRegistryTest, AFailedWriteKeepsTheOldFile)
{
    JsonRegistry registry(path());
    registry.writeValue(".bmp", "", "bmpfile");
    const QByteArray before = testsupport::readFile(path());
    {
        // A value of 200 characters cannot fit into 16 bytes, so saving fails. The limit ends with
        // this block and does not affect the checks that follow.
        testsupport::FileSizeLimit limit(16);
        EXPECT_THROW(registry.writeValue(".bmp", "", QString(200, u'x')), RegistryError);
    }
    EXPECT_EQ(testsupport::readFile(path()), before);
    // The tree in memory has to go back as well, or it would disagree with the file and a later
    // save would store the failed change.
    EXPECT_EQ(registry.readValue(".bmp", ""), "bmpfile");
}

TEST_F(JsonRegistryTest, HostileStoresGiveAWorkingStoreOrRegistryError)
{
    {
        JsonRegistry registry(path());
        registry.writeValue(R"(.fsh)", "", "FSHfile");
        registry.writeValue(R"(FSHfile\DefaultIcon)", "", "/x,0");
    }
    const QByteArray valid = testsupport::readFile(path());
    const std::vector<std::uint8_t> bytes(valid.begin(), valid.end());
    // A variant may still be a valid store with other content, so no result is compared. The calls
    // must either work or throw RegistryError; another exception type would pass the catch and
    // fail the test.
    testsupport::forEachHostileVariant(bytes, 18, [&](const testsupport::Bytes& variant) {
        write(JsonRegistry::kFileName, QByteArray(reinterpret_cast<const char*>(variant.data()),
                                                  static_cast<qsizetype>(variant.size())));
        try {
            JsonRegistry registry(path());
            registry.keyExists(R"(FSHfile\DefaultIcon)");
            registry.writeValue(R"(FSHfile\DefaultIcon)", "", "/y,0");
            registry.deleteKeyTree(".fsh");
        } catch (const RegistryError&) {
        }
    });
}

TEST(DriveKind, Classifier)
{
    struct Row {
        bool valid, readOnly;
        const char* type;
        DriveKind kind;
    };
    // An invalid drive is Unknown whatever its type. The read-only flag turns even ext4 into
    // ReadOnlyMedia, while iso9660 counts as such without the flag, and network types are Remote,
    // also when mounted through FUSE.
    const Row rows[] = {
        {true, false, "ext4", DriveKind::Fixed},      {true, false, "iso9660", DriveKind::ReadOnlyMedia},
        {true, true, "ext4", DriveKind::ReadOnlyMedia}, {true, false, "nfs4", DriveKind::Remote},
        {true, false, "fuse.sshfs", DriveKind::Remote}, {true, false, "tmpfs", DriveKind::Fixed},
        {true, false, "overlay", DriveKind::Fixed},    {false, false, "ext4", DriveKind::Unknown},
    };
    for (const Row& row : rows) EXPECT_EQ(platform::classifyDrive(row.valid, row.readOnly, row.type), row.kind) << row.type;
    EXPECT_EQ(platform::driveKind(QString()), DriveKind::Unknown);
}

}  // namespace
