// Windows constants that only the in-memory window manager needs, with their Windows values.
//
// Kept in their own namespace so that they never clash with names added to win_constants.h.
#pragma once

#include "platform/window_manager.h"

namespace ledbanner::platform::extra {

inline constexpr UInt WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UInt WM_NCLBUTTONUP = 0x00A2;

inline constexpr LResult HTERROR = -2;
inline constexpr LResult HTBORDER = 18;
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr WParam SIZE_RESTORED = 0;

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int SYSTEM_FONT = 13;

inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_GRAYTEXT = 17;

}  // namespace ledbanner::platform::extra
