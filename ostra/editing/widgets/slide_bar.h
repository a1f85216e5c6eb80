/*
 * Keeps a whole-number position between two limits and draws it as a thumb on a groove. Code that
 * uses it sets the limits, then the position, and listens to changed, which carries no value, so
 * receivers call Position().
 */
#pragma once
// A slider drawn by the program: a groove, optional ticks and a thumb from a
// set of small bitmaps. The geometry lives in slider_geometry.h.

#include <QImage>
#include <QStringList>
#include <QWidget>

#include "ostra/editing/core/color_helpers.h"
#include "ostra/editing/core/slider_geometry.h"

namespace ostra::edit {

enum class TBarStyle { bsLowered, bsRaised };
enum class TOrientation { orVertical, orHorizontal };
// The order matters: the value is the index into the table of image names in slide_bar.cpp.
enum class TThumbStyle { tsBar1, tsBar2, tsBar3, tsBar4, tsCircle1, tsSquare1, tsDiamond1, tsDiamond2, tsDiamond3, tsDiamond4 };

class TSlideBar : public QWidget {
    Q_OBJECT
public:
    explicit TSlideBar(QWidget* parent = nullptr);

    // Fills the groove while the slider has the keyboard focus. It is a plain field, so assigning
    // it does not cause a repaint.
    TColor FocusColor = kBlack;
    QStringList Labels;  // kept, never drawn

    int Position() const { return position_; }
    // Stored only within Min..Max; OnChange fires in every case.
    void setPosition(int value);
    int Min() const { return min_; }
    int Max() const { return max_; }
    void setMin(int value);
    void setMax(int value);
    TOrientation Orientation() const { return orientation_; }
    // Lasts until the next resize, which chooses the orientation from width and height.
    void setOrientation(TOrientation value);
    TBarStyle Style() const { return style_; }
    void setStyle(TBarStyle value);
    int Thickness() const { return thickness_; }
    // Taken only for 1..5.
    void setThickness(int value);
    TThumbStyle ThumbStyle() const { return thumbStyle_; }
    void setThumbStyle(TThumbStyle value);
    bool Ticks() const { return ticks_; }
    void setTicks(bool value);
    bool HandCursor() const { return handCursor_; }
    void setHandCursor(bool value);

    SliderGeometry geometry() const;
    QRect thumbRect() const;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadThumb(TThumbStyle style);
    // The pointer coordinate that counts for dragging: y on a vertical slider, x on a horizontal
    // one.
    int along(QPoint p) const { return orientation_ == TOrientation::orVertical ? p.y() : p.x(); }

    int position_ = 1;
    int min_ = 1;
    int max_ = 10;
    TOrientation orientation_ = TOrientation::orHorizontal;
    TBarStyle style_ = TBarStyle::bsLowered;
    int thickness_ = 1;
    // Only a starting value; the constructor switches to tsCircle1 and loads its images.
    TThumbStyle thumbStyle_ = TThumbStyle::tsBar1;
    bool ticks_ = true;
    bool handCursor_ = true;
    QImage thumb_;
    QImage mask_;
    bool dragging_ = false;
    // A pixel coordinate along the slider, not a position; it is read only while dragging_ is set.
    int dragPos_ = 0;
};

}  // namespace ostra::edit
