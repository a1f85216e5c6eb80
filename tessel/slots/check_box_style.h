#pragma once
// The main window's Enable and Uninstall boxes draw their indicator in the window's
// theme, so a set box reads as set on the dark panels; everything else is the base style's.

#include <QProxyStyle>

namespace tessel {

class CheckBoxStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace tessel
