// BIGF, COFB and PAK archives: kind detection, the strict directory reads of the
// rewriter, the listings, every entry's place and nested BIGF archives; a PAK is
// unpacked and its content listed as the shell does.
#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz/quiet_sink.h"
#include "fuzz/scratch_file.h"
#include "ostra/formats/core/archive_directories.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/file_type.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/lzss.h"

namespace {

// Enough entries to reach every directory path; a claimed count of thousands adds nothing.
constexpr std::size_t kEntriesTried = 16;

template <class Call>
void guarded(Call call)
{
    try {
        call();
    } catch (const ostra::OstraError&) {
    }
}

void listArchive(const std::filesystem::path& path, ostra::MessageSink& sink)
{
    guarded([&] { ostra::Ostra_FileType(path, 0); });
    guarded([&] {
        const ostra::InFile file(path);
        guarded([&] { ostra::readBigfDirectory(file); });
        guarded([&] { ostra::readCofbDirectory(file); });
    });
    guarded([&] {
        const auto items = ostra::Ostra_BigfToTree(path);
        for (std::size_t i = 0; i < std::min(items.size(), kEntriesTried); ++i) {
            std::int64_t offset = 0;
            std::int64_t size = 0;
            if (!ostra::Ostra_BigfSubInfo(path, items[i].index, offset, size, sink)) continue;
            guarded([&] {
                if (ostra::Ostra_FileType(path, offset) == ostra::TFileKind::fkBigf)
                    ostra::Ostra_BigfToTreeAt(path, offset);
            });
        }
    });
    guarded([&] {
        const auto items = ostra::Ostra_CofbToTree(path);
        for (std::size_t i = 0; i < std::min(items.size(), kEntriesTried); ++i) {
            std::int64_t offset = 0;
            std::int64_t size = 0;
            ostra::Ostra_CofbSubInfo(path, items[i].index, offset, size, sink);
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFile archive("ostra_archive");
    static const fuzz::ScratchFile unpacked("ostra_archive_unpacked");
    fuzz::QuietSink sink;
    const auto& path = archive.write({data, size});
    listArchive(path, sink);
    guarded([&] {
        if (const auto content = ostra::Ostra_LzssUnpackFile(path, 0, 0, sink)) listArchive(unpacked.write(*content), sink);
    });
    return 0;
}
