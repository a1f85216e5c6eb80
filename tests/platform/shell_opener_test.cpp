#include "platform/shell_opener.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellOpener, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://x.example/", true},  {"http://x.example", true},   {"HTTP://X.EXAMPLE/page?q=1", true},
        {"file:///bin/sh", false},     {"/usr/bin/xterm", false},    {"javascript:x", false},
        {"", false},                   {"http://", false},           {"ftp://x.example/", false},
        {"x.example", false},          {"http:///path-only", false},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(platform::isWebAddress(url), expected) << url;
}

}  // namespace
