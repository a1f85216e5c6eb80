#include "tessel/imaging/runtime_library.h"

#include "tessel/imaging/imaging_environment.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace tessel::imaging {

namespace {

bool isZlibName(std::string_view name)
{
    return sameLibraryName(name, "zlib1.dll") || sameLibraryName(name, "zlib.dll");
}

}  // namespace

std::optional<RuntimeLibrary> RuntimeLibrary::open(std::string_view name)
{
    if (!isZlibName(name) || ImagingEnvironment::zlibAvailability() == ZlibAvailability::None) return std::nullopt;
    void* handle = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return std::nullopt;
    return RuntimeLibrary(handle);
}

RuntimeLibrary::RuntimeLibrary(RuntimeLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

RuntimeLibrary& RuntimeLibrary::operator=(RuntimeLibrary&& other) noexcept
{
    if (this != &other) {
        if (handle_ != nullptr) dlclose(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

RuntimeLibrary::~RuntimeLibrary()
{
    if (handle_ != nullptr) dlclose(handle_);
}

void* RuntimeLibrary::symbol(const char* exportName) const
{
    if (ImagingEnvironment::zlibAvailability() == ZlibAvailability::CompressOnly && std::strcmp(exportName, "compress2") == 0)
        return nullptr;
    return dlsym(handle_, exportName);
}

bool sameLibraryName(std::string_view a, std::string_view b)
{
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
