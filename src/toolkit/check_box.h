// The automatic two-state check box.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/control.h"

namespace ledbanner::toolkit {

// The system's check box draws it; the toolkit never puts one into a picture box.
class CheckBox : public Control {
 public:
  using Control::Control;
  [[nodiscard]] std::u16string Caption() const { return caption_; }  // the caption last set
  void SetCaption(std::u16string_view caption);
  [[nodiscard]] bool Checked() const;
  std::function<void()> onClicked;

 protected:
  void Create(platform::Hwnd parent) override;
  void OnNotify(platform::UInt code) override;

 private:
  std::u16string caption_;
};

}  // namespace ledbanner::toolkit
