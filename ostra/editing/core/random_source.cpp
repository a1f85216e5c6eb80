/*
 * Seeds the generator with the steady clock's count, cut to 32 bits.
 */
#include "ostra/editing/core/random_source.h"

#include <chrono>

namespace ostra::edit {

SeededRandomSource::SeededRandomSource()
    : engine_(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()))
{}

}  // namespace ostra::edit
