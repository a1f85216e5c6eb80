#pragma once
// The zlib exports tessel uses, bound at run time through the C-call binder.
// Looked up afresh for each load or save, so tests can take zlib away.

#include "tessel/imaging/c_cdecl.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tessel::imaging {

class ZlibApi {
public:
    static constexpr int kOk = 0;

    // The first of "zlib1.dll" and "zlib.dll" that exports `requiredExport`; nothing when neither does.
    static std::optional<ZlibApi> find(const char* requiredExport);

    const std::string& libraryName() const { return libraryName_; }
    bool exports(const char* exportName) const { return runtimeExportExists(libraryName_, exportName); }

    // These throw CallError when the export is missing.
    std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> data);
    // destLength receives the number of bytes written into dest.
    int uncompress(std::span<std::uint8_t> dest, unsigned long& destLength, std::span<const std::uint8_t> source);
    int compress(std::span<std::uint8_t> dest, unsigned long& destLength, std::span<const std::uint8_t> source);
    int compress2(std::span<std::uint8_t> dest, unsigned long& destLength, std::span<const std::uint8_t> source,
                  int level);

private:
    explicit ZlibApi(std::string libraryName) : libraryName_(std::move(libraryName)) {}
    std::int32_t callLong(const char* function, std::initializer_list<std::intptr_t> params);

    std::string libraryName_;
    cCDECL caller_;
};

}  // namespace tessel::imaging
