/*
 * Runs a window-manager timer on the control's own window: Create starts it for a positive
 * interval, each WM_TIMER raises onTick unless events are held, and WM_DESTROY or the destructor
 * kills it.
 */
#include "toolkit/timer.h"

#include "platform/win_constants.h"
#include "toolkit/form.h"
#include "toolkit/runtime.h"

namespace ledbanner::toolkit {

namespace pf = platform;

void Timer::Create(pf::Hwnd parent) {
  CreateOwnWindow(parent, kClassName, 0);
  if (hwnd_ != pf::Hwnd{} && description_.timerIntervalMs > 0) {
    ticking_ = Wm().SetTimer(hwnd_, kTimerId, description_.timerIntervalMs) != 0;
  }
}

Timer::~Timer() {
  // Skips the call once WM_DESTROY has killed the timer or the window is gone.
  if (ticking_ && hwnd_ != pf::Hwnd{} && Wm().IsWindow(hwnd_)) {
    Wm().KillTimer(hwnd_, kTimerId);
  }
}

pf::LResult Timer::OnMessage(pf::UInt message, pf::WParam wParam, pf::LParam lParam) {
  if (message == pf::WM_TIMER && wParam == kTimerId) {
    form_.RuntimeRef().Raise(onTick);
    return 0;
  }
  if (message == pf::WM_DESTROY && ticking_) {
    Wm().KillTimer(hwnd_, kTimerId);
    ticking_ = false;
  }
  return CallOriginal(message, wParam, lParam);
}

}  // namespace ledbanner::toolkit
