/*
 * Gives out C function pointers whose calls end in a C routine or in a method of a CallbackObject.
 * Both bind functions fetch their slot through prepare, rebuild its signatures and target in
 * place, and finish with install, which ties the slot's closure to the matching handler. When C
 * calls the entry, libffi hands that handler the slot, so the slot and a bound object must outlive
 * the entry's use.
 */
#include "tessel/imaging/callback_slots.h"

#include "tessel/imaging/foreign_signature.h"

#include <new>
#include <optional>
#include <stdexcept>

namespace tessel::imaging {

struct CallbackSlots::Slot {
    Slot()
        : closure(static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &entry)))
    {
        if (closure == nullptr) throw std::bad_alloc();
    }
    ~Slot() { ffi_closure_free(closure); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    // Must stay declared before closure: members are initialised in this order, and
    // ffi_closure_alloc writes the callable address here while closure is initialised. Declared
    // later, the nullptr would overwrite it.
    void* entry = nullptr;
    ffi_closure* closure;
    // How C calls the entry, and how the entry calls a routine.
    std::optional<ForeignSignature> entrySignature;
    // Empty while a method is bound. An optional lets emplace build a new signature in place,
    // since ForeignSignature cannot be moved.
    std::optional<ForeignSignature> routineSignature;
    std::intptr_t routine = 0;
    CallbackObject* object = nullptr;
    CallbackObject::Method method = nullptr;
    std::size_t parameterCount = 0;
};

CallbackSlots::CallbackSlots() = default;
CallbackSlots::~CallbackSlots() = default;

CallbackSlots::Slot& CallbackSlots::prepare(int index)
{
    // Index 1 is element 0. Index 0 turns into a huge unsigned value, which at() rejects with
    // std::out_of_range.
    auto& slot = slots_.at(static_cast<std::size_t>(index - 1));
    if (!slot) slot = std::make_unique<Slot>();
    return *slot;
}

namespace {

using Handler = void (*)(ffi_cif*, void* result, void** arguments, void* slot);

void* install(ffi_closure* closure, ffi_cif* cif, Handler handler, void* slot, void* entry)
{
    // libffi keeps the cif and slot pointers instead of copying what they point to, so neither may
    // move while the entry is in use.
    if (ffi_prep_closure_loc(closure, cif, handler, slot, entry) != FFI_OK)
        throw std::logic_error("libffi refused a callback entry");
    return entry;
}

}  // namespace

void* CallbackSlots::bindRoutine(int index, std::intptr_t routine, int parameterCount)
{
    Slot& slot = prepare(index);
    slot.parameterCount = static_cast<std::size_t>(parameterCount);
    // This replaces the cif that an earlier binding's closure still points to, so no call may be
    // running through the entry during a rebind.
    slot.entrySignature.emplace(cdeclConvention(), pointerSizedInteger(), slot.parameterCount);
    slot.routineSignature.emplace(stdcallConvention(), pointerSizedInteger(), slot.parameterCount);
    slot.routine = routine;
    slot.object = nullptr;
    slot.method = nullptr;
    // The entry's arguments have the routine's types, so libffi passes them on as they came.
    const Handler forward = [](ffi_cif*, void* result, void** arguments, void* bound) {
        auto& s = *static_cast<Slot*>(bound);
        s.routineSignature->call(reinterpret_cast<void*>(s.routine), result, arguments);
    };
    return install(slot.closure, slot.entrySignature->cif(), forward, &slot, slot.entry);
}

void* CallbackSlots::bindMethod(int index, CallbackObject& object, CallbackObject::Method method, int parameterCount,
                                bool callerRemovesArguments)
{
    Slot& slot = prepare(index);
    slot.parameterCount = static_cast<std::size_t>(parameterCount);
    slot.entrySignature.emplace(callerRemovesArguments ? cdeclConvention() : stdcallConvention(),
                                pointerSizedInteger(), slot.parameterCount);
    slot.routineSignature.reset();
    slot.routine = 0;
    slot.object = &object;
    slot.method = method;
    const Handler callMethod = [](ffi_cif*, void* result, void** arguments, void* bound) {
        auto& s = *static_cast<Slot*>(bound);
        // Holds the largest count the callers let through, so the copy needs no allocation.
        std::array<std::intptr_t, kMaxParameters> values{};
        for (std::size_t i = 0; i < s.parameterCount; ++i) values[i] = *static_cast<const std::intptr_t*>(arguments[i]);
        const std::intptr_t answer = (s.object->*s.method)(std::span(values.data(), s.parameterCount));
        *static_cast<ffi_arg*>(result) = static_cast<ffi_arg>(answer);
    };
    return install(slot.closure, slot.entrySignature->cif(), callMethod, &slot, slot.entry);
}

}  // namespace tessel::imaging
