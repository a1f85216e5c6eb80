/*
 * Tries the narrowest path first: AlphaBlend needs every one of its conditions, and a request that
 * fails one goes to GdiPlus if enabled, else to Own.
 */
#pragma once
// Which of the three drawing paths Render takes: a pure decision.

#include <cstdint>

namespace tessel::imaging {

enum class RenderPath { AlphaBlend, GdiPlus, Own };

struct RenderPathInputs {
    bool keepGdiplusActive = false;
    bool gdiplusEnabled = false;
    std::int32_t gdiToken = 0;
    bool alphaBlendFriendly = false;
    bool mirrored = false;
    int grayScale = -1;
    float lightAdjustment = 0;
    bool stretched = false;
    bool highQuality = false;
};

inline RenderPath chooseRenderPath(const RenderPathInputs& in)
{
    // Enabling GDI+ rules this path out only together with a nonzero token: with gdiplusEnabled
    // true and gdiToken 0 it can still win.
    const bool alphaBlend = !in.keepGdiplusActive && !(in.gdiplusEnabled && in.gdiToken != 0) &&
                            in.alphaBlendFriendly && !in.mirrored && in.grayScale == -1 &&
                            in.lightAdjustment == 0 && (!in.stretched || !in.highQuality);
    if (alphaBlend) return RenderPath::AlphaBlend;
    return in.gdiplusEnabled ? RenderPath::GdiPlus : RenderPath::Own;
}

}  // namespace tessel::imaging
