#pragma once
// Baseline JPEG writer of the image surface: the T.81 example tables scaled by quality,
// full-resolution chroma, the AAN float DCT, Huffman tables optimised per picture, and
// transparency composited over a fill colour. Encodes into memory only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tessel/imaging/jpeg_huffman.h"

namespace tessel::imaging {

class c32bppDIB;

class cJPGWriter {
public:
    cJPGWriter();

    // Quality 1..255 (above 100 as 100; 0 fails); fill is a colour value, red in the low
    // byte. False on any failure, with the writer's error text in lastError().
    bool SaveAsJPG(std::vector<std::uint8_t>& outStream, const c32bppDIB& cDIBclass, std::uint8_t Quality,
                   std::uint32_t TransFillColor);
    // Each factor 1..4; all four chroma factors 0 set up a single grey component.
    // Throws JpegWriterError("Invalid Sampling Value"). Only all factors 1 can be saved.
    void SetSamplingFactors(int yH, int yV, int cbH, int cbV, int crH, int crV);
    void SetQuality(int quality);

    // Quantisers of table 0 or 1 in zigzag order, as SetQuality made them.
    const std::array<std::uint16_t, 64>& quantizers(int table) const { return quant_[std::size_t(table)]; }
    const std::string& lastError() const { return lastError_; }

private:
    struct Component {
        int id = 0;
        int h = 1;
        int v = 1;
        int table = 0;
    };
    struct Coefficients;

    std::array<std::array<std::uint16_t, 64>, 2> quant_{};
    std::array<std::array<float, 64>, 2> divisors_{};
    std::vector<Component> components_;
    std::string lastError_;
};

}  // namespace tessel::imaging
