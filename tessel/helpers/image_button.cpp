/*
 * Swaps between two pictures, with showsHover_ recording which one is set so that repeated pointer
 * moves don't set it again.
 */
#include "tessel/helpers/image_button.h"

namespace tessel {

ImageButton::ImageButton(int index, const QPixmap& normal, const QPixmap& hover, const QString& toolTip,
                         QWidget* parent)
    : ClickableLabel(index, parent), normal_(normal), hover_(hover)
{
    setPixmap(normal_);
    setToolTip(toolTip);
    // Uses the logical size: a pixmap 200 pixels wide with a device pixel ratio of 2 gives a label
    // 100 wide.
    resize(normal_.deviceIndependentSize().toSize());
}

void ImageButton::restoreNormal()
{
    if (!showsHover_) return;
    showsHover_ = false;
    setPixmap(normal_);
}

void ImageButton::hover()
{
    if (showsHover_) return;
    showsHover_ = true;
    setPixmap(hover_);
}

}  // namespace tessel
