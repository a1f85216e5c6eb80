#pragma once
// Draws a picture file into a preview box through an image surface.

#include <QString>

namespace tessel {

class PictureBox;
namespace imaging {
class c32bppDIB;
}

// Loads the file into the surface and draws it scaled to W x H from the box's top
// left (0 x 0: at the picture's own size). A file that fails to load leaves the box
// cleared, never showing what the surface held before. True when drawn.
bool drawPreview(imaging::c32bppDIB& surface, PictureBox& box, const QString& path, int W, int H);

}  // namespace tessel
