#include "tests/support/peak_allocation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

// The peak-allocation tests of the readers rely on this measure: it must see a large
// block that is already freed again, and not count what was held before it started.
TEST(PeakAllocation, SeesFreedBlocksAndIgnoresEarlierOnes)
{
    if (!testsupport::PeakAllocation::available()) GTEST_SKIP() << "needs the sanitized build";
    std::vector<char> before(8u << 20, 1);
    testsupport::PeakAllocation peak;
    {
        void* block = std::malloc(32u << 20);  // as a C decoder library would
        ASSERT_NE(block, nullptr);
        static_cast<volatile char*>(block)[0] = 1;
        std::free(block);
    }
    auto small = std::make_unique<char[]>(1024);
    EXPECT_GE(peak.bytes(), std::size_t{32} << 20);
    EXPECT_LT(peak.bytes(), std::size_t{36} << 20);
}
