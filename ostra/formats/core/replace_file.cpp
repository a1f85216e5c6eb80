#include "ostra/formats/core/replace_file.h"

#include "ostra/formats/core/errors.h"
#include "platform/replacement_file.h"

namespace ostra {

void replaceFileContent(const std::filesystem::path& target, std::span<const std::uint8_t> content)
{
    platform::ReplacementFailure failure;
    if (!platform::replaceFile(target, content, &failure))
        throw OstraIoError(OstraIoError::Stage::Write, target.string(), failure.text);
}

}  // namespace ostra
