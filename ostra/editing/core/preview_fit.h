#pragma once
// Fitting a picture into a dialog's preview area.

namespace ostra::edit {

struct PreviewFit {
    int width = 0, height = 0, x = 0, y = 0;
    bool operator==(const PreviewFit&) const = default;
};

// A picture that fits keeps its size at (0, 0); a larger one is scaled down
// keeping its aspect ratio (halves to even) and centred along the side with room.
PreviewFit fitPreview(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

}  // namespace ostra::edit
