/*
 * Checks the Huffman unpacker by encoding known data and comparing what comes back. A HuffEncoder
 * is built from a map of code lengths and a clue value, takes bytes, repeats and literals, and is
 * closed by finish with a type and a size; decode then unpacks that stream into a buffer of the
 * chosen room. The later tests cover the file wrapper, damaged variants and hand-written headers,
 * where a bad stream must end as incomplete or without a block and never write past the room.
 */
#include <gtest/gtest.h>

#include "ostra/formats/support/huff_test_encoder.h"
#include "ostra/formats/core/file_type.h"
#include "ostra/formats/core/huff.h"
#include "file_layer_fixtures.h"
#include "support/hostile_input.h"

using namespace ostra;
using filelayertest::TempDir;
using hufftest::Bytes;
using hufftest::HuffEncoder;

namespace {

// The returned vector has room bytes even when fewer were decoded, so a stream that stops early
// shows in result and not in the length.
Bytes decode(const Bytes& stream, std::size_t room, UnpackResult* result = nullptr)
{
    Bytes out(room);
    const UnpackResult r = huffUnpack(stream, out);
    if (result) *result = r;
    return out;
}

// Lengths 1..15 for the values 1..15 plus two 16-bit codes: codes past 8 bits
// take the slow path; value 12 (a 12-bit code) is the clue.
std::map<std::uint8_t, int> skewedCode()
{
    // The lengths fill the code space exactly: 1/2 + 1/4 + ... + 1/2^15 leaves 1/2^15 free, which
    // the two 16-bit codes share.
    std::map<std::uint8_t, int> lengths;
    for (int v = 1; v <= 15; ++v) lengths[static_cast<std::uint8_t>(v)] = v;
    lengths[200] = 16;
    lengths[201] = 16;
    return lengths;
}

// Models one filter pass. Sums wrap at 256, so 200, 100 becomes 200, 44.
Bytes runningSum(Bytes data)
{
    std::uint8_t sum = 0;
    for (auto& b : data) b = sum = static_cast<std::uint8_t>(sum + b);
    return data;
}

}  // namespace

TEST(HuffEncoderTest, NumberCodeMatchesTheFormat)
{
    hufftest::BitWriter writer;
    // The values sit at the steps in code length: 3 bits up to 3, 5 bits from 4 to 11, 7 bits from
    // 12. The codes 100 111 01000 01111 0010000 make 23 bits, and a zero bit fills the third byte.
    for (std::uint32_t x : {0u, 3u, 4u, 11u, 12u}) writer.number(x);
    EXPECT_EQ(writer.bytes(), (Bytes{0x9D, 0x0F, 0x20}));
}

TEST(HuffUnpackTest, TwoOneBitCodesEndTheLengthListAtOne)
{
    // Two 1-bit codes use up the whole code space, so no further lengths can follow.
    HuffEncoder encoder({{'x', 1}, {'c', 1}}, 'c');
    encoder.byte('x');
    encoder.byte('x');
    UnpackResult result;
    EXPECT_EQ(decode(encoder.finish(0x30, 2), 2, &result), (Bytes{'x', 'x'}));
    EXPECT_TRUE(result.complete);
}

TEST(HuffUnpackTest, ClueCarriesRepeatsAndItsOwnValue)
{
    HuffEncoder encoder({{'a', 1}, {'b', 2}, {'c', 2}}, 'c');
    encoder.byte('a');
    // The repeat adds five copies to the a already written, which makes six. Since c is the clue,
    // it has to go in as a literal to appear as data.
    encoder.repeat(5);
    encoder.literal('c');
    encoder.byte('b');
    UnpackResult result;
    EXPECT_EQ(decode(encoder.finish(0x30, 8), 8, &result), (Bytes{'a', 'a', 'a', 'a', 'a', 'a', 'c', 'b'}));
    EXPECT_TRUE(result.complete);
}

TEST(HuffUnpackTest, FiltersFollowTheTypeWhateverItsHeaderBit)
{
    // The same 1, 1, 1 comes back unchanged, summed once or summed twice, and the low bit of the
    // type makes no difference.
    const std::pair<std::uint8_t, Bytes> cases[] = {
        {0x30, {1, 1, 1}}, {0x31, {1, 1, 1}}, {0x32, {1, 2, 3}},
        {0x33, {1, 2, 3}}, {0x34, {1, 3, 6}}, {0x35, {1, 3, 6}},
    };
    for (const auto& [type, expected] : cases) {
        HuffEncoder encoder({{1, 1}, {0, 1}}, 0);
        encoder.data({1, 1, 1});
        UnpackResult result;
        EXPECT_EQ(decode(encoder.finish(type, 3), 3, &result), expected) << int(type);
        EXPECT_TRUE(result.complete);
    }
}

TEST(HuffUnpackTest, LongCodesDecodeThroughTheSlowPath)
{
    HuffEncoder encoder(skewedCode(), 12);
    Bytes expected;
    for (int v = 1; v <= 15; ++v) {
        // The clue can't stand for itself as a plain code, so 12 goes in as a literal at the end.
        if (v == 12) continue;
        encoder.byte(static_cast<std::uint8_t>(v));
        expected.push_back(static_cast<std::uint8_t>(v));
    }
    encoder.byte(200);
    encoder.byte(201);
    encoder.repeat(3);
    encoder.literal(12);
    expected.insert(expected.end(), {200, 201, 201, 201, 201, 12});
    UnpackResult result;
    EXPECT_EQ(decode(encoder.finish(0x30, static_cast<std::uint32_t>(expected.size())), expected.size(), &result),
              expected);
    EXPECT_TRUE(result.complete);
}

TEST(HuffUnpackTest, RandomCompleteCodesDecodeExactly)
{
    std::mt19937 rng(99);
    const std::uint8_t types[] = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35};
    for (int round = 0; round < 2000; ++round) {
        const int symbols = std::uniform_int_distribution<int>(2, 256)(rng);
        const auto lengths = hufftest::randomCompleteCode(rng, symbols);
        std::vector<std::uint8_t> alphabet;
        for (const auto& entry : lengths) alphabet.push_back(entry.first);
        const std::uint8_t clue = alphabet[rng() % alphabet.size()];

        // The size can be 0, and such a stream must still come back as complete.
        Bytes raw(rng() % 300);
        // About one byte in eight is drawn from all 256 values, so data without a code of its own
        // must survive too, as must the clue value.
        for (auto& b : raw) b = (rng() % 8 == 0) ? static_cast<std::uint8_t>(rng()) : alphabet[rng() % alphabet.size()];
        // Plants runs of up to 9 equal bytes to give the encoder something to repeat; the margin
        // of 10 keeps them inside the vector.
        for (std::size_t i = 0; i + 10 < raw.size(); i += 60) std::fill_n(raw.begin() + i, rng() % 10, raw[i]);

        HuffEncoder encoder(lengths, clue);
        encoder.data(raw);
        const std::uint8_t type = types[round % 6];
        Bytes expected = raw;
        if ((type & 0xFE) == 0x32) expected = runningSum(raw);
        if ((type & 0xFE) == 0x34) expected = runningSum(runningSum(raw));

        UnpackResult result;
        const Bytes out = decode(encoder.finish(type, static_cast<std::uint32_t>(raw.size())), raw.size(), &result);
        ASSERT_TRUE(result.complete) << "round " << round;
        ASSERT_EQ(out, expected) << "round " << round;
    }
}

TEST(HuffUnpackFileTest, NeedsExactly30FB)
{
    HuffEncoder encoder({{'x', 1}, {'c', 1}}, 'c');
    encoder.data({'x', 'x', 'x', 'x'});
    Bytes stream = encoder.finish(0x30, 4);
    TempDir dir;
    const auto good = dir.write("good", stream);
    ASSERT_TRUE(Ostra_HuffUnpackFile(good, 0, 0).has_value());
    EXPECT_EQ(*Ostra_HuffUnpackFile(good, 0, 0), (Bytes{'x', 'x', 'x', 'x'}));
    EXPECT_FALSE(Ostra_HuffUnpackFile(good, 0, static_cast<std::int64_t>(stream.size()) + 1).has_value());

    // huffUnpack accepts this type and sums its output, but the file wrapper gives no block for
    // it, and the classifier takes the same two bytes for a PCX.
    stream[0] = 0x32;
    const auto filtered = dir.write("filtered", stream);
    EXPECT_FALSE(Ostra_HuffUnpackFile(filtered, 0, 0).has_value());
    EXPECT_EQ(Ostra_FileType(filtered, 0), TFileKind::fkPcx);
    EXPECT_FALSE(Ostra_HuffUnpackFile(dir.write("empty", {}), 0, 0).has_value());
}

TEST(HuffUnpackTest, HostileStreamsEndCleanOrIncomplete)
{
    const auto check = [](const Bytes& stream) {
        // The intact stream declares 400 bytes, so the smaller room must leave it incomplete while
        // the larger has space to spare.
        for (const std::size_t room : {std::size_t(64), std::size_t(600)}) {
            Bytes out(room);
            const UnpackResult result = huffUnpack(stream, out);
            EXPECT_LE(result.written, room);
            if (result.complete) {
                EXPECT_EQ(result.written, result.declaredSize);
            }
        }
    };

    HuffEncoder encoder(skewedCode(), 12);
    Bytes data;
    for (int i = 0; i < 400; ++i) data.push_back(static_cast<std::uint8_t>(i % 15 + 1));
    encoder.data(data);
    testsupport::forEachHostileVariant(encoder.finish(0x34, 400), 7, check, 400);

    TempDir dir;
    HuffEncoder plain(skewedCode(), 12);
    plain.data(data);
    testsupport::forEachHostileVariant(plain.finish(0x30, 400), 8, [&](const Bytes& variant) {
        const auto block = Ostra_HuffUnpackFile(dir.write("v", variant), 0, 0);
        if (block) {
            // Bytes 2 to 4 hold the size, high byte first: 400 is 0, 1, 0x90. A returned block has
            // the full declared size.
            EXPECT_EQ(block->size(), std::size_t(variant[2]) << 16 | variant[3] << 8 | variant[4]);
        }
    });

    // Writes a header by hand with a declared size of 100; fill then adds the list of how many
    // codes each length has, which the encoder would not produce in these forms.
    const auto crafted = [](auto&& fill) {
        hufftest::BitWriter w;
        w.bits(100, 24);
        w.bits(0, 8);
        fill(w);
        Bytes stream = {0x30, 0xFB};
        const Bytes body = w.bytes();
        stream.insert(stream.end(), body.begin(), body.end());
        return stream;
    };
    UnpackResult result;
    decode(crafted([](hufftest::BitWriter& w) { w.bits(0, 25); w.bits(1, 1); w.bits(0, 27); }), 100, &result);
    EXPECT_FALSE(result.complete) << "25 leading zeros";
    // Eight zeros leave lengths 1 to 8 unused. 300 codes would fit among the 512 of 9 bits, but a
    // byte has just 256 values.
    decode(crafted([](hufftest::BitWriter& w) { w.number(0); w.number(0); w.number(0); w.number(0); w.number(0);
                                                w.number(0); w.number(0); w.number(0); w.number(300); }), 100, &result);
    EXPECT_FALSE(result.complete) << "300 symbols";
    // Three codes of length 1 can't exist, as one bit tells two apart.
    decode(crafted([](hufftest::BitWriter& w) { w.number(3); }), 100, &result);
    EXPECT_FALSE(result.complete) << "over-full code";

    HuffEncoder runs({{'x', 1}, {'c', 1}}, 'c');
    runs.byte('x');
    runs.repeat(50);
    const Bytes repeatPast = runs.finish(0x30, 10);
    Bytes out = decode(repeatPast, 10, &result);
    EXPECT_FALSE(result.complete) << "repeat past the size";
    // The run is refused whole and not cut to the 9 bytes that would still fit, so just the x is
    // written.
    EXPECT_EQ(result.written, 1u);
    // With room for 64 or 600 bytes the 51 would fit, so here the declared size of 10 is the limit
    // that counts.
    check(repeatPast);
}
