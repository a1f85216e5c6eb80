#pragma once
// tessel's image surface: one picture as 32-bit premultiplied B,G,R,A pixels,
// bottom-up (memory row 0 is the bottom picture row), rows of exactly 4 x Width bytes.

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QImage>
#include <QStringList>
#include <QVariant>

#include "tessel/imaging/pixel_view.h"
#include "tessel/imaging/reader_slots.h"
#include "tessel/imaging/std_picture.h"

class QFont;
class QMimeData;
class QObject;
class QPainter;
class QRegion;

namespace platform {
class ClipboardPort;
}

namespace tessel::imaging {

static_assert(std::endian::native == std::endian::little, "pixel bytes are laid out for little-endian machines");

class cGDIPlus;
class cPNGwriter;

class c32bppDIB {
public:
    enum ImageTypes : int {
        imgError = -1,
        imgNone = 0,
        imgBitmap = 1,
        imgWMF = 2,
        imgIcon = 3,
        imgEMF = 4,
        imgCursor = 5,
        imgBmpARGB = 6,
        imgBmpPARGB = 7,
        imgIconARGB = 8,
        imgGIF = 9,
        imgPNG = 10,
        imgPNGicon = 11,
        imgCursorARGB = 12,
        imgCheckerBoard = 64,
        imgTGA = 128,
    };
    enum AlphaTypes : int { AlphaNone = 0, AlphaSimple = 1, AlphaComplex = 2 };
    enum SystemFlags : std::uint32_t {
        flagAlphaBlendFriendly = 1,
        flagGDIplusEnabled = 2,
        flagNT5 = 8,
        flagWin98Me = 16,
        flagNoGDIplus = 32,
        flagNT = 64,
    };

    c32bppDIB();
    ~c32bppDIB();
    c32bppDIB(const c32bppDIB&) = delete;
    c32bppDIB& operator=(const c32bppDIB&) = delete;

    // State
    bool hasPicture() const { return !pixels_.isNull(); }
    std::uint8_t* BitsPointer() { return hasPicture() ? pixels_.bits() : nullptr; }
    const std::uint8_t* BitsPointer() const { return hasPicture() ? pixels_.constBits() : nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int scanWidth() const { return 4 * width_; }
    PixelView pixelView() { return {BitsPointer(), height_, scanWidth()}; }
    std::uint32_t systemFlags() const { return flags_; }

    int Alpha() const { return alpha_; }
    void setAlpha(int alphaType) { alpha_ = alphaType; }
    // Written by the image classes only.
    int ImageType() const { return imageType_; }
    void setImageType(int type) { imageType_ = type; }

    QVariant Tag() const { return tag_; }
    void setTag(const QVariant& value) { tag_ = value; }

    bool isGDIplusEnabled() const { return (flags_ & flagGDIplusEnabled) != 0; }
    void setGDIplusEnabled(bool enabled);
    bool isAlphaBlendFriendly() const { return (flags_ & flagAlphaBlendFriendly) != 0; }
    void setAlphaBlendFriendly(bool enabled);
    std::int32_t gdiToken() const { return gdiToken_; }
    void setGdiToken(std::int32_t token);
    bool KeepGDIplusActive() const { return keepGDIplusActive_; }
    void setKeepGDIplusActive(bool keepActive);
    bool ManageOwnDC() const { return manageOwnDC_; }
    void setManageOwnDC(bool manage) { manageOwnDC_ = manage; }
    bool HighQualityInterpolation() const { return highQualityInterpolation_; }
    void setHighQualityInterpolation(bool value) { highQualityInterpolation_ = value; }

    // True when the system zlib can be bound with crc32.
    bool isZlibEnabled() const;

    // Creation
    // A zeroed picture. heldBeside: bytes the caller holds for the same picture while it
    // fills the surface (a decoded copy, a work buffer); both together stay within the
    // picture size cap. A caller that needs a work buffer makes the surface first.
    bool InitializeDIB(int width, int height, std::int64_t heldBeside = 0);
    // Makes a decoded top-down picture the pixels. Its rows are brought to rowFormat
    // (ARGB32 or its premultiplied form) and finishRow turns each such row into
    // premultiplied B,G,R,A in place. A picture of 32-bit pixels is changed in place and
    // kept, so no second full-size copy exists; any other is converted row by row into
    // a new surface, which it is held beside (see InitializeDIB).
    using RowFinisher = void (*)(std::uint8_t* row, int width);
    bool TakePicture(QImage&& picture, QImage::Format rowFormat, RowFinisher finishRow);
    void DestroyDIB();
    void EraseDIB();

    // A painter over the pixels that draws top-down (y = 0 is the picture's top).
    // Nested calls share it; LoadDIBinDC(false) ends it. nullptr on an empty surface.
    QPainter* LoadDIBinDC(bool load);

    // Loading
    bool LoadPicture_File(const std::filesystem::path& fileName, int iconCx, int iconCy, bool SaveFormat,
                          int iconBitDepth);
    bool LoadPicture_Stream(std::span<const std::uint8_t> inStream, int iconCx, int iconCy,
                            std::int64_t streamStart, std::int64_t streamLength, bool SaveFormat,
                            int iconBitDepth);
    bool GetOrginalFormat(std::vector<std::uint8_t>& outStream) const;
    void setReaderSlots(ReaderSlots readers) { readers_ = std::move(readers); }

    // Other picture sources. Each answers whether the surface holds a picture afterwards.
    static platform::ClipboardPort& systemClipboard();
    bool LoadPicture_ClipBoard(platform::ClipboardPort& clipboard = systemClipboard());
    // Local files copied to the clipboard; the count.
    int GetPastedFileNames(QStringList& ListOfFiles, platform::ClipboardPort& clipboard = systemClipboard()) const;
    // FileIndex 1..FileCount loads that file; 0 only counts.
    bool LoadPicture_PastedFiles(int FileIndex, int iconCx, int iconCy, bool SaveFormat, int iconBitDepth,
                                 int& FileCount, platform::ClipboardPort& clipboard = systemClipboard());
    // The local files of a drop; False without any address.
    static bool GetDroppedFileNames(const QMimeData* DragDrop_DataObject, QStringList& ListOfFiles);
    bool LoadPicture_DropedFiles(const QMimeData* DragDrop_DataObject, int FileIndex, int iconCx, int iconCy,
                                 bool SaveFormat, int iconBitDepth);
    // ResSection a text: the bytes of ":/<section>/<index>"; a number: the picture kind
    // 0 bitmap, 1 icon, 2 cursor under ":/BITMAP", ":/ICON", ":/CURSOR". The owner is not read.
    bool LoadPicture_Resource(int ResIndex, const QVariant& ResSection, const QObject* owner, int iconCx,
                              int iconCy, std::int64_t streamStart, std::int64_t streamLength, int iconBitDepth);
    bool LoadPicture_StdPicture(const StdPicture* Picture);
    bool LoadPicture_ByHandle(const PictureHandle& Handle);
    bool LoadPicture_FromOrignalFormat(int iconCx, int iconCy, int iconBitDepth);
    // Rows of width, height, bit depth and colour count (-1 above 8 bits) of the icon
    // entries of the kept source bytes; the number of rows.
    int SourceIconSizes(std::vector<std::array<int, 4>>& sizeArray) const;

    // Pixel operations, on the premultiplied pixels. Colours are colour values (red in
    // the low byte); colour operations leave pixels of alpha 0 alone.
    bool MakeGrayScale(int Formula);
    bool MakeLighterDarker(float Percent);
    bool MakeImageInverse();
    bool MakeTransparent(std::uint32_t TransparentColor, bool Revert);
    bool BlendToColor(std::uint32_t BlendColor, int BlendOpacity);
    // The picture's alpha blurred over a box of 2d + 1 pixels, in the colour, 2d larger
    // each way; d is held to 0..10. None on an empty surface.
    std::unique_ptr<c32bppDIB> CreateDropShadow(int blurDepth, std::uint32_t Color) const;
    bool RenderDropShadow_JIT(QImage* destinationCanvas, int x, int y, int blurDepth, std::uint32_t Color,
                              int Opacity, float LightAdjustment, c32bppDIB* destHostDIB);
    // Method bits: 1 left, 2 top, 4 right, 8 bottom (0 = all).
    bool TrimImage(bool UpdateDIB, int Method, int& left, int& top, int& width, int& height);
    bool TileImage(QImage& destinationCanvas, int destX, int destY, int destWidth, int destHeight, int TileWidth,
                   int TileHeight, int ColumnGap, int RowGap, bool StaggerRows, bool FlipAlternateTilesX,
                   bool FlipAlternateTilesY, int Opacity, int grayScale, float LightAdjustment);
    // Negative sizes mirror; 0 keeps that side.
    bool Resize(int newWidth, int newHeight);
    // Into the target, made when there is none.
    void CopyImageTo(std::unique_ptr<c32bppDIB>& cDIBclass, int newWidth, int newHeight, bool CopyOriginalFormat);
    void ScaleImage(int destWidth, int destHeight, int& newWidth, int& newHeight, int ScaleMode) const;
    bool MirrorImage(bool MirrorAxisX, bool MirrorAxisY);
    // Exchanges pictures (pixels, size, type, Alpha, kept bytes) with the other surface.
    void SwapDIBs(c32bppDIB* SwapFromDIB);
    // The colour value at (x, y) from the top left, or -1 outside (AlphaValue 0 then).
    std::int32_t GetPixel(int x, int y, int& AlphaValue, bool asPreMultiplied) const;
    bool SetPixel(int x, int y, std::uint32_t Color, int AlphaValue, bool isPreMultiplied);
    // Style 0 bounding box, 1 a rectangle a row, 2 a rectangle a run; none for another style.
    std::optional<QRegion> CreateRegion(int Style, int xOffset, int yOffset) const;
    bool CreateCheckerBoard(int CheckerSize, std::uint32_t FirstColor, std::uint32_t SecondColor);
    // Text lines split at CR LF; Alignment 0 left, 2 right, 6 centre. BackColor below 0
    // gives the text's coverage as alpha. Drawn onto the picture, or the surface takes it.
    bool DrawText_stdFont(const QFont& theFont, const QString& theText, int Alignment, int destX, int destY,
                          int destWidth, int destHeight, std::uint32_t ForeColor, std::int32_t BackColor,
                          int Opacity, int grayScale, float Angle, bool CenterOnDestXY);
    bool DrawText_hFont(const QFont& theFontHandle, const QString& theText, int Alignment, int destX, int destY,
                        int destWidth, int destHeight, std::uint32_t ForeColor, std::int32_t BackColor, int Opacity,
                        int grayScale, float Angle, bool CenterOnDestXY);

    std::int32_t CreateGDIplusToken();
    bool DestroyGDIplusToken(std::int32_t token);

    // Draws the source rectangle (0 sizes = the picture's; a negative size mirrors)
    // into the destination rectangle of the canvas, or of the host surface when one is
    // given. Opacity in percent (below 1 draws nothing), grayScale -1 for none,
    // LightAdjustment in -100..100, Angle in degrees clockwise. Blend is not read.
    bool Render(QImage* destinationCanvas, int destX, int destY, int destWidth, int destHeight, int SrcX, int SrcY,
                int srcWidth, int srcHeight, int Opacity, bool Blend, bool SetHalfTone, c32bppDIB* destHostDIB,
                int grayScale, float LightAdjustment, float Angle, bool CenterOnDestXY);
    bool isDCLoaded() const { return painter_ != nullptr; }

    // Saving. Colours are colour values with red in the low byte. File members
    // replace an existing file only once the new one is complete; PromptOverwrite
    // is not read. No save changes the pixels, Alpha or ImageType.
    bool SaveToFile_Bitmap(const std::filesystem::path& FileName, bool KeepPreMultipliedPixels,
                           std::uint32_t TransparentFillColor, bool PromptOverwrite);
    bool SaveToStream_Bitmap(std::vector<std::uint8_t>& outStream, bool KeepPreMultipliedPixels,
                             std::uint32_t TransparentFillColor);
    bool SaveToFile_PNG(const std::filesystem::path& FileName, bool PromptOverwrite);
    bool SaveToStream_PNG(std::vector<std::uint8_t>& outStream);
    bool SaveToFile_JPG(const std::filesystem::path& FileName, int Quality, std::uint32_t TransparentFillColor,
                        bool PromptOverwrite);
    bool SaveToStream_JPG(std::vector<std::uint8_t>& outStream, int Quality);
    // adaptivePaletteUsed, when given, tells whether a reduced palette was written.
    bool SaveToFile_GIF(const std::filesystem::path& FileName, bool UseAdaptivePalette, int OpaquenessTolerance,
                        bool PromptOverwrite, bool* adaptivePaletteUsed = nullptr);
    bool SaveToStream_GIF(std::vector<std::uint8_t>& outStream, bool UseAdaptivePalette, int OpaquenessTolerance,
                          bool unread, bool* adaptivePaletteUsed = nullptr);
    bool SaveToFile_TGA(const std::filesystem::path& FileName, bool Compress, bool ReduceBitDepth,
                        bool AllowPreMultipliedPixels, bool PromptOverwrite);
    bool SaveToStream_TGA(std::vector<std::uint8_t>& outStream, bool Compress, bool ReduceBitDepth,
                          bool AllowPreMultipliedPixels, bool unread);
    // PropertyID -1 drops the property holder (the PNG writer that keeps the properties);
    // a missing value removes the property. IDs are the ePngProperty values.
    bool PngPropertySet(int PropertyID, const std::optional<QVariant>& PropertyValue, const QString& Caption_Misc);
    QVariant PngPropertyGet(int PropertyID, const QString& Caption_Misc) const;

    // Pixel row transfer. Rectangles: negative x or y refuse, 0 sizes mean the
    // picture's, and they are cut at the right and bottom edges. Rows are the same
    // bytes whether the caller treats them as one- or two-dimensional.
    bool GetDIBbits(std::vector<std::uint8_t>& outStream, bool as2dArray, bool asBGRformat, bool as32bpp,
                    bool asWordAligned, bool asBottomUp, int x, int y, int width, int height,
                    bool asPreMultiplied) const;
    bool SetDIBbits(std::span<const std::uint8_t> inStream, bool isBGRformat, bool is32bpp, bool isWordAligned,
                    bool isBottomUp, int dstX, int dstY, int dstWidth, int dstHeight);
    bool GetAlphaMask(std::vector<std::uint8_t>& outStream, bool as2dArray, bool asWordAligned, bool asBottomUp,
                      int x, int y, int width, int height) const;

    // Views over the pixels; valid until the pixels are replaced. The view is upside
    // down (first scan line = bottom row); never copy it while painting through it.
    QImage upsideDownView();

private:
    bool DispatchLoad(std::vector<std::uint8_t>& working, const std::filesystem::path* fileName,
                      std::size_t start, std::size_t length, bool SaveFormat, int iconCx, int iconCy,
                      int iconBitDepth);
    bool LoadGuarded(std::vector<std::uint8_t>& working, const std::filesystem::path* fileName,
                     std::size_t start, std::size_t length, bool SaveFormat, int iconCx, int iconCy,
                     int iconBitDepth);
    bool PrepareSaveFile(const std::filesystem::path& FileName) const;
    struct DrawRequest;
    bool RenderRotated(const DrawRequest& request, float Angle);
    bool RenderAlphaBlend(const DrawRequest& request, bool SetHalfTone);
    bool RenderOwn(const DrawRequest& request);
    bool RenderThroughBridge(const DrawRequest& request, float Angle);
    cGDIPlus& drawingBridge(std::unique_ptr<cGDIPlus>& temporary);
    void dropKeptBridge();
    cGDIPlus& bridgeForUse(std::unique_ptr<cGDIPlus>& temporary);
    void endPainter();
    bool ScaleInto(c32bppDIB& target, int newWidth, int newHeight);
    bool RenderText(const QFont& font, const QString& text, int Alignment, int destX, int destY, int destWidth,
                    int destHeight, std::uint32_t ForeColor, std::int32_t BackColor, int Opacity, int grayScale,
                    float Angle, bool CenterOnDestXY);

    QVariant tag_;
    bool highQualityInterpolation_ = false;
    // Format_ARGB32_Premultiplied bytes, memory row 0 the bottom row: a decoded picture
    // can become the pixels without a copy (TakePicture).
    QImage pixels_;
    int width_ = 0;
    int height_ = 0;
    std::uint32_t flags_ = 0;
    int imageType_ = imgError;
    bool manageOwnDC_ = false;
    int alpha_ = AlphaNone;
    std::int32_t gdiToken_ = 0;
    std::vector<std::uint8_t> sourceBytes_;
    std::unique_ptr<cGDIPlus> keptBridge_;
    std::unique_ptr<cPNGwriter> pngProperties_;
    bool keepGDIplusActive_ = false;
    std::unique_ptr<QImage> painterTarget_;
    std::unique_ptr<QPainter> painter_;
    ReaderSlots readers_;
};

}  // namespace tessel::imaging
