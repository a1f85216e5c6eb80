#pragma once
// Two-colour gradients in eight shapes, rendered into a 24-bit bitmap.

#include "ostra/editing/core/color_helpers.h"
#include "ostra/formats/core/bitmap.h"

namespace ostra::edit {

enum class TGradientStyle { gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter, gsRadial1, gsRadial2 };

// begin + k * (end - begin) / n per channel, truncated; the begin colour when n is 0.
TColor ScaleStep(TColor begin, TColor end, int k, int n);

Bitmap renderGradient(TGradientStyle style, TColor begin, TColor end, int steps, int startAngle, bool ctl3d, int width,
                      int height);

// The gradient painter: renders once, and again only after a change or a new size.
class THarmGradient {
public:
    TColor BeginColor() const { return begin_; }
    TColor EndColor() const { return end_; }
    TGradientStyle GradientStyle() const { return style_; }
    int Steps() const { return steps_; }
    int StartAngle() const { return startAngle_; }
    bool Ctl3D() const { return ctl3d_; }
    void setBeginColor(TColor value) { change(begin_, value); }
    void setEndColor(TColor value) { change(end_, value); }
    void setGradientStyle(TGradientStyle value) { change(style_, value); }
    void setSteps(int value) { change(steps_, value); }
    void setStartAngle(int value) { change(startAngle_, value); }
    void setCtl3D(bool value) { change(ctl3d_, value); }

    int width = 75;
    int height = 75;

    void Paint();
    bool needsRepaint() const { return needsRepaint_; }
    const Bitmap& bitmap() const { return bitmap_; }

private:
    template <typename T>
    void change(T& field, T value)
    {
        if (field == value) return;
        field = value;
        needsRepaint_ = true;
    }

    TColor begin_ = 0x800000;
    TColor end_ = 0xFFFF00;
    TGradientStyle style_ = TGradientStyle::gsVertical;
    int steps_ = 255;
    int startAngle_ = 0;
    bool ctl3d_ = false;
    bool needsRepaint_ = true;
    Bitmap bitmap_;
};

}  // namespace ostra::edit
