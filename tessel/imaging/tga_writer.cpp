// cTGAparser: writing.
#include "tessel/imaging/tga_parser.h"

#include "common/byte_writer.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/mod_parsers.h"
#include "tessel/imaging/tga_format.h"

#include <algorithm>
#include <cstring>

namespace tessel::imaging {

namespace {

using namespace tga;

constexpr std::size_t kMaxMapEntries = 256;
// The software name field is 41 bytes long from offset 426 and needs a closing zero, so the text
// may have at most 40 characters. These 23 end at 449, and zeros fill the rest up to 467.
constexpr char kSoftwareId[] = "Quenbar c32bppDIB Suite";

// Run-length packets of one row of `width` values of `valueBytes` bytes; a packet
// never spans rows and holds 1 to 128 values.
class RowEncoder {
public:
    // Keeps only a pointer to the row and a reference to the output, so both must outlive the
    // encoder. Rows encoded one after another append to the same vector.
    RowEncoder(const std::uint8_t* row, std::size_t width, std::size_t valueBytes, std::vector<std::uint8_t>& out)
        : row_(row), width_(width), valueBytes_(valueBytes), out_(out)
    {
    }

    // Walks the row once and holds back the values from pending on until their packet's kind is
    // settled. For A A B C C it writes a run of two A, a raw packet with B and a run of two C. The
    // width must be at least 1, because the last packet is written without a check.
    void encode()
    {
        enum class State { None, Run, Raw } state = State::None;
        std::size_t pending = 0;  // first value of the pending packet
        for (std::size_t i = 1; i < width_; ++i) {
            bool wrote = false;
            if (equal(i, i - 1)) {
                if (state == State::Raw) {
                    // A run of two is already a run: the raw values before it go out.
                    if (i - 1 > pending) {
                        raw(pending, i - 1 - pending);
                        wrote = true;
                    }
                    // The run began at the previous value, so that value moves from the raw packet
                    // into the run.
                    pending = i - 1;
                }
                state = State::Run;
            } else if (state == State::Run) {
                run(pending, i - pending);
                pending = i;
                state = State::Raw;
                wrote = true;
            } else {
                state = State::Raw;
            }
            // The values from pending to i - 1 now fill a packet and go out; value i opens the
            // next one. Waiting longer would overflow the count in the header byte.
            if (!wrote && i == pending + kMaxPacketPixels) {
                if (state == State::Run) run(pending, kMaxPacketPixels);
                else raw(pending, kMaxPacketPixels);
                pending = i;
                state = i == width_ - 1 ? State::Raw : State::None;
            }
        }
        // At least one value is still pending here. State None, as in a row of one value, goes out
        // raw.
        if (state == State::Run) run(pending, width_ - pending);
        else raw(pending, width_ - pending);
    }

private:
    const std::uint8_t* value(std::size_t i) const { return row_ + i * valueBytes_; }
    bool equal(std::size_t a, std::size_t b) const { return std::memcmp(value(a), value(b), valueBytes_) == 0; }

    void run(std::size_t first, std::size_t count)
    {
        // The header byte stores the count less 1, so a run of 3 adds 2 to the flag. The repeated
        // value follows once.
        out_.push_back(static_cast<std::uint8_t>(kRunFlag + count - 1));
        out_.insert(out_.end(), value(first), value(first) + valueBytes_);
    }
    void raw(std::size_t first, std::size_t count)
    {
        out_.push_back(static_cast<std::uint8_t>(count - 1));
        out_.insert(out_.end(), value(first), value(first + count));
    }

    const std::uint8_t* row_;
    std::size_t width_;
    std::size_t valueBytes_;
    std::vector<std::uint8_t>& out_;
};

// Filled by reduceToMap or trueColor, then read for the header. A mapEntries of 0 means there is
// no colour map, and imageType and depth must match what pixels holds.
struct Output {
    int imageType = TrueColor;
    int depth = 24;
    std::vector<std::uint8_t> colorMap;  // B, G, R per entry
    std::size_t mapEntries = 0;
    std::vector<std::uint8_t> pixels;  // rows bottom-up, no padding
};

// Copies the bytes because the pointer need not be aligned for a 32-bit read. On a little-endian
// machine the first byte, blue, lands in the low bits, which the shifts in reduceToMap rely on.
std::uint32_t pixelValue(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Opaque pictures of at most 256 values: grey bytes, or indices into a map sorted in
// ascending signed order of the 32-bit values.
bool reduceToMap(const c32bppDIB& surface, Output& output)
{
    const std::uint8_t* bits = surface.BitsPointer();
    const std::size_t count = std::size_t(surface.Width()) * static_cast<std::size_t>(surface.Height());
    std::vector<std::int32_t> values;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t v = pixelValue(bits + 4 * i);
        // Spares the search for a repeat of the pixel before. The first pixel must skip this test,
        // since a value of 0 would match the initial previous and not be recorded.
        if (i > 0 && v == previous) continue;
        previous = v;
        const auto signedValue = static_cast<std::int32_t>(v);
        const auto at = std::lower_bound(values.begin(), values.end(), signedValue);
        if (at != values.end() && *at == signedValue) continue;
        // A 257th distinct value ends the attempt before output is touched. The values keep their
        // fourth byte, so pixels that differ only there take separate entries.
        if (values.size() == kMaxMapEntries) return false;
        values.insert(at, signedValue);
    }

    const bool allGrey = std::all_of(values.begin(), values.end(), [](std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return (u & 0xFF) == ((u >> 8) & 0xFF) && (u & 0xFF) == ((u >> 16) & 0xFF);
    });
    output.pixels.resize(count);
    output.depth = 8;
    if (allGrey) {
        output.imageType = Grey;
        // The three colour bytes are equal here, so the first one serves as the grey level.
        for (std::size_t i = 0; i < count; ++i) output.pixels[i] = bits[4 * i];
        return true;
    }
    output.imageType = ColorMapped;
    output.mapEntries = values.size();
    for (std::int32_t v : values) {
        const auto u = static_cast<std::uint32_t>(v);
        output.colorMap.insert(output.colorMap.end(), {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                                       static_cast<std::uint8_t>(u >> 16)});
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = static_cast<std::int32_t>(pixelValue(bits + 4 * i));
        // The map was written in the order of values, so the position found is the map index, at
        // most 255. With black 0xFF000000 and red 0xFFFF0000, black is the lower signed number and
        // gets 0, red gets 1.
        output.pixels[i] = static_cast<std::uint8_t>(std::lower_bound(values.begin(), values.end(), v) - values.begin());
    }
    return true;
}

void trueColor(const c32bppDIB& surface, int alphaType, bool premultiplied, Output& output)
{
    const std::uint8_t* bits = surface.BitsPointer();
    const std::size_t count = std::size_t(surface.Width()) * static_cast<std::size_t>(surface.Height());
    output.imageType = TrueColor;
    if (alphaType == 0) {
        output.depth = 24;
        output.pixels.resize(3 * count);
        for (std::size_t i = 0; i < count; ++i) std::memcpy(&output.pixels[3 * i], bits + 4 * i, 3);
        return;
    }
    output.depth = 32;
    output.pixels.assign(bits, bits + 4 * count);
    // The surface's bytes go out as they are; SaveAsTGA then adds the extension area that marks
    // the colours as premultiplied.
    if (premultiplied) return;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* p = &output.pixels[4 * i];
        for (int c = 0; c < 3; ++c) p[c] = modParsers::Unpremultiply(p[c], p[3]);
    }
}

// Places fields by absolute offset: each zeros call pads from the current size to the next field.
// After the 2 size bytes, 365 zeros lead to 367, and the six 16-bit date and time fields end at
// 379. The order must stay ascending, since padding can't go back to a lower offset.
std::vector<std::uint8_t> extensionArea(const QDateTime& now)
{
    common::ByteWriter area;
    area.u16le(static_cast<std::uint16_t>(kExtensionSize));
    area.zeros(367 - area.size());
    const QDate date = now.date();
    const QTime time = now.time();
    for (int field : {date.month(), date.day(), date.year(), time.hour(), time.minute(), time.second()})
        area.u16le(static_cast<std::uint16_t>(field));
    area.zeros(426 - area.size());
    area.append(std::span(reinterpret_cast<const std::uint8_t*>(kSoftwareId), sizeof(kSoftwareId) - 1));
    area.zeros(467 - area.size());
    area.u16le(3);  // version 3, letter byte 1
    area.u8(1);
    area.u32le(0xFFFFFFFFu);  // key colour
    area.zeros(kExtensionAttributeAt - area.size());
    area.u8(4);  // premultiplied alpha
    return area.bytes();
}

}  // namespace

bool cTGAparser::SaveAsTGA(std::vector<std::uint8_t>& outStream, const c32bppDIB& surface, bool premultiplied,
                           bool compress, bool reduceColors) const
{
    // Cleared first, so a false return leaves an empty stream instead of earlier bytes.
    outStream.clear();
    if (!surface.hasPicture()) return false;
    int kind = 0;
    const int alphaType = modParsers::AnalyseAlpha(surface, kind);

    Output output;
    // Only pictures with alphaType 0 may be reduced, since the grey and map forms store no alpha.
    if (!(reduceColors && alphaType == 0 && reduceToMap(surface, output))) {
        output = Output{};
        trueColor(surface, alphaType, premultiplied, output);
    }

    const auto width = static_cast<std::size_t>(surface.Width());
    const std::size_t valueBytes = static_cast<std::size_t>(output.depth / 8);
    if (compress && width >= 3) {
        std::vector<std::uint8_t> packed;
        const std::size_t rowBytes = width * valueBytes;
        for (std::size_t at = 0; at < output.pixels.size(); at += rowBytes)
            RowEncoder(output.pixels.data() + at, width, valueBytes, packed).encode();
        // Packing can enlarge a picture: a row of four different 24-bit pixels takes 13 bytes
        // instead of 12, while four equal ones take 4. The type changes together with the pixels,
        // or readers would take packets for plain pixels.
        if (packed.size() < output.pixels.size()) {
            output.pixels = std::move(packed);
            output.imageType += RunLength;
        }
    }

    const bool withExtension = alphaType > 0 && premultiplied;
    common::ByteWriter file;
    file.u8(0);  // no image ID
    file.u8(output.mapEntries > 0 ? 1 : 0);
    file.u8(static_cast<std::uint8_t>(output.imageType));
    file.u16le(0);
    file.u16le(static_cast<std::uint16_t>(output.mapEntries));
    file.u8(output.mapEntries > 0 ? 24 : 0);
    file.u16le(0);
    file.u16le(0);
    file.u16le(static_cast<std::uint16_t>(surface.Width()));
    file.u16le(static_cast<std::uint16_t>(surface.Height()));
    file.u8(static_cast<std::uint8_t>(output.depth));
    // The low bits give the number of alpha bits. The origin bit stays clear, which tells readers
    // that the rows run bottom-up.
    file.u8(alphaType > 0 ? 8 : 0);
    file.append(output.colorMap);
    file.append(output.pixels);
    std::uint32_t extensionOffset = 0;
    if (withExtension) {
        // The colour map is not in this sum because an extension needs alpha, and only pictures
        // without alpha get a map. The size is taken after packing, so it is the stored one.
        extensionOffset = static_cast<std::uint32_t>(kHeaderSize + output.pixels.size());
        file.append(extensionArea(clock_()));
    }
    // The footer must end the file, because readers look for it at a fixed distance from the end.
    // An offset of 0 means there is no extension area.
    file.u32le(extensionOffset);
    file.u32le(0);  // developer directory
    file.append(std::span(reinterpret_cast<const std::uint8_t*>(kSignature.data()), kSignature.size()));
    file.u8(0);
    outStream = std::move(file.bytes());
    return true;
}

}  // namespace tessel::imaging
