// Stand-in for the outside JAM library, built as "ID2000.dll" (test and demo
// equipment). It reads the toy format of jam_format.h. OSTRA_STANDIN_JAM_MODE
// makes it misbehave: "overlong" (listing length beyond the buffer),
// "negative-header", "huge-size" (a listing size of 0x7FFFFFFF) or
// "unterminated-name" (a name of 4 KiB without a NUL in its first 300 bytes).
// CreateWizard appends a line to the file named by OSTRA_STANDIN_LOG.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(_WIN32)
// C linkage keeps the function names unmangled, so a program that loads the library can look them
// up by plain name.
#define STANDIN_EXPORT extern "C" __declspec(dllexport)
#else
// Keeps these functions exported even when the build hides symbols by default.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

struct Entry {
    int level;
    std::string name;
    std::uint32_t offset;
    std::uint32_t size;
};

// Read from the environment on each call, so a change to the variable takes effect without
// reloading the library.
std::string mode()
{
    const char* value = std::getenv("OSTRA_STANDIN_JAM_MODE");
    return value ? value : "";
}

std::vector<unsigned char> readAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Little-endian read that gives 0 when fewer than four bytes are left.
std::uint32_t u32(const std::vector<unsigned char>& d, std::size_t at)
{
    if (at + 4 > d.size()) return 0;
    // The top byte is widened to unsigned first; shifted as a plain int, a value of 0x80 or more
    // would run into the sign bit.
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (std::uint32_t(d[at + 3]) << 24);
}

// Parses the file anew on every call. A missing file or wrong first letters gives an empty list,
// and a cut-off file gives the entries before the cut.
std::vector<Entry> entries(const char* path)
{
    const auto d = readAll(path);
    std::vector<Entry> list;
    if (d.size() < 8 || d[0] != 'L' || d[1] != 'J') return list;
    const std::uint32_t count = u32(d, 4);
    std::size_t at = 8;
    for (std::uint32_t i = 0; i < count && at + 2 <= d.size(); ++i) {
        Entry e;
        e.level = d[at];
        const std::size_t length = d[at + 1];
        at += 2;
        // After level and length bytes a record needs its name and two 4-byte numbers. "card.bmp"
        // takes 2 + 8 + 8 = 18 bytes in all.
        if (at + length + 8 > d.size()) break;
        e.name.assign(reinterpret_cast<const char*>(&d[at]), length);
        at += length;
        e.offset = u32(d, at);
        e.size = u32(d, at + 4);
        at += 8;
        list.push_back(e);
    }
    return list;
}

// One line per entry, indented by a tab for each level, in file order; line numbers therefore
// match the indexes that FindNodeData takes.
std::string listingOf(const char* path)
{
    std::string text;
    for (const auto& e : entries(path)) text += std::string(static_cast<std::size_t>(e.level), '\t') + e.name + "\r\n";
    return text;
}

}  // namespace

STANDIN_EXPORT std::int32_t JamHeaderSize(const char* path)
{
    if (mode() == "negative-header") return -5;
    if (mode() == "huge-size") return 0x7FFFFFFF;
    // Sixteen bytes more than the listing, so a buffer of this size holds all that
    // ParseJamToMemory copies.
    return static_cast<std::int32_t>(listingOf(path).size() + 16);
}

STANDIN_EXPORT std::int32_t ParseJamToMemory(const char* path, char* buffer)
{
    const std::string text = listingOf(path);
    // No terminating zero is added; the caller goes by the returned length.
    std::memcpy(buffer, text.data(), text.size());
    const auto bufferSize = static_cast<std::int32_t>(text.size() + 16);
    // The listing is copied as usual and only the reported length is wrong: 116 more than was
    // written.
    if (mode() == "overlong") return bufferSize + 100;
    return static_cast<std::int32_t>(text.size());
}

STANDIN_EXPORT std::int32_t FindNodeData(const char* path, std::int32_t index, std::int32_t* offset,
                                         std::int32_t* size, const char** name)
{
    // Static so that the returned name stays valid after the call, but only until the next one
    // replaces it.
    static std::string lastName;
    static char longName[4096];
    const auto list = entries(path);
    *offset = 0;
    *size = 0;
    *name = nullptr;
    // The outputs are already cleared, so an index out of range gives 0 with no name and no size.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return 0;
    const Entry& e = list[static_cast<std::size_t>(index)];
    *offset = static_cast<std::int32_t>(e.offset);
    *size = mode() == "huge-size" ? 0x7FFFFFFF : static_cast<std::int32_t>(e.size);
    if (mode() == "unterminated-name") {
        // Fills 4095 bytes with letters; the only zero is the last byte, so the name does end
        // within the array.
        std::memset(longName, 'A', sizeof longName - 1);
        longName[sizeof longName - 1] = '\0';
        *name = longName;
    } else {
        lastName = e.name;
        *name = lastName.c_str();
    }
    return 1;
}

STANDIN_EXPORT std::int32_t LoadJamFile(const char* path, std::int32_t offset, std::int32_t size, char* buffer)
{
    const auto d = readAll(path);
    // Both numbers are known to be non-negative before the casts, and adding them as size_t cannot
    // overflow as two 32-bit ints could.
    if (offset < 0 || size < 0 || std::size_t(offset) + std::size_t(size) > d.size()) return 0;
    std::memcpy(buffer, d.data() + offset, static_cast<std::size_t>(size));
    return 1;
}

// Like LoadJamFile, but writes the range to the named file and replaces what it held.
STANDIN_EXPORT std::int32_t ExtractJamFile(const char* path, std::int32_t offset, std::int32_t size, const char* name)
{
    const auto d = readAll(path);
    if (offset < 0 || size < 0 || std::size_t(offset) + std::size_t(size) > d.size()) return 0;
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(d.data() + offset), size);
    // If the file could not be created the stream is in a failed state, the write does nothing and
    // the result is 0.
    return out ? 1 : 0;
}

// Shows no window; the first argument is ignored and the call is only recorded.
STANDIN_EXPORT std::int32_t CreateWizard(std::intptr_t, const char* path, std::int32_t index)
{
    const char* log = std::getenv("OSTRA_STANDIN_LOG");
    // Without a log file set, the result is 0 and nothing is recorded.
    if (!log) return 0;
    std::ofstream out(log, std::ios::app);
    out << "CreateWizard " << path << ' ' << index << '\n';
    return 1;
}
