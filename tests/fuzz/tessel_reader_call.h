#pragma once
// tessel's readers run inside the load sequence's guard, which turns any
// std::exception into "no picture"; the entry points call them under the same
// guard, so what is left to find is what the guard cannot catch.

#include <exception>

namespace fuzz {

template <class Read>
void callAsLoadSequence(Read read)
{
    try {
        read();
    } catch (const std::exception&) {
    }
}

}  // namespace fuzz
