// The scrolling banner text: sizing the scroller to its text, and moving it on every tick.
#pragma once

#include "toolkit/control.h"
#include "toolkit/edit_box.h"

namespace ledbanner::marquee {

inline constexpr double kWidthFactor = 0.67;
inline constexpr double kStep = 4.0;
inline constexpr double kWrapTolerance = -1e-7;

// The text-changed handler of the input box: the scroller takes its text and the estimated width
// of that text in the scroller's font.
void InputEdited(const toolkit::EditBox& input, toolkit::EditBox& scroller);

// The timer's handler: the scroller 4 pixels to the left, back to the strip's right edge once the
// whole text has passed the strip's left edge.
void ScrollStep(toolkit::EditBox& scroller, const toolkit::Control& strip);

}  // namespace ledbanner::marquee
