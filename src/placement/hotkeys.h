// The three global hotkeys: F1 locks the banner onto the desktop, F2 unlocks it, F3 toggles
// always-on-top.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/declared_functions.h"
#include "toolkit/check_box.h"
#include "toolkit/edit_box.h"
#include "toolkit/form.h"
#include "toolkit/hotkey_facility.h"
#include "toolkit/label.h"

namespace ledbanner::placement {

inline constexpr std::u16string_view kDefaultBannerText = u"Quorlin原创";

// The identifiers the registrations returned; 0 before WindowReady and for a key that could not
// be registered. Thread-local, not process-wide, only so that tests can run two copies of the
// program side by side on two threads, as two processes would.
extern thread_local std::int32_t lockHotkeyId;
extern thread_local std::int32_t unlockHotkeyId;
extern thread_local std::int32_t topmostHotkeyId;

// Sets the three identifiers to 0, as they are when a process starts.
void ForgetHotkeyIds();

// The banner window's created handler: the default text into the input box, then F1, F2 and F3
// registered with the window as owner and the receiver label as the receiver of their notices.
std::int32_t WindowReady(toolkit::EditBox& input, const toolkit::Form& window,
                         const toolkit::Label& receiver, toolkit::HotkeyFacility& hotkeys);

// The feedback handler of the hotkey receiver: first is the identifier of the key pressed.
void HotkeyFeedback(toolkit::Form& window, toolkit::CheckBox& toggle,
                    platform::DeclaredFunctions& user32, std::int32_t first, std::int32_t second);

}  // namespace ledbanner::placement
