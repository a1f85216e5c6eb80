/*
 * Pins down the conversions between numbers and hexadecimal text, the hash made from a file name,
 * and the address handed to the shell when a web page is opened. The hash tests cover the
 * reduction step by itself and then whole names against fixed results.
 */
#include "tessel/helpers/mbighex.h"

#include "platform/fakes/fake_shell_opener.h"

#include <gtest/gtest.h>

namespace tessel {
namespace {

TEST(HexText, ConvertsBothWays)
{
    EXPECT_EQ(HexTextToNumber("1aF"), 431);
    // One bad digit makes the whole text count as 0; the valid part "12" is not kept as 18.
    EXPECT_EQ(HexTextToNumber("12G"), 0);
    EXPECT_EQ(HexTextToNumber("G12"), 0);
    EXPECT_EQ(HexTextToNumber(""), 0);
    EXPECT_EQ(HexTextToNumber("FFFFFFFF"), 4294967295.0);
    EXPECT_EQ(NumberToHexText(0), "0");
    EXPECT_EQ(NumberToHexText(255), "FF");
    EXPECT_EQ(NumberToHexText(4294967296ULL), "100000000");
}

TEST(NameHash, ReduceKeepsTheLastEightDigitsAsASignedNumber)
{
    // 0x8000 becomes -32768 but 0x12345 stays 74565, so a value of four digits is read as signed
    // 16-bit and a longer one as signed 32-bit. 0x1FFFFFFFF loses its leading 1 and gives -1. A
    // negative input gives the negated result of its positive twin.
    const std::pair<qint64, qint64> cases[] = {
        {0x8000, -32768}, {-0x8000, 32768}, {0x12345, 74565},
        {0x1FFFFFFFFLL, -1}, {-0x1FFFFFFFFLL, 1}, {0, 0}, {0x7FFF, 32767},
    };
    for (const auto& [p, expected] : cases) EXPECT_EQ(NameHashReduce(p), expected) << p;
}

TEST(NameHash, HashesNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "A2B84700E2"},
        {"a", "63D93E09C3"},
        {"readme.txt", "9E53F169DE"},
        {"README.TXT", "7E06413B3E"},  // the txt rule minds case
        {"x203__10_10.fsh", "1D01F117BD"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(NameHashText(name), expected) << name;
    // A character outside Latin-1 counts as '?'.
    EXPECT_EQ(NameHashText(QString::fromUtf8("\xE2\x82\xAC")), NameHashText("?"));
}

TEST(OpenWebPage, PutsHttpInFrontOfBareAddresses)
{
    platform::FakeShellOpener opener;
    // Only the address without a scheme is changed; the upper-case HTTPS shows that the scheme is
    // recognised whatever its case.
    OpenWebPage(opener, "example.org");
    OpenWebPage(opener, "HTTPS://x.example");
    OpenWebPage(opener, "http://y.example/page");
    EXPECT_EQ(opener.urls, (QStringList{"http://example.org", "HTTPS://x.example", "http://y.example/page"}));
}

}  // namespace
}  // namespace tessel
