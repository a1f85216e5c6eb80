// Stand-in for the outside tools (archive tool, fix tool, FSH builder, DDS converter)
// in demos and tests. Copied under each tool's name, it appends one line to a log:
// its name, its working folder and its arguments, tab-separated, with tab, newline
// and backslash escaped as \t, \n and \\. The log is $STANDIN_LOG, else "standin.log"
// beside the program. It then sleeps $STANDIN_SLEEP_MS milliseconds (default 200)
// and does the part of the tool's work that tests look at:
// - as dxt.exe with "-file <png> <option>" it writes "<png less extension>.dds" in
//   its working folder: a 128-byte header ("DDS ", 124 as a 32-bit little-endian
//   number, zeros), the PNG's bytes, then 512 bytes counting 0..255. It is written
//   under a temporary name and renamed just before the exit, so that a reader that
//   does not wait finds no fresh DDS. STANDIN_DXT_OUTPUT=0 writes nothing.
// - as gfxpak.exe with "-d <archive> <names...>" it rewrites the BIGF archive
//   (relative to its working folder) without the entries named exactly so.
//   STANDIN_GFXPAK_EDIT=0 leaves the archive untouched.
// It then exits 0.

#include "tools/bigf/bigf_layout.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

std::string logPath()
{
    if (const char* path = std::getenv("STANDIN_LOG"); path && *path) return path;
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()) / "standin.log";
}

int sleepMilliseconds()
{
    if (const char* text = std::getenv("STANDIN_SLEEP_MS"); text && *text) return std::atoi(text);
    return 200;
}

bool switchedOff(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && std::string(value) == "0";
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::optional<std::vector<std::uint8_t>> readWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Written beside the target and renamed over it, so a reader never sees half a file.
void replaceFile(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::path temporary = target;
    temporary += ".standin-tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return;
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
}

void convertToDds(const std::vector<std::string>& args)
{
    if (switchedOff("STANDIN_DXT_OUTPUT") || args.size() < 2 || args[0] != "-file") return;
    const std::filesystem::path png = args[1];
    const auto pngBytes = readWhole(png);
    if (!pngBytes) return;
    std::vector<std::uint8_t> dds(128, 0);
    const std::uint8_t head[] = {'D', 'D', 'S', ' ', 124, 0, 0, 0};
    std::copy(std::begin(head), std::end(head), dds.begin());
    dds.insert(dds.end(), pngBytes->begin(), pngBytes->end());
    for (int i = 0; i < 512; ++i) dds.push_back(static_cast<std::uint8_t>(i & 0xFF));
    std::filesystem::path target = png;
    replaceFile(target.replace_extension(".dds"), dds);
}

void removeArchiveEntries(const std::vector<std::string>& args)
{
    if (switchedOff("STANDIN_GFXPAK_EDIT") || args.size() < 2 || args[0] != "-d") return;
    const std::filesystem::path archive = args[1];
    const auto bytes = readWhole(archive);
    if (!bytes) return;
    auto entries = demo::bigf::parse(*bytes);
    if (!entries) return;
    const std::vector<std::string> names(args.begin() + 2, args.end());
    std::erase_if(*entries, [&](const demo::bigf::Entry& entry) {
        return std::find(names.begin(), names.end(), entry.name) != names.end();
    });
    replaceFile(archive, demo::bigf::build(*entries));
}

}  // namespace

int main(int argc, char** argv)
{
    std::error_code error;
    std::string line = escaped(std::filesystem::path(argv[0]).filename().string());
    line += '\t' + escaped(std::filesystem::current_path(error).string());
    for (int i = 1; i < argc; ++i) line += '\t' + escaped(argv[i]);
    line += '\n';

    // One write of the whole line with O_APPEND, so runs that overlap do not mix lines.
    const int fd = ::open(logPath().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
        ::close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(sleepMilliseconds()));

    const std::string tool = lowerCase(std::filesystem::path(argv[0]).filename().string());
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (tool == "dxt.exe") convertToDds(args);
    if (tool == "gfxpak.exe") removeArchiveEntries(args);
    return 0;
}
