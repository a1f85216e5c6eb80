/*
 * Compresses a 32-bit surface into a JPEG stream in memory. SaveAsJPG composites the pixels over
 * the fill colour and turns them into quantised coefficients, then walks these twice: first to
 * count Huffman symbols, from which the code tables and the buffer size follow, then to write the
 * bits. Both walks must form the same symbols, because one that was not counted has no code. The
 * component layout has to be set before a save, whereas the save calls SetQuality itself and so
 * replaces earlier quantisers. Writer errors thrown during a save end there as a false result with
 * a text.
 */
#include "tessel/imaging/jpeg_writer.h"

#include <cmath>
#include <cstring>

#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/mod_parsers.h"

namespace tessel::imaging {

namespace {
// T.81 Tables K.1 and K.2, row by row.
constexpr std::uint8_t kLuminanceBase[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24, 40,  57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55,  64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::uint8_t kChrominanceBase[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// Row-major position of each zigzag index (T.81 Figure A.6).
constexpr std::uint8_t kNaturalOrder[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                            12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                            35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                            58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
// The frame header stores height and width in two bytes each.
constexpr int kMaxSide = 65535;

// The fast DCT leaves its outputs scaled by a factor per row and per column. This is the
// reciprocal for one direction, normalisation included, so the correction can be folded into the
// quantiser division. For k = 0 it is 1 / sqrt(8), and both directions together give 1 / 8.
double dctScaleFactor(int k)
{
    const double s = k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * M_PI / 16.0);
    return 1.0 / (s * std::sqrt(8.0));
}

// The AAN float forward DCT over 8 values `step` apart; every intermediate a float.
inline void forwardDct8(float* d, int step)
{
    // Sums of mirrored values feed the even outputs, differences the odd ones. All eight inputs
    // are read here before the first result is stored, which is what allows working in place.
    const float tmp0 = d[0] + d[7 * step], tmp7 = d[0] - d[7 * step];
    const float tmp1 = d[step] + d[6 * step], tmp6 = d[step] - d[6 * step];
    const float tmp2 = d[2 * step] + d[5 * step], tmp5 = d[2 * step] - d[5 * step];
    const float tmp3 = d[3 * step] + d[4 * step], tmp4 = d[3 * step] - d[4 * step];
    float tmp10 = tmp0 + tmp3;
    const float tmp13 = tmp0 - tmp3;
    float tmp11 = tmp1 + tmp2;
    float tmp12 = tmp1 - tmp2;
    d[0] = tmp10 + tmp11;
    d[4 * step] = tmp10 - tmp11;
    const float z1 = (tmp12 + tmp13) * 0.707106781186548f;
    d[2 * step] = tmp13 + z1;
    d[6 * step] = tmp13 - z1;
    // Odd outputs: tmp10 to tmp12 are reused for new sums, and z5 is the term shared by z2 and z4,
    // which saves a multiplication.
    tmp10 = tmp4 + tmp5;
    tmp11 = tmp5 + tmp6;
    tmp12 = tmp6 + tmp7;
    const float z5 = (tmp10 - tmp12) * 0.382683432365091f;
    const float z2 = 0.541196100146196f * tmp10 + z5;
    const float z4 = 1.30656296487638f * tmp12 + z5;
    const float z3 = tmp11 * 0.707106781186548f;
    const float z11 = tmp7 + z3;
    const float z13 = tmp7 - z3;
    d[5 * step] = z13 + z2;
    d[3 * step] = z13 - z2;
    d[step] = z11 + z4;
    d[7 * step] = z11 - z4;
}

// Counts the bits of the absolute value: 0 gives 0, and -5 (101 in binary) gives 3. The result is
// part of the Huffman symbol and also the number of extra bits that follow it.
int magnitudeCategory(int v)
{
    unsigned a = static_cast<unsigned>(v < 0 ? -v : v);
    int bits = 0;
    while (a) {
        ++bits;
        a >>= 1;
    }
    return bits;
}

// Bits into a fixed buffer, most significant first; FF is followed by 00.
class StuffingBitWriter {
public:
    // Buffer and position belong to the caller and are shared by reference, so the scan continues
    // right after the header bytes and the end marker right after the scan.
    StuffingBitWriter(std::vector<std::uint8_t>& buffer, std::size_t& position) : buffer_(buffer), pos_(position) {}
    void put(std::uint32_t bits, int length)
    {
        // The mask lets callers pass negative values cast to unsigned, as just the low bits count.
        // Bits already written remain above count_ and are cut off by the cast to a byte; fewer
        // than 8 bits are pending when the call returns.
        acc_ = (acc_ << length) | (bits & ((1u << length) - 1));
        count_ += length;
        while (count_ >= 8) {
            count_ -= 8;
            const auto byte = static_cast<std::uint8_t>(acc_ >> count_);
            byteOut(byte);
            if (byte == 0xFF) byteOut(0);
        }
    }
    // Completes a partly filled byte with 1 bits.
    void flush()
    {
        // With 3 bits pending this puts 31 in 5 bits. Going through put() keeps the stuffing if
        // the last byte becomes FF.
        if (count_ > 0) put((1u << (8 - count_)) - 1, 8 - count_);
        acc_ = 0;
    }

private:
    void byteOut(std::uint8_t b)
    {
        // The buffer has a fixed, estimated size, so the limit is tested for each byte; the
        // exception makes the save fail.
        if (pos_ >= buffer_.size()) throw JpegWriterError("The stream does not fit its buffer");
        buffer_[pos_++] = b;
    }
    std::vector<std::uint8_t>& buffer_;
    std::size_t& pos_;
    std::uint64_t acc_ = 0;
    int count_ = 0;
};
}  // namespace

// Quantised coefficients of every component, 64 per block in zigzag order.
struct cJPGWriter::Coefficients {
    // Picture size in 8 x 8 blocks, partly covered ones at the right and bottom included.
    int blocksX = 0;
    int blocksY = 0;
    // Blocks run left to right from the top row; block b of a component starts at element b * 64.
    std::vector<std::vector<std::int16_t>> perComponent;
};

cJPGWriter::cJPGWriter() { SetSamplingFactors(1, 1, 1, 1, 1, 1); }

void cJPGWriter::SetSamplingFactors(int yH, int yV, int cbH, int cbV, int crH, int crV)
{
    // Tested before the range check, so a grey layout ignores yH and yV and takes 1 x 1.
    if (cbH == 0 && cbV == 0 && crH == 0 && crV == 0) {
        components_ = {{1, 1, 1, 0}};
        return;
    }
    // All factors are checked before components_ changes, so a throw leaves the former layout in
    // place.
    for (int f : {yH, yV, cbH, cbV, crH, crV})
        if (f < 1 || f > 4) throw JpegWriterError("Invalid Sampling Value");
    // Luminance uses table 0; both chroma components share table 1, for quantisers as well as
    // Huffman codes.
    components_ = {{1, yH, yV, 0}, {2, cbH, cbV, 1}, {3, crH, crV, 1}};
}

void cJPGWriter::SetQuality(int quality)
{
    if (quality == 0) throw JpegWriterError("Bad Quantization Table");
    // A percentage applied to the base tables: quality 25 gives 200, 50 gives 100, 75 gives 50,
    // and 100 or more gives 0.
    const double scale = quality < 50 ? std::nearbyint(5000.0 / quality) : (quality <= 100 ? 200.0 - 2 * quality : 0.0);
    for (int t = 0; t < 2; ++t) {
        const std::uint8_t* base = t == 0 ? kLuminanceBase : kChrominanceBase;
        for (int z = 0; z < 64; ++z) {
            const int natural = kNaturalOrder[z];
            // At quality 75 a base value of 16 becomes 850 / 100 = 8.5, which the default rounding
            // mode takes to the even 8. At quality 100 the 0.5 rounds to 0, and the lower limit
            // lifts it to 1.
            const double q = std::clamp(std::nearbyint((scale * base[natural] + 50.0) / 100.0), 1.0, 255.0);
            if (q <= 0 || q > 255) throw JpegWriterError("Bad Quantization Table");
            quant_[std::size_t(t)][std::size_t(z)] = static_cast<std::uint16_t>(q);
            // Holds a reciprocal, so coefficients are multiplied by it. The quantiser and the DCT
            // scale of the row (natural / 8) and column (natural % 8) are combined in one factor,
            // stored in zigzag order like quant_.
            divisors_[std::size_t(t)][std::size_t(z)] =
                static_cast<float>(dctScaleFactor(natural / 8) * dctScaleFactor(natural % 8) / q);
        }
    }
}

bool cJPGWriter::SaveAsJPG(std::vector<std::uint8_t>& outStream, const c32bppDIB& cDIBclass, std::uint8_t Quality,
                           std::uint32_t TransFillColor)
{
    // Both results are reset first, so the plain returns below leave an empty stream and an empty
    // text; the return value is what tells of the failure.
    outStream.clear();
    lastError_.clear();
    try {
        if (!cDIBclass.hasPicture()) return false;
        const int w = cDIBclass.Width();
        const int h = cDIBclass.Height();
        if (w > kMaxSide || h > kMaxSide) return false;
        // Blocks are made at full resolution: only 1 x 1 sampling writes a sound file.
        for (const Component& c : components_)
            if (c.h != 1 || c.v != 1) throw JpegWriterError("Invalid Sampling Value");
        SetQuality(Quality);
        const bool colour = components_.size() == 3;

        // Blocks, block rows from the top, composited over the fill colour.
        Coefficients coeffs;
        // Rounds up: a width of 17 gives 24 / 8 = 3 blocks.
        coeffs.blocksX = (w + 7) / 8;
        coeffs.blocksY = (h + 7) / 8;
        const std::size_t blocks = std::size_t(coeffs.blocksX) * coeffs.blocksY;
        coeffs.perComponent.assign(components_.size(), std::vector<std::int16_t>(blocks * 64));
        // Blue, green, red as in the pixel bytes, so that one index serves both.
        const std::uint8_t fill[3] = {modParsers::blueOf(TransFillColor), modParsers::greenOf(TransFillColor),
                                      modParsers::redOf(TransFillColor)};
        const std::uint8_t* bits = cDIBclass.BitsPointer();
        const std::size_t rowBytes = std::size_t(cDIBclass.scanWidth());
        float sample[3][64];
        std::size_t blockIndex = 0;
        for (int by = 0; by < coeffs.blocksY; ++by)
            for (int bx = 0; bx < coeffs.blocksX; ++bx, ++blockIndex) {
                for (int y = 0; y < 8; ++y) {
                    // Positions past the edge repeat the last row or column. At width 17 the third
                    // block covers columns 16 to 23 and reads column 16 eight times.
                    const int py = std::min(by * 8 + y, h - 1);
                    // Surface rows are stored bottom-up, while JPEG starts at the top.
                    const std::uint8_t* row = bits + rowBytes * std::size_t(h - 1 - py);
                    for (int x = 0; x < 8; ++x) {
                        const std::uint8_t* p = row + 4 * std::min(bx * 8 + x, w - 1);
                        int bgr[3];
                        for (int c = 0; c < 3; ++c)
                            bgr[c] = p[3] == 255 ? p[c]
                                                 : (p[3] == 0 ? fill[c] : modParsers::CompositeOverFill(p[c], p[3], fill[c]));
                        const float r = float(bgr[2]), g = float(bgr[1]), b = float(bgr[0]);
                        // The DCT expects samples centred on zero, hence the 128 taken off the
                        // luminance; white gives about 127. The chroma differences are centred
                        // already and need no offset. A grey picture computes them too but uses
                        // just sample[0].
                        sample[0][y * 8 + x] = 0.299f * r + 0.587f * g + 0.114f * b - 128.0f;
                        sample[1][y * 8 + x] = -0.16874f * r - 0.33126f * g + 0.5f * b;
                        sample[2][y * 8 + x] = 0.5f * r - 0.41869f * g - 0.08131f * b;
                    }
                }
                for (std::size_t c = 0; c < components_.size(); ++c) {
                    float* d = sample[c];
                    // Rows first, then columns, in place. The samples are lost, which is fine
                    // because they are filled anew for the next block.
                    for (int i = 0; i < 8; ++i) forwardDct8(d + 8 * i, 1);
                    for (int i = 0; i < 8; ++i) forwardDct8(d + i, 8);
                    const auto& divisor = divisors_[std::size_t(components_[c].table)];
                    std::int16_t* out = coeffs.perComponent[c].data() + blockIndex * 64;
                    // The transform output is row-major and is picked in zigzag order, while the
                    // divisors are already stored that way.
                    for (int z = 0; z < 64; ++z)
                        out[z] = static_cast<std::int16_t>(std::nearbyint(d[kNaturalOrder[z]] * divisor[std::size_t(z)]));
                }
            }

        // First pass: symbol counts per table, in writing order.
        const int tables = colour ? 2 : 1;
        std::array<std::array<std::int64_t, 256>, 2> dcCounts{}, acCounts{};
        for (std::size_t c = 0; c < components_.size(); ++c) {
            const int t = components_[c].table;
            // DC values are coded as the difference from the previous block of the same component,
            // starting at 0. This pass goes component by component and the scan block by block,
            // yet the differences match because the scan keeps a predecessor per component.
            int previousDc = 0;
            for (std::size_t b = 0; b < blocks; ++b) {
                const std::int16_t* block = coeffs.perComponent[c].data() + b * 64;
                ++dcCounts[std::size_t(t)][std::size_t(magnitudeCategory(block[0] - previousDc))];
                previousDc = block[0];
                int run = 0;
                for (int z = 1; z < 64; ++z) {
                    if (block[z] == 0) {
                        ++run;
                        continue;
                    }
                    // A symbol has room for a run of 15 zeros, so longer runs are split by F0,
                    // which stands for 16. A run of 35 before the value 3 counts F0 twice, then 3
                    // * 16 + 2 = 50.
                    for (; run > 15; run -= 16) ++acCounts[std::size_t(t)][0xF0];
                    ++acCounts[std::size_t(t)][std::size_t(run * 16 + magnitudeCategory(block[z]))];
                    run = 0;
                }
                // Trailing zeros are covered by one end-of-block symbol; a block whose last
                // coefficient is not zero has none.
                if (run > 0) ++acCounts[std::size_t(t)][0];
            }
        }
        std::array<HuffmanSpec, 2> dcSpec, acSpec;
        std::array<HuffmanCodes, 2> dcCodes, acCodes;
        std::int64_t estimateBits = 0;
        for (int t = 0; t < tables; ++t) {
            dcSpec[std::size_t(t)] = BuildOptimalTable(dcCounts[std::size_t(t)]);
            // DC symbols are bit counts, and a larger one than 11 makes the table fail. AC symbols
            // may take any byte value.
            dcCodes[std::size_t(t)] = BuildCodeTable(dcSpec[std::size_t(t)], 11);
            acSpec[std::size_t(t)] = BuildOptimalTable(acCounts[std::size_t(t)]);
            acCodes[std::size_t(t)] = BuildCodeTable(acSpec[std::size_t(t)], 255);
            for (int s = 0; s < 256; ++s) {
                // A symbol costs its code plus its extra bits: for DC the symbol itself is their
                // number, for AC its low four bits. Unused symbols add nothing, their count being
                // 0.
                estimateBits += dcCounts[std::size_t(t)][std::size_t(s)] * (dcCodes[std::size_t(t)].length[std::size_t(s)] + s);
                estimateBits +=
                    acCounts[std::size_t(t)][std::size_t(s)] * (acCodes[std::size_t(t)].length[std::size_t(s)] + (s & 15));
            }
        }
        // Covers codes and extra bits only. The 30 percent and 1000 bytes added below leave room
        // for headers and stuffed zeros; the buffer does not grow, so overrunning it throws.
        const std::int64_t estimate = (estimateBits + 7) / 8;

        // The stream, in a buffer sized once from the estimate.
        std::vector<std::uint8_t> buffer(std::size_t(std::llround(1.3 * double(estimate) + 1000)) + 1);
        std::size_t pos = 0;
        auto byte = [&](int b) {
            if (pos >= buffer.size()) throw JpegWriterError("The stream does not fit its buffer");
            buffer[pos++] = static_cast<std::uint8_t>(b);
        };
        auto word = [&](int v) {
            byte(v >> 8);
            byte(v & 0xFF);
        };
        // The length counts its own two bytes but not the marker: the 14 bytes of the next segment
        // give 16.
        auto marker = [&](int m, int length) {
            byte(0xFF);
            byte(m);
            word(length);
        };
        byte(0xFF);
        byte(0xD8);
        marker(0xE0, 16);
        for (int c : std::initializer_list<int>{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}) byte(c);
        for (int t = 0; t < tables; ++t) {
            // 67 is 2 length bytes, 1 table number and 64 quantisers, which already lie in the
            // zigzag order the segment needs.
            marker(0xDB, 67);
            byte(t);
            for (std::uint16_t q : quant_[std::size_t(t)]) {
                if (q >= 256) throw JpegWriterError("Illegal precission in Quantization Table");
                byte(q);
            }
        }
        // The fixed part is 2 length bytes, 1 for precision, 4 for the size and 1 for the
        // component count; height goes before width.
        marker(0xC0, 8 + 3 * int(components_.size()));
        byte(8);
        word(h);
        word(w);
        byte(int(components_.size()));
        for (const Component& c : components_) {
            byte(c.id);
            byte(c.h * 16 + c.v);
            byte(c.table);
        }
        auto dht = [&](int cls, int t, const HuffmanSpec& spec) {
            marker(0xC4, 2 + 1 + 16 + int(spec.symbols.size()));
            // Table class in the high four bits, 0 for DC and 1 for AC, table number in the low
            // ones.
            byte(cls * 16 + t);
            for (std::uint8_t n : spec.counts) byte(n);
            for (std::uint8_t s : spec.symbols) byte(s);
        };
        dht(0, 0, dcSpec[0]);
        dht(1, 0, acSpec[0]);
        if (colour) {
            dht(0, 1, dcSpec[1]);
            dht(1, 1, acSpec[1]);
        }
        marker(0xDA, 6 + 2 * int(components_.size()));
        byte(int(components_.size()));
        for (const Component& c : components_) {
            byte(c.id);
            byte(c.table * 16 + c.table);
        }
        // Coefficients 0 to 63 at full precision, as a sequential scan requires.
        byte(0);
        byte(63);
        byte(0);

        // One scan: per block, Y then Cb then Cr (one interleaved MCU each).
        StuffingBitWriter writer(buffer, pos);
        std::array<int, 3> previousDc{};
        for (std::size_t b = 0; b < blocks; ++b)
            for (std::size_t c = 0; c < components_.size(); ++c) {
                const int t = components_[c].table;
                const HuffmanCodes& dc = dcCodes[std::size_t(t)];
                const HuffmanCodes& ac = acCodes[std::size_t(t)];
                const std::int16_t* block = coeffs.perComponent[c].data() + b * 64;
                const int diff = block[0] - previousDc[c];
                previousDc[c] = block[0];
                const int dcSize = magnitudeCategory(diff);
                writer.put(dc.code[std::size_t(dcSize)], dc.length[std::size_t(dcSize)]);
                // Negative values are sent as the low bits of the value minus one: -5 has size 3,
                // and -6 ends in 010, the complement of 101. The leading 0 tells a decoder the
                // sign.
                if (dcSize) writer.put(static_cast<std::uint32_t>(diff < 0 ? diff - 1 : diff), dcSize);
                int run = 0;
                for (int z = 1; z < 64; ++z) {
                    const int v = block[z];
                    if (v == 0) {
                        ++run;
                        continue;
                    }
                    // Runs are split exactly as in the counting pass, so the codes exist.
                    for (; run > 15; run -= 16) writer.put(ac.code[0xF0], ac.length[0xF0]);
                    const int size = magnitudeCategory(v);
                    const int symbol = run * 16 + size;
                    writer.put(ac.code[std::size_t(symbol)], ac.length[std::size_t(symbol)]);
                    writer.put(static_cast<std::uint32_t>(v < 0 ? v - 1 : v), size);
                    run = 0;
                }
                if (run > 0) writer.put(ac.code[0], ac.length[0]);
            }
        // Pending bits have to be out before the end marker, which starts on a byte boundary.
        writer.flush();
        byte(0xFF);
        byte(0xD9);
        buffer.resize(pos);
        // The caller's vector receives the stream only once it is complete and trimmed to the
        // bytes written.
        outStream = std::move(buffer);
        return true;
    } catch (const JpegWriterError& error) {
        lastError_ = error.what();
    } catch (const std::bad_alloc&) {
        lastError_ = "Out of memory";
    }
    outStream.clear();
    return false;
}

}  // namespace tessel::imaging
