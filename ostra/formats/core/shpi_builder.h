#pragma once
// Builds a new SHPI image from every entry of a list of SHPI files, in order.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ostra/formats/core/message_sink.h"
#include "ostra/formats/core/pump_hook.h"
#include "ostra/formats/core/shpi_records.h"

namespace ostra {

class ShpiBuilder {
public:
    static constexpr std::size_t kMaxEntries = 200;

    explicit ShpiBuilder(MessageSink& sink, PumpHook pump = {});

    // Writes output once (LZSS-packed when lzss) and answers its file header. A source
    // that is not a plain SHPI file, an entry that cannot be sized (a packed one among
    // them) or more than 200 entries stop the build with a message; nothing is written.
    std::optional<TShpiFileHeader> build(const std::filesystem::path& output,
                                         const std::vector<std::filesystem::path>& sources,
                                         const std::string& directoryId, bool lzss);

private:
    MessageSink& sink_;
    PumpHook pump_;
};

}  // namespace ostra
