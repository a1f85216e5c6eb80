#include "ostra/formats/core/replace_file.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "ostra/formats/core/errors.h"

namespace ostra {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void failWrite(const fs::path& target, const std::string& text)
{
    throw OstraIoError(OstraIoError::Stage::Write, target.string(), text);
}

// A name in the target's folder that no file has yet.
fs::path unusedTemporaryName(const fs::path& target)
{
    std::random_device seed;
    std::mt19937 rng(seed());
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(1, '.');
        name += target.filename().string();
        name += '.';
        name += std::to_string(rng() % 1000000);
        name += ".tmp";
        const fs::path candidate = folder / name;
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !ec) return candidate;
    }
    failWrite(target, "No temporary file name is free");
}

}  // namespace

void replaceFileContent(const fs::path& target, std::span<const std::uint8_t> content)
{
    const fs::path tempPath = unusedTemporaryName(target);
    std::string failure;
    {
        std::ofstream out(tempPath, std::ios::binary | std::ios::trunc);
        if (!out) failWrite(target, std::error_code(errno, std::generic_category()).message());
        out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) failure = "Could not write the whole file";
    }
    std::error_code ec;
    if (failure.empty()) {
        // A replaced file keeps its permissions.
        const auto status = fs::status(target, ec);
        if (!ec && fs::exists(status)) fs::permissions(tempPath, status.permissions(), ec);
        fs::rename(tempPath, target, ec);
        if (ec) failure = ec.message();
    }
    if (!failure.empty()) {
        fs::remove(tempPath, ec);
        failWrite(target, failure);
    }
}

}  // namespace ostra
