#include "tessel/helpers/draw_preview.h"

#include "tessel/imaging/c32bppdib.h"
#include "tessel/helpers/picture_box.h"

namespace tessel {

bool drawPreview(imaging::c32bppDIB& surface, PictureBox& box, const QString& path, int W, int H)
{
    box.clear();
    // A refused load may leave the previous picture in the surface: draw only after a good one.
    if (!surface.LoadPicture_File(path.toStdU16String(), 256, 256, true, 32)) return false;
    surface.Render(&box.canvas(), 0, 0, W, H, 0, 0, 0, 0, 100, true, true, nullptr, -1, 0, 0, false);
    box.update();
    return true;
}

}  // namespace tessel
