/*
 * Describes C signatures to libffi and makes calls through them; off 32-bit x86 the three
 * conventions are one.
 */
#include "tessel/imaging/foreign_signature.h"

#include <cstdint>
#include <stdexcept>

namespace tessel::imaging {

#if defined(__i386__)
ffi_abi cdeclConvention() { return FFI_SYSV; }
ffi_abi stdcallConvention() { return FFI_STDCALL; }
ffi_abi fastcallConvention() { return FFI_FASTCALL; }
#else
ffi_abi cdeclConvention() { return FFI_DEFAULT_ABI; }
ffi_abi stdcallConvention() { return FFI_DEFAULT_ABI; }
ffi_abi fastcallConvention() { return FFI_DEFAULT_ABI; }
#endif

ffi_type* pointerSizedInteger()
{
    static_assert(sizeof(std::intptr_t) == 8 || sizeof(std::intptr_t) == 4);
    return sizeof(std::intptr_t) == 8 ? &ffi_type_sint64 : &ffi_type_sint32;
}

ForeignSignature::ForeignSignature(ffi_abi convention, ffi_type* result, std::size_t argumentCount)
{
    // Checked first, because ffi_prep_cif reads argumentCount entries of the fixed array.
    if (argumentCount > kMaxArguments) throw std::logic_error("too many arguments for a C signature");
    // Filling all 60 entries is harmless, as libffi reads just the first argumentCount. The cif
    // keeps a pointer to this array, so it has to live as long as the cif.
    argumentTypes_.fill(pointerSizedInteger());
    if (ffi_prep_cif(&cif_, convention, static_cast<unsigned>(argumentCount), result, argumentTypes_.data()) != FFI_OK)
        throw std::logic_error("libffi refused a C signature");
}

void ForeignSignature::call(void* function, void* result, void** arguments)
{
    ffi_call(&cif_, FFI_FN(function), result, arguments);
}

}  // namespace tessel::imaging
