/*
 * Unpacks a compressed stream from part of a file into memory and packs a whole file into another,
 * showing the user a failed read but quietly returning nothing for a size or header it does not
 * take.
 */
#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/replace_file.h"

namespace ostra {

std::optional<Block> Ostra_LzssUnpackFile(const std::filesystem::path& path, std::int64_t offset, std::int64_t size,
                                          MessageSink& sink)
{
    const InFile file(path);
    if (size == 0) size = file.size();
    if (size <= 0) return std::nullopt;
    const std::optional<Block> input = file.readCounted(offset, size);
    if (!input) {
        sink.show("Error reading File", MessageKind::Plain);
        return std::nullopt;
    }
    // Only the plain header: a flagged stream (11 FB) is refused here.
    if (input->size() < 5 || (*input)[0] != 0x10 || (*input)[1] != 0xFB) return std::nullopt;
    const std::size_t declared = ByteReader(std::span(*input).subspan(2)).u24be();
    // Four zero bytes follow the declared ones and stay outside the decoder's span: a declared 100
    // returns 104 bytes.
    Block output(declared + 4, 0);
    Ostra_LzssUnpack(*input, std::span<std::uint8_t>(output).first(declared));
    return output;
}

void LzssCompressFile(const std::filesystem::path& src, const std::filesystem::path& dst, const PumpHook& pump)
{
    Block input;
    {
        // The inner scope ends the InFile before dst is replaced, which matters when both paths
        // name one file.
        const InFile file(src);
        input = file.readExact(0, file.size());
    }
    Block packed;
    LzssCompressStream(input, packed, pump);
    replaceFileContent(dst, packed);
}

}  // namespace ostra
