#pragma once
// Libraries that tessel binds at run time. The Windows names its zlib callers use
// ("zlib1.dll", "zlib.dll") open the system zlib by soname, as far as
// ImagingEnvironment::zlibAvailability allows; any other name goes to the platform
// loader as it stands (a name with a path loads that file). The loader's search never
// includes the working or program folder.

#include <optional>
#include <string_view>

namespace tessel::imaging {

class RuntimeLibrary {
public:
    // Nothing when the library cannot be opened. The zlib names compare without case.
    static std::optional<RuntimeLibrary> open(std::string_view name);

    RuntimeLibrary(RuntimeLibrary&& other) noexcept;
    RuntimeLibrary& operator=(RuntimeLibrary&& other) noexcept;
    RuntimeLibrary(const RuntimeLibrary&) = delete;
    RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;
    ~RuntimeLibrary();

    // The export's address, or nullptr when it is missing or hidden by the availability override.
    void* symbol(const char* exportName) const;

private:
    RuntimeLibrary(void* handle, bool systemZlib) : handle_(handle), systemZlib_(systemZlib) {}
    void* handle_;
    bool systemZlib_;
};

// Opens the library, looks the export up and closes the library again.
bool runtimeExportExists(std::string_view library, const char* exportName);

// "zlib1.dll" or "zlib.dll", in any case.
bool isSystemZlibName(std::string_view name);

// Library names compare without case, as the Windows loader compares them.
bool sameLibraryName(std::string_view a, std::string_view b);

}  // namespace tessel::imaging
