/*
 * Tests the LZSS packer and its unpackers for memory, files and streams with an unreliable
 * declared size. Generated inputs are packed and unpacked again, compared with fixed vectors and
 * compared byte for byte with a slow reference packer. Hand-written and damaged streams then check
 * that unpacking stops at the bounds of input and output. Sizes cluster around the limits of the
 * command forms, where an off-by-one would change the output or break the round trip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/lzss.h"
#include "file_layer_fixtures.h"
#include "lzss_reference_packer.h"
#include "recording_sink.h"
#include "support/hostile_input.h"

using namespace ostra;
using filelayertest::Bytes;
using filelayertest::TempDir;
using filelayertest::randomBytes;
using ostratest::RecordingSink;

namespace {

Bytes pack(const Bytes& input)
{
    Block out;
    LzssCompressStream(input, out);
    return out;
}

// Sizes the output from the header's three big-endian size bytes, or as empty when the stream is
// shorter than the 5-byte header. Bytes the unpacker doesn't write stay 0, so compare only the
// first result.written bytes of an incomplete result.
Bytes unpackInMemory(const Bytes& stream, UnpackResult* result = nullptr)
{
    const std::size_t declared = stream.size() >= 5 ? (std::size_t(stream[2]) << 16 | stream[3] << 8 | stream[4]) : 0;
    Bytes out(declared);
    const UnpackResult r = Ostra_LzssUnpack(stream, out);
    if (result) *result = r;
    return out;
}

// Both unpackers must give back exactly the input.
void expectRoundTrip(const Bytes& input, const std::string& label)
{
    SCOPED_TRACE(label);
    const Bytes stream = pack(input);
    EXPECT_LE(stream.size(), lzssBound(input.size()));
    UnpackResult result;
    EXPECT_EQ(unpackInMemory(stream, &result), input);
    EXPECT_TRUE(result.complete);

    TempDir dir;
    RecordingSink sink;
    const auto block = Ostra_LzssUnpackFile(dir.write("s.lz", stream), 0, 0, sink);
    ASSERT_TRUE(block.has_value());
    // The file unpacker returns the data followed by 4 zero bytes, which callers must not count as
    // content.
    ASSERT_EQ(block->size(), input.size() + 4);
    EXPECT_TRUE(std::equal(input.begin(), input.end(), block->begin()));
    EXPECT_EQ(Bytes(block->end() - 4, block->end()), Bytes(4, 0));
    EXPECT_TRUE(sink.messages.empty());
}

// Random bytes, then a repeat that starts exactly `distance` back, then 7 random bytes so the
// repeat doesn't end the input. When length exceeds distance, the loop rereads bytes it has just
// added.
Bytes withRepeat(std::size_t distance, std::size_t length, std::uint32_t seed)
{
    Bytes data = randomBytes(distance, seed);
    for (std::size_t k = 0; k < length; ++k) data.push_back(data[data.size() - distance]);
    const Bytes tail = randomBytes(7, seed + 1);
    data.insert(data.end(), tail.begin(), tail.end());
    return data;
}

// Picture-like bytes: gradients, flat panels and grain.
Bytes pictureBytes(std::size_t n)
{
    // The generator state starts at a constant, so a shorter picture is a prefix of a longer one.
    // Every third 4096-byte panel is a gradient without grain, with steps 8 bytes wide; the others
    // have 16-byte steps plus grain of 0 to 2.
    Bytes data(n);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        const std::size_t x = i % 512;
        const std::uint8_t grain = static_cast<std::uint8_t>((state >> 16) % 3);
        data[i] = ((i / 4096) % 3 == 0) ? static_cast<std::uint8_t>(x / 8) : static_cast<std::uint8_t>(x / 16 + grain);
    }
    return data;
}

}  // namespace

TEST(LzssPackTest, GivesTheKnownVectorsByteForByte)
{
    EXPECT_EQ(pack({}), (Bytes{0x10, 0xFB, 0, 0, 0, 0xFC}));
    // Up to three final literals fit in the end command, here 0xFC + 3. A fourth, as in the next
    // vector, needs a literal block of its own, 0xE0.
    EXPECT_EQ(pack({0x61, 0x62, 0x63}), (Bytes{0x10, 0xFB, 0, 0, 3, 0xFF, 0x61, 0x62, 0x63}));
    EXPECT_EQ(pack({0x61, 0x62, 0x63, 0x64}), (Bytes{0x10, 0xFB, 0, 0, 4, 0xE0, 0x61, 0x62, 0x63, 0x64, 0xFC}));
    // One zero is a literal and 999 are copied from distance 1. The length is stored less 5: 994
    // is 0x3E2, whose high bits and the literal count give 0xC0 + (3 << 2) + 1 = 0xCD, with 0xE2
    // as the last command byte.
    EXPECT_EQ(pack(Bytes(1000, 0)), (Bytes{0x10, 0xFB, 0x00, 0x03, 0xE8, 0xCD, 0x00, 0x00, 0xE2, 0x00, 0xFC}));

    // No byte repeats, so nothing can be matched: 5 header bytes, a command with 108 literals, and
    // an end command with 3 make 5 + 1 + 108 + 1 + 3 = 118, which is exactly the bound.
    Bytes ramp(111);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(pack(ramp).size(), lzssBound(111));
    EXPECT_EQ(lzssBound(111), 118u);
}

TEST(LzssPackTest, EveryShapeRoundTripsThroughBothUnpackers)
{
    expectRoundTrip(randomBytes(65536, 1), "random 64 KiB");
    // 5 is the shortest run that is packed as a run, 10 is where runs stop giving way to near
    // matches, and 1029 is one literal plus the longest copy of 1028; 1030 leaves a byte over.
    for (std::size_t run : {5, 9, 10, 1029, 1030, 2000}) {
        Bytes data = randomBytes(20, static_cast<std::uint32_t>(run));
        data.insert(data.end(), run, 0x42);
        expectRoundTrip(data, "run ending the input " + std::to_string(run));
        const Bytes tail = randomBytes(9, 3);
        data.insert(data.end(), tail.begin(), tail.end());
        expectRoundTrip(data, "run inside " + std::to_string(run));
    }
    // These pairs straddle the limits of the three copy forms: distance 1024 with length 10,
    // distance 16384 with length 67, and distance 131070 with length 1028.
    const std::pair<std::size_t, std::size_t> repeats[] = {
        {1024, 10}, {1024, 11}, {1025, 10}, {1025, 11}, {16384, 67}, {16384, 68},
        {16385, 67}, {16385, 68}, {131070, 1028}, {131070, 1029}, {131071, 1028}, {131071, 1029},
    };
    for (const auto& [distance, length] : repeats)
        expectRoundTrip(withRepeat(distance, length, static_cast<std::uint32_t>(distance + length)),
                        "repeat " + std::to_string(distance) + "/" + std::to_string(length));
    // A lookup needs three bytes, so the last two positions can't start a match and have to come
    // out as literals.
    for (std::size_t tail = 1; tail <= 3; ++tail) {
        Bytes data(300, 7);
        const Bytes extra = randomBytes(tail, static_cast<std::uint32_t>(tail));
        data.insert(data.end(), extra.begin(), extra.end());
        expectRoundTrip(data, "unmatched tail " + std::to_string(tail));
    }
    // With periods this short, copies overlap their own output: the unpacker has to read bytes
    // that the same copy has just written.
    for (std::size_t period = 2; period <= 17; ++period) {
        Bytes data = randomBytes(period, static_cast<std::uint32_t>(period));
        while (data.size() < 4000) data.push_back(data[data.size() - period]);
        expectRoundTrip(data, "pattern of period " + std::to_string(period));
    }
    Bytes mixed = pictureBytes(200000);
    const Bytes noise = randomBytes(100000, 9);
    mixed.insert(mixed.begin() + 70000, noise.begin(), noise.end());
    expectRoundTrip(mixed, "300 KB mixed");
}

// A round trip would also accept a stream that is valid but packed differently. Comparing with the
// reference fixes each choice between run, match and literal.
TEST(LzssPackTest, AgreesWithAPlainTranscriptionOfThePackingRules)
{
    // Few symbols give runs of every length and matches at every distance tier.
    const auto fewSymbols = [](std::size_t n, std::uint32_t symbols, std::uint32_t seed) {
        Bytes data = randomBytes(n, seed);
        for (auto& b : data) b = static_cast<std::uint8_t>(b % symbols);
        return data;
    };
    // Two draws make one run: the first gives a length of 1 to 12, the second one of three values.
    // Neighbouring runs may share a value and merge into longer ones.
    const auto shortRuns = [](std::size_t n, std::uint32_t seed) {
        const Bytes draws = randomBytes(n, seed);
        Bytes data;
        for (std::size_t k = 0; data.size() < n; k += 2)
            data.insert(data.end(), 1 + draws[k % n] % 12, static_cast<std::uint8_t>(draws[(k + 1) % n] % 3));
        return data;
    };
    Bytes longRuns;
    // Lengths around the 1029-byte cap on a single run; 2059 is two full runs and one byte more.
    // The random separators keep the runs apart.
    for (std::size_t run : {1027, 1028, 1029, 1030, 2059, 2100}) {
        const Bytes separator = randomBytes(5, static_cast<std::uint32_t>(run));
        longRuns.insert(longRuns.end(), separator.begin(), separator.end());
        longRuns.insert(longRuns.end(), run, 0x33);
    }
    // Copies just long enough, or one byte too short, on both sides of the distance limits.
    Bytes limits = randomBytes(140000, 8);
    const std::pair<std::size_t, std::size_t> edges[] = {{1024, 3},   {1025, 3},   {1025, 4},   {16384, 4},
                                                         {16385, 4},  {16385, 5},  {131070, 5}, {131071, 5},
                                                         {1000, 90},  {100000, 90}};
    for (std::uint32_t k = 0; k < std::size(edges); ++k) {
        const auto [distance, length] = edges[k];
        // The 140000 random bytes before the first edge case are more than the largest distance,
        // so this index can't fall below zero.
        const std::size_t from = limits.size() - distance;
        for (std::size_t j = 0; j < length; ++j) limits.push_back(limits[from + j]);
        // This byte differs from the one after the source, so the match ends at exactly the chosen
        // length.
        limits.push_back(static_cast<std::uint8_t>(limits[from + length] ^ 0x55));
        const Bytes gap = randomBytes(2000, k);
        limits.insert(limits.end(), gap.begin(), gap.end());
    }
    const std::pair<const char*, Bytes> cases[] = {
        {"picture", pictureBytes(300000)},
        {"random", randomBytes(65536, 4)},
        {"two symbols", fewSymbols(100000, 2, 5)},
        {"four symbols", fewSymbols(100000, 4, 6)},
        {"sixteen symbols", fewSymbols(200000, 16, 7)},
        {"short runs", shortRuns(100000, 8)},
        {"long runs", longRuns},
        {"matches at the distance limits", limits},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pack(data), lzsstest::referencePack(data));
    }
}

TEST(LzssPackTest, MatchesReachBackExactly131070Bytes)
{
    // The block is random, so savings can only come from matching the second half against the
    // first. At 131070 the second half shrinks to about 130 copy commands; one byte further it is
    // out of reach, and literal commands make the stream larger than the input.
    for (const auto& [block, packsSmall] : {std::pair{std::size_t(131070), true}, std::pair{std::size_t(131071), false}}) {
        Bytes data = randomBytes(block, 77);
        data.insert(data.end(), data.begin(), data.end());
        const Bytes stream = pack(data);
        if (packsSmall) {
            EXPECT_LT(stream.size(), data.size() * 52 / 100);
        } else {
            EXPECT_GT(stream.size(), data.size());
        }
    }
}

TEST(LzssPackTest, RefusesInputsOf16MiBAndMore)
{
    Bytes data(std::size_t(1) << 24, 0);
    // The output is large enough for the bound, so the exception is due to the input's size: 2^24
    // does not fit in the header's three size bytes.
    Block out(lzssBound(data.size()));
    EXPECT_THROW(LzssCompress(data, out), OstraLimitError);
    // Now 2^24 - 1 bytes, the largest size the header can hold. Two odd bytes, one of them the
    // last, break up the zeros.
    data.pop_back();
    data[12345] = 1;
    data.back() = 2;
    expectRoundTrip(data, "2^24 - 1 bytes");
    Block tooSmall(10);
    EXPECT_THROW(LzssCompress(Bytes(10, 0), tooSmall), std::invalid_argument);

    Block kept = {1, 2, 3};
    // The stream version must check the limit before touching its output, so the caller's block
    // keeps its contents.
    EXPECT_THROW(LzssCompressStream(Bytes(std::size_t(1) << 24), kept), OstraLimitError);
    EXPECT_EQ(kept, (Block{1, 2, 3}));
}

TEST(LzssPackTest, StreamPacksABlockInPlace)
{
    Block block = pictureBytes(3000);
    block.shrink_to_fit();  // packing must not read the block after it grew
    // The expected stream has to be made first, because the next call overwrites its own input.
    const Bytes expected = pack(block);
    LzssCompressStream(block, block);
    EXPECT_EQ(block, expected);
}

TEST(LzssPackTest, PumpIsCalledAtAFixedCadence)
{
    int calls = 0;
    Block out;
    LzssCompressStream(randomBytes(4096 * 10, 5), out, [&] { ++calls; });
    // 40960 bytes are ten steps of 4096. Nine or ten calls are accepted, so the test leaves open
    // whether the pump runs at the very end.
    EXPECT_GE(calls, 9);
    EXPECT_LE(calls, 10);
}

TEST(LzssUnpackTest, FlaggedHeaderIsForMemoryOnly)
{
    Bytes stream = pack({1, 2, 3, 4, 5, 6, 7, 8});
    stream[0] = 0x11;
    // With 0x11 as first byte, three extra bytes sit between the magic and the size, which moves
    // from offset 2 to offset 5. The memory unpacker skips them; the file unpacker returns nothing
    // and reports nothing.
    stream.insert(stream.begin() + 2, {0xAA, 0xBB, 0xCC});
    Bytes out(8);
    EXPECT_TRUE(Ostra_LzssUnpack(stream, out).complete);
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

    TempDir dir;
    RecordingSink sink;
    EXPECT_FALSE(Ostra_LzssUnpackFile(dir.write("f", stream), 0, 0, sink).has_value());
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(Ostra_LzssUnpack({}, out), UnpackResult{});
}

TEST(LzssUnpackTest, FileUnpackerReportsShortReadsAndIgnoresEmptyFiles)
{
    TempDir dir;
    RecordingSink sink;
    const auto file = dir.write("f", pack(Bytes(100, 9)));
    // The packed file has only 11 bytes: a 5-byte header, a 4-byte copy command, one literal and
    // the end command. Asking for 1000 is therefore a short read, which gives one message and no
    // block.
    EXPECT_FALSE(Ostra_LzssUnpackFile(file, 0, 1000, sink).has_value());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Error reading File");
    EXPECT_EQ(sink.messages[0].kind, MessageKind::Plain);

    sink.messages.clear();
    EXPECT_FALSE(Ostra_LzssUnpackFile(dir.write("empty", {}), 0, 0, sink).has_value());
    EXPECT_TRUE(sink.messages.empty());
}

TEST(LzssUnpackTest, CraftedStreamsStopAtTheirBounds)
{
    struct Crafted {
        const char* name;
        Bytes stream;
        Bytes expectedPrefix;
    };
    // A command that breaks a bound writes nothing at all, not even the literals it carries, so
    // 'a' and 'b' in the first case don't count as written. Output from earlier commands stays.
    std::vector<Crafted> cases = {
        // Two literals, then a copy from 5 bytes back.
        {"distance before the output start", {0x10, 0xFB, 0, 0, 10, 0x12, 0x04, 'a', 'b', 0xFC}, {}},
        // Four literals, then a copy of 10 into a 6-byte output.
        {"length past the size", {0x10, 0xFB, 0, 0, 6, 0xE0, 1, 2, 3, 4, 0x1C, 0x00, 0xFC}, {1, 2, 3, 4}},
        {"no end command", {0x10, 0xFB, 0, 0, 8, 0xE0, 1, 2, 3, 4}, {1, 2, 3, 4}},
        {"literals past the input", {0x10, 0xFB, 0, 0, 8, 0xE1, 1, 2, 3}, {}},
        {"end before the declared size", {0x10, 0xFB, 0, 0, 9, 0xE0, 1, 2, 3, 4, 0xFC}, {1, 2, 3, 4}},
    };
    // A long literal run followed by a copy from 256 bytes back: the run's bytes stay, nothing after them.
    Crafted longRun{"literal run, then a distance too far", {0x10, 0xFB, 0, 0, 100, 0xE4}, {}};
    for (std::uint8_t b = 1; b <= 20; ++b) longRun.expectedPrefix.push_back(b);
    longRun.stream.insert(longRun.stream.end(), longRun.expectedPrefix.begin(), longRun.expectedPrefix.end());
    // 0x00, 0xFF is a copy of 3 bytes from 256 back with no literals, but only 20 bytes have been
    // written by then.
    longRun.stream.insert(longRun.stream.end(), {0x00, 0xFF, 0xFC});
    longRun.stream.insert(longRun.stream.end(), 16, 0xAA);  // room for chunked moves
    cases.push_back(longRun);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnpackResult result;
        const Bytes out = unpackInMemory(c.stream, &result);
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(result.written, c.expectedPrefix.size());
        EXPECT_TRUE(std::equal(c.expectedPrefix.begin(), c.expectedPrefix.end(), out.begin()));

        TempDir dir;
        RecordingSink sink;
        const auto block = Ostra_LzssUnpackFile(dir.write("f", c.stream), 0, 0, sink);
        // The file unpacker still returns a block for a broken stream. It has the declared size
        // plus 4, with zeros after the bytes that were unpacked.
        ASSERT_TRUE(block.has_value());
        ASSERT_EQ(block->size(), out.size() + 4);
        EXPECT_TRUE(std::equal(c.expectedPrefix.begin(), c.expectedPrefix.end(), block->begin()));
        EXPECT_TRUE(std::all_of(block->begin() + static_cast<long>(c.expectedPrefix.size()), block->end(),
                                [](std::uint8_t b) { return b == 0; }));
    }
}

TEST(LzssUnpackTest, PresentUnpackingGivesWhatTheCommandsYield)
{
    // Four literals, then the densest command 1000 times: 4 bytes that copy 1028.
    constexpr std::size_t kCopies = 1000;
    // 1028004 bytes still fit in the three size bytes. In 0xCC, 0x00, 0x00, 0xFF the length is 5 +
    // (3 << 8) + 255 = 1028 at distance 1, so the copies repeat the last literal, 4.
    constexpr std::size_t kYield = 4 + 1028 * kCopies;
    Bytes stream = {0x10, 0xFB, std::uint8_t(kYield >> 16), std::uint8_t(kYield >> 8), std::uint8_t(kYield), 0xE0, 1, 2, 3, 4};
    for (std::size_t k = 0; k < kCopies; ++k) stream.insert(stream.end(), {0xCC, 0x00, 0x00, 0xFF});
    stream.push_back(0xFC);
    const Block whole = lzssUnpackPresent(stream);
    ASSERT_EQ(whole.size(), kYield);
    EXPECT_EQ(whole[3], 4);
    EXPECT_TRUE(std::all_of(whole.begin() + 4, whole.end(), [](std::uint8_t b) { return b == 4; }));

    // Declaring more, or ending before the declared size, gives the same bytes; a cut stream its prefix.
    stream[2] = stream[3] = stream[4] = 0xFF;
    // The header now claims 16777215 bytes, yet the result is as long as what the commands
    // produce.
    EXPECT_EQ(lzssUnpackPresent(stream), whole);
    // Ten bytes keep the header, the 0xE0 command and its four literals.
    stream.resize(10);
    EXPECT_EQ(lzssUnpackPresent(stream), (Bytes{1, 2, 3, 4}));
    EXPECT_TRUE(lzssUnpackPresent(Bytes{0x10, 0xFB, 0xFF}).empty());
}

TEST(LzssUnpackTest, HostileStreamsEndCleanOrIncomplete)
{
    const Bytes stream = pack(pictureBytes(6000));
    TempDir dir;
    RecordingSink sink;
    testsupport::forEachHostileVariant(stream, 2024, [&](const Bytes& variant) {
        // A destination shorter than the declared size must bound the writes too.
        for (const std::size_t room : {std::size_t(6000), std::size_t(3000)}) {
            Bytes out(room);
            const UnpackResult result = Ostra_LzssUnpack(variant, out);
            EXPECT_LE(result.written, room);
            // A complete result must have filled exactly the declared size; stopping early has to
            // be reported as incomplete.
            if (result.complete) {
                EXPECT_EQ(result.written, result.declaredSize);
            }
        }
        const auto block = Ostra_LzssUnpackFile(dir.write("v", variant), 0, 0, sink);
        // The size bytes are read only when a block came back, which relies on the unpacker
        // refusing variants too short for a header.
        if (block) {
            EXPECT_EQ(block->size(), (std::size_t(variant[2]) << 16 | variant[3] << 8 | variant[4]) + 4);
        }
    });
}

TEST(LzssCompressFileTest, PacksInPlaceAndLeavesTheOldFileOnFailure)
{
    TempDir dir;
    const Bytes content = pictureBytes(5000);
    const auto file = dir.write("pic.fsh", content);
    LzssCompressFile(file, file);
    EXPECT_EQ(TempDir::read(file), pack(content));

    // The target folder doesn't exist, so writing fails. The source must keep its bytes, and the
    // entry count below shows that no temporary file is left beside it.
    EXPECT_THROW(LzssCompressFile(file, dir.path() / "missing" / "out.fsh"), OstraIoError);
    EXPECT_EQ(TempDir::read(file), pack(content));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);
}
