#pragma once
// Calls C functions of a library found at run time (zlib for the PNG codec, or any
// export the loader finds), and gives out entry points that C code can call back into.
// libffi makes the calls and the entries; no machine code of our own is generated.
//
// Arguments and callback parameters are pointer-sized integers, so an address travels
// whole. On 32-bit x86 `FastCall` passes the first two arguments in registers, an entry
// that leaves its arguments to its caller (`bCDECL`) is the C one and the other removes
// them, and libffi's call restores the stack, serving callees of either kind. x86-64 has
// a single C convention: there `FastCall` and `bCDECL` have no effect.

#include "tessel/imaging/callback_object.h"
#include "tessel/imaging/runtime_library.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace tessel::imaging {

class CallbackSlots;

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
    friend bool operator==(const Currency&, const Currency&) = default;
};

// The alternative's index is the return type asked for: 0 byte, 1 16-bit, 2 32-bit,
// 3 currency, 4 float, 5 double, 6 nothing.
using CallResult = std::variant<std::uint8_t, std::int16_t, std::int32_t, Currency, float, double, std::monostate>;

class cCDECL {
public:
    static constexpr std::size_t kMaxParameters = 16;
    static constexpr int kCallbackSlots = 60;
    static constexpr int kMaxCallbackParameters = 60;
    // The longest method list CallbackObj searches.
    static constexpr std::size_t kMaxMethodList = 511;

    static constexpr std::uint32_t kErrorLibraryLoad = 0x80040000;
    static constexpr std::uint32_t kErrorFunctionNotFound = 0x80040001;
    static constexpr std::uint32_t kErrorTooManyParameters = 0x80040002;
    static constexpr std::uint32_t kErrorTooManyPointerParameters = 0x80040003;
    static constexpr std::uint32_t kErrorUnknownReturnType = 0x80040004;
    static constexpr std::uint32_t kErrorInvalidCdeclCallback = 0x80040005;
    static constexpr std::uint32_t kErrorInvalidObjectCallback = 0x80040006;
    static constexpr std::uint32_t kErrorOrdinalNotFound = 0x80040007;

    cCDECL();
    ~cCDECL();
    cCDECL(cCDECL&&) noexcept;
    cCDECL& operator=(cCDECL&&) noexcept;

    // Calls export `strFunction` of library `strDLL`. "zlib1.dll" and "zlib.dll" name the
    // system zlib; another name goes to the loader (a name with a path loads that file), which
    // never looks in the working or program folder. The library stays loaded while calls name
    // it (ignoring case); the export is looked up again when its name changes (case counts).
    // ELF has no ordinals, so "#n" is never found. The callee receives exactly these arguments.
    CallResult CallFunc(std::string_view strDLL, int ReturnType, std::string_view strFunction,
                        std::span<const std::intptr_t> ParamLongs);
    // The same for the function at `fnAddress`; the next CallFunc looks its export up again.
    CallResult CallPointer(int ReturnType, std::intptr_t fnAddress, std::span<const std::intptr_t> ParamLongs);

    // The address of a C entry point in slot `nIndex` (1..60) taking `nParams` (0..60)
    // arguments, which it passes to the routine at `nModFuncAddr`, answering its result.
    std::intptr_t CallbackCdecl(std::intptr_t nModFuncAddr, int nParams, int nIndex);
    // The same for method `nOrdinal` of `objCallback`'s method list `objType`, counted from
    // the list's end (1 = the last method); see CallbackObject.
    std::intptr_t CallbackObj(int objType, CallbackObject& objCallback, int nParams, int nOrdinal, bool bCDECL,
                              int nIndex);

    bool FastCall() const { return fastCall_; }
    void setFastCall(bool enabled) { fastCall_ = enabled; }

    // errno as left by the latest call (cleared before it).
    int LastError() const { return lastError_; }

    // How often a library was opened and an export looked up: a repeated call does neither.
    int libraryLoads() const { return libraryLoads_; }
    int exportLookups() const { return exportLookups_; }

private:
    CallResult CallCommon(int ReturnType, std::span<const std::intptr_t> ParamLongs);
    CallbackSlots& callbackSlots();

    std::optional<RuntimeLibrary> library_;
    std::string libraryName_;
    // The export the call goes to, by name; nothing after CallPointer or a failed look-up.
    std::optional<std::string> functionName_;
    void* target_ = nullptr;
    bool fastCall_ = false;
    int lastError_ = 0;
    int libraryLoads_ = 0;
    int exportLookups_ = 0;
    // Made with the first callback; on the heap, so entries survive a move of the object.
    std::unique_ptr<CallbackSlots> callbacks_;
};

}  // namespace tessel::imaging
