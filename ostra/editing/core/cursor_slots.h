#pragma once
// The slots of the application's cursor table that the editing controls use.

namespace ostra::edit::cursor_slots {

inline constexpr int kHandOpen = 1;     // "HANDO"
inline constexpr int kHandGrab = 2;     // "HANDG"
inline constexpr int kCross = 3;        // "CROSS"
inline constexpr int kDropper = 4;      // "DROPPER"
inline constexpr int kPaint = 5;        // "PAINT"
inline constexpr int kResizer = 6;      // "RESIZER"
inline constexpr int kPencil = 7;       // "PENCIL"
inline constexpr int kMagnifier = 8;    // "MAGNA"
inline constexpr int kWand = 9;         // "WAND"
inline constexpr int kHandPointer = 10; // "HandPointer"

}  // namespace ostra::edit::cursor_slots
