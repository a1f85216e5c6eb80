#pragma once
// The own inflate for PNG image data: a zlib stream (RFC 1950 framing, RFC 1951 blocks)
// decoded into a fixed output buffer. The two header bytes are skipped unchecked and
// the Adler-32 trailer is not read. Huffman codes must be exactly complete.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tessel::imaging {

enum class InflateStatus {
    Ok,
    TruncatedInput,        // a bit or byte needed beyond the end of the input
    InvalidBlockType,      // block type 3
    StoredLengthMismatch,  // NLEN is not the ones' complement of LEN
    InvalidCode,           // code lengths that do not form a complete code, or a bad repeat
    InvalidSymbol,         // literal/length symbol 286 or 287
    DistanceTooFar,        // a copy reaching before the start of the output
    OutputFull,            // a literal or copy beyond the end of the output
};

struct InflateResult {
    InflateStatus status;
    std::size_t written;  // bytes of output produced (also on failure)
};

// Output not produced stays as it was (callers pass a zero-filled buffer).
InflateResult inflateZlibStream(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out);

}  // namespace tessel::imaging
