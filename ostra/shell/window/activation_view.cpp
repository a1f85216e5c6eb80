/*
 * Turns the plain values of an activated image window into the texts and flags the main window
 * displays. The colour kind is settled first because the second panel may reuse it. Nothing here
 * touches a widget; the caller applies the result.
 */
#include "ostra/shell/window/activation_view.h"

#include "ostra/formats/core/file_kinds.h"
#include "ostra/formats/core/file_type.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

namespace {
constexpr int kPacked8BitType = 251;
}  // namespace

QString sizePanelText(int width, int height, int bitsPerPixel)
{
    return QStringLiteral("(%1x%2x%3)").arg(width).arg(height).arg(bitsPerPixel);
}

ActivationView activationView(const ActivationInput& in)
{
    ActivationView view;
    view.bitsPerPixel = storageBits(in.format);
    if (view.bitsPerPixel <= 8) {
        view.colourKind = QStringLiteral("Idx");
    } else if (in.shpiType > 0) {
        view.colourKind = QStringLiteral("RGB %1").arg(in.shpiType);
    } else {
        view.colourKind = QStringLiteral("RGB");
        view.editTransparencyEnabled = true;
    }
    view.panel1 = sizePanelText(in.width, in.height, view.bitsPerPixel);
    // Tags up to the base are bit depths and show the colour kind. Above it the difference is
    // shown: with a base of 300, tag 342 gives "P42".
    if (in.imageTag <= kPaletteTypeTagBase) {
        view.panel2 = view.colourKind;
    } else {
        view.panel2 = QStringLiteral("P%1").arg(in.imageTag - kPaletteTypeTagBase);
        if (in.shpiType == kPacked8BitType) view.panel2 += QStringLiteral(" LZ");
    }
    const std::string_view tag = imageWindowCaptionTag(static_cast<TFileKind>(in.kindTag));
    // The length is passed along because a string_view need not end in a null character.
    if (!tag.empty()) view.captionTag = QString::fromLatin1(tag.data(), static_cast<qsizetype>(tag.size()));
    return view;
}

}  // namespace ostra::shell
