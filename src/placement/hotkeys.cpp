/*
 * Registers the three global hotkeys once the banner window exists and dispatches their notices.
 * WindowReady stores each registration's identifier in a thread-local, and HotkeyFeedback matches
 * an incoming identifier against them. ForgetHotkeyIds returns them to 0. F1 shrinks the window
 * and parents it under the desktop, F2 restores the height, detaches it and takes focus, and F3
 * toggles always-on-top.
 */
#include "placement/hotkeys.h"

#include "placement/desktop_embedding.h"
#include "placement/topmost.h"
#include "platform/win_constants.h"

namespace ledbanner::placement {

namespace pf = platform;

thread_local std::int32_t lockHotkeyId = 0;
thread_local std::int32_t unlockHotkeyId = 0;
thread_local std::int32_t topmostHotkeyId = 0;

void ForgetHotkeyIds() {
  lockHotkeyId = 0;
  unlockHotkeyId = 0;
  topmostHotkeyId = 0;
}

std::int32_t WindowReady(toolkit::EditBox& input, const toolkit::Form& window,
                         const toolkit::Label& receiver, toolkit::HotkeyFacility& hotkeys) {
  input.SetText(kDefaultBannerText);
  const auto registerKey = [&](int virtualKey) {
    const pf::Hwnd owner = window.Handle();
    const pf::Hwnd receiverHandle = receiver.Handle();
    return hotkeys.Register(owner, receiverHandle, 0, virtualKey);
  };
  lockHotkeyId = registerKey(pf::VK_F1);
  unlockHotkeyId = registerKey(pf::VK_F2);
  topmostHotkeyId = registerKey(pf::VK_F3);
  return 0;
}

void HotkeyFeedback(toolkit::Form& window, toolkit::CheckBox& toggle, pf::DeclaredFunctions& user32,
                    std::int32_t first, std::int32_t /*second*/) {
  // This check comes first because a failed registration leaves its identifier at 0, so a 0 here
  // would otherwise match it.
  if (first == 0) {
    return;  // the identifier of a key that was never registered
  }
  if (first == lockHotkeyId) {
    window.SetHeight(kCompactHeight);
    EmbedInDesktop(user32, window.Handle());
  } else if (first == unlockHotkeyId) {
    window.SetHeight(kFullHeight);
    // A null parent makes the window top-level again.
    user32.SetParent(window.Handle(), pf::Hwnd{});
    window.SetFocus();
  } else if (first == topmostHotkeyId) {
    TopmostToggle(window, toggle);
  }
}

}  // namespace ledbanner::placement
