// Stand-in for the outside tools (archive tool, fix tool, FSH builder, DDS converter)
// in demos and tests. Copied under each tool's name, it appends one line to a log:
// its name, its working folder and its arguments, tab-separated, with tab, newline
// and backslash escaped as \t, \n and \\. The log is $STANDIN_LOG, else "standin.log"
// beside the program. It then sleeps $STANDIN_SLEEP_MS milliseconds (default 200)
// and exits 0.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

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
    return 0;
}
