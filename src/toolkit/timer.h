// The timer: an invisible control that raises its periodic event on every tick.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "toolkit/control.h"

namespace ledbanner::toolkit {

// Owns a window-manager timer on a hidden window of its own; it takes no input and draws nothing.
class Timer : public Control {
 public:
  using Control::Control;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  Timer(Timer&&) = delete;
  Timer& operator=(Timer&&) = delete;
  ~Timer() override;
  std::function<void()> onTick;
  static constexpr std::uintptr_t kTimerId = 1000;
  static constexpr std::u16string_view kClassName = u"LEDBanner.Timer";

 protected:
  void Create(platform::Hwnd parent) override;
  platform::LResult OnMessage(platform::UInt message, platform::WParam wParam,
                              platform::LParam lParam) override;

 private:
  bool ticking_ = false;
};

}  // namespace ledbanner::toolkit
