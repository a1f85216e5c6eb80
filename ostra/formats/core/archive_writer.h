#pragma once
// Writes BIGF and COFB archives: a new one from a list of files, or an existing one
// with entries replaced and appended. The whole result is planned from the old
// directory and the sources' sizes before a byte is written, then streamed into a
// replacement of the archive, so a refusal or a failure leaves the old one whole.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ostra/formats/core/file_kinds.h"
#include "ostra/formats/core/message_sink.h"
#include "ostra/formats/core/progress_ui.h"
#include "ostra/formats/core/pump_hook.h"

namespace ostra {

// A file to put into the archive under an entry name (raw bytes, never a path).
struct ArchiveWriteItem {
    std::filesystem::path source;
    std::string entryName;
};

struct ArchivePlanRecord {
    std::string name;            // as it will be stored
    std::optional<std::size_t> item;  // the item whose file fills it; none: the old data is kept
    std::int64_t sourceOffset = 0;    // of kept data in the old archive
    std::int64_t size = 0;
    std::int64_t offset = 0;     // in the new archive
};

struct ArchivePlan {
    TFileKind kind = TFileKind::fkBigf;
    bool existing = false;
    std::array<std::uint8_t, 16> oldBigfHeader{};  // kept except size, count and header length
    std::size_t oldCount = 0;
    std::vector<ArchivePlanRecord> records;
    std::vector<std::size_t> consumedItems;  // items that replaced an old entry, in list order
    std::int64_t headerLength = 0;
    std::int64_t totalLength = 0;
};

// Raises OstraLimitError when the plan does not fit its format's fields.
void checkArchiveLimits(const ArchivePlan& plan);

// Free bytes for the caller in a folder; -1 when unknown.
using FreeBytesQuery = std::function<std::int64_t(const std::filesystem::path& folder)>;

class ArchiveWriter {
public:
    struct Hooks {
        PumpHook pump;
        // Before each old entry is written: its index from 0 and the old count.
        std::function<void(std::size_t index, std::size_t oldCount)> onOldEntry;
        // Once the whole archive is written, before it is renamed over the old one.
        std::function<void()> beforeRename;
        ProgressUi* progress = nullptr;  // the gauge when nobody watches the label
    };

    ArchiveWriter(MessageSink& sink, FreeBytesQuery freeBytes, Hooks hooks);

    // The result of writing items into archive, kind 3 (BIGF) or 6 (COFB) for a new
    // one; nothing after a refusal, which has been shown as an error box. Reads only.
    // A damaged existing directory is refused like a file of another kind.
    std::optional<ArchivePlan> plan(const std::filesystem::path& archive, int kind,
                                    const std::vector<ArchiveWriteItem>& items);

    // Writes a plan. Raises OstraIoError when a source cannot be read or no longer has
    // its planned size, or the archive cannot be replaced; the old archive then stays
    // as it was and no temporary file is left.
    void write(const std::filesystem::path& archive, const ArchivePlan& plan,
               const std::vector<ArchiveWriteItem>& items);

    // plan, then write. Answers the items that replaced old entries (they leave the
    // caller's list), or nothing after a refusal.
    std::optional<std::vector<std::size_t>> run(const std::filesystem::path& archive, int kind,
                                                const std::vector<ArchiveWriteItem>& items);

private:
    std::nullopt_t refuse(const std::string& text);

    MessageSink& sink_;
    FreeBytesQuery freeBytes_;
    Hooks hooks_;
};

}  // namespace ostra
