#include "marquee/marquee.h"

#include <string>

#include "marquee/text_length.h"

namespace ledbanner::marquee {

namespace {
// a < b for reals: holds only when the difference is below the tolerance.
bool Less(double a, double b) { return a - b < kWrapTolerance; }
}  // namespace

void InputEdited(const toolkit::EditBox& input, toolkit::EditBox& scroller) {
  {
    const std::u16string text = input.Text();
    scroller.SetText(text);
  }
  std::size_t bytes = 0;
  {
    const std::u16string shown = scroller.Text();
    bytes = GbkByteLength(shown);
  }
  const int points = scroller.FontSizePoints();
  const double width = static_cast<double>(points) * static_cast<double>(bytes) * kWidthFactor;
  // Saturate before the conversion: the toolkit caps a width at 32627 anyway, and a huge paste
  // must not overflow the integer.
  const int pixels =
      width >= static_cast<double>(toolkit::kMaxSize) ? toolkit::kMaxSize : static_cast<int>(width);
  scroller.SetWidth(pixels);
}

void ScrollStep(toolkit::EditBox& scroller, const toolkit::Control& strip) {
  const int before = scroller.Left();
  scroller.SetLeft(static_cast<int>(static_cast<double>(before) - kStep));
  const double threshold = 0.0 - static_cast<double>(scroller.Width());
  const int after = scroller.Left();
  // A scroller at the width limit stops at the left limit before its right edge passes the
  // strip's left edge; once a move no longer takes it the whole step, it has left the strip.
  const bool stuck = after > before - static_cast<int>(kStep);
  if (Less(static_cast<double>(after), threshold) || stuck) {
    scroller.SetLeft(strip.Width());
  }
}

}  // namespace ledbanner::marquee
