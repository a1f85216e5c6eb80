/*
 * Recognises a file's kind from the two bytes at an offset, with further bytes settling a few
 * ambiguous starts, and maps kinds to caption tags. Ostra_FileType opens the file and hands it to
 * classify, whose tests run in order and stop at the first match. imageWindowCaptionTag overrides
 * some kinds and leaves the rest to fileKindCaptionTag.
 */
#include "ostra/formats/core/file_type.h"

#include <array>
#include <system_error>

#include "ostra/formats/core/in_file.h"

namespace ostra {

namespace {

// The PAK and ICO sub-tests look at fixed file positions, whatever the offset.
constexpr std::int64_t kPakProbePosition = 6;
constexpr std::int64_t kIcoProbePosition = 2;

bool wordAt(const InFile& file, std::int64_t pos, std::uint8_t b0, std::uint8_t b1)
{
    std::array<std::uint8_t, 2> word{};
    file.readExact(pos, word);
    return word[0] == b0 && word[1] == b1;
}

// Four bytes must exist at offset even where two decide, because both reads ask for a fixed count.
TFileKind classify(const InFile& file, std::int64_t offset)
{
    std::array<std::uint8_t, 2> kind{};
    std::array<std::uint8_t, 4> magic{};
    file.readExact(offset, kind);
    file.readExact(offset, magic);
    const auto is = [&](std::uint8_t b0, std::uint8_t b1) { return kind[0] == b0 && kind[1] == b1; };

    // A failed SHPI test ends here with fkUnknown; if it fell through, 'S' (0x53) has bit 1 set
    // and would pass the PCX test at the end.
    if (is('S', 'H')) return magic == std::array<std::uint8_t, 4>{'S', 'H', 'P', 'I'} ? TFileKind::fkShpi : TFileKind::fkUnknown;
    if (is('B', 'I')) return TFileKind::fkBigf;
    if (is(0x10, 0xFB)) return wordAt(file, kPakProbePosition, 'B', 'I') ? TFileKind::fkPak : TFileKind::fkLzssShpi;
    if (is(0xC0, 0xFB)) return TFileKind::fkCofb;
    if (is(0x30, 0xFB)) return TFileKind::fkHuffShpi;
    if (is(0x10, 0x32)) return TFileKind::fkMagic1032;
    if (is(0x46, 0xFB)) return TFileKind::fkMagic46FB;
    if (is('B', 'M')) return TFileKind::fkBmp;
    if (is(0xFF, 0xD8)) return TFileKind::fkJpg;
    if (is('G', 'I')) return TFileKind::fkGif;
    if (is(0x89, 0x50)) return TFileKind::fkPng;
    if (is(0xD7, 0xCD)) return TFileKind::fkWmf;
    if (is(0x01, 0x00)) return TFileKind::fkEmf;
    if (is('I', 'I') || is('M', 'M')) return TFileKind::fkTiff;
    if (is(0x00, 0x00)) return wordAt(file, kIcoProbePosition, 0x01, 0x00) ? TFileKind::fkIco : TFileKind::fkUnknown;
    if (is('8', 'B')) return TFileKind::fkPsd;
    if (is('D', 'D')) return TFileKind::fkDds;
    if (is('L', 'J')) return TFileKind::fkJam;
    // Takes any first byte with bit 1 or bit 3 set, such as 0x0A, so it has to stay last: 'B'
    // (0x42) and 0x89 would match it too.
    return (kind[0] & 0x0A) != 0 ? TFileKind::fkPcx : TFileKind::fkUnknown;
}

}  // namespace

TFileKind Ostra_FileType(const std::filesystem::path& path, std::int64_t offset)
{
    std::error_code ec;
    // The error_code overload keeps a failed lookup from throwing, and such a path counts as
    // missing. Later failures come from InFile.
    if (!std::filesystem::exists(path, ec)) return TFileKind::fkUnknown;
    const InFile file(path);
    return classify(file, offset);
}

std::string_view fileKindCaptionTag(TFileKind kind)
{
    switch (kind) {
    case TFileKind::fkShpi: return " <SHPI>";
    case TFileKind::fkBigf: return " <BIGF>";
    case TFileKind::fkPak: return " <PAK>";
    case TFileKind::fkLzssShpi: return " <LZSS/SHPI>";
    case TFileKind::fkCofb: return " <COFB>";
    case TFileKind::fkHuffShpi: return " <HUFF/SHPI>";
    case TFileKind::fkBmp: return " <BMP>";
    case TFileKind::fkJpg: return " <JPG>";
    case TFileKind::fkGif: return " <GIF>";
    case TFileKind::fkPng: return " <PNG>";
    case TFileKind::fkWmf: return " <WMF>";
    case TFileKind::fkEmf: return " <EMF>";
    case TFileKind::fkTiff: return " <TIFF>";
    case TFileKind::fkIco: return " <ICO>";
    case TFileKind::fkPsd: return " <PSD>";
    case TFileKind::fkDds: return " <DDS>";
    case TFileKind::fkJam: return " <JAM>";
    case TFileKind::fkPcx: return " <PCX>";
    // fkUnknown, fkMagic1032, fkMagic46FB and fkTga end up here.
    default: return "";
    }
}

std::string_view imageWindowCaptionTag(TFileKind kind)
{
    // The image window's table differs from the file layer's only here.
    switch (kind) {
    case TFileKind::fkTiff: return " <TIF>";
    case TFileKind::fkTga: return " <TGA>";
    // These kinds have tags in the file layer's table, so they need cases of their own to come out
    // empty.
    case TFileKind::fkPsd:
    case TFileKind::fkDds:
    case TFileKind::fkJam: return "";
    default: return fileKindCaptionTag(kind);
    }
}

}  // namespace ostra
