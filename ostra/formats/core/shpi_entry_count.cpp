/*
 * Answers how many entries an SHPI file declares. The detected file type picks either the plain
 * bytes or one of two unpackers, and the count is read only once the resulting image has passed
 * its own length and magic checks. A wrong kind, a failed unpacking and a raised OstraError all
 * give the same empty result.
 */
#include <algorithm>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/file_kinds.h"
#include "ostra/formats/core/file_type.h"
#include "ostra/formats/core/huff.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/shpi_directory.h"
#include "ostra/formats/core/unpack_whole.h"

namespace ostra {

namespace {

constexpr std::size_t kShpiHeaderBytes = 16;

}  // namespace

std::optional<std::uint32_t> shpiEntryCountAt(const std::filesystem::path& path)
{
    try {
        const TFileKind kind = Ostra_FileType(path, 0);
        if (kind != TFileKind::fkShpi && kind != TFileKind::fkLzssShpi && kind != TFileKind::fkHuffShpi)
            return std::nullopt;
        Block bytes;
        {
            // The inner scope destroys the InFile before unpacking starts.
            const InFile file(path);
            bytes = file.readExact(0, file.size());
        }
        std::optional<Block> image;
        if (kind == TFileKind::fkLzssShpi) image = unpackWhole(bytes, Ostra_LzssUnpack);
        else if (kind == TFileKind::fkHuffShpi) image = unpackWhole(bytes, huffUnpack);
        else image = std::move(bytes);
        // The length test comes first, so comparing the four magic bytes stays inside the image.
        if (!image || image->size() < kShpiHeaderBytes || !std::equal(image->begin(), image->begin() + 4, "SHPI"))
            return std::nullopt;
        return Ostra_FshEntryCount(*image);
    } catch (const OstraError&) {
        return std::nullopt;
    }
}

}  // namespace ostra
