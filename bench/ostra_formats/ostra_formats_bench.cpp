// Packs and unpacks a few MiB of texture-like data with the file layer's LZSS and,
// in the same run, with zlib (level 6) and memcpy. Read the throughput columns and
// the `ratio` counter (packed / unpacked bytes). The PNG cases are in png_bench.cpp,
// the DXT and FSH cases in dxt_fsh_cases.cpp, hostile headers and valid large loads
// in hostile_inputs_bench.cpp.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "dxt_fsh_cases.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/support/picture_generators.h"
#include "archive_write_bench.h"
#include "hostile_inputs_bench.h"
#include "png_bench.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using ostratest::bgra32;
using ostratest::idx8;
using ostratest::rgb565;

// The seed is fixed, so the bytes are the same on each run and the ratio of this set can be
// compared between runs. One 32-bit draw supplies one byte, its low 8 bits.
Bytes randomBytes(std::size_t n)
{
    std::mt19937 rng(4242);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

// `data` is the unpacked source; `lzss` and `zlib` are its packed forms, made once in dataSets()
// so that the unpack cases never pay for packing.
struct DataSet {
    std::string name;
    Bytes data;
    Bytes lzss;
    Bytes zlib;
};

// Built on the first call and kept until exit. The benchmarks registered in main hold references
// to the elements, so the vector must not grow, shrink or be reordered after registration.
std::vector<DataSet>& dataSets()
{
    static std::vector<DataSet> sets = [] {
        std::vector<DataSet> s;
        s.push_back({"bgra32_1024x1024", bgra32(1024, 1024), {}, {}});
        s.push_back({"idx8_2048x1024", idx8(2048, 1024), {}, {}});
        s.push_back({"rgb565_1024x1024", rgb565(1024, 1024), {}, {}});
        s.push_back({"random_4MiB", randomBytes(std::size_t(4) << 20), {}, {}});
        for (auto& set : s) {
            ostra::LzssCompressStream(set.data, set.lzss);
            // compressBound gives the worst-case size. compress2 reads zlibSize as the buffer's
            // capacity and writes the real length back into it, so the second resize trims the
            // unused tail.
            uLongf zlibSize = compressBound(static_cast<uLong>(set.data.size()));
            set.zlib.resize(zlibSize);
            compress2(set.zlib.data(), &zlibSize, set.data.data(), static_cast<uLong>(set.data.size()), 6);
            set.zlib.resize(zlibSize);
        }
        return s;
    }();
    return sets;
}

// Throughput counts unpacked bytes for packing and unpacking alike, which keeps the columns
// comparable. A 4 MiB set packed to 1 MiB gives a ratio of 0.25, and above 1 the data grew.
void finish(benchmark::State& state, const DataSet& set, std::size_t packedBytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.data.size()));
    state.counters["ratio"] = double(packedBytes) / double(set.data.size());
}

void lzssPack(benchmark::State& state, const DataSet& set)
{
    // Allocated once, before the loop, so the timing holds the compression and not the allocation.
    Bytes out(ostra::lzssBound(set.data.size()));
    std::size_t packed = 0;
    for (auto _ : state) {
        packed = ostra::LzssCompress(set.data, out);
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, set, packed);
}

void lzssUnpack(benchmark::State& state, const DataSet& set)
{
    Bytes out(set.data.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ostra::Ostra_LzssUnpack(set.lzss, out));
        benchmark::ClobberMemory();
    }
    // Compared after the loop to stay out of the timing; it sees the output of the last iteration.
    if (out != set.data) state.SkipWithError("LZSS round trip differs from the input");
    finish(state, set, set.lzss.size());
}

void zlib6Compress(benchmark::State& state, const DataSet& set)
{
    Bytes out(compressBound(static_cast<uLong>(set.data.size())));
    uLongf packed = 0;
    for (auto _ : state) {
        // compress2 replaces the capacity with the packed length, so it is set again in each pass;
        // otherwise the next call would take the last result's length for the room available.
        packed = static_cast<uLongf>(out.size());
        compress2(out.data(), &packed, set.data.data(), static_cast<uLong>(set.data.size()), 6);
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, set, packed);
}

void zlibUncompress(benchmark::State& state, const DataSet& set)
{
    Bytes out(set.data.size());
    for (auto _ : state) {
        // In and out parameter as in zlib6Compress: capacity before the call, unpacked length
        // after it.
        uLongf size = static_cast<uLongf>(out.size());
        uncompress(out.data(), &size, set.zlib.data(), static_cast<uLong>(set.zlib.size()));
        benchmark::DoNotOptimize(out.data());
    }
    if (out != set.data) state.SkipWithError("zlib round trip differs from the input");
    finish(state, set, set.zlib.size());
}

// The baseline for the other columns: what moving the same bytes costs without any coding. Its
// ratio is 1.
void copyMemory(benchmark::State& state, const DataSet& set)
{
    Bytes out(set.data.size());
    for (auto _ : state) {
        std::memcpy(out.data(), set.data.data(), set.data.size());
        benchmark::ClobberMemory();
    }
    finish(state, set, set.data.size());
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt's PNG reader and writer run beside ours.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The constructor picks the platform plugin, so the variable has to be set before it. A value
    // already in the environment wins.
    QGuiApplication app(argc, argv);
    const std::pair<const char*, void (*)(benchmark::State&, const DataSet&)> cases[] = {
        {"LzssPack", lzssPack},           {"LzssUnpack", lzssUnpack}, {"Zlib6Compress", zlib6Compress},
        {"ZlibUncompress", zlibUncompress}, {"Memcpy", copyMemory},
    };
    // Five cases over four sets give 20 benchmarks, with names such as "LzssPack/idx8_2048x1024".
    // The function pointer is copied into the lambda, while the set is referenced, which holds
    // because dataSets() is static.
    for (const DataSet& set : dataSets())
        for (const auto& [name, fn] : cases)
            benchmark::RegisterBenchmark((std::string(name) + "/" + set.name).c_str(),
                                         [fn = fn, &set](benchmark::State& state) { fn(state, set); })
                ->Unit(benchmark::kMillisecond);
    // Registration has to come before RunSpecifiedBenchmarks, which runs only what is known by
    // then. registerPngBenchmarks also builds and encodes its pictures here, so that start-up cost
    // is paid even when a filter selects other cases.
    registerPngBenchmarks();
    registerDxtAndFshBenchmarks();
    registerArchiveWriteBenchmarks();
    registerHostileInputBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
