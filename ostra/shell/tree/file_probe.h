/*
 * Answers the node planner's questions by calling the file layer on one fixed path. A lookup fills
 * a span through output arguments and turns a failed call into nullopt, so the planner never sees
 * half-filled values. No answer is cached here; each question goes to the file layer again.
 */
#pragma once
// The node pick's questions, answered by the file layer on the open file.

#include <QString>
#include <filesystem>

#include "ostra/formats/core/archive_directories.h"
#include "ostra/formats/core/message_sink.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/tree/node_pick.h"
#include "ostra/shell/run_guarded.h"
#include "platform/prompter.h"

namespace ostra::shell {

class FileProbe : public PickProbe {
public:
    FileProbe(const QString& path, MessageSink& sink, platform::Prompter& prompter)
        : path_(path), native_(nativePath(path)), sink_(sink), prompter_(prompter)
    {
    }
    std::optional<EntrySpan> bigfSubInfo(int index) override
    {
        EntrySpan span;
        if (!Ostra_BigfSubInfo(native_, index, span.offset, span.size, sink_)) return std::nullopt;
        return span;
    }
    std::optional<EntrySpan> bigfSubInfoAt(int index, std::int64_t base) override
    {
        EntrySpan span;
        if (!Ostra_BigfSubInfoAt(native_, index, base, span.offset, span.size, sink_)) return std::nullopt;
        return span;
    }
    std::optional<EntrySpan> cofbSubInfo(int index) override
    {
        EntrySpan span;
        if (!Ostra_CofbSubInfo(native_, index, span.offset, span.size, sink_)) return std::nullopt;
        return span;
    }
    int kindAt(std::int64_t offset) override { return guardedFileKind(prompter_, path_, offset); }

private:
    QString path_;
    // Converted once from path_: the directory lookups take the native form, while
    // guardedFileKind() takes the QString.
    std::filesystem::path native_;
    // The sink and the prompter are borrowed, so both must outlive the probe.
    MessageSink& sink_;
    platform::Prompter& prompter_;
};

}  // namespace ostra::shell
