/*
 * Lays out a TIFF file front to back in one growing buffer. For each image it writes the strips,
 * then the value arrays too long for a directory entry, then the directory itself. The position of
 * the last unfilled link is carried from one directory to the next and patched once the target is
 * known.
 */
#pragma once
// Hand-made TIFF files in either byte order: each field with its own type and values
// (inline when they fit in 4 bytes), strips placed before their directory, and the
// directories chained in order (or into a loop).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/byte_writer.h"

namespace ostratest {

struct TiffField {
    std::uint16_t tag;
    std::uint16_t type;  // 1 BYTE, 3 SHORT, 4 LONG
    std::vector<std::uint32_t> values;
};

struct TiffImage {
    std::vector<TiffField> fields;
    std::vector<std::vector<std::uint8_t>> strips;  // StripOffsets/ByteCounts (LONG) are added when non-empty
};

// Offsets are buffer positions and count from the start of the file, so a writer is good for one
// call of file on an empty buffer.
class TiffWriter {
public:
    explicit TiffWriter(bool bigEndian) : big_(bigEndian) {}

    void u16(std::uint16_t v) { big_ ? out_.u16be(v) : out_.u16le(v); }
    void u32(std::uint32_t v) { big_ ? out_.u32be(v) : out_.u32le(v); }
    void patch32(std::size_t at, std::uint32_t v) { big_ ? out_.patchU32be(at, v) : out_.patchU32le(at, v); }

    std::vector<std::uint8_t> file(const std::vector<TiffImage>& images, bool loopBack = false)
    {
        out_.append(std::vector<std::uint8_t>(big_ ? 2 : 2, big_ ? 'M' : 'I'));
        u16(42);
        std::size_t link = out_.size();
        u32(0);
        std::size_t firstDirectory = 0;
        for (const TiffImage& image : images) {
            std::vector<TiffField> fields = image.fields;
            if (!image.strips.empty()) {
                TiffField offsets{273, 4, {}}, counts{279, 4, {}};
                for (const auto& strip : image.strips) {
                    // The offset must be taken before the strip is appended.
                    offsets.values.push_back(static_cast<std::uint32_t>(out_.size()));
                    counts.values.push_back(static_cast<std::uint32_t>(strip.size()));
                    out_.append(strip);
                }
                fields.push_back(offsets);
                fields.push_back(counts);
            }
            // TIFF wants the entries in ascending tag order. Sorting has to come before the arrays
            // are written, because arrayAt is matched to fields by index.
            std::sort(fields.begin(), fields.end(), [](const TiffField& a, const TiffField& b) { return a.tag < b.tag; });
            std::vector<std::uint32_t> arrayAt(fields.size(), 0);
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (bytes(fields[i]) <= 4) continue;
                // A zero byte is added where needed so that arrays, and below also directories,
                // start at even offsets.
                if (out_.size() % 2) out_.u8(0);
                arrayAt[i] = static_cast<std::uint32_t>(out_.size());
                writeValues(fields[i]);
            }
            if (out_.size() % 2) out_.u8(0);
            const auto directoryAt = static_cast<std::uint32_t>(out_.size());
            // Zero can stand for none yet, since the 8-byte file header rules it out as a
            // directory position.
            if (firstDirectory == 0) firstDirectory = directoryAt;
            patch32(link, directoryAt);
            u16(static_cast<std::uint16_t>(fields.size()));
            for (std::size_t i = 0; i < fields.size(); ++i) {
                u16(fields[i].tag);
                u16(fields[i].type);
                u32(static_cast<std::uint32_t>(fields[i].values.size()));
                if (bytes(fields[i]) > 4) {
                    u32(arrayAt[i]);
                } else {
                    const std::size_t start = out_.size();
                    writeValues(fields[i]);
                    // Short values sit at the front of the 4-byte slot: a single big-endian SHORT
                    // of 1 gives 00 01 00 00, and a field without values gives four zeros.
                    out_.zeros(4 - (out_.size() - start));
                }
            }
            // The next image patches this link; after the last one it stays 0 and ends the chain.
            link = out_.size();
            u32(0);
        }
        // Pointing the last link at the first directory makes a chain without end, to test that a
        // reader stops by itself.
        if (loopBack) patch32(link, static_cast<std::uint32_t>(firstDirectory));
        return out_.bytes();
    }

private:
    // Types other than 1 and 3 count as four bytes, in step with writeValues.
    static std::size_t bytes(const TiffField& f) { return f.values.size() * (f.type == 1 ? 1 : f.type == 3 ? 2 : 4); }
    void writeValues(const TiffField& f)
    {
        for (std::uint32_t v : f.values) {
            if (f.type == 1)
                out_.u8(static_cast<std::uint8_t>(v));
            else if (f.type == 3)
                u16(static_cast<std::uint16_t>(v));
            else
                u32(v);
        }
    }

    bool big_;
    common::ByteWriter out_;
};

}  // namespace ostratest
