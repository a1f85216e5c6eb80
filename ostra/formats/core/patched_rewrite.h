#pragma once
// Rewrites a file with some of its bytes changed: the file is copied in chunks into
// its replacement with the patches laid over, so the old file stays whole until the
// new one is complete.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "ostra/formats/core/pump_hook.h"
#include "ostra/formats/core/shpi_entry_patcher.h"

namespace ostra {

// Each patch lies at base + its offset. A patch past the file's end raises
// OstraFormatError before anything is written; write failures raise OstraIoError.
void rewriteWithPatches(const std::filesystem::path& file, std::int64_t base, const std::vector<BytePatch>& patches,
                        const PumpHook& pump = {});

}  // namespace ostra
