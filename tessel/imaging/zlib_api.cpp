/*
 * Calls zlib functions by name in a library chosen at run time. find settles the library name, and
 * each wrapper turns its pointers and lengths into integers and passes them to callLong, which
 * makes the call through the binder. Results of the compression calls are zlib's own return codes,
 * so callers must compare them with kOk.
 */
#include "tessel/imaging/zlib_api.h"

#include <cassert>
#include <limits>

namespace tessel::imaging {

namespace {

// Serves both as the return kind given to CallFunc and as the index of the alternative read from
// its result, so the two numberings must agree.
constexpr int kReturnLong = 2;

std::intptr_t address(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

std::intptr_t length(std::size_t n) { return static_cast<std::intptr_t>(n); }

}  // namespace

std::optional<ZlibApi> ZlibApi::find(const char* requiredExport)
{
    for (const char* name : {"zlib1.dll", "zlib.dll"}) {
        // Only requiredExport is checked; a caller that needs other functions as well can ask
        // exports.
        if (runtimeExportExists(name, requiredExport)) return ZlibApi(name);
    }
    return std::nullopt;
}

std::int32_t ZlibApi::callLong(const char* function, std::initializer_list<std::intptr_t> params)
{
    return std::get<kReturnLong>(
        caller_.CallFunc(libraryName_, kReturnLong, function, std::span(params.begin(), params.size())));
}

std::uint32_t ZlibApi::crc32(std::uint32_t crc, std::span<const std::uint8_t> data)
{
    assert(data.size() <= std::numeric_limits<unsigned int>::max());
    // The checksum comes back as a signed 32-bit number, and the cast restores its bits: -1
    // becomes 0xFFFFFFFF.
    return static_cast<std::uint32_t>(callLong("crc32", {std::intptr_t(crc), address(data.data()), length(data.size())}));
}

int ZlibApi::uncompress(std::span<std::uint8_t> dest, unsigned long& destLength, std::span<const std::uint8_t> source)
{
    // zlib reads the room in dest from destLength and then overwrites it with the size used, so it
    // must be set before the call whatever the caller left in it.
    destLength = dest.size();
    return callLong("uncompress", {address(dest.data()), address(&destLength), address(source.data()), length(source.size())});
}

int ZlibApi::compress(std::span<std::uint8_t> dest, unsigned long& destLength, std::span<const std::uint8_t> source)
{
    // As in uncompress, this is the capacity going in and the packed size coming out.
    destLength = dest.size();
    return callLong("compress", {address(dest.data()), address(&destLength), address(source.data()), length(source.size())});
}

int ZlibApi::compress2(std::span<std::uint8_t> dest, unsigned long& destLength, std::span<const std::uint8_t> source,
                       int level)
{
    destLength = dest.size();
    return callLong("compress2", {address(dest.data()), address(&destLength), address(source.data()),
                                  length(source.size()), level});
}

}  // namespace tessel::imaging
