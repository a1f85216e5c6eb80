#pragma once
// A C function type whose arguments are all pointer-sized integers, described for
// libffi, which makes the calls and the C-callable entries of the run-time C-call
// binder. Not movable: libffi keeps pointers into it.

#include <ffi.h>

#include <array>
#include <cstddef>

namespace tessel::imaging {

// The calling conventions of 32-bit x86 as libffi names them. x86-64 has a single C
// convention, and there each of these is that one.
ffi_abi cdeclConvention();
ffi_abi stdcallConvention();
ffi_abi fastcallConvention();

// libffi's type for an argument: a signed integer as wide as a pointer.
ffi_type* pointerSizedInteger();

class ForeignSignature {
public:
    static constexpr std::size_t kMaxArguments = 60;

    // Throws std::logic_error when libffi refuses the convention or argumentCount exceeds kMaxArguments.
    ForeignSignature(ffi_abi convention, ffi_type* result, std::size_t argumentCount);
    ForeignSignature(const ForeignSignature&) = delete;
    ForeignSignature& operator=(const ForeignSignature&) = delete;

    ffi_cif* cif() { return &cif_; }

    // `arguments` points to one pointer per argument; an integer result smaller than ffi_arg
    // is widened to a whole ffi_arg in `result`.
    void call(void* function, void* result, void** arguments);

private:
    ffi_cif cif_;
    std::array<ffi_type*, kMaxArguments> argumentTypes_;
};

}  // namespace tessel::imaging
