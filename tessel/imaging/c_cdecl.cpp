#include "tessel/imaging/c_cdecl.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>

namespace tessel::imaging {

namespace {

using Parameters = std::array<std::intptr_t, cCDECL::kMaxParameters>;

template <class T>
T* pointer(std::intptr_t value)
{
    return reinterpret_cast<T*>(value);
}

// The zlib signatures (zlib.h): uLong is unsigned long, uLongf* a pointer to one, uInt unsigned int.
using Crc32Fn = unsigned long (*)(unsigned long, const unsigned char*, unsigned int);
using CompressFn = int (*)(unsigned char*, unsigned long*, const unsigned char*, unsigned long);
using Compress2Fn = int (*)(unsigned char*, unsigned long*, const unsigned char*, unsigned long, int);

std::int64_t callCrc32(void* fn, const Parameters& p)
{
    return static_cast<std::int64_t>(reinterpret_cast<Crc32Fn>(fn)(
        static_cast<unsigned long>(p[0]), pointer<const unsigned char>(p[1]), static_cast<unsigned int>(p[2])));
}

std::int64_t callCompressShape(void* fn, const Parameters& p)
{
    return reinterpret_cast<CompressFn>(fn)(pointer<unsigned char>(p[0]), pointer<unsigned long>(p[1]),
                                            pointer<const unsigned char>(p[2]), static_cast<unsigned long>(p[3]));
}

std::int64_t callCompress2(void* fn, const Parameters& p)
{
    return reinterpret_cast<Compress2Fn>(fn)(pointer<unsigned char>(p[0]), pointer<unsigned long>(p[1]),
                                             pointer<const unsigned char>(p[2]), static_cast<unsigned long>(p[3]),
                                             static_cast<int>(p[4]));
}

}  // namespace

// The exports that have a typed adapter, with the arguments each one reads.
struct cCDECL::TypedExport {
    const char* name;
    std::size_t arity;
    std::int64_t (*call)(void* fn, const Parameters& params);
};

const cCDECL::TypedExport* cCDECL::typedExport(std::string_view name)
{
    static constexpr TypedExport kTypedExports[] = {
        {"crc32", 3, &callCrc32},
        {"uncompress", 4, &callCompressShape},
        {"compress", 4, &callCompressShape},
        {"compress2", 5, &callCompress2},
    };
    for (const auto& e : kTypedExports) {
        if (name == e.name) return &e;
    }
    return nullptr;
}

CallResult cCDECL::CallFunc(std::string_view library, int returnType, std::string_view function,
                            std::span<const std::intptr_t> params)
{
    bool loadedNow = false;
    if (!library_ || !sameLibraryName(library, libraryName_)) {
        auto opened = RuntimeLibrary::open(library);
        if (!opened) throw CallError(kErrorLibraryLoad, "cCallFunc2.CallFunc", "DLL failed load");
        ++libraryLoads_;
        library_ = std::move(opened);
        libraryName_ = std::string(library);
        loadedNow = true;
    }
    if (loadedNow || boundExport_ == nullptr || function != functionName_) {
        boundExport_ = nullptr;
        boundAddress_ = nullptr;
        functionName_.clear();
        ++exportLookups_;
        // ELF has no ordinals, so "#n" is never found.
        const TypedExport* known = typedExport(function);
        void* address = known != nullptr ? library_->symbol(known->name) : nullptr;
        if (address == nullptr) throw CallError(kErrorFunctionNotFound, "cCallFunc2.CallFunc", "Function not found");
        boundExport_ = known;
        boundAddress_ = address;
        functionName_ = std::string(function);
    }
    if (params.size() > kMaxParameters)
        throw CallError(kErrorTooManyParameters, "cCallFunc2.CallFunc", "Too many parameters");
    return CallCommon(returnType, params);
}

CallResult cCDECL::CallCommon(int returnType, std::span<const std::intptr_t> params)
{
    if (returnType < 0 || returnType > 6)
        throw CallError(kErrorUnknownReturnType, "cCallFunc2.CallCommon", "Unknown return type");
    assert(params.size() >= boundExport_->arity && "too few arguments for the export");
    Parameters block{};
    std::copy(params.begin(), params.end(), block.begin());

    errno = 0;
    const std::int64_t result = boundExport_->call(boundAddress_, block);
    lastError_ = errno;

    switch (returnType) {
    case 0: return static_cast<std::uint8_t>(result);
    case 1: return static_cast<std::int16_t>(result);
    case 2: return static_cast<std::int32_t>(static_cast<std::uint32_t>(result));
    case 3: return Currency{result};
    case 4: return static_cast<float>(result);
    case 5: return static_cast<double>(result);
    default: return std::monostate{};
    }
}

}  // namespace tessel::imaging
