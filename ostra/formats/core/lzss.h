#pragma once
// The game maker's LZ77 byte-stream compression: header 10 FB + 24-bit BE size,
// then commands up to an end command.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "ostra/formats/core/block.h"
#include "ostra/formats/core/message_sink.h"
#include "ostra/formats/core/pump_hook.h"
#include "ostra/formats/core/unpack_result.h"

namespace ostra {

// The longest stream the packer can write for n input bytes.
constexpr std::size_t lzssBound(std::size_t n) { return n + n / 112 + 7; }

// Packs src into dst (at least lzssBound(src.size()) bytes) and returns the packed
// length. Inputs of 16 MiB or more raise OstraLimitError (the size field has 24 bits).
std::size_t LzssCompress(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst, const PumpHook& pump = {});

// dst becomes the packed form of src, which may be dst itself; unchanged when
// packing is refused.
void LzssCompressStream(std::span<const std::uint8_t> src, Block& dst, const PumpHook& pump = {});

// Packs the file src into dst through a temporary file; the two may be the same.
void LzssCompressFile(const std::filesystem::path& src, const std::filesystem::path& dst, const PumpHook& pump = {});

// The unpacked size a stream's header declares: 24 bits big-endian after 10 FB;
// bytes past the end of the stream read as zero.
inline std::size_t lzssDeclaredSize(std::span<const std::uint8_t> stream)
{
    const auto at = [&](std::size_t i) -> std::size_t { return i < stream.size() ? stream[i] : 0; };
    return at(2) << 16 | at(3) << 8 | at(4);
}

// Unpacks into dst, bounded by the input, dst and the declared size. Accepts the
// flagged header (byte 0 bit 0: three more header bytes).
UnpackResult Ostra_LzssUnpack(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst);

// The bytes the stream really unpacks to (a stream that ends early or breaks gives
// its decoded prefix), in a block never larger than the declared size nor than
// the most the stream's commands can yield: a short stream declaring much holds little.
Block lzssUnpackPresent(std::span<const std::uint8_t> stream);

// Unpacks size bytes at offset of the file (size 0: the file's length) into a block
// of the unpacked size + 4. Nothing for an empty input or a header other than 10 FB;
// a short read shows "Error reading File". A broken stream still gives its block,
// holding the decoded prefix and zeros.
std::optional<Block> Ostra_LzssUnpackFile(const std::filesystem::path& path, std::int64_t offset, std::int64_t size,
                                          MessageSink& sink);

}  // namespace ostra
