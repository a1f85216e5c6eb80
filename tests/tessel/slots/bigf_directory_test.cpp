/*
 * Checks that readBigfDirectory turns an archive file into a zero-filled buffer sized by its entry
 * count, and that scanBigfDirectory reports which names it meets there. directory() builds small
 * archives by hand; the fixture's read() passes them through a temporary file, and scan() walks
 * the result with the count taken from that same buffer. The last test sends altered copies of a
 * demo archive through both steps.
 */
#include "support/hostile_input.h"
#include "support/test_files.h"
#include "tessel/slots/bigf_directory.h"
#include "tools/demo_game/demo_files.h"

#include <gtest/gtest.h>

namespace tessel {
namespace {

const QByteArray target = "D:/GOLAZ/pc/obj/compressed/bescene.cs";

// A header whose count bytes 10 and 11 are given, then the entries.
QByteArray directory(quint8 high, quint8 low, const QList<QByteArray>& names)
{
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    QByteArray bytes("BIGF\0\0\0\0\0\0", 10);
    bytes += static_cast<char>(high);
    bytes += static_cast<char>(low);
    bytes += QByteArray(4, '\0');
    for (const QByteArray& name : names) bytes += QByteArray(8, '\1') + name + '\0';
    return bytes;
}

class BigfWalk : public testsupport::TempFolderTest {
protected:
    std::optional<QByteArray> read(const QByteArray& bytes) { return readBigfDirectory(write("a.big", bytes)); }
    BigfScan scan(const QByteArray& bytes)
    {
        const std::optional<QByteArray> buffer = read(bytes);
        // A fatal gtest assertion cannot stand in a function that returns a value, so a failed
        // read is recorded here and an empty BigfScan lets the test go on.
        EXPECT_TRUE(buffer);
        return buffer ? scanBigfDirectory(*buffer, bigfEntryCount(*buffer)) : BigfScan{};
    }
};

TEST_F(BigfWalk, CountIsTheLowSixteenBitsAndTheBufferIsZeroFilled)
{
    const std::optional<QByteArray> big = read(directory(0x12, 0x03, {"a"}));
    ASSERT_TRUE(big);
    EXPECT_EQ(bigfEntryCount(*big), 4611);
    // 100 bytes for each of the 0x1203 = 4611 entries, plus one.
    EXPECT_EQ(big->size(), 461101);
    // The file itself ends after 26 bytes: 16 of header, then 8 + 1 + 1 for the entry "a".
    EXPECT_EQ(big->mid(27), QByteArray(461101 - 27, '\0'));
    EXPECT_EQ(bigfEntryCount(*read(directory(0x00, 0x05, {}))), 5);
    EXPECT_FALSE(readBigfDirectory(dir_.filePath("missing.big")));
}

TEST_F(BigfWalk, WalkFindsTheSceneEntryOnlyWhereItIsWalked)
{
    struct Case {
        const char* name;
        QByteArray archive;
        bool sawOther;
        bool sawTarget;
    };
    // One entry gives a buffer of 101 bytes, which the header, the 8 bytes and the start of the
    // long name fill without a terminator.
    QByteArray noZero = directory(0, 1, {});
    noZero += QByteArray(8, '\1') + QByteArray(200, 'n');
    // Zero fill reads as entries with empty names, which count as "other". The long-name case
    // needs 271 bytes, more than the 201 that a count of two would give, hence its count of 5.
    const Case cases[] = {
        {"no entries", directory(0, 0, {target}), false, false},
        {"target present", directory(0, 2, {"x", target}), true, true},
        {"target absent", directory(0, 1, {"D:/GOLAZ/pc/obj/compressed/bescene.csx"}), true, false},
        {"target as second entry of one", directory(0, 1, {"x", target}), true, false},
        {"200-character name, then the target", directory(0, 5, {QByteArray(200, 'l'), target}), true, true},
        {"50 entries in a file of 40 bytes", directory(0, 50, {"short"}).left(40), true, false},
        {"no zero byte before the end", noZero, false, false},
        {"65535 entries in a file of 20 bytes", directory(0xFF, 0xFF, {}).left(20), true, false},
    };
    for (const Case& c : cases) {
        const BigfScan result = scan(c.archive);
        EXPECT_EQ(result.sawOther, c.sawOther) << c.name;
        EXPECT_EQ(result.sawTarget, c.sawTarget) << c.name;
    }
}

TEST_F(BigfWalk, HostileVariantsOfTheDemoArchiveWalkCleanly)
{
    const QByteArray archive = demo::bigArchive({{"D:/GOLAZ/pc/obj/compressed/t203__10_10.fsh", "texture"},
                                                 {target, QByteArray(64, 's')},
                                                 {"D:/GOLAZ/pc/obj/compressed/m200__10.o", "model"}});
    EXPECT_TRUE(scan(archive).sawTarget);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(archive.constData());
    testsupport::forEachHostileVariant({bytes, static_cast<std::size_t>(archive.size())}, 7,
                                       [&](const testsupport::Bytes& variant) {
                                           const QByteArray buffer(reinterpret_cast<const char*>(variant.data()),
                                                                   static_cast<qsizetype>(variant.size()));
                                           // This count ignores the variant's own header, so the
                                           // walk has to stop at the end of the buffer. The
                                           // results are dropped: what matters is that both calls
                                           // return and that each variant can still be read.
                                           scanBigfDirectory(buffer, 65535);
                                           scan(buffer);
                                       });
}

}  // namespace
}  // namespace tessel
