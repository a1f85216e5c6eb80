#pragma once
// The tools of the editing surface. The main window, the toolbox and the zoom
// editor pass them by ordinal.

#include <cstdint>

namespace ostra::edit {

enum class TEditMode : std::uint8_t {
    emSelect,
    emPaste,
    emPen,
    emBrush,
    emFill,
    emDropper,
    emLine,
    emEllipse,
    emRectangle,
    emRoundRect,
    emWand,
    emZoom,
    emFreeSelect,
};

inline constexpr int kEditModeCount = 13;

}  // namespace ostra::edit
