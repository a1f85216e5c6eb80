#include "ostra/formats/core/codec_registration.h"

#include "ostra/formats/core/dds.h"
#include "ostra/formats/core/errors.h"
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

// A registry loader has no message box of its own: a refusal becomes the error.
class FirstErrorSink : public MessageSink {
public:
    void show(const std::string& text, MessageKind kind) override
    {
        if (kind == MessageKind::Error && error.empty()) error = text;
    }
    std::string error;
};

Bitmap loadDds(std::span<const std::uint8_t> bytes)
{
    FirstErrorSink sink;
    TDDSData dds(sink);
    dds.LoadFromStream(bytes);
    if (!sink.error.empty()) throw EInvalidGraphic(sink.error);
    return dds.picture();
}

}  // namespace

std::vector<PictureFormat> codecFormats()
{
    std::vector<PictureFormat> formats;
    formats.push_back({"fsh", "Zarvo FSH", loadFsh});
    formats.push_back({"dds", "Microsoft DirectX", loadDds});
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
