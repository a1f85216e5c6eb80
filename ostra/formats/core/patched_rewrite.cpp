/*
 * Replaces a file by its own copy with byte patches laid over it, after checking that the patches
 * lie inside the file.
 */
#include "ostra/formats/core/patched_rewrite.h"

#include <algorithm>

#include "ostra/formats/core/chunked_copy.h"
#include "ostra/formats/core/errors.h"

namespace ostra {

void rewriteWithPatches(const std::filesystem::path& file, std::int64_t base, const std::vector<BytePatch>& patches,
                        const PumpHook& pump)
{
    const InFile source(file);
    for (const BytePatch& patch : patches) {
        if (base < 0 || patch.offset < 0 ||
            base + patch.offset + static_cast<std::int64_t>(patch.bytes.size()) > source.size())
            throw OstraFormatError();
    }
    // Copies the part of a patch that falls into this chunk, as a patch may span two. For 8 bytes
    // at 100 and a chunk from 104, start is 104 and end 108, so patch bytes 4..7 go to chunk bytes
    // 0..3. Where patches overlap, the later one wins.
    const auto overlay = [&](std::int64_t chunkStart, std::span<std::uint8_t> chunk) {
        const std::int64_t chunkEnd = chunkStart + static_cast<std::int64_t>(chunk.size());
        for (const BytePatch& patch : patches) {
            const std::int64_t start = std::max(chunkStart, base + patch.offset);
            const std::int64_t end =
                std::min(chunkEnd, base + patch.offset + static_cast<std::int64_t>(patch.bytes.size()));
            if (start >= end) continue;
            std::copy(patch.bytes.begin() + (start - base - patch.offset),
                      patch.bytes.begin() + (end - base - patch.offset), chunk.begin() + (start - chunkStart));
        }
    };
    replaceFileContent(file, [&](const ContentSink& sink) { copyFileRange(source, 0, source.size(), sink, pump, overlay); });
}

}  // namespace ostra
