// Text drawing: the text is laid out on a surface of its own (filled, or as coverage
// alpha), then drawn onto the picture, or becomes the picture of an empty surface.
#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/mod_parsers.h"

namespace tessel::imaging {

namespace {
constexpr int kAlignRight = 2;
// Includes the bit of kAlignRight, so centring has to be tested first and against both bits.
constexpr int kAlignCenter = 6;
// A point is 20 twips and an inch 1440, so at 96 dpi one pixel is 15 twips.
constexpr double kTwipsPerPixel = 15.0;

QColor colourOf(std::uint32_t colorRef)
{
    return QColor(modParsers::redOf(colorRef), modParsers::greenOf(colorRef), modParsers::blueOf(colorRef));
}

// The font at the pixel height a point size gives on a 96 dpi screen, smoothed in grey.
QFont textFont(const QFont& font)
{
    QFont sized(font);
    // 12 points are 240 twips and give 16 pixels; 10 points are 200 twips, or 13.33 pixels, and
    // give 13. A font set in pixels reports a point size of -1 and keeps its own size.
    if (font.pointSizeF() > 0)
        sized.setPixelSize(static_cast<int>(std::nearbyint(font.pointSizeF() * 20.0 / kTwipsPerPixel)));
    // Subpixel smoothing would give the three channels different values, but RenderText reads the
    // coverage from one channel.
    sized.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return sized;
}
}  // namespace

bool c32bppDIB::DrawText_stdFont(const QFont& theFont, const QString& theText, int Alignment, int destX, int destY,
                                 int destWidth, int destHeight, std::uint32_t ForeColor, std::int32_t BackColor,
                                 int Opacity, int grayScale, float Angle, bool CenterOnDestXY)
{
    return RenderText(theFont, theText, Alignment, destX, destY, destWidth, destHeight, ForeColor, BackColor, Opacity,
                      grayScale, Angle, CenterOnDestXY);
}

bool c32bppDIB::DrawText_hFont(const QFont& theFontHandle, const QString& theText, int Alignment, int destX,
                               int destY, int destWidth, int destHeight, std::uint32_t ForeColor,
                               std::int32_t BackColor, int Opacity, int grayScale, float Angle, bool CenterOnDestXY)
{
    return RenderText(theFontHandle, theText, Alignment, destX, destY, destWidth, destHeight, ForeColor, BackColor,
                      Opacity, grayScale, Angle, CenterOnDestXY);
}

bool c32bppDIB::RenderText(const QFont& font, const QString& text, int Alignment, int destX, int destY,
                           int destWidth, int destHeight, std::uint32_t ForeColor, std::int32_t BackColor,
                           int Opacity, int grayScale, float Angle, bool CenterOnDestXY)
{
    if (text.isEmpty()) return false;
    const QFont sized = textFont(font);
    const QFontMetrics metrics(sized);
    // Only a carriage return with a line feed breaks a line; either one alone stays in the text.
    // Empty lines are kept and take up their height.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    int width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    const int lineHeight = metrics.height();
    const int height = lineHeight * static_cast<int>(lines.size());

    c32bppDIB textSurface;
    if (!textSurface.InitializeDIB(width, height)) return false;
    // A negative BackColor asks for a transparent background. The text is then drawn white on
    // black, and its grey levels are turned into alpha afterwards.
    const bool coverage = BackColor < 0;
    QPainter* painter = textSurface.LoadDIBinDC(true);
    painter->fillRect(QRect(0, 0, width, height),
                      coverage ? QColor(Qt::black) : colourOf(static_cast<std::uint32_t>(BackColor)));
    painter->setFont(sized);
    painter->setPen(coverage ? QColor(Qt::white) : colourOf(ForeColor));
    // Alignment 6 also has the right-align bit set, so right is considered only once centre is
    // ruled out.
    const bool centre = (Alignment & kAlignCenter) == kAlignCenter;
    const bool right = !centre && (Alignment & kAlignRight) != 0;
    const int referenceX = centre ? width / 2 : (right ? width : 0);
    for (int i = 0; i < lines.size(); ++i) {
        const int advance = metrics.horizontalAdvance(lines[i]);
        const int x = centre ? referenceX - advance / 2 : (right ? referenceX - advance : 0);
        // drawText places the baseline, so the ascent is added: with a line height of 20 and an
        // ascent of 15, the second line's baseline is at 35.
        painter->drawText(QPoint(x, i * lineHeight + metrics.ascent()), lines[i]);
    }
    // Drawing ends before the pixels are read and rewritten below; painter must not be used after
    // this.
    textSurface.LoadDIBinDC(false);

    const PixelView view = textSurface.pixelView();
    const std::uint8_t fore[3] = {modParsers::blueOf(ForeColor), modParsers::greenOf(ForeColor),
                                  modParsers::redOf(ForeColor)};
    for (int r = 0; r < view.rows; ++r) {
        std::uint8_t* p = view.memRow(r);
        for (int x = 0; x < view.width(); ++x, p += 4) {
            if (!coverage) {
                // The colours are final as painted, so a filled background needs only full alpha.
                p[3] = 255;
                continue;
            }
            // The grey level of white on black is the text's coverage.
            const std::uint8_t g = p[0];
            // Colours are stored multiplied by the coverage: 200 at grey 128 becomes 200 * 128 /
            // 255 = 100, with alpha 128. All three channels are written from g, which was read
            // before p[0] is overwritten.
            for (int c = 0; c < 3; ++c) p[c] = g == 255 ? fore[c] : static_cast<std::uint8_t>(fore[c] * g / 255);
            p[3] = g;
        }
    }
    // Type and alpha kind must match the pixels just written: premultiplied with varying alpha, or
    // opaque.
    textSurface.setImageType(coverage ? imgBmpPARGB : imgBitmap);
    textSurface.setAlpha(coverage ? AlphaSimple : AlphaNone);

    if (!hasPicture()) {
        // On an empty surface the text becomes the picture at its natural size. Position, target
        // size, opacity, grey scale and angle are not applied.
        SwapDIBs(&textSurface);
        return true;
    }
    // The picture's own pixels are about to be drawn on, so the kept bridge is dropped first,
    // whatever Render then answers.
    dropKeptBridge();
    return textSurface.Render(nullptr, destX, destY, destWidth, destHeight, 0, 0, width, height, Opacity, true, true,
                              this, grayScale, 0, Angle, CenterOnDestXY);
}

}  // namespace tessel::imaging
