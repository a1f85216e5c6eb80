#pragma once
// One entry of a listed container (SHPI directory, BIGF or COFB archive): its
// name as raw bytes and its index from 0. Names are outside input; whoever turns
// one into a path must clean it first.

#include <string>

namespace ostra {

struct ArchiveItem {
    std::string name;
    int index = 0;
    bool operator==(const ArchiveItem&) const = default;
};

}  // namespace ostra
