#pragma once
// A raised panel with a colour swatch that behaves like a button; owners act on
// the release. A disabled button shows a cross-hatch and gets no mouse events.

#include <QFrame>

#include "ostra/editing/core/color_helpers.h"

namespace ostra::edit {

// CurrIndex value of a colour that was not picked from a palette.
inline constexpr int kNoPaletteIndex = 300;

class TColorBtn : public QFrame {
    Q_OBJECT
public:
    explicit TColorBtn(QWidget* parent = nullptr);

    // Plain fields: writing them does not repaint; owners call update().
    TColor CurrColor = kWhite;
    int CurrIndex = kNoPaletteIndex;

    // Where the swatch sits now: (4, 4), or (5, 5) while pressed.
    QPoint swatchOrigin() const { return swatchOrigin_; }

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint swatchOrigin_{4, 4};
};

}  // namespace ostra::edit
