// Runs a fuzz entry point as a plain program: over every file of each folder
// given (its seed corpus) and over each file given. A folder without files is an
// error, so a target cannot silently lose its corpus. With --max-held-mb N, an
// input during which the process holds more than N MiB of heap at once fails
// the run: a small file must not make a reader hold gigabytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/peak_allocation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

// False when the file cannot be read or held too much.
bool replay(const std::filesystem::path& file, std::size_t maxHeldMiB)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
    std::fflush(stdout);  // the name stays on record if the input crashes the reader
    const testsupport::PeakAllocation held;
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    if (maxHeldMiB > 0 && held.bytes() > maxHeldMiB * kMiB) {
        std::fprintf(stderr, "%s: held %zu MiB at once, more than %zu MiB\n", file.c_str(), held.bytes() / kMiB,
                     maxHeldMiB);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::size_t maxHeldMiB = 0;
    std::vector<std::filesystem::path> given;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--max-held-mb") == 0 && i + 1 < argc)
            maxHeldMiB = std::strtoull(argv[++i], nullptr, 10);
        else
            given.emplace_back(argv[i]);
    }
    if (given.empty()) {
        std::fprintf(stderr, "usage: %s [--max-held-mb N] <corpus folder or input file>...\n", argv[0]);
        return 2;
    }
    if (maxHeldMiB > 0 && !testsupport::PeakAllocation::available())
        std::printf("held memory is not measured in this build\n");
    int replayed = 0;
    bool passed = true;
    for (const auto& path : given) {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            if (files.empty()) {
                std::fprintf(stderr, "no inputs in %s\n", path.c_str());
                return 1;
            }
        } else {
            files.push_back(path);
        }
        for (const auto& file : files) {
            passed = replay(file, maxHeldMiB) && passed;
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return passed ? 0 : 1;
}
