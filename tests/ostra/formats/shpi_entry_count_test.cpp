// shpiEntryCountAt: the entry count of plain and packed SHPI files on disk.

#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/shpi_directory.h"
#include "ostra/formats/shpi_test_builder.h"
#include "ostra/formats/support/huff_test_encoder.h"
#include "support/hostile_input.h"

namespace ostra {
namespace {

// Gives a test its own folder under the system temp directory. The name joins the run's random
// seed with the fixture's address, so two fixtures alive in one process do not share a file.
// TearDown deletes the folder with its contents.
class ShpiEntryCountAt : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("shpi_count_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Reuses one file name and truncates it, so a later call replaces what an earlier path pointed
    // at. The stream is a temporary that closes at the end of its statement, before the path is
    // returned.
    std::filesystem::path write(const std::vector<std::uint8_t>& bytes)
    {
        const auto path = folder_ / "f.fsh";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    std::filesystem::path folder_;
};

// The 8 data bytes are 4 x 2 pixels of one byte. Names stay four characters long up to ten
// entries.
shpitest::Bytes plainImage(int entries)
{
    std::vector<std::pair<std::string, shpitest::Bytes>> list;
    for (int i = 0; i < entries; ++i)
        list.push_back({"000" + std::to_string(i), shpitest::block({0x7B, 0, 4, 2}, 8)});
    return shpitest::image(list);
}

shpitest::Bytes lzssPacked(const shpitest::Bytes& image)
{
    Block packed;
    LzssCompressStream(image, packed);
    return packed;
}

shpitest::Bytes huffPacked(const shpitest::Bytes& image)
{
    // A fixed seed keeps the code table the same from run to run, so a failure can be repeated.
    std::mt19937 rng(7);
    hufftest::HuffEncoder encoder(hufftest::randomCompleteCode(rng, 256), 0xEE);
    encoder.data(image);
    return encoder.finish(0x30, std::uint32_t(image.size()));
}

TEST_F(ShpiEntryCountAt, CountsPlainLzssAndHuffImages)
{
    EXPECT_EQ(shpiEntryCountAt(write(plainImage(3))), 3u);
    EXPECT_EQ(shpiEntryCountAt(write(plainImage(1))), 1u);
    EXPECT_EQ(shpiEntryCountAt(write(lzssPacked(plainImage(2)))), 2u);
    EXPECT_EQ(shpiEntryCountAt(write(huffPacked(plainImage(1)))), 1u);

    // nullopt, not zero, is the answer for a missing file and for one with a foreign signature.
    EXPECT_EQ(shpiEntryCountAt(folder_ / "missing.fsh"), std::nullopt);
    EXPECT_EQ(shpiEntryCountAt(write({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})), std::nullopt);
    // A stream cut short is not a readable image.
    shpitest::Bytes cut = lzssPacked(plainImage(2));
    cut.resize(cut.size() - 4);
    EXPECT_EQ(shpiEntryCountAt(write(cut)), std::nullopt);
}

TEST_F(ShpiEntryCountAt, HostileFilesGiveACountOrNothing)
{
    // No count is expected here, because a damaged file may still be readable; the call just has
    // to return.
    for (const auto& valid : {lzssPacked(plainImage(2)), huffPacked(plainImage(1))})
        testsupport::forEachHostileVariant(valid, 11, [&](const testsupport::Bytes& variant) {
            (void)shpiEntryCountAt(write(variant));  // the sanitizers watch every read
        });
}

}  // namespace
}  // namespace ostra
