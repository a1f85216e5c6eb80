#pragma once
// The picture formats the editor can open by extension; each codec adds itself.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ostra/formats/core/bitmap.h"

namespace ostra {

struct PictureFormat {
    std::string extension;  // without the dot, e.g. "bmp"
    std::string description;
    // Decodes a whole file; throws an OstraError on data it does not take.
    std::function<Bitmap(std::span<const std::uint8_t>)> loader;
};

class PictureRegistry {
public:
    // A second format for an extension already present replaces the first.
    void add(PictureFormat format);
    // Extensions compare without regard to case and may be given with a dot.
    // Removes the format of that extension, if any.
    void remove(const std::string& extension);
    const PictureFormat* find(const std::string& extension) const;
    const std::vector<PictureFormat>& formats() const { return formats_; }

private:
    std::vector<PictureFormat> formats_;
};

PictureRegistry& pictureRegistry();

}  // namespace ostra
