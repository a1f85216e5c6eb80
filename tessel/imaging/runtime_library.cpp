/*
 * Wraps a dlopen handle in a movable owner that closes it once. The zlib names are mapped to the
 * system library on opening, and that choice is remembered so that later symbol lookups can apply
 * the availability setting again. A one-shot probe for a single export is built on the same two
 * steps.
 */
#include "tessel/imaging/runtime_library.h"

#include "tessel/imaging/imaging_environment.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

namespace tessel::imaging {

bool isSystemZlibName(std::string_view name)
{
    return sameLibraryName(name, "zlib1.dll") || sameLibraryName(name, "zlib.dll");
}

std::optional<RuntimeLibrary> RuntimeLibrary::open(std::string_view name)
{
    // An empty name would hand back the program itself; a NUL would cut the name short.
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    const bool systemZlib = isSystemZlibName(name);
    if (systemZlib && ImagingEnvironment::zlibAvailability() == ZlibAvailability::None) return std::nullopt;
    // The string copy supplies the terminating NUL that a string_view need not have. RTLD_NOW
    // makes unresolved symbols fail here, not at a later call.
    void* handle = dlopen(systemZlib ? "libz.so.1" : std::string(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return std::nullopt;
    return RuntimeLibrary(handle, systemZlib);
}

// The source is left with a null handle, so its destructor closes nothing.
RuntimeLibrary::RuntimeLibrary(RuntimeLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), systemZlib_(other.systemZlib_)
{
}

RuntimeLibrary& RuntimeLibrary::operator=(RuntimeLibrary&& other) noexcept
{
    if (this != &other) {
        if (handle_ != nullptr) dlclose(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        systemZlib_ = other.systemZlib_;
    }
    return *this;
}

RuntimeLibrary::~RuntimeLibrary()
{
    if (handle_ != nullptr) dlclose(handle_);
}

void* RuntimeLibrary::symbol(const char* exportName) const
{
    if (systemZlib_ && ImagingEnvironment::zlibAvailability() == ZlibAvailability::CompressOnly &&
        std::strcmp(exportName, "compress2") == 0)
        return nullptr;
    return dlsym(handle_, exportName);
}

bool sameLibraryName(std::string_view a, std::string_view b)
{
    // The size test must come first, since std::equal reads as many characters from b as a has.
    // The casts matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool runtimeExportExists(std::string_view library, const char* exportName)
{
    const auto opened = RuntimeLibrary::open(library);
    return opened && opened->symbol(exportName) != nullptr;
}

}  // namespace tessel::imaging
