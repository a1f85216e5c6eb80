#pragma once
// Runs one step of a sequence whose failing steps are skipped: the step's target
// stays as it was and the sequence goes on.

namespace tessel {

template <class Step>
void skipOnError(Step&& step)
{
    try {
        step();
    } catch (...) {
        // Skipped on purpose; the caller's sequence continues.
    }
}

}  // namespace tessel
