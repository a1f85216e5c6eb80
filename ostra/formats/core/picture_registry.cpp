/*
 * Keeps one list of picture formats, keyed by extension. Adding, removing and finding all
 * normalise the extension first, so ".BMP" and "bmp" reach the same entry.
 */
#include "ostra/formats/core/picture_registry.h"

#include <algorithm>
#include <cctype>

namespace ostra {
namespace {

std::string normalisedExtension(const std::string& extension)
{
    std::string result = extension.starts_with('.') ? extension.substr(1) : extension;
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

}  // namespace

void PictureRegistry::add(PictureFormat format)
{
    format.extension = normalisedExtension(format.extension);
    auto same = std::find_if(formats_.begin(), formats_.end(),
                             [&](const PictureFormat& f) { return f.extension == format.extension; });
    // Replacing in place keeps the format's position in the list.
    if (same != formats_.end()) *same = std::move(format);
    else formats_.push_back(std::move(format));
}

void PictureRegistry::remove(const std::string& extension)
{
    const std::string unwanted = normalisedExtension(extension);
    std::erase_if(formats_, [&](const PictureFormat& f) { return f.extension == unwanted; });
}

const PictureFormat* PictureRegistry::find(const std::string& extension) const
{
    const std::string wanted = normalisedExtension(extension);
    // The pointer leads into the vector, so a later add or remove can invalidate it.
    for (const auto& format : formats_)
        if (format.extension == wanted) return &format;
    return nullptr;
}

PictureRegistry& pictureRegistry()
{
    // Built on the first call, so code running during static initialisation can already register.
    static PictureRegistry registry;
    return registry;
}

}  // namespace ostra
