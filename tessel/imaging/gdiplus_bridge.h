#pragma once
// The GDI+ bridge: loads, draws and encodes pictures through Qt. One process-wide
// switch (ImagingEnvironment::bridgeAvailable) stands for "GDI+ can be started";
// when it is off every operation answers false.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

class QImage;

namespace tessel::imaging {

class c32bppDIB;

class cGDIPlus {
public:
    cGDIPlus() = default;
    ~cGDIPlus();
    cGDIPlus(const cGDIPlus&) = delete;
    cGDIPlus& operator=(const cGDIPlus&) = delete;

    // True when the bridge can be started; with KeepToken the started token is
    // handed back in gdiToken and stays running, else it is shut down at once.
    bool isGDIplusOk(std::int32_t& gdiToken, bool KeepToken);
    // Start (shutDown false): a non-zero token on success. Shut-down: resets and answers false.
    bool InitializeGDIplus(std::int32_t& token, bool shutDown);

    // Takes only BMP, GIF, JPEG, PNG, TIFF and ICO; from the file when one is named,
    // else from the whole array. ImageType 10 on success; the surface is untouched on failure.
    bool LoadPictureGDIplus(const std::filesystem::path* fileName, std::span<const std::uint8_t> bytes,
                            c32bppDIB& surface, std::int32_t token);

    // Draws surface's source rectangle into the canvas, or into the host when given.
    // Negative destination sizes mirror; a non-zero angle turns clockwise about the
    // destination's centre.
    bool RenderGDIplus(c32bppDIB& surface, QImage* canvas, c32bppDIB* host, float angle, int opacity,
                       int destX, int destY, int destWidth, int destHeight, int srcX, int srcY, int srcWidth,
                       int srcHeight, bool highQuality, int grayScale, std::int32_t token, float lightness);

    bool SaveToPNG(std::vector<std::uint8_t>& outStream, const c32bppDIB& host, std::int32_t token);
    // The same from premultiplied pixels already top-down, which are not copied.
    bool SaveToPNG(std::vector<std::uint8_t>& outStream, const QImage& upright, std::int32_t token);
    // Transparency is laid over the fill colour (red in the low byte); quality is kept to 30..100.
    bool SaveToJPG(std::vector<std::uint8_t>& outStream, const c32bppDIB& host, int quality,
                   std::uint32_t transFillColor, std::int32_t token);

private:
    bool tokenForUse(std::int32_t callerToken);

    std::int32_t ownToken_ = 0;
};

}  // namespace tessel::imaging
