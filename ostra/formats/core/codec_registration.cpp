#include "ostra/formats/core/codec_registration.h"

namespace ostra {

std::vector<PictureFormat> codecFormats()
{
    std::vector<PictureFormat> formats;
    return formats;
}

void registerCodecs(PictureRegistry& registry)
{
    for (PictureFormat& format : codecFormats()) registry.add(std::move(format));
}

void unregisterCodecs(PictureRegistry& registry)
{
    for (const PictureFormat& format : codecFormats()) registry.remove(format.extension);
}

}  // namespace ostra
