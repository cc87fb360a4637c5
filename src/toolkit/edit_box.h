// The single-line edit box.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"

namespace ledbanner::toolkit {

// On its own the system's edit control draws it (caret, selection). Inside a picture box it is
// drawn as one line of text on its background. The text is drawn into a line picture once and
// copied from there on every later drawing: a scrolling text costs a copy a frame, not a text
// drawing. For a text wider than the line holds, the line holds the part around what was last
// asked for and is drawn again once a drawing reaches past it; the advances of the text are
// measured once per text, so that either costs the same for a text of any length.
class EditBox : public Control {
 public:
  using Control::Control;
  // Replaces the content and raises the text-changed event exactly once, also for the same text.
  void SetText(std::u16string_view text);
  std::function<void()> onTextChanged;

  void PaintContent(platform::Hdc dc, const platform::Rect& rect,
                    const platform::Rect& area) override;
  [[nodiscard]] bool IsOpaque() const override { return true; }

 protected:
  void Create(platform::Hwnd parent) override;
  void OnNotify(platform::UInt code) override;

 private:
  // The text as last drawn, and the extent of each of its prefixes, measured in `dc`.
  void MeasureIfChanged(platform::Hdc dc);
  // Makes the line hold the columns [from, to) of the box's picture (0 is its left edge) for a
  // box `height` high and `width` wide; false when there is no memory for a line.
  bool PrepareLine(platform::Hdc like, int width, int height, int from, int to);
  // The box's background and the text over it, in `area` of dc, where the box's left top corner
  // lies at (left, top).
  void DrawTextInto(platform::Hdc dc, int left, int top, const platform::Rect& area);

  bool ignoreOwnChange_ = false;
  bool textChanged_ = true;
  std::u16string text_;
  std::vector<int> extents_;  // extents_[i]: width of the first i + 1 units
  MemoryBitmap line_;
  int lineStart_ = 0;  // the box's column at the line's left edge
  bool lineDrawn_ = false;
  platform::ColorRef lineText_ = 0;
  platform::ColorRef lineBackground_ = 0;
};

}  // namespace ledbanner::toolkit
