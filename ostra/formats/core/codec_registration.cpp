#include "ostra/formats/core/codec_registration.h"

#include "ostra/formats/core/shpi_data.h"

namespace ostra {
namespace {

// The entry reader shows nothing; its only messages belong to the writer.
class SilentSink : public MessageSink {
public:
    void show(const std::string&, MessageKind) override {}
};

Bitmap loadFsh(std::span<const std::uint8_t> bytes)
{
    SilentSink sink;
    TSHPIData entry(sink);
    entry.LoadFromStream(bytes);
    return entry.picture();
}

}  // namespace

std::vector<PictureFormat> codecFormats()
{
    std::vector<PictureFormat> formats;
    formats.push_back({"fsh", "Zarvo FSH", loadFsh});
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
