/*
 * Reads and writes palettes of up to 256 entries in two file formats and recolours 8-bit pictures
 * with them. A reader checks the header, calls beginReading, then takes entry by entry; it fills
 * the caller's span, if there is one, and returns a palette, which the loaders hand to
 * RemapToPalette. Saving a LogPalette goes through WorkPalette into a buffer that replaces the
 * target file. WorkPalette, IndexMap and the gauge belong to the object and carry over between
 * calls, so one object must not serve two threads at once.
 */
#include "ostra/formats/core/palettizer.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "common/byte_writer.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/replace_file.h"

namespace ostra {
namespace {

constexpr const char* kJascHeaderText = "Error: Corrupt or invalid JASC palette format";
constexpr const char* kNotRiffText = "Not a Microsoft RIFF Palette";
constexpr const char* kRiffCountText = "Import palette must be 256 color RBG!";
constexpr int kMaxEntries = 256;

// Reads a JASC text the way the program's text files read: lines end in LF or
// CRLF, numbers are separated by any white space.
class JascText {
public:
    JascText(Block bytes, std::string path)
        : bytes_(std::move(bytes)), text_(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()), path_(std::move(path))
    {
    }

    // The next line without its end; an empty line at the end of the text.
    std::string_view line()
    {
        // find gives npos when no line feed is left; min turns that into the end of the text, so a
        // last line without an end still comes back whole.
        const std::size_t end = std::min(text_.find('\n', pos_), text_.size());
        std::string_view result = text_.substr(pos_, end - pos_);
        pos_ = std::min(end + 1, text_.size());
        if (result.ends_with('\r')) result.remove_suffix(1);
        return result;
    }

    // Skips blanks, line ends included, then takes everything up to the next blank as one token,
    // so "12a" is an error and not 12. pos_ stays on the blank after the token, which lets
    // skipLine finish that same line.
    std::int64_t integer()
    {
        while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
        if (pos_ == text_.size()) throw OstraIoError(OstraIoError::Stage::Read, path_, "Read beyond end of file");
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !isBlank(text_[pos_])) ++pos_;
        std::int64_t value = 0;
        if (!parseInteger(text_.substr(start, pos_ - start), value)) throw OstraFormatError("Invalid numeric input");
        return value;
    }

    void skipLine()
    {
        const std::size_t end = text_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    }

    // An optional sign and decimal digits that fit 64 bits.
    static bool parseInteger(std::string_view token, std::int64_t& value)
    {
        const bool negative = token.starts_with('-');
        if (negative || token.starts_with('+')) token.remove_prefix(1);
        if (token.empty()) return false;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (error != std::errc() || end != token.data() + token.size()) return false;
        if (negative) value = -value;
        return true;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Must stay declared before text_: members initialise in declaration order, and text_ is a
    // view into the bytes held here.
    Block bytes_;
    std::string_view text_;
    std::string path_;
    std::size_t pos_ = 0;
};

// The count line: a 32-bit decimal integer, of which the low 16 bits count.
int jascCount(std::string_view line)
{
    std::int64_t value = 0;
    if (!JascText::parseInteger(line, value) || value < INT32_MIN || value > INT32_MAX)
        throw OstraFormatError("'" + std::string(line) + "' is not a valid integer value");
    // 65537 becomes 1, and -1 becomes 65535, which is then cut to 256; the result lies in 0..256.
    return std::min<int>(static_cast<std::uint16_t>(value), kMaxEntries);
}

// The file has 1052 bytes. The first size leaves out the 8 bytes up to its own end: 1052 - 8 =
// 1044. The second is 4 for the two 16-bit fields + 1024 for the entries + 4 for the closing zero
// = 1032. Both are fixed and must change with the layout.
Block riffFile(const std::array<ColorEntry, 256>& entries)
{
    const auto text = [](std::string_view s) {
        return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    common::ByteWriter out;
    out.append(text("RIFF"));
    out.u32le(1044);
    out.append(text("PAL data"));
    out.u32le(1032);
    out.u16le(0x0300);
    out.u16le(256);
    for (const ColorEntry& e : entries) out.append(std::array<std::uint8_t, 4>{e.b, e.g, e.r, e.x});
    out.u32le(0);
    return std::move(out.bytes());
}

}  // namespace

TPalettizer::TPalettizer(MessageSink& sink, PumpHook pump, ProgressFactory progress)
    : sink_(sink), pump_(std::move(pump)), status_(std::move(progress), 1, "Nearest Color Matching in Progress")
{
    // Fits one full load into a picture of 256 rows: 256 entries read + 256 old colours matched +
    // 256 rows rewritten = 768 steps.
    status_.setRange(0, 768);
    status_.setProgress(0);
}

int TPalettizer::PaletteFileKind(const std::filesystem::path& path)
{
    const Block magic = InFile(path).readExact(0, 4);
    const std::string_view text(reinterpret_cast<const char*>(magic.data()), magic.size());
    if (text == "JASC") return 1;
    if (text == "RIFF") return 2;
    if (text == "SHPI") return 3;
    return 0;
}

// Called after the header and count are accepted, so a refused file opens no window.
void TPalettizer::beginReading()
{
    status_.show();
    if (pump_) pump_();
}

// entries may be null: the loaders need the returned palette, while ReadJascPalette drops it and
// keeps what went into the span. A throw halfway leaves the entries read so far in the span.
std::optional<std::vector<LogPaletteEntry>> TPalettizer::readJasc(const std::filesystem::path& path,
                                                                   std::span<ColorEntry, 256>* entries)
{
    const InFile file(path);
    JascText text(file.readExact(0, file.size()), path.string());
    if (text.line() != "JASC-PAL") {
        sink_.show(kJascHeaderText, MessageKind::Plain);
        return std::nullopt;
    }
    text.line();
    const int count = jascCount(text.line());
    beginReading();
    std::vector<LogPaletteEntry> palette;
    palette.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The cast keeps the low 8 bits: 256 becomes 0 and -1 becomes 255.
        const auto r = static_cast<std::uint8_t>(text.integer());
        const auto g = static_cast<std::uint8_t>(text.integer());
        const auto b = static_cast<std::uint8_t>(text.integer());
        text.skipLine();
        if (entries) (*entries)[i] = {b, g, r, 255};
        palette.push_back({r, g, b, 255});
        status_.addProgress(1);
    }
    return palette;
}

// Takes its fields from fixed offsets, matching riffFile: the count at 4 + 4 + 8 + 4 + 2 = 22, the
// entries from 24, blue byte first.
std::optional<std::vector<LogPaletteEntry>> TPalettizer::readRiff(const std::filesystem::path& path,
                                                                   std::span<ColorEntry, 256>* entries)
{
    const InFile file(path);
    const Block magic = file.readExact(0, 4);
    if (std::memcmp(magic.data(), "RIFF", 4) != 0) {
        sink_.show(kNotRiffText, MessageKind::Error);
        return std::nullopt;
    }
    const Block countBytes = file.readExact(22, 2);
    const int count = countBytes[0] | countBytes[1] << 8;
    // Smaller counts pass, 0 included; a larger one would index past the 256-entry span.
    if (count > kMaxEntries) {
        sink_.show(kRiffCountText, MessageKind::Error);
        return std::nullopt;
    }
    beginReading();
    std::vector<LogPaletteEntry> palette;
    palette.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Block e = file.readExact(24 + 4 * i, 4);
        if (entries) (*entries)[i] = {e[0], e[1], e[2], e[3]};
        palette.push_back({e[2], e[1], e[0], e[3]});
        status_.addProgress(1);
    }
    return palette;
}

void TPalettizer::ReadJascPalette(const std::filesystem::path& path, std::span<ColorEntry, 256> entries)
{
    readJasc(path, &entries);
}

void TPalettizer::ReadRiffPalette(const std::filesystem::path& path, std::span<ColorEntry, 256> entries)
{
    readRiff(path, &entries);
}

// True tells that the file was read, not that pixels changed: RemapToPalette leaves a picture
// alone that is not 8-bit. Remapping starts after the last entry is read, so a throw in the reader
// leaves the picture as it was.
bool TPalettizer::LoadJascPalette(Bitmap& graphic, const std::filesystem::path& path)
{
    const auto palette = readJasc(path, nullptr);
    if (palette) RemapToPalette(graphic, *palette);
    return palette.has_value();
}

bool TPalettizer::LoadRiffPalette(Bitmap& graphic, const std::filesystem::path& path)
{
    const auto palette = readRiff(path, nullptr);
    if (palette) RemapToPalette(graphic, *palette);
    return palette.has_value();
}

// Takes at most 256 entries. After a 16-colour palette, slots 16..255 still hold what an earlier
// call put there, and the callers use them too.
void TPalettizer::readWorkPalette(const LogPalette& palette)
{
    std::copy_n(palette.begin(), std::min<std::size_t>(palette.size(), WorkPalette.size()), WorkPalette.begin());
}

void TPalettizer::WriteRiffPalette(std::span<const ColorEntry, 256> entries, const std::filesystem::path& path)
{
    std::array<ColorEntry, 256> table{};
    std::copy(entries.begin(), entries.end(), table.begin());
    replaceFileContent(path, riffFile(table));
}

void TPalettizer::SaveRiffPalette(const LogPalette& palette, const std::filesystem::path& path)
{
    readWorkPalette(palette);
    std::array<ColorEntry, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {WorkPalette[i].b, WorkPalette[i].g, WorkPalette[i].r, WorkPalette[i].flags};
    replaceFileContent(path, riffFile(table));
}

void TPalettizer::SaveJascPalette(const LogPalette& palette, const std::filesystem::path& path)
{
    readWorkPalette(palette);
    std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
    for (const LogPaletteEntry& e : WorkPalette)
        text += std::to_string(e.r) + ' ' + std::to_string(e.g) + ' ' + std::to_string(e.b) + "\r\n";
    replaceFileContent(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void TPalettizer::ApplyPalette(Bitmap& graphic, const LogPalette& palette)
{
    if (graphic.format() != PixelFormat::pf8) return;
    readWorkPalette(palette);
    graphic.setColorTable(toColorTable(LogPalette(WorkPalette.begin(), WorkPalette.end())));
}

// Searches the nearest entry once per old index, keeps it in IndexMap, and then moves pixels by
// plain lookup. If old colour 5 lies nearest to new entry 2, IndexMap[5] is 2 and pixels of value
// 5 become 2.
void TPalettizer::RemapToPalette(Bitmap& graphic, const LogPalette& palette)
{
    if (graphic.format() != PixelFormat::pf8) return;
    const ColorTable own = graphic.colorTable();
    std::copy_n(toLogPalette(own).begin(), std::min<std::size_t>(own.size(), WorkPalette.size()), WorkPalette.begin());

    ColorTable target = toColorTable(palette);
    // Cut before the search, so IndexMap cannot name an entry the table has lost.
    if (target.size() > kMaxColorTableEntries) target.resize(kMaxColorTableEntries);
    for (int i = 0; i < 256; ++i) {
        status_.addProgress(1);
        const LogPaletteEntry& c = WorkPalette[i];
        // An empty palette leaves nothing to search, so pixels go to index 0.
        IndexMap[i] = target.empty() ? 0 : static_cast<std::uint8_t>(nearestPaletteIndex(target, c.r, c.g, c.b));
    }

    // Rows go into a second bitmap that replaces graphic at the very end, so a throw on the way
    // leaves the picture whole.
    Bitmap remapped(graphic.width(), graphic.height(), PixelFormat::pf8);
    remapped.setColorTable(target);
    for (int y = 0; y < graphic.height(); ++y) {
        status_.addProgress(1);
        const std::uint8_t* from = graphic.scanLine(y);
        std::uint8_t* to = remapped.scanLine(y);
        for (int x = 0; x < graphic.width(); ++x) to[x] = IndexMap[from[x]];
    }
    graphic = std::move(remapped);
}

// count is the size of the result, not the number copied: first 10 and count 16 put entries[0..5]
// into slots 10..15. Negative arguments are taken as 0, before they meet the unsigned sizes below.
LogPalette TPalettizer::CreatePaletteFrom(std::span<const ColorEntry> entries, int first, int count)
{
    count = std::clamp(count, 0, kMaxEntries);
    first = std::max(first, 0);
    LogPalette palette(static_cast<std::size_t>(count));
    for (std::size_t k = 0; first + k < static_cast<std::size_t>(count) && k < entries.size(); ++k)
        palette[first + k] = {entries[k].r, entries[k].g, entries[k].b, 4};
    return palette;
}

}  // namespace ostra
