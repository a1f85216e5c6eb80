#pragma once
// Outcome of a bounded unpacker.

#include <cstddef>

namespace ostra {

struct UnpackResult {
    std::size_t declaredSize = 0;  // the size the stream's header announces
    std::size_t written = 0;       // bytes actually written to the destination
    // True only when the stream ended with its end code, every command fitted the
    // bounds and exactly the declared size was produced.
    bool complete = false;
    bool operator==(const UnpackResult&) const = default;
};

}  // namespace ostra
