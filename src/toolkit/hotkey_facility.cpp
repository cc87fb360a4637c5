/*
 * Registers system-wide hotkeys on an owner window and takes over that window's procedure once, so
 * that each press of one of these hotkeys is first sent to the receiver as a notice and then
 * handed on to the owner's own procedure.
 */
#include "toolkit/hotkey_facility.h"

#include "platform/win_constants.h"
#include "toolkit/runtime.h"

namespace ledbanner::toolkit {

namespace pf = platform;

namespace {

// Codes 1 to 6 are sums of 1 Ctrl, 2 Shift and 4 Alt, turned into system flags; any other value is
// passed on as it stands.
pf::UInt SystemModifiers(std::int32_t modifiers) {
  switch (modifiers) {
    case 1:
      return pf::MOD_CONTROL;
    case 2:
      return pf::MOD_SHIFT;
    case 3:
      return pf::MOD_CONTROL | pf::MOD_SHIFT;
    case 4:
      return pf::MOD_ALT;
    case 5:
      return pf::MOD_CONTROL | pf::MOD_ALT;
    case 6:
      return pf::MOD_SHIFT | pf::MOD_ALT;
    default:
      return static_cast<pf::UInt>(modifiers);
  }
}

}  // namespace

std::int32_t HotkeyFacility::Register(pf::Hwnd owner, pf::Hwnd receiver, std::int32_t modifiers,
                                      std::int32_t virtualKey) {
  receiver_ = receiver;
  const pf::UInt systemModifiers = SystemModifiers(modifiers);
  // Only the first call swaps the procedure, so previousProc_ keeps the owner's own.
  if (previousProc_ == nullptr) {
    previousProc_ = reinterpret_cast<pf::WndProc>(windowManager_.SetWindowLongPtrW(
        owner, pf::GWLP_WNDPROC, reinterpret_cast<pf::LongPtr>(&ForwardingProc)));
  }
  ++serial_;
  // The third attempt gets 33001 - 1 + 3 = 33003, even when earlier attempts failed.
  lastId_ = kFirstId - 1 + serial_;
  if (windowManager_.RegisterHotKey(owner, lastId_, systemModifiers,
                                    static_cast<pf::UInt>(virtualKey))) {
    return lastId_;
  }
  return 0;
}

pf::LResult LEDBANNER_CALLBACK HotkeyFacility::ForwardingProc(pf::Hwnd hwnd, pf::UInt message,
                                                              pf::WParam wParam,
                                                              pf::LParam lParam) {
  // A static callback has no object, so it reaches the facility through the current runtime.
  return Runtime::Current().Hotkeys().Forward(hwnd, message, wParam, lParam);
}

pf::LResult HotkeyFacility::Forward(pf::Hwnd hwnd, pf::UInt message, pf::WParam wParam,
                                    pf::LParam lParam) {
  if (message == pf::WM_HOTKEY && wParam >= static_cast<pf::WParam>(kFirstId) &&
      wParam <= static_cast<pf::WParam>(lastId_)) {
    windowManager_.SendMessageW(receiver_, kNoticeMessage, wParam, 0);
  }
  return windowManager_.CallWindowProcW(previousProc_, hwnd, message, wParam, lParam);
}

}  // namespace ledbanner::toolkit
