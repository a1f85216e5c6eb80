/*
 * Turns the state of the shape controls into pen, brush and tool settings, then carries them to a
 * target. shapeChoice is a pure calculation, while applyShapeChoice decides the order in which
 * settings, surface and zoom editor are updated.
 */
#include "ostra/shell/toolbox/shape_choice.h"

namespace ostra::shell {

ShapeChoice shapeChoice(const ShapeControls& c)
{
    ShapeChoice choice;
    choice.fillEnabled = c.shape != QLatin1String("Line");
    // A disabled box also counts as unchecked, so Line with fill ticked still gives brush style 1.
    choice.fillChecked = choice.fillEnabled && c.fillChecked;
    choice.dottedEnabled = c.borderSize == 1;
    choice.dottedChecked = choice.dottedEnabled && c.dottedChecked;
    choice.brushStyle = choice.fillChecked ? 0 : 1;
    choice.penWidth = c.borderSize;
    choice.penStyle = choice.dottedChecked ? 2 : 0;
    if (c.shape == QLatin1String("Circle")) choice.tool = 7;
    else if (c.shape == QLatin1String("Rectangle")) choice.tool = 8;
    else if (c.shape == QLatin1String("Rounded Rectangle")) choice.tool = 9;
    else choice.tool = 6;
    return choice;
}

void applyShapeChoice(const ShapeChoice& choice, ShapeTarget& target)
{
    if (!target.hasImageWindow()) {
        target.storeSettings(choice, true);
        return;
    }
    target.storeSettings(choice, false);
    target.applyToSurface(choice);
    if (target.isZoomMode()) {
        switch (choice.tool) {
        case 6:
            // On refusal the pen and brush settings are already stored, but the previous tool
            // stays in the settings and on the surface.
            if (!target.setZoomTool(6)) return;
            break;
        case 7:
        case 8:
            target.setZoomFillStyle(choice.brushStyle);
            target.setZoomTool(choice.tool);
            break;
        default: target.warnRoundRectInZoom();
        }
    }
    target.storeSettings(choice, true);
    target.setSurfaceTool(choice.tool);
}

}  // namespace ostra::shell
