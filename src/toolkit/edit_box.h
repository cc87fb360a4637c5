// The single-line edit box.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"

namespace ledbanner::toolkit {

// On its own the system's edit control draws it (caret, selection). Inside a picture box it is
// drawn as one line of text on its background; the advances of its text are measured once per
// text, so that a drawing costs the same for a text of any length.
class EditBox : public Control {
 public:
  using Control::Control;
  // Replaces the content and raises the text-changed event exactly once, also for the same text.
  void SetText(std::u16string_view text);
  std::function<void()> onTextChanged;

  void PaintContent(platform::Hdc dc, const platform::Rect& rect,
                    const platform::Rect& area) override;

 protected:
  void Create(platform::Hwnd parent) override;
  void OnNotify(platform::UInt code) override;

 private:
  // The text as last drawn, and the extent of each of its prefixes, measured in `dc`.
  void MeasureIfChanged(platform::Hdc dc);

  bool ignoreOwnChange_ = false;
  bool textChanged_ = true;
  std::u16string text_;
  std::vector<int> extents_;  // extents_[i]: width of the first i + 1 units
};

}  // namespace ledbanner::toolkit
