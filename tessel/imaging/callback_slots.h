#pragma once
// The 60 C-callable entry points of a cCDECL object, each a libffi closure that keeps
// its address while it is bound again. An entry takes its parameters as pointer-sized
// integers and returns one.

#include "tessel/imaging/callback_object.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tessel::imaging {

class CallbackSlots {
public:
    static constexpr int kSlotCount = 60;
    static constexpr int kMaxParameters = 60;

    CallbackSlots();
    ~CallbackSlots();
    CallbackSlots(const CallbackSlots&) = delete;
    CallbackSlots& operator=(const CallbackSlots&) = delete;

    // The callers check index (1..kSlotCount) and parameterCount (0..kMaxParameters).
    // An entry that passes its arguments on to `routine` and answers its result; where
    // conventions differ (32-bit x86) the routine removes its arguments, the entry does not.
    void* bindRoutine(int index, std::intptr_t routine, int parameterCount);
    // An entry that calls `method` of `object`; it removes its arguments unless callerRemovesArguments.
    void* bindMethod(int index, CallbackObject& object, CallbackObject::Method method, int parameterCount,
                     bool callerRemovesArguments);

private:
    struct Slot;
    Slot& prepare(int index);

    std::array<std::unique_ptr<Slot>, kSlotCount> slots_;
};

}  // namespace tessel::imaging
