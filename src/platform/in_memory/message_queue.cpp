/*
 * Simulates the GUI thread's message queue on a virtual clock. Sent messages call the window
 * procedure at once with the owning manager made current, while posted messages wait in posted_.
 * Peek first pulls in hotkey messages from the shared HotkeyTable, then takes a posted message,
 * WM_QUIT, a window needing paint or the earliest due timer, in that order. Get repeats Peek,
 * calls the idle hook once and then moves the clock to the next timer, throwing when nothing can
 * arrive. Focus and activation live here too, and each step rechecks state after a send because
 * handlers may change it.
 */
#include "platform/in_memory/message_queue.h"

#include <algorithm>
#include <utility>

#include "platform/in_memory/in_memory_window_manager.h"
#include "platform/in_memory/simulation.h"
#include "platform/in_memory/window_tree.h"
#include "platform/win_constants.h"

namespace ledbanner::platform {

namespace {

// A window procedure that never validates would get WM_PAINT forever; stop the test instead.
constexpr int kPaintLoopLimit = 10000;
constexpr int kVkBack = 0x08;

}  // namespace

// A null table gets a private one; the owner id taken here is handed back to the table by the
// destructor.
MessageQueue::MessageQueue(InMemoryWindowManager& system, std::shared_ptr<HotkeyTable> hotkeys)
    : system_(system),
      tree_(system.Tree()),
      hotkeys_(hotkeys ? std::move(hotkeys) : std::make_shared<HotkeyTable>()),
      hotkeyOwner_(hotkeys_->NewOwner()) {}

MessageQueue::~MessageQueue() { hotkeys_->DropOwner(hotkeyOwner_); }

// ---- Sent messages ----

LResult MessageQueue::Send(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) {
  const Window* window = tree_.Find(hwnd);
  if (window == nullptr || window->proc == nullptr) {
    return 0;
  }
  // The procedure is read before the arrival hook runs, so a hook that replaces it affects only
  // later messages. Unknown windows and windows without a procedure give 0 and skip the hook.
  const WndProc proc = window->proc;
  if (arrivalHook_) {
    arrivalHook_(hwnd, message);
  }
  const InMemoryWindowManager::CurrentScope scope(&system_);
  return proc(hwnd, message, wParam, lParam);
}

void MessageQueue::Log(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) {
  messageLog_.push_back({hwnd, message, wParam, lParam});
  if (message == WM_CLOSE) {
    ++closeRequests_[hwnd];
  }
}

int MessageQueue::CloseRequests(Hwnd hwnd) const {
  const auto it = closeRequests_.find(hwnd);
  return it == closeRequests_.end() ? 0 : it->second;
}

// ---- Posted messages ----

Msg MessageQueue::Stamp(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) const {
  Msg msg;
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  // The 64-bit virtual clock is cut to the UInt message time, and pt is the cursor position at
  // stamping.
  msg.time = static_cast<UInt>(now_);
  msg.pt = cursor_;
  return msg;
}

bool MessageQueue::Post(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) {
  const Window* window = tree_.Find(hwnd);
  // A null handle posts a thread message; an unknown one fails before logging. A foreign window's
  // procedure is called at once instead of queuing.
  if (hwnd != Hwnd{} && window == nullptr) {
    return false;
  }
  Log(hwnd, message, wParam, lParam);
  if (window != nullptr && window->foreign) {
    Send(hwnd, message, wParam, lParam);
    return true;
  }
  posted_.push_back(Stamp(hwnd, message, wParam, lParam));
  return true;
}

void MessageQueue::PostQuit(int exitCode) {
  quitPending_ = true;
  quitCode_ = exitCode;
}

void MessageQueue::CollectHotkeys() {
  for (const Msg& msg : hotkeys_->TakePending(hotkeyOwner_)) {
    // Hotkey messages for windows destroyed since the press are dropped; the rest are logged and
    // queued behind what is already posted.
    if (msg.hwnd != Hwnd{} && tree_.Find(msg.hwnd) == nullptr) {
      continue;
    }
    Log(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    posted_.push_back(Stamp(msg.hwnd, msg.message, msg.wParam, msg.lParam));
  }
}

bool MessageQueue::Matches(const Msg& msg, Hwnd hwnd, UInt filterMin, UInt filterMax) const {
  // The filter (HWND)-1 takes only the messages posted to no window.
  if (hwnd == MakeHandle<Hwnd>(static_cast<std::uintptr_t>(-1))) {
    if (msg.hwnd != Hwnd{}) {
      return false;
    }
  } else if (hwnd != Hwnd{} && msg.hwnd != hwnd && !tree_.IsDescendant(hwnd, msg.hwnd)) {
    return false;
  }
  if (filterMin == 0 && filterMax == 0) {
    return true;
  }
  return msg.message >= filterMin && msg.message <= filterMax;
}

bool MessageQueue::Peek(Msg* msg, Hwnd hwnd, UInt filterMin, UInt filterMax, bool remove) {
  CollectHotkeys();
  // The first matching message in posting order is taken; skipped ones keep their places.
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (!Matches(*it, hwnd, filterMin, filterMax)) {
      continue;
    }
    *msg = *it;
    if (remove) {
      posted_.erase(it);
    }
    samePaintCount_ = 0;
    return true;
  }
  // WM_QUIT passes any filter, once no posted message is left.
  if (quitPending_) {
    *msg = Stamp(Hwnd{}, WM_QUIT, static_cast<WParam>(quitCode_), 0);
    if (remove) {
      quitPending_ = false;
    }
    return true;
  }
  // Paint is offered only when no posted message or WM_QUIT matches; removing paint for the same
  // window more than kPaintLoopLimit times in a row throws, and taking a posted message or timer
  // resets the count.
  const Hwnd paint = tree_.NextToPaint([&](Hwnd candidate) {
    return Matches(Stamp(candidate, WM_PAINT, 0, 0), hwnd, filterMin, filterMax);
  });
  if (paint != Hwnd{}) {
    *msg = Stamp(paint, WM_PAINT, 0, 0);
    if (remove) {
      samePaintCount_ = (lastPainted_ == paint) ? samePaintCount_ + 1 : 1;
      lastPainted_ = paint;
      if (samePaintCount_ > kPaintLoopLimit) {
        throw MessageLoopStalled("a window keeps getting WM_PAINT without validating");
      }
    }
    return true;
  }
  // Of the due timers passing the filter, the earliest wins; on equal due times the one set first
  // stays chosen.
  Timer* chosen = nullptr;
  for (Timer& timer : timers_) {
    if (timer.due <= now_ &&
        Matches(Stamp(timer.hwnd, WM_TIMER, timer.id, 0), hwnd, filterMin, filterMax) &&
        (chosen == nullptr || timer.due < chosen->due)) {
      chosen = &timer;
    }
  }
  if (chosen != nullptr) {
    *msg = Stamp(chosen->hwnd, WM_TIMER, chosen->id, 0);
    // One pending tick at most: missed periods are dropped, the next counts from now.
    if (remove) {
      // Example: a 100 ms timer due at 100 and taken at 350 is next due at 450.
      chosen->due = now_ + chosen->period;
    }
    samePaintCount_ = 0;
    return true;
  }
  return false;
}

std::optional<std::uint64_t> MessageQueue::NextTimerDue(Hwnd hwnd) const {
  std::optional<std::uint64_t> next;
  for (const Timer& timer : timers_) {
    // Counts timers not yet due and those of descendant windows, but ignores the message range.
    if (hwnd != Hwnd{} && timer.hwnd != hwnd && !tree_.IsDescendant(hwnd, timer.hwnd)) {
      continue;
    }
    if (!next || timer.due < *next) {
      next = timer.due;
    }
  }
  return next;
}

int MessageQueue::Get(Msg* msg, Hwnd hwnd, UInt filterMin, UInt filterMax) {
  if (msg == nullptr) {
    return -1;
  }
  bool idleCalled = false;
  for (;;) {
    if (Peek(msg, hwnd, filterMin, filterMax, true)) {
      return msg->message == WM_QUIT ? 0 : 1;
    }
    // The idle hook runs at most once per call; anything it posts is found by the next Peek.
    if (!idleCalled && idleHook_) {
      idleCalled = true;
      const std::function<void()> hook = idleHook_;  // the hook may replace itself
      hook();
      continue;
    }
    const std::optional<std::uint64_t> due = NextTimerDue(hwnd);
    if (!due) {
      throw MessageLoopStalled("GetMessageW: no message, no paint and no timer");
    }
    // The clock stops at the run limit and RunLimitReached is thrown; std::max keeps it from
    // moving back when the next due time has already passed.
    if (runLimit_ && *due > *runLimit_) {
      now_ = std::max(now_, *runLimit_);
      throw RunLimitReached("GetMessageW: the clock would pass the run limit");
    }
    now_ = std::max(now_, *due);
  }
}

bool MessageQueue::Translate(const Msg& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
    return false;
  }
  const int key = static_cast<int>(msg.wParam);
  const bool shift = heldKeys_.count(VK_SHIFT) != 0;
  const bool control = heldKeys_.count(VK_CONTROL) != 0;
  char16_t character = 0;
  // Letters follow Shift and Control: 'A' with Control gives 1, with Shift 'A', with neither 'a';
  // a digit with Control gives nothing.
  if (key >= 'A' && key <= 'Z') {
    if (control) {
      character = static_cast<char16_t>(key - 'A' + 1);
    } else {
      character = static_cast<char16_t>(shift ? key : key - 'A' + 'a');
    }
  } else if (key >= '0' && key <= '9' && !control) {
    character = static_cast<char16_t>(key);
  } else if (key == VK_SPACE) {
    character = u' ';
  } else if (key == kVkBack) {
    character = 0x08;
  } else if (key == VK_TAB) {
    character = u'\t';
  } else if (key == VK_RETURN) {
    character = u'\r';
  } else if (key == VK_ESCAPE) {
    character = 0x1B;
  }
  if (character == 0) {
    return false;
  }
  // The character comes next, ahead of everything already queued (the key-up among them).
  Msg translated = msg;
  translated.message = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  translated.wParam = character;
  posted_.push_front(translated);
  return true;
}

void MessageQueue::Forget(Hwnd hwnd) {
  // Nothing is sent: focus and activation on the window are just cleared, and its timers, queued
  // messages and hotkeys are dropped.
  std::erase_if(timers_, [&](const Timer& timer) { return timer.hwnd == hwnd; });
  std::erase_if(posted_, [&](const Msg& msg) { return msg.hwnd == hwnd; });
  hotkeys_->DropWindow(hotkeyOwner_, hwnd);
  if (focus_ == hwnd) {
    focus_ = Hwnd{};
  }
  if (active_ == hwnd) {
    active_ = Hwnd{};
  }
}

// ---- Timers ----

std::uintptr_t MessageQueue::SetTimer(Hwnd hwnd, std::uintptr_t id, UInt elapseMs) {
  if (hwnd != Hwnd{} && tree_.Find(hwnd) == nullptr) {
    return 0;
  }
  // Example: 0 becomes USER_TIMER_MINIMUM, and larger values stop at 0x7FFFFFFF.
  const UInt period = std::clamp<UInt>(elapseMs, USER_TIMER_MINIMUM, 0x7FFFFFFF);
  const auto existing = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& timer) {
    return timer.hwnd == hwnd && timer.id == id;
  });
  // Setting an existing hwnd and id again restarts it with the new period. A window timer with id
  // 0 reports 1; a new thread timer ignores the requested id and takes the next counter value.
  if (existing != timers_.end()) {
    existing->period = period;
    existing->due = now_ + period;
    return hwnd == Hwnd{} ? id : (id == 0 ? 1 : id);
  }
  if (hwnd == Hwnd{}) {
    id = ++nextThreadTimer_;  // a thread timer gets an identifier of its own
  }
  timers_.push_back({hwnd, id, period, now_ + period});
  return hwnd == Hwnd{} ? id : (id == 0 ? 1 : id);
}

bool MessageQueue::KillTimer(Hwnd hwnd, std::uintptr_t id) {
  return std::erase_if(
             timers_, [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == id; }) > 0;
}

std::optional<UInt> MessageQueue::TimerInterval(Hwnd hwnd, std::uintptr_t id) const {
  for (const Timer& timer : timers_) {
    if (timer.hwnd == hwnd && timer.id == id) {
      return timer.period;
    }
  }
  return std::nullopt;
}

// ---- Focus and activation ----

Hwnd MessageQueue::SetFocus(Hwnd hwnd) {
  const Hwnd previous = focus_;
  // focus_ is cleared before WM_KILLFOCUS (wParam 0) is sent, so the old window's handler already
  // sees no focus.
  if (hwnd == Hwnd{}) {
    if (focus_ != Hwnd{}) {
      focus_ = Hwnd{};
      Send(previous, WM_KILLFOCUS, 0, 0);
    }
    return previous;
  }
  if (tree_.Find(hwnd) == nullptr || hwnd == tree_.Desktop()) {
    return {};
  }
  if (hwnd == focus_) {
    return previous;
  }
  const Hwnd top = tree_.Root(hwnd);
  if (top != active_) {
    Activate(top, WA_ACTIVE);
    // Activation sends messages whose handlers may destroy hwnd or focus it themselves; either way
    // this call is done.
    if (tree_.Find(hwnd) == nullptr || focus_ == hwnd) {
      return previous;
    }
  }
  // What is returned is the focus just before it moves here, which the activation may have set.
  const Hwnd old = focus_;
  if (old != Hwnd{}) {
    Send(old, WM_KILLFOCUS, ToWParam(hwnd), 0);
    if (focus_ != old || tree_.Find(hwnd) == nullptr) {
      return previous;  // the handler moved it
    }
  }
  focus_ = hwnd;
  Send(hwnd, WM_SETFOCUS, ToWParam(old), 0);
  return old;
}

void MessageQueue::Activate(Hwnd top, WParam how, bool raise) {
  // active_ is set before any message is sent, so handlers see the new state; if the old window's
  // handler activates another window, top is never told.
  if (top == Hwnd{} || top == active_ || tree_.Find(top) == nullptr) {
    return;
  }
  const Hwnd old = active_;
  active_ = top;
  if (raise) {
    tree_.PlaceInBand(top, true);  // activation brings a window to the top of its band
  }
  if (old != Hwnd{} && tree_.Find(old) != nullptr) {
    Send(old, WM_ACTIVATE, WA_INACTIVE, ToLParam(top));
    if (active_ != top) {
      return;
    }
  }
  Send(top, WM_ACTIVATE, how, ToLParam(old));
  // The focus cannot stay in a window that is no longer active.
  if (focus_ != Hwnd{} && tree_.Root(focus_) != active_) {
    SetFocus(Hwnd{});
  }
}

void MessageQueue::Deactivate() {
  // The old window is told with lParam 0, and the focus is cleared whatever it was.
  const Hwnd old = active_;
  if (old != Hwnd{}) {
    active_ = Hwnd{};
    Send(old, WM_ACTIVATE, WA_INACTIVE, 0);
  }
  SetFocus(Hwnd{});
}

// ---- Keys, hotkeys and the cursor ----

std::int16_t MessageQueue::KeyState(int virtualKey) const {
  // -0x8000 sets the high bit of the 16-bit result for a held key; the toggle bit is always clear.
  return heldKeys_.count(virtualKey) != 0 ? static_cast<std::int16_t>(-0x8000) : 0;
}

bool MessageQueue::RegisterHotKey(Hwnd hwnd, int id, UInt modifiers, UInt virtualKey) {
  // A null handle registers a hotkey for the thread; an unknown window is refused before the table
  // is asked.
  if (hwnd != Hwnd{} && tree_.Find(hwnd) == nullptr) {
    return false;
  }
  return hotkeys_->Register(hotkeyOwner_, hwnd, id, modifiers, virtualKey);
}

bool MessageQueue::UnregisterHotKey(Hwnd hwnd, int id) {
  return hotkeys_->Unregister(hotkeyOwner_, hwnd, id);
}

Hcursor MessageQueue::SetCursor(Hcursor cursor) { return std::exchange(currentCursor_, cursor); }

}  // namespace ledbanner::platform
