#pragma once
// The toolbox's shape page: from the shape, fill, border and dotted controls to
// the control states, the pen and brush settings and the drawing tool, and how
// that reaches the editing surface and a live zoom editor.

#include <QString>

namespace ostra::shell {

struct ShapeControls {
    QString shape;  // "Line", "Circle", "Rectangle", "Rounded Rectangle"
    bool fillChecked = false;
    int borderSize = 1;
    bool dottedChecked = false;
};

struct ShapeChoice {
    bool fillEnabled = false, fillChecked = false;
    bool dottedEnabled = false, dottedChecked = false;
    int brushStyle = 1;  // 0 solid (filled with the background colour), 1 clear
    int penWidth = 1;
    int penStyle = 0;    // 0 solid, 2 dotted
    int tool = 6;        // TEditMode: 6 line, 7 ellipse, 8 rectangle, 9 rounded rectangle
    bool operator==(const ShapeChoice&) const = default;
};

ShapeChoice shapeChoice(const ShapeControls& controls);

// What the shape handler touches; the toolbox binds it to the active window.
class ShapeTarget {
public:
    virtual ~ShapeTarget() = default;
    virtual bool hasImageWindow() const = 0;
    virtual bool isZoomMode() const = 0;
    // False when the zoom editor refuses the tool (it shows its own message).
    virtual bool setZoomTool(int tool) = 0;
    virtual void setZoomFillStyle(int brushStyle) = 0;
    virtual void warnRoundRectInZoom() = 0;  // the warning, then Draw put down
    virtual void applyToSurface(const ShapeChoice& choice) = 0;  // fill, line width and style
    virtual void setSurfaceTool(int tool) = 0;
    // EditorSettings: brush, pen width, pen style and current tool.
    virtual void storeSettings(const ShapeChoice& choice, bool withTool) = 0;
};

// Runs the choice: the settings and surface, then the zoom editor's rules, then the tool.
void applyShapeChoice(const ShapeChoice& choice, ShapeTarget& target);

}  // namespace ostra::shell
