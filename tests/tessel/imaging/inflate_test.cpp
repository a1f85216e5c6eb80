/*
 * Tests the inflate decoder from two sides. Streams compressed by zlib must come back byte for
 * byte, while streams written bit by bit with BitWriter reach block forms that zlib doesn't
 * produce and must give an exact status. The caller sizes the output buffer before the call; that
 * size is the decoder's limit, and the result reports a status and the number of bytes written.
 * Sample data is generated from fixed seeds, so a failure repeats.
 */
#include "tessel/imaging/inflate.h"

#include "support/deflate_test_support.h"
#include "support/hostile_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

using namespace tessel::imaging;
using namespace imaging_test;

namespace {

// The kind is both the pattern and the seed, so equal arguments give equal bytes.
Bytes sampleData(int kind, std::size_t size)
{
    std::mt19937 rng(static_cast<unsigned>(kind));
    Bytes d(size);
    for (std::size_t i = 0; i < size; ++i) {
        switch (kind) {
        case 0: d[i] = static_cast<std::uint8_t>(rng()); break;                  // incompressible
        // About one letter in 50 is raised by one, which breaks the 20-byte phrase into matches of
        // varying length.
        case 1: d[i] = static_cast<std::uint8_t>("the quick brown fox "[i % 20] + (rng() % 50 == 0)); break;
        case 2: d[i] = static_cast<std::uint8_t>(i / 700); break;                // long runs
        default: d[i] = static_cast<std::uint8_t>((i * 7) % 251 ^ (i >> 15)); break;  // far matches
        }
    }
    return d;
}

// The size of out is the room the decoder has, so callers set it beforehand.
InflateResult inflateInto(const Bytes& stream, Bytes& out) { return inflateZlibStream(stream, out); }

// Fixed-code symbols (RFC 1951 3.2.6).
void fixedSymbol(BitWriter& w, int symbol)
{
    // The four ranges have code lengths of 8, 9, 7 and 8 bits. For example, 'a' (97) is 0x91 in 8
    // bits, end-of-block (256) is 0 in 7 bits, and 257 is 1 in 7 bits.
    if (symbol < 144) w.code(0x30 + symbol, 8);
    else if (symbol < 256) w.code(0x190 + symbol - 144, 9);
    else if (symbol < 280) w.code(symbol - 256, 7);
    else w.code(0xC0 + symbol - 280, 8);
}

}  // namespace

TEST(Inflate, DecodesWhatZlibWrites)
{
    const DeflateStep stored{0, Z_DEFAULT_STRATEGY}, fixed{6, Z_FIXED}, dynamic{9, Z_DEFAULT_STRATEGY},
        rle{6, Z_RLE}, huffman{6, Z_HUFFMAN_ONLY};
    // The last kind mixes stored, fixed and dynamic steps in one stream, so the decoder has to
    // change between block types.
    const std::vector<std::vector<DeflateStep>> kinds = {
        {stored}, {fixed}, {dynamic}, {rle}, {huffman}, {stored, fixed, dynamic, stored, fixed}};
    for (int data = 0; data < 4; ++data) {
        // 70000 bytes exceed both the 65535 that one stored block can hold and the 32768-byte
        // window. Size 0 checks a stream without any data.
        for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(70000)}) {
            const Bytes original = sampleData(data, size);
            for (const auto& steps : kinds) {
                const Bytes stream = zlibCompress(original, steps);
                // The buffer has no spare byte, so a decoder that asks for room before it sees the
                // end of the stream would fail here.
                Bytes out(original.size());
                const auto result = inflateInto(stream, out);
                ASSERT_EQ(result.status, InflateStatus::Ok) << "data " << data << " size " << size;
                EXPECT_EQ(result.written, original.size());
                EXPECT_EQ(out, original);
            }
        }
    }
}

TEST(Inflate, EveryTruncationFailsAndLargerOutputIsLeftUntouched)
{
    const Bytes original = sampleData(1, 3000);
    const DeflateStep steps[] = {{0, Z_DEFAULT_STRATEGY}, {6, Z_FIXED}, {9, Z_DEFAULT_STRATEGY}};
    const Bytes stream = zlibCompress(original, steps);
    const std::size_t deflateEnd = stream.size() - 4;  // the Adler-32 is never read
    // Each proper prefix, the empty one included, has to be reported as truncated and not as some
    // other error. The stream holds all three block types, so the cuts fall in each of them.
    for (std::size_t n = 0; n < deflateEnd; ++n) {
        Bytes out(original.size());
        EXPECT_EQ(inflateInto(Bytes(stream.begin(), stream.begin() + static_cast<long>(n)), out).status,
                  InflateStatus::TruncatedInput)
            << n;
    }
    // Ten spare bytes hold 0xEE, and the last must still do so after a successful decode. This
    // stream ends before its checksum and is accepted all the same.
    Bytes roomy(original.size() + 10, 0xEE);
    const auto result = inflateInto(Bytes(stream.begin(), stream.begin() + static_cast<long>(deflateEnd)), roomy);
    EXPECT_EQ(result.status, InflateStatus::Ok);
    EXPECT_EQ(result.written, original.size());
    EXPECT_EQ(roomy.back(), 0xEE);

    // With one byte too little, both copying a stored block and decoding symbols must stop with
    // OutputFull.
    for (const auto& steps2 : {std::vector<DeflateStep>{{0, 0}}, std::vector<DeflateStep>{{6, Z_FIXED}}}) {
        Bytes small(original.size() - 1);
        EXPECT_EQ(inflateInto(zlibCompress(original, steps2), small).status, InflateStatus::OutputFull);
    }
}

TEST(Inflate, RefusesMalformedBlocks)
{
    struct Case {
        std::string name;
        std::function<void(BitWriter&)> write;
        InflateStatus expected;
    };
    // A literal/length code with 'A' and end-of-block only.
    std::vector<std::uint8_t> twoLiterals(257, 0);
    // Two codes of length 1 use up the whole code space, so this code is complete.
    twoLiterals['A'] = 1;
    twoLiterals[256] = 1;
    // Writes a final part of 'A' and end-of-block behind the header. Literal and distance lengths
    // are joined because deflate encodes them as one sequence. The inner lambda holds copies, so
    // it can run later from the case table.
    auto dynamic = [&](std::vector<std::uint8_t> literals, std::vector<std::uint8_t> distances) {
        return [=](BitWriter& w) {
            std::vector<std::uint8_t> all = literals;
            all.insert(all.end(), distances.begin(), distances.end());
            dynamicBlockHeader(w, literals.size(), distances.size(), plainLengths(all));
            const auto codes = canonicalCodes(literals);
            w.code(codes['A'], literals['A']);
            w.code(codes[256], literals[256]);
        };
    };
    // Writes a header and no symbols, as these cases have to fail while the code lengths are being
    // read.
    auto withOps = [](std::vector<CodeLengthOp> ops, std::size_t literalCount, std::size_t distanceCount) {
        return [=](BitWriter& w) { dynamicBlockHeader(w, literalCount, distanceCount, ops); };
    };
    // The block announces 257 + 30 = 287 lengths, so the last repeat runs five past the end.
    std::vector<CodeLengthOp> thirtyZeros = {{18, 127}, {18, 127}, {18, 5}};  // 138 + 138 + 16 = 292 lengths

    // The case with complete codes is the control: the neighbouring cases change only its distance
    // or literal lengths, so their refusal comes from that change.
    const std::vector<Case> cases = {
        {"block type 3", [](BitWriter& w) { w.bits(1, 1); w.bits(3, 2); }, InflateStatus::InvalidBlockType},
        {"NLEN not the complement",
         [](BitWriter& w) {
             w.bits(1, 1);
             w.bits(0, 2);
             // LEN is 1, so NLEN would have to be 0xFFFE; it is 0 here.
             for (int b : {1, 0, 0, 0, int('x')}) w.byte(static_cast<std::uint8_t>(b));
         },
         InflateStatus::StoredLengthMismatch},
        {"distance before the start",
         [](BitWriter& w) {
             w.bits(1, 1);
             w.bits(1, 2);
             // Only one byte has been written when the match asks for distance 2.
             fixedSymbol(w, 'a');
             fixedSymbol(w, 257);  // length 3
             w.code(1, 5);         // distance 2
             fixedSymbol(w, 256);
         },
         InflateStatus::DistanceTooFar},
        {"literal/length symbol 286",
         [](BitWriter& w) {
             w.bits(1, 1);
             w.bits(1, 2);
             // The fixed code has a pattern for 286, but deflate gives that symbol no meaning.
             fixedSymbol(w, 286);
         },
         InflateStatus::InvalidSymbol},
        {"complete dynamic codes", dynamic(twoLiterals, {1, 1}), InflateStatus::Ok},
        {"single distance code of length 1", dynamic(twoLiterals, {1}), InflateStatus::InvalidCode},
        {"no distance codes", dynamic(twoLiterals, {0}), InflateStatus::InvalidCode},
        {"over-subscribed literal code",
         [&](BitWriter& w) {
             auto literals = twoLiterals;
             // Three codes of length 1 need 3/2 of the code space.
             literals['B'] = 1;
             dynamic(literals, {1, 1})(w);
         },
         InflateStatus::InvalidCode},
        {"repeat without a previous length", withOps({{16, 0}}, 257, 1), InflateStatus::InvalidCode},
        {"repeat past the end", withOps(thirtyZeros, 257, 30), InflateStatus::InvalidCode},
    };
    for (const auto& c : cases) {
        BitWriter w;
        c.write(w);
        Bytes out(16);
        const auto result = inflateInto(w.zlibStream(), out);
        EXPECT_EQ(result.status, c.expected) << c.name;
        if (c.expected == InflateStatus::Ok) {
            EXPECT_EQ(out[0], 'A') << c.name;
        }
    }
}

TEST(Inflate, AcceptsDistanceSymbol30AfterAStoredBlock)
{
    // The length must exceed 32769, or the match would reach back before the first output byte.
    const Bytes original = sampleData(0, 33000);
    BitWriter w;
    w.bits(0, 1);
    w.bits(0, 2);
    // LEN and its complement go low byte first: 33000 is 0x80E8, so the bytes are E8 80 17 7F.
    w.byte(static_cast<std::uint8_t>(original.size()));
    w.byte(static_cast<std::uint8_t>(original.size() >> 8));
    w.byte(static_cast<std::uint8_t>(~original.size()));
    w.byte(static_cast<std::uint8_t>(~original.size() >> 8));
    for (auto b : original) w.byte(b);
    w.bits(1, 1);
    w.bits(1, 2);
    fixedSymbol(w, 257);  // length 3
    w.code(30, 5);        // distance 32769 + 14 extra bits
    w.bits(0, 14);
    fixedSymbol(w, 256);

    Bytes out(original.size() + 3);
    const auto result = inflateInto(w.zlibStream(), out);
    ASSERT_EQ(result.status, InflateStatus::Ok);
    // The match copies from index 33000 - 32769 = 231, so bytes 231 to 233 are repeated at the
    // end.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(out[original.size() + i], original[original.size() - 32769 + i]);
}

TEST(Inflate, HostileStreams)
{
    const Bytes original = sampleData(1, 2000);
    const DeflateStep steps[] = {{0, Z_DEFAULT_STRATEGY}, {6, Z_FIXED}, {9, Z_DEFAULT_STRATEGY}};
    const Bytes stream = zlibCompress(original, steps);
    testsupport::forEachHostileVariant(stream, 5, [&](const Bytes& variant) {
        Bytes out(original.size());
        // Any status will do for a damaged stream, but the count must stay within the buffer.
        EXPECT_LE(inflateZlibStream(variant, out).written, out.size());
    });
}
