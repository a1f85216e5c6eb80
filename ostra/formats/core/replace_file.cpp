/*
 * Hands new file content to the platform's replacement code, whole or piece by piece, and turns a
 * reported failure into an OstraIoError that names the target.
 */
#include "ostra/formats/core/replace_file.h"

#include "ostra/formats/core/errors.h"

namespace ostra {

namespace {

[[noreturn]] void raise(const std::filesystem::path& target, const platform::ReplacementFailure& failure)
{
    throw OstraIoError(OstraIoError::Stage::Write, target.string(), failure.text);
}

platform::ReplacementTestSettings failingRename()
{
    platform::ReplacementTestSettings settings;
    settings.failRename = true;
    return settings;
}

}  // namespace

void replaceFileContent(const std::filesystem::path& target, std::span<const std::uint8_t> content)
{
    platform::ReplacementFailure failure;
    if (!platform::replaceFile(target, content, &failure)) raise(target, failure);
}

void replaceFileContent(const std::filesystem::path& target, const std::function<void(const ContentSink&)>& produce)
{
    platform::ReplacementFile file(target);
    // Checked before produce runs, so no content is generated for a target that cannot be opened
    // for replacement.
    if (file.failure()) raise(target, *file.failure());
    const ContentSink sink = [&](std::span<const std::uint8_t> piece) {
        if (!file.write(piece)) raise(target, *file.failure());
    };
    produce(sink);
    // Reached only when produce returns normally, so content that broke off midway does not take
    // the target's place.
    if (!file.commit()) raise(target, *file.failure());
}

ScopedFailingRename::ScopedFailingRename() : settings_(failingRename()) {}

}  // namespace ostra
