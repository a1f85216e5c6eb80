#pragma once
// Libraries that tessel binds at run time, addressed by the Windows names its
// callers use ("zlib1.dll", "zlib.dll"). Only zlib is known: it is opened from the
// system by soname, never from the working or program folder, and only as far as
// ImagingEnvironment::zlibAvailability allows.

#include <optional>
#include <string_view>

namespace tessel::imaging {

class RuntimeLibrary {
public:
    // Nothing when the name is unknown or the library cannot be opened. Names compare without case.
    static std::optional<RuntimeLibrary> open(std::string_view name);

    RuntimeLibrary(RuntimeLibrary&& other) noexcept;
    RuntimeLibrary& operator=(RuntimeLibrary&& other) noexcept;
    RuntimeLibrary(const RuntimeLibrary&) = delete;
    RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;
    ~RuntimeLibrary();

    // The export's address, or nullptr when it is missing or hidden by the availability override.
    void* symbol(const char* exportName) const;

private:
    explicit RuntimeLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

// Opens the library, looks the export up and closes the library again.
bool runtimeExportExists(std::string_view library, const char* exportName);

// Library names compare without case, as the Windows loader compares them.
bool sameLibraryName(std::string_view a, std::string_view b);

}  // namespace tessel::imaging
