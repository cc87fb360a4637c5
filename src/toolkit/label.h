// The two labels: an opaque one-line label, and a transparent one whose glyphs alone are drawn.
#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/control.h"

namespace ledbanner::toolkit {

// Fills its area with its background, then draws its text on one line, left-aligned and centred
// vertically.
class Label : public Control {
 public:
  using Control::Control;
  // The feedback event: the two integers of a notice message, and the notice's answer.
  std::function<platform::LResult(std::int32_t, std::int32_t)> onFeedback;
  static constexpr platform::UInt kFeedbackMessage = 0x8075;

  void PaintContent(platform::Hdc dc, const platform::Rect& rect,
                    const platform::Rect& area) override;

 protected:
  void Create(platform::Hwnd parent) override;
  [[nodiscard]] bool DrawsItself() const override { return true; }
  platform::LResult OnMessage(platform::UInt message, platform::WParam wParam,
                              platform::LParam lParam) override;
};

// Only its glyphs are drawn, word-wrapped from the top left corner, over whatever lies beneath.
// The glyphs are laid out once into a monochrome mask, which every later drawing lays over the
// destination in one raster operation: the cost of a drawing does not depend on the text.
class TransparentLabel : public Control {
 public:
  using Control::Control;

  void PaintContent(platform::Hdc dc, const platform::Rect& rect,
                    const platform::Rect& area) override;

 protected:
  void Create(platform::Hwnd parent) override;
  [[nodiscard]] bool DrawsItself() const override { return true; }

 private:
  // Lays the glyphs out into a mask of the given size, unless the mask already has that size.
  void MakeMask(platform::Hdc like, int width, int height);
  void DrawWrapped(platform::Hdc dc, std::u16string_view text, const platform::Rect& area);

  MemoryBitmap mask_;  // 1 where a glyph is
  UniqueBrush brush_;  // the glyph colour
};

}  // namespace ledbanner::toolkit
