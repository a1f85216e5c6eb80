/*
 * Assembles a Photoshop file in memory, section by section, from a plain description. The channel
 * planes come last, either copied as they are or compressed one row at a time, in which case the
 * sizes of all rows precede the data of the first.
 */
#pragma once
// Hand-made Photoshop files: header, colour mode data, resources and layer sections,
// then the channel planes raw or PackBits-coded with their count table.

#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_writer.h"

namespace ostratest {

struct PsdSpec {
    std::string signature = "8BPS";
    int version = 1;
    int width = 1;
    int height = 1;
    int depth = 8;
    int mode = 3;
    std::vector<std::uint8_t> modeData;
    std::vector<std::uint8_t> resources;
    std::vector<std::uint8_t> layers;
    bool packBits = false;
    std::vector<std::vector<std::uint8_t>> planes;  // each height rows of the row length
};

// PackBits: repeats of 3 or more as runs, the rest as literal packets.
inline std::vector<std::uint8_t> packBits(const std::vector<std::uint8_t>& row)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < row.size();) {
        std::size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 3) {
            // A run header is 257 minus the length: 3 gives 254 and 128 gives 129.
            out.push_back(static_cast<std::uint8_t>(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        std::size_t literal = 0;
        // A literal packet ends at 128 bytes or just before three equal bytes. For 1 1 2 2 2 it
        // takes the two ones, giving 1, 1, 1, and the next round codes the twos as 254, 2. It
        // can't be empty, since a run of three at i was handled above, so i advances on each
        // round.
        while (i + literal < row.size() && literal < 128 &&
               !(i + literal + 2 < row.size() && row[i + literal] == row[i + literal + 1] && row[i + literal] == row[i + literal + 2]))
            ++literal;
        out.push_back(static_cast<std::uint8_t>(literal - 1));
        out.insert(out.end(), row.begin() + i, row.begin() + i + literal);
        i += literal;
    }
    return out;
}

inline std::vector<std::uint8_t> psdFile(const PsdSpec& s)
{
    common::ByteWriter out;
    out.append(std::vector<std::uint8_t>(s.signature.begin(), s.signature.end()));
    out.u16be(static_cast<std::uint16_t>(s.version));
    out.zeros(6);
    // The channel count is taken from the planes given and is not checked against the colour mode.
    out.u16be(static_cast<std::uint16_t>(s.planes.size()));
    out.u32be(static_cast<std::uint32_t>(s.height));
    out.u32be(static_cast<std::uint32_t>(s.width));
    out.u16be(static_cast<std::uint16_t>(s.depth));
    out.u16be(static_cast<std::uint16_t>(s.mode));
    for (const auto* section : {&s.modeData, &s.resources, &s.layers}) {
        out.u32be(static_cast<std::uint32_t>(section->size()));
        out.append(*section);
    }
    out.u16be(s.packBits ? 1 : 0);
    if (!s.packBits) {
        for (const auto& plane : s.planes) out.append(plane);
        return out.bytes();
    }
    // The packed rows are held back here because the whole count table has to be written before
    // them.
    std::vector<std::vector<std::uint8_t>> packed;
    for (const auto& plane : s.planes) {
        // Packing needs a height above zero and planes that divide evenly into rows; the row
        // length comes from the plane, not from width and depth.
        const std::size_t rowBytes = plane.size() / static_cast<std::size_t>(s.height);
        for (int y = 0; y < s.height; ++y) {
            packed.push_back(packBits(std::vector<std::uint8_t>(plane.begin() + y * rowBytes, plane.begin() + (y + 1) * rowBytes)));
            out.u16be(static_cast<std::uint16_t>(packed.back().size()));
        }
    }
    for (const auto& row : packed) out.append(row);
    return out.bytes();
}

}  // namespace ostratest
