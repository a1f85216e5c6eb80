#pragma once
// An object that C code can call back into through cCDECL::CallbackObj. Rather than a
// method table read from memory, the object offers lists of its methods: `objType`
// chooses a list, and `nOrdinal` counts from the list's end, 1 being its last method.

#include <cstdint>
#include <span>

namespace tessel::imaging {

class CallbackObject {
public:
    // A method receives the C caller's arguments in call order. C frames lie between the
    // caller and the method, so nothing may be thrown through them.
    using Method = std::intptr_t (CallbackObject::*)(std::span<const std::intptr_t> arguments) noexcept;

    virtual ~CallbackObject() = default;

    // The methods of list `listType` in order; empty when the object has no such list.
    // A derived class's method enters as static_cast<Method>(&Derived::method).
    virtual std::span<const Method> callbackMethods(int listType) const = 0;
};

}  // namespace tessel::imaging
