#pragma once
// Copies a range of a file into a replacement's content in fixed pieces, so large
// archives are never held whole.

#include <cstdint>

#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/pump_hook.h"
#include "ostra/formats/core/replace_file.h"

namespace ostra {

inline constexpr std::int64_t kCopyChunkBytes = 1 << 20;

// Hands size bytes from offset of file to sink, one chunk at a time, pumping after
// each. edit, when given, may change a chunk (its file offset and bytes) before it goes.
template <class Edit>
void copyFileRange(const InFile& file, std::int64_t offset, std::int64_t size, const ContentSink& sink,
                   const PumpHook& pump, Edit&& edit)
{
    Block chunk(static_cast<std::size_t>(std::min(size, kCopyChunkBytes)));
    for (std::int64_t done = 0; done < size;) {
        const auto piece = static_cast<std::size_t>(std::min(size - done, kCopyChunkBytes));
        const std::span<std::uint8_t> bytes(chunk.data(), piece);
        file.readExact(offset + done, bytes);
        edit(offset + done, bytes);
        sink(bytes);
        done += static_cast<std::int64_t>(piece);
        if (pump) pump();
    }
}

inline void copyFileRange(const InFile& file, std::int64_t offset, std::int64_t size, const ContentSink& sink,
                          const PumpHook& pump)
{
    copyFileRange(file, offset, size, sink, pump, [](std::int64_t, std::span<std::uint8_t>) {});
}

}  // namespace ostra
