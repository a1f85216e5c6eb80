#pragma once
// Puts the editor's own picture codecs into a registry and takes them out again.
// Called explicitly by the shell at start and exit (self-registering statics in
// a static library would be dropped by the linker).

#include <vector>

#include "ostra/formats/core/picture_registry.h"

namespace ostra {

// The formats the codecs of this library provide, in registration order.
std::vector<PictureFormat> codecFormats();

void registerCodecs(PictureRegistry& registry);
// Removes every extension registerCodecs added.
void unregisterCodecs(PictureRegistry& registry);

}  // namespace ostra
