#include "ostra/formats/core/codec_registration.h"

#include <string>

#include "ostra/formats/core/dds.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/message_sink.h"
#include "ostra/formats/core/pcx.h"
#include "ostra/formats/core/png.h"
#include "ostra/formats/core/psd.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/core/tga.h"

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

// Keeps the last message a codec showed, so that a load that gives no picture can
// raise it.
class LastMessageSink : public MessageSink {
public:
    void show(const std::string& text, MessageKind) override { last = text; }
    std::string last;
};

// Runs a codec's load with defaults; no picture raises EInvalidGraphic with the
// codec's message (or a plain refusal when it showed none).
template <class Load>
Bitmap loadOrThrow(const std::string& formatName, Load load)
{
    LastMessageSink sink;
    Bitmap picture;
    if (!load(sink, picture))
        throw EInvalidGraphic(sink.last.empty() ? "Not a valid " + formatName + " file" : sink.last);
    return picture;
}

Bitmap loadPng(std::span<const std::uint8_t> bytes)
{
    return loadOrThrow("PNG", [&](MessageSink& sink, Bitmap& out) {
        TPngImage image;  // defaults: no blending, no alpha
        if (!image.LoadFromPngStream(bytes, sink)) return false;
        out = std::move(image.bitmap());
        return true;
    });
}

Bitmap loadPcx(std::span<const std::uint8_t> bytes)
{
    return loadOrThrow("PCX", [&](MessageSink& sink, Bitmap& out) {
        TPCXBitmap image;
        if (!image.LoadFromStream(bytes, sink)) return false;
        out = std::move(image.bitmap());
        return true;
    });
}

Bitmap loadTga(std::span<const std::uint8_t> bytes)
{
    TTGAImage image;
    image.LoadFromStream(bytes);
    return std::move(image.bitmap());
}

Bitmap loadPsd(std::span<const std::uint8_t> bytes)
{
    return loadOrThrow("PSD", [&](MessageSink& sink, Bitmap& out) {
        TPSDGraphic image;
        image.LoadFromStream(bytes, sink);
        if (image.bitmap().isEmpty()) return false;
        out = std::move(image.bitmap());
        return true;
    });
}

// Every message of the DDS reader is a refusal.
Bitmap loadDds(std::span<const std::uint8_t> bytes)
{
    return loadOrThrow("DDS", [&](LastMessageSink& sink, Bitmap& out) {
        TDDSData dds(sink);
        dds.LoadFromStream(bytes);
        out = dds.picture();
        return sink.last.empty();
    });
}

}  // namespace

std::vector<PictureFormat> codecFormats()
{
    std::vector<PictureFormat> formats;
    formats.push_back({"fsh", "Zarvo FSH", loadFsh});
    formats.push_back({"dds", "Microsoft DirectX", loadDds});
    formats.push_back({"png", "W3 Png", loadPng});
    formats.push_back({"PCX", "ZSoft PCX", loadPcx});
    formats.push_back({"tga", "Targa File Format", loadTga});
    formats.push_back({"PSD", "Adobe Photoshop", loadPsd});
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
