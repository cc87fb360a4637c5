// The hotkey facility: system-wide hotkeys registered on an owner window, each press turned into
// the feedback event of a receiver label.
#pragma once

#include <cstdint>

#include "platform/window_manager.h"
#include "toolkit/label.h"

namespace ledbanner::toolkit {

class HotkeyFacility {
 public:
  static constexpr std::int32_t kFirstId = 33001;
  static constexpr platform::UInt kNoticeMessage = Label::kFeedbackMessage;

  explicit HotkeyFacility(platform::WindowManager& windowManager) : windowManager_(windowManager) {}

  // Registers a system-wide hotkey on owner whose presses become feedback events of receiver;
  // every earlier hotkey moves to that receiver too. modifiers: 1 Ctrl, 2 Shift, 4 Alt and
  // their sums. Returns the new identifier, or 0; a failed attempt uses up its number as well.
  std::int32_t Register(platform::Hwnd owner, platform::Hwnd receiver, std::int32_t modifiers,
                        std::int32_t virtualKey);

 private:
  // Takes the owner's messages before its own procedure: a hotkey of ours becomes a notice to
  // the receiver, sent so that the whole action has run when the hotkey message is done.
  static platform::LResult LEDBANNER_CALLBACK ForwardingProc(platform::Hwnd hwnd,
                                                             platform::UInt message,
                                                             platform::WParam wParam,
                                                             platform::LParam lParam);
  platform::LResult Forward(platform::Hwnd hwnd, platform::UInt message, platform::WParam wParam,
                            platform::LParam lParam);

  platform::WindowManager& windowManager_;
  std::int32_t serial_ = 0;  // registration attempts so far
  std::int32_t lastId_ = 0;  // the identifier of the latest attempt
  platform::Hwnd receiver_{};
  platform::WndProc previousProc_ = nullptr;  // the owner's own, once it has been taken over
};

}  // namespace ledbanner::toolkit
