#pragma once
// What an image window's activation shows in the main window: bits per pixel,
// colour kind, the two status panels, whether Edit Transparency is enabled and
// the caption's kind tag.

#include <QString>
#include <optional>

#include "ostra/formats/core/pixel_format.h"

namespace ostra::shell {

struct ActivationInput {
    PixelFormat format = PixelFormat::pf24;
    int width = 0;
    int height = 0;
    int imageTag = 0;  // OstraImage.Tag: bits per pixel, or 300 + palette type
    int shpiType = 0;  // StatusBar1.Tag: the SHPI entry type byte
    int kindTag = 0;   // the window's Tag: file kind
};

struct ActivationView {
    int bitsPerPixel = 0;
    QString colourKind;
    QString panel1;
    QString panel2;
    bool editTransparencyEnabled = false;
    // Nothing when the kind has no tag: the caption stays as it is.
    std::optional<QString> captionTag;
    bool operator==(const ActivationView&) const = default;
};

ActivationView activationView(const ActivationInput& input);

// "(WxHxB)" of the first status panel.
QString sizePanelText(int width, int height, int bitsPerPixel);

}  // namespace ostra::shell
