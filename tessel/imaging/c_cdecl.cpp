/*
 * Resolves a C function by library and name, or takes its address, and calls it through libffi
 * with pointer-sized arguments. CallFunc and CallPointer both set target_ and end in CallCommon,
 * which builds the signature, makes the call, records errno and converts the result. The library,
 * the export name and the address are kept between calls, so a repeated call skips the loading and
 * the look-up. Callbacks take a separate path: they are checked here and bound to numbered slots
 * made on first use. Refused requests are thrown as CallError.
 */
#include "tessel/imaging/c_cdecl.h"

#include "tessel/imaging/callback_slots.h"
#include "tessel/imaging/foreign_signature.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace tessel::imaging {

namespace {

// The type table, the switch in readResult and the order of CallResult's alternatives follow the
// same numbering and have to change together.
constexpr int kReturnTypeCount = 7;

// The slots and signatures copy arguments into arrays of their own sizes; the checks below admit no more.
static_assert(cCDECL::kCallbackSlots == CallbackSlots::kSlotCount);
static_assert(cCDECL::kMaxCallbackParameters <= CallbackSlots::kMaxParameters &&
              CallbackSlots::kMaxParameters <= ForeignSignature::kMaxArguments);
static_assert(cCDECL::kMaxParameters <= ForeignSignature::kMaxArguments);

// libffi's type for each return type; a 64-bit result arrives whole, as the register pair would.
ffi_type* resultType(int returnType)
{
    static ffi_type* const kTypes[kReturnTypeCount] = {&ffi_type_uint8, &ffi_type_sint16, &ffi_type_sint32,
                                                       &ffi_type_sint64, &ffi_type_float, &ffi_type_double,
                                                       &ffi_type_void};
    // The index is not checked here; CallCommon refuses unknown types before it asks.
    return kTypes[returnType];
}

// Room for any result: libffi widens small integers to a whole ffi_arg.
struct ResultStore {
    alignas(std::max_align_t) std::array<unsigned char, 16> bytes{};

    template <class T>
    T as() const
    {
        static_assert(sizeof(T) <= sizeof(bytes));
        T value;
        std::memcpy(&value, bytes.data(), sizeof(T));
        return value;
    }
};

CallResult readResult(int returnType, const ResultStore& store)
{
    switch (returnType) {
    // Small integers are read as a whole ffi_arg and then narrowed, which finds the value on
    // either byte order. Floats and 64-bit results are not widened and are read as they are.
    case 0: return static_cast<std::uint8_t>(store.as<ffi_arg>());
    case 1: return static_cast<std::int16_t>(store.as<ffi_arg>());
    case 2: return static_cast<std::int32_t>(store.as<ffi_arg>());
    case 3: return Currency{store.as<std::int64_t>()};
    case 4: return store.as<float>();
    case 5: return store.as<double>();
    default: return std::monostate{};
    }
}

[[noreturn]] void raise(std::uint32_t number, const char* operation, const char* description)
{
    throw CallError(number, std::string("cCallFunc2.") + operation, description);
}

bool validCallback(int nParams, int nIndex)
{
    return nIndex >= 1 && nIndex <= cCDECL::kCallbackSlots && nParams >= 0 && nParams <= cCDECL::kMaxCallbackParameters;
}

}  // namespace

cCDECL::cCDECL() = default;
cCDECL::~cCDECL() = default;
cCDECL::cCDECL(cCDECL&&) noexcept = default;
cCDECL& cCDECL::operator=(cCDECL&&) noexcept = default;

CallResult cCDECL::CallFunc(std::string_view strDLL, int ReturnType, std::string_view strFunction,
                            std::span<const std::intptr_t> ParamLongs)
{
    bool loadedNow = false;
    if (!library_ || !sameLibraryName(strDLL, libraryName_)) {
        // Opened into a local first: when this fails, the earlier library, its name and its export
        // stay usable.
        auto opened = RuntimeLibrary::open(strDLL);
        if (!opened) raise(kErrorLibraryLoad, "CallFunc", "DLL failed load");
        ++libraryLoads_;
        library_ = std::move(opened);
        libraryName_ = std::string(strDLL);
        loadedNow = true;
    }
    // A new library forces a look-up even for the same function name, as the old address belonged
    // to the library just released.
    if (loadedNow || functionName_ != strFunction) {
        // Forgotten before the look-up, so after a failure the same name is looked up again and
        // can't be taken for resolved.
        functionName_.reset();
        target_ = nullptr;
        ++exportLookups_;
        // ELF exports have no ordinals: no symbol is named "#n".
        void* address = library_->symbol(std::string(strFunction).c_str());
        if (address == nullptr) raise(kErrorFunctionNotFound, "CallFunc", "Function not found");
        target_ = address;
        functionName_ = std::string(strFunction);
    }
    // Checked after the look-up, so an unknown library or function is reported ahead of too many
    // arguments.
    if (ParamLongs.size() > kMaxParameters) raise(kErrorTooManyParameters, "CallFunc", "Too many parameters");
    return CallCommon(ReturnType, ParamLongs);
}

CallResult cCDECL::CallPointer(int ReturnType, std::intptr_t fnAddress, std::span<const std::intptr_t> ParamLongs)
{
    // Checked before anything changes, so a refused call leaves the export of the last CallFunc in
    // place.
    if (ParamLongs.size() > kMaxParameters) raise(kErrorTooManyPointerParameters, "CallPointer", "Too many parameters");
    // target_ no longer belongs to a named export, so the name goes too; otherwise the next
    // CallFunc with that name would call this address.
    functionName_.reset();
    target_ = reinterpret_cast<void*>(fnAddress);
    return CallCommon(ReturnType, ParamLongs);
}

CallResult cCDECL::CallCommon(int ReturnType, std::span<const std::intptr_t> ParamLongs)
{
    if (ReturnType < 0 || ReturnType >= kReturnTypeCount) raise(kErrorUnknownReturnType, "CallCommon", "Unknown return type");
    ForeignSignature signature(fastCall_ ? fastcallConvention() : cdeclConvention(), resultType(ReturnType),
                               ParamLongs.size());
    // libffi takes pointers to the argument values, so the values are copied into an array that
    // lives until the call returns.
    std::array<std::intptr_t, kMaxParameters> values{};
    std::array<void*, kMaxParameters> arguments{};
    for (std::size_t i = 0; i < ParamLongs.size(); ++i) {
        values[i] = ParamLongs[i];
        arguments[i] = &values[i];
    }
    ResultStore result;
    errno = 0;
    signature.call(target_, result.bytes.data(), arguments.data());
    // Read straight after the call, because any library call in between could change errno.
    lastError_ = errno;
    return readResult(ReturnType, result);
}

std::intptr_t cCDECL::CallbackCdecl(std::intptr_t nModFuncAddr, int nParams, int nIndex)
{
    if (!validCallback(nParams, nIndex)) raise(kErrorInvalidCdeclCallback, "CallbackCdecl", "Invalid parameter");
    return reinterpret_cast<std::intptr_t>(callbackSlots().bindRoutine(nIndex, nModFuncAddr, nParams));
}

std::intptr_t cCDECL::CallbackObj(int objType, CallbackObject& objCallback, int nParams, int nOrdinal, bool bCDECL,
                                  int nIndex)
{
    if (!validCallback(nParams, nIndex)) raise(kErrorInvalidObjectCallback, "CallbackObj", "Invalid parameter");
    const auto methods = objCallback.callbackMethods(objType);
    // A list without an end within the search, or an ordinal before its start, names no method.
    if (methods.size() > kMaxMethodList || nOrdinal < 1 || static_cast<std::size_t>(nOrdinal) > methods.size())
        raise(kErrorOrdinalNotFound, "CallbackObj", "Ordinal not found");
    // Ordinals count from the end: in a list of five, 1 is index 4 and 5 is index 0.
    const auto method = methods[methods.size() - static_cast<std::size_t>(nOrdinal)];
    if (method == nullptr) raise(kErrorOrdinalNotFound, "CallbackObj", "Ordinal not found");
    return reinterpret_cast<std::intptr_t>(callbackSlots().bindMethod(nIndex, objCallback, method, nParams, bCDECL));
}

CallbackSlots& cCDECL::callbackSlots()
{
    if (!callbacks_) callbacks_ = std::make_unique<CallbackSlots>();
    return *callbacks_;
}

}  // namespace tessel::imaging
