// Rewrites of a 64 MiB file: replacing one entry of a 64-entry BIGF archive, patching
// one entry of an SHPI image in place, and the plain chunked copy of the same file
// that both are measured against (read the ratio of their times).

#include "archive_write_bench.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/byte_writer.h"
#include "ostra/formats/core/archive_writer.h"
#include "ostra/formats/core/chunked_copy.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/patched_rewrite.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Measures file rewriting on generated files in a temporary directory. The files are built once,
// on first use, and then shared: one case replaces an archive entry through the archive writer,
// one patches the image file in place, and one copies that same image file in chunks. The patch
// case keeps the image's length, which the copy case relies on when it checks its own output. All
// three report the full file size as bytes processed per iteration, so their rates can be compared
// directly.
constexpr std::int64_t kFileBytes = 64 << 20;
constexpr int kEntries = 64;
// 64 MiB over 64 entries is exactly 1 MiB each, so the entries fill the data area without a
// remainder.
constexpr std::int64_t kEntryBytes = kFileBytes / kEntries;

// Keeps the latest message so that a failed replacement can be reported with its cause.
class QuietSink : public ostra::MessageSink {
public:
    void show(const std::string& text, ostra::MessageKind) override { last = text; }
    std::string last;
};

void writeWhole(const fs::path& path, const Bytes& bytes)
{
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything else opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

Bytes filler(std::int64_t size, std::uint8_t seed)
{
    Bytes data(static_cast<std::size_t>(size));
    // Without the shifted term the bytes would repeat every 256 positions; it moves the pattern on
    // by one every 512 bytes. With seed 1, index 0 gives 1, index 1 gives 32 and index 512 gives
    // 2.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(seed + i * 31 + (i >> 9));
    return data;
}

// The files live as long as the program runs.
struct Files {
    // Removes the directory and its contents when the static Files object is destroyed at program
    // exit.
    QTemporaryDir dir;
    fs::path bigf, shpi, replacement;

    Files()
    {
        const fs::path folder = dir.path().toStdString();
        bigf = folder / "zdata.big";
        shpi = folder / "large.fsh";
        replacement = folder / "e31.fsh";

        common::ByteWriter big;
        std::int64_t header = 16;
        // The header's size must be known before the offsets are written: 16 fixed bytes, then for
        // each entry 8 bytes of offset and size plus the name and its zero byte. Ten names of 6
        // characters and 54 of 7 give 16 + 150 + 864 = 1030 bytes. The names built here must match
        // those in the second loop, or the offsets no longer point at the data.
        for (int i = 0; i < kEntries; ++i) header += 8 + std::int64_t(("e" + std::to_string(i) + ".fsh").size()) + 1;
        big.append(Bytes{'B', 'I', 'G', 'F'});
        big.u32be(static_cast<std::uint32_t>(header + kFileBytes));
        big.u32be(kEntries);
        big.u32be(static_cast<std::uint32_t>(header));
        for (int i = 0; i < kEntries; ++i) {
            // Offsets count from the start of the file, so entry 1 begins at 1030 + 1048576 =
            // 1049606.
            big.u32be(static_cast<std::uint32_t>(header + i * kEntryBytes));
            big.u32be(static_cast<std::uint32_t>(kEntryBytes));
            const std::string name = "e" + std::to_string(i) + ".fsh";
            // The extra byte is the string's own terminating zero, which data() guarantees.
            big.append({reinterpret_cast<const std::uint8_t*>(name.data()), name.size() + 1});
        }
        Bytes archive = big.bytes();
        const Bytes data = filler(kFileBytes, 1);
        archive.insert(archive.end(), data.begin(), data.end());
        writeWhole(bigf, archive);
        writeWhole(replacement, filler(kEntryBytes, 9));

        Bytes image = filler(kFileBytes, 3);
        // Sets the four signature letters without a terminating zero; the rest of the image stays
        // filler, with no directory.
        std::copy_n("SHPI", 4, image.begin());
        writeWhole(shpi, image);
    }
};

Files& files()
{
    static Files instance;
    return instance;
}

void replaceOne(benchmark::State& state)
{
    QuietSink sink;
    ostra::ArchiveWriter writer(sink, [](const fs::path&) { return std::int64_t(1) << 50; }, {});
    // The replacement is 1 MiB, as long as the entry of that name in the generated archive.
    const std::vector<ostra::ArchiveWriteItem> items{{files().replacement, "e31.fsh"}};
    for (auto _ : state) {
        const auto consumed = writer.run(files().bigf, 3, items);
        if (!consumed || consumed->size() != 1) state.SkipWithError(("not replaced: " + sink.last).c_str());
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void entryPatch(benchmark::State& state)
{
    // Two separate ranges, given with the higher offset first: 64 KiB at 33554432 and 1040 bytes
    // of value 7 at 22369621. Both lie inside the file, so the length must not change.
    const std::vector<ostra::BytePatch> patches{{kFileBytes / 2, filler(64 * 1024, 5)}, {kFileBytes / 3, Bytes(1040, 7)}};
    for (auto _ : state) ostra::rewriteWithPatches(files().shpi, 0, patches);
    if (fs::file_size(files().shpi) != std::uintmax_t(kFileBytes)) state.SkipWithError("length changed");
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void chunkedCopy(benchmark::State& state)
{
    const fs::path copy = files().shpi.parent_path() / "copy.fsh";
    for (auto _ : state) {
        // Opening the source belongs to the measured work, as does replacing the target.
        const ostra::InFile source(files().shpi);
        ostra::replaceFileContent(copy, [&](const ostra::ContentSink& sink) {
            ostra::copyFileRange(source, 0, source.size(), sink, {});
        });
    }
    if (fs::file_size(copy) != std::uintmax_t(kFileBytes)) state.SkipWithError("short copy");
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

}  // namespace

void registerArchiveWriteBenchmarks()
{
    benchmark::RegisterBenchmark("ArchiveWrite/ReplaceOne", replaceOne)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EntryPatch/Rewrite", entryPatch)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ChunkedCopy", chunkedCopy)->Unit(benchmark::kMillisecond);
}
