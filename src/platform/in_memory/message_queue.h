// The program's message queue and the input state that Windows keeps with it (focus, activation,
// keys held, the cursor), its timers and the virtual clock they run on, and its hotkeys.
//
// Posted messages come out first, then WM_QUIT, then WM_PAINT, then WM_TIMER, as in Windows.
// Time is a virtual clock in milliseconds that only moves when GetMessageW has nothing else to
// deliver, or when a test moves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/in_memory/hotkey_table.h"
#include "platform/window_manager.h"

namespace ledbanner::platform {

class InMemoryWindowManager;
class WindowTree;

// A message that the program sent or posted, or that input or a hotkey posted to it.
struct LoggedMessage {
  Hwnd hwnd{};
  UInt message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
};

class MessageQueue {
 public:
  MessageQueue(InMemoryWindowManager& system, std::shared_ptr<HotkeyTable> hotkeys);
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;
  MessageQueue(MessageQueue&&) = delete;
  MessageQueue& operator=(MessageQueue&&) = delete;
  ~MessageQueue();

  // ---- Sent messages ----
  // Calls the window procedure at once, with this window manager current on the thread.
  LResult Send(Hwnd hwnd, UInt message, WParam wParam, LParam lParam);
  void Log(Hwnd hwnd, UInt message, WParam wParam, LParam lParam);

  // ---- Posted messages ----
  // Another program's window takes its messages at once; the program's own wait in the queue.
  bool Post(Hwnd hwnd, UInt message, WParam wParam, LParam lParam);
  void PostQuit(int exitCode);
  int Get(Msg* msg, Hwnd hwnd, UInt filterMin, UInt filterMax);
  bool Peek(Msg* msg, Hwnd hwnd, UInt filterMin, UInt filterMax, bool remove);
  bool Translate(const Msg& msg);
  // Forgets what was queued or running for a window that is going away.
  void Forget(Hwnd hwnd);

  // ---- Timers ----
  std::uintptr_t SetTimer(Hwnd hwnd, std::uintptr_t id, UInt elapseMs);
  bool KillTimer(Hwnd hwnd, std::uintptr_t id);

  // ---- Focus and activation ----
  Hwnd SetFocus(Hwnd hwnd);  // activates the window's top-level window first when needed
  void Activate(Hwnd top, WParam how, bool raise = true);
  void Deactivate();  // another program takes the activation
  [[nodiscard]] Hwnd Focus() const { return focus_; }
  [[nodiscard]] Hwnd Active() const { return active_; }

  // ---- Keys, hotkeys and the cursor ----
  [[nodiscard]] std::int16_t KeyState(int virtualKey) const;
  void HoldKey(int virtualKey) { heldKeys_.insert(virtualKey); }
  void ReleaseKey(int virtualKey) { heldKeys_.erase(virtualKey); }
  void ReleaseKeys() { heldKeys_.clear(); }
  bool RegisterHotKey(Hwnd hwnd, int id, UInt modifiers, UInt virtualKey);
  bool UnregisterHotKey(Hwnd hwnd, int id);
  // Moves the WM_HOTKEY messages that the table holds for this program into the queue.
  void CollectHotkeys();
  void MoveCursor(Point screen) { cursor_ = screen; }
  Hcursor SetCursor(Hcursor cursor);

  // ---- For the tests ----
  void SetIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }
  // Runs as each message, sent or dispatched, is about to reach a window procedure.
  void SetArrivalHook(std::function<void(Hwnd, UInt)> hook) { arrivalHook_ = std::move(hook); }
  void SetRunLimit(std::optional<std::uint64_t> ms) { runLimit_ = ms; }
  void AdvanceClock(std::uint64_t ms) { now_ += ms; }  // makes timers due, dispatches nothing
  [[nodiscard]] std::uint64_t Now() const { return now_; }
  [[nodiscard]] std::size_t TimerCount() const { return timers_.size(); }
  [[nodiscard]] std::optional<UInt> TimerInterval(Hwnd hwnd, std::uintptr_t id) const;
  [[nodiscard]] std::size_t PostedCount() const { return posted_.size(); }
  [[nodiscard]] const std::shared_ptr<HotkeyTable>& Hotkeys() const { return hotkeys_; }
  [[nodiscard]] const std::vector<LoggedMessage>& MessageLog() const { return messageLog_; }
  void ClearMessageLog() { messageLog_.clear(); }
  [[nodiscard]] int CloseRequests(Hwnd hwnd) const;  // WM_CLOSE sent or posted to it, ever
  [[nodiscard]] Hcursor CurrentCursor() const { return currentCursor_; }

 private:
  struct Timer {
    Hwnd hwnd{};
    std::uintptr_t id = 0;
    UInt period = 0;
    std::uint64_t due = 0;
  };

  [[nodiscard]] Msg Stamp(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) const;
  [[nodiscard]] bool Matches(const Msg& msg, Hwnd hwnd, UInt filterMin, UInt filterMax) const;
  [[nodiscard]] std::optional<std::uint64_t> NextTimerDue(Hwnd hwnd) const;

  InMemoryWindowManager& system_;
  WindowTree& tree_;
  std::shared_ptr<HotkeyTable> hotkeys_;
  HotkeyTable::OwnerId hotkeyOwner_ = 0;

  std::deque<Msg> posted_;
  bool quitPending_ = false;
  int quitCode_ = 0;
  std::uint64_t now_ = 0;
  std::optional<std::uint64_t> runLimit_;
  std::function<void()> idleHook_;
  std::function<void(Hwnd, UInt)> arrivalHook_;
  std::vector<Timer> timers_;  // creation order breaks ties between due timers
  std::uintptr_t nextThreadTimer_ = 0x7FF0;
  Hwnd lastPainted_{};
  int samePaintCount_ = 0;

  Hwnd focus_{};
  Hwnd active_{};
  std::set<int> heldKeys_;
  Point cursor_;
  Hcursor currentCursor_{};

  std::vector<LoggedMessage> messageLog_;
  std::map<Hwnd, int> closeRequests_;
};

}  // namespace ledbanner::platform
