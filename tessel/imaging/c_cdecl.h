#pragma once
// Typed run-time binder for C functions of a library found at run time (zlib).
// The callers name the library and export as text and pass their arguments as a
// list of integers, as with a call thunk; here each known export has a typed
// adapter, so no code is generated and lengths travel in real unsigned longs.

#include "tessel/imaging/runtime_library.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace tessel::imaging {

struct CallError : std::runtime_error {
    CallError(std::uint32_t errorNumber, std::string errorSource, std::string errorDescription)
        : std::runtime_error(errorDescription),
          number(errorNumber),
          source(std::move(errorSource)),
          description(std::move(errorDescription))
    {
    }
    std::uint32_t number;
    std::string source;
    std::string description;
};

// A 64-bit result read as ten-thousandths.
struct Currency {
    std::int64_t tenThousandths;
};

// The alternative's index is the return type asked for: 0 byte, 1 16-bit, 2 32-bit,
// 3 currency, 4 float, 5 double, 6 nothing.
using CallResult = std::variant<std::uint8_t, std::int16_t, std::int32_t, Currency, float, double, std::monostate>;

class cCDECL {
public:
    static constexpr std::size_t kMaxParameters = 16;
    static constexpr std::uint32_t kErrorLibraryLoad = 0x80040000;
    static constexpr std::uint32_t kErrorFunctionNotFound = 0x80040001;
    static constexpr std::uint32_t kErrorTooManyParameters = 0x80040002;
    static constexpr std::uint32_t kErrorUnknownReturnType = 0x80040004;

    // Pointers travel as their address values; extra arguments are ignored, as a C callee does.
    CallResult CallFunc(std::string_view library, int returnType, std::string_view function,
                        std::span<const std::intptr_t> params);

    // errno as left by the latest call (cleared before it).
    int LastError() const { return lastError_; }

    // How often a library was opened and an export looked up: a repeated call does neither.
    int libraryLoads() const { return libraryLoads_; }
    int exportLookups() const { return exportLookups_; }

private:
    struct TypedExport;
    static const TypedExport* typedExport(std::string_view name);
    CallResult CallCommon(int returnType, std::span<const std::intptr_t> params);

    std::optional<RuntimeLibrary> library_;
    std::string libraryName_;
    std::string functionName_;
    const TypedExport* boundExport_ = nullptr;
    void* boundAddress_ = nullptr;
    int lastError_ = 0;
    int libraryLoads_ = 0;
    int exportLookups_ = 0;
};

}  // namespace tessel::imaging
