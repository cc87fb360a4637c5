/*
 * Acts as the user and as other programs on the in-memory desktop, all through the
 * InMemoryWindowManager it is given. Keys and typed text become messages posted to the focused
 * window, or to the active window when none has focus. A mouse press or release is hit-tested down
 * the window tree and turned into client or non-client button messages. Windows of other programs
 * use ForeignProc, and their behaviour comes from entries in foreign_: whether they close, a
 * handler, a response delay and a hung flag. An entry is made when such a window is created and
 * erased on WM_NCDESTROY. Posted messages act only once the queue delivers them.
 */
#include "platform/in_memory/desktop_driver.h"

#include <algorithm>
#include <utility>

#include "platform/in_memory/extra_constants.h"
#include "platform/in_memory/geometry.h"
#include "platform/in_memory/in_memory_window_manager.h"
#include "platform/win_constants.h"

namespace ledbanner::platform {

using geometry::MakeLParam;

DesktopDriver::DesktopDriver(InMemoryWindowManager& system) : system_(system) {}

// ---- The user ----

Hwnd DesktopDriver::InputTarget() const {
  // Messages go to the focused window first, then to the active window. When there is neither, the
  // result is Hwnd{} and input is dropped.
  const MessageQueue& queue = system_.Queue();
  return queue.Focus() != Hwnd{} ? queue.Focus() : queue.Active();
}

void DesktopDriver::PressKey(int virtualKey, UInt modifiers, int repeat) {
  MessageQueue& queue = system_.Queue();
  // Keys held from an earlier press are released first, so modifiers never carry over from one
  // call to the next.
  queue.ReleaseKeys();
  repeat = std::max(repeat, 1);
  // A registered hotkey takes the press, and then no key messages are posted. The repeat count is
  // at least 1.
  if (queue.Hotkeys()->Press(modifiers, static_cast<UInt>(virtualKey), repeat)) {
    queue.CollectHotkeys();
    return;
  }
  if ((modifiers & MOD_CONTROL) != 0) {
    queue.HoldKey(VK_CONTROL);
  }
  if ((modifiers & MOD_SHIFT) != 0) {
    queue.HoldKey(VK_SHIFT);
  }
  if ((modifiers & MOD_ALT) != 0) {
    queue.HoldKey(VK_MENU);
  }
  const Hwnd target = InputTarget();
  if (target == Hwnd{}) {
    return;
  }
  const bool alt = (modifiers & MOD_ALT) != 0;
  // With Alt held, the messages are the WM_SYS* ones and carry the context bit 29.
  const LParam context = alt ? (1 << 29) : 0;
  const auto key = static_cast<WParam>(virtualKey);
  // A repeat of 3 posts three key-downs, with the second and third flagged as repeats, and then
  // one key-up. The modifiers stay held until the next PressKey or ReleaseKeys.
  for (int i = 0; i < repeat; ++i) {
    // Bit 30 tells an auto-repeated key-down from the first one.
    queue.Post(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1 | context | (i > 0 ? 1 << 30 : 0));
  }
  queue.Post(target, alt ? WM_SYSKEYUP : WM_KEYUP, key, static_cast<LParam>(0xC0000001U) | context);
}

void DesktopDriver::ReleaseKeys() { system_.Queue().ReleaseKeys(); }

void DesktopDriver::TypeText(std::u16string_view text) {
  const Hwnd target = InputTarget();
  if (target == Hwnd{}) {
    return;
  }
  for (const char16_t unit : text) {
    // Each char16_t goes out as its own WM_CHAR with no key-down or key-up, so a surrogate pair
    // arrives as two messages.
    system_.Queue().Post(target, WM_CHAR, unit, 1);
  }
}

void DesktopDriver::Paste(Hwnd edit, std::u16string_view text) {
  system_.Controls().Paste(edit, text);
}

void DesktopDriver::Activate(Hwnd hwnd) {
  // The window's top-level root is the one that is activated.
  system_.Queue().Activate(system_.Tree().Root(hwnd), WA_ACTIVE);
}

void DesktopDriver::DeactivateApp() { system_.Queue().Deactivate(); }

void DesktopDriver::HoldHotkeyElsewhere(UInt modifiers, UInt virtualKey) {
  // The combination is registered with no window, as if another program held it.
  system_.Queue().Hotkeys()->Register(0, Hwnd{}, 0, modifiers, virtualKey);
}

int DesktopDriver::MoveLoopCount(Hwnd hwnd) const {
  const auto it = moveLoops_.find(hwnd);
  // A window that has never entered a move loop gives 0.
  return it == moveLoops_.end() ? 0 : it->second;
}

// ---- The mouse ----

DesktopDriver::Hit DesktopDriver::HitTest(const std::vector<Hwnd>& siblings, Point screen,
                                          bool topLevel) {
  // Walks the siblings in the order given. The first visible window that holds the point and does
  // not answer HTTRANSPARENT wins. A disabled top-level window swallows the click with HTERROR,
  // while a disabled child is skipped. The list is copied because WM_NCHITTEST handlers may change
  // the tree.
  const WindowTree& tree = system_.Tree();
  for (const Hwnd hwnd : std::vector<Hwnd>(siblings)) {
    const Window* window = tree.Find(hwnd);
    if (window == nullptr || (window->style & WS_VISIBLE) == 0 ||
        !geometry::Contains(tree.ScreenRect(hwnd), screen)) {
      continue;
    }
    if ((window->style & WS_DISABLED) != 0) {
      if (topLevel) {
        return {hwnd, extra::HTERROR};  // the click is swallowed
      }
      continue;
    }
    const Point origin = tree.ClientOrigin(hwnd);
    if (geometry::Contains(geometry::Offset(WindowTree::ClientSize(*window), origin.x, origin.y),
                           screen)) {
      // Children are tried first when the point lies in the client area. Only when none is hit
      // does the window answer WM_NCHITTEST itself.
      const Hit child = HitTest(window->children, screen, false);
      if (child.hwnd != Hwnd{}) {
        return child;
      }
    }
    const LResult code =
        system_.Queue().Send(hwnd, WM_NCHITTEST, 0, MakeLParam(screen.x, screen.y));
    if (code != HTTRANSPARENT) {
      return {hwnd, code};
    }
  }
  return {};
}

void DesktopDriver::MouseDown(Point screen) {
  MessageQueue& queue = system_.Queue();
  // The cursor moves even when the press hits nothing.
  queue.MoveCursor(screen);
  const Hit hit = HitTest(system_.Tree().TopLevelWindows(), screen, true);
  if (hit.hwnd == Hwnd{} || hit.code == extra::HTERROR) {
    return;
  }
  queue.HoldKey(extra::VK_LBUTTON);
  // Activation can run code that destroys the window, so it is checked again before it gets any
  // message.
  queue.Activate(system_.Tree().Root(hit.hwnd), WA_CLICKACTIVE);
  if (system_.Tree().Find(hit.hwnd) == nullptr) {
    return;
  }
  // WM_SETCURSOR carries the hit-test code and the mouse message in lParam.
  queue.Send(hit.hwnd, WM_SETCURSOR, ToWParam(hit.hwnd),
             MakeLParam(static_cast<int>(hit.code), WM_LBUTTONDOWN));
  if (hit.code == HTCLIENT) {
    const Point origin = system_.Tree().ClientOrigin(hit.hwnd);
    queue.Post(hit.hwnd, WM_LBUTTONDOWN, MK_LBUTTON,
               MakeLParam(screen.x - origin.x, screen.y - origin.y));
  } else {
    queue.Post(hit.hwnd, WM_NCLBUTTONDOWN, static_cast<WParam>(hit.code),
               MakeLParam(screen.x, screen.y));
  }
}

void DesktopDriver::MouseUp(Point screen) {
  MessageQueue& queue = system_.Queue();
  queue.MoveCursor(screen);
  // The button is released before hit testing, so it is released even when the point is over no
  // window. The up message goes to whatever is under the point now.
  queue.ReleaseKey(extra::VK_LBUTTON);
  const Hit hit = HitTest(system_.Tree().TopLevelWindows(), screen, true);
  if (hit.hwnd == Hwnd{} || hit.code == extra::HTERROR) {
    return;
  }
  if (hit.code == HTCLIENT) {
    const Point origin = system_.Tree().ClientOrigin(hit.hwnd);
    queue.Post(hit.hwnd, WM_LBUTTONUP, 0, MakeLParam(screen.x - origin.x, screen.y - origin.y));
  } else {
    queue.Post(hit.hwnd, extra::WM_NCLBUTTONUP, static_cast<WParam>(hit.code),
               MakeLParam(screen.x, screen.y));
  }
}

void DesktopDriver::Click(Point screen) {
  // Both halves are posted with no delivery in between, so the down and the up wait together in
  // the queue.
  MouseDown(screen);
  MouseUp(screen);
}

// ---- Other programs' windows ----

Hwnd DesktopDriver::CreateForeignWindow(std::u16string_view className, std::u16string_view title,
                                        Hwnd parent, bool visible, std::optional<Rect> rect) {
  WindowTree& tree = system_.Tree();
  // A class is registered once for each name, with ForeignProc. A class that already exists under
  // that name is used as it is.
  if (tree.FindClass(className) == nullptr) {
    WindowClass windowClass;
    windowClass.className = className;
    windowClass.wndProc = &ForeignProc;
    tree.RegisterClass(windowClass);
  }
  const Window* parentWindow = parent != Hwnd{} ? tree.Find(parent) : nullptr;
  // A parent that names no window gives Hwnd{}, and nothing is created.
  if (parent != Hwnd{} && parentWindow == nullptr) {
    return {};
  }
  // Without a rectangle, the window covers its parent's client area, or the whole screen when it
  // has no parent.
  const Rect area =
      rect ? *rect : (parentWindow ? WindowTree::ClientSize(*parentWindow) : tree.Screen());
  const UInt style = (parent != Hwnd{} ? WS_CHILD | WS_CLIPSIBLINGS : WS_POPUP | WS_CLIPCHILDREN) |
                     (visible ? WS_VISIBLE : 0);
  const Hwnd hwnd =
      system_.CreateWindowInTree(0, className, title, style, area, parent, 0, nullptr, true);
  if (hwnd != Hwnd{}) {
    // operator[] makes a default entry, which is what later Set* calls find.
    foreign_[hwnd];
  }
  return hwnd;
}

bool DesktopDriver::DestroyForeignWindow(Hwnd hwnd) { return system_.DestroyWindowTree(hwnd); }

DesktopDriver::Foreign* DesktopDriver::FindForeign(Hwnd hwnd) {
  const auto it = foreign_.find(hwnd);
  return it == foreign_.end() ? nullptr : &it->second;
}

void DesktopDriver::SetClosesOnWmClose(Hwnd hwnd, bool closes) {
  if (Foreign* foreign = FindForeign(hwnd)) {
    foreign->closesOnWmClose = closes;
  }
}

void DesktopDriver::SetForeignHandler(
    Hwnd hwnd, std::function<std::optional<LResult>(UInt, WParam, LParam)> handler) {
  if (Foreign* foreign = FindForeign(hwnd)) {
    foreign->handler = std::move(handler);
  }
}

void DesktopDriver::SetResponseDelay(Hwnd hwnd, UInt ms) {
  if (Foreign* foreign = FindForeign(hwnd)) {
    foreign->responseDelay = ms;
  }
}

void DesktopDriver::SetHung(Hwnd hwnd, bool hung) {
  if (Foreign* foreign = FindForeign(hwnd)) {
    foreign->hung = hung;
  }
}

UInt DesktopDriver::ResponseDelay(Hwnd hwnd) const {
  const auto it = foreign_.find(hwnd);
  return it == foreign_.end() ? 0 : it->second.responseDelay;
}

bool DesktopDriver::IsHung(Hwnd hwnd) const {
  const auto it = foreign_.find(hwnd);
  return it != foreign_.end() && it->second.hung;
}

void DesktopDriver::SetAnsiTitle(Hwnd hwnd, std::string bytes) {
  if (Window* window = system_.Tree().Find(hwnd)) {
    // This is stored directly. A later WM_SETTEXT through DefWindowProcW clears it.
    window->ansiText = std::move(bytes);
  }
}

void DesktopDriver::Enumerated(Hwnd hwnd) {
  if (enumHook_) {
    enumHook_(hwnd);
  }
}

LResult LEDBANNER_CALLBACK DesktopDriver::ForeignProc(Hwnd hwnd, UInt message, WParam wParam,
                                                      LParam lParam) {
  InMemoryWindowManager& system = InMemoryWindowManager::Current();
  DesktopDriver& self = system.Desktop();
  // The entry is erased before default handling, so FindForeign finds nothing for this window from
  // here on.
  if (message == WM_NCDESTROY) {
    self.foreign_.erase(hwnd);
    return system.DefWindowProcW(hwnd, message, wParam, lParam);
  }
  Foreign* foreign = self.FindForeign(hwnd);
  if (foreign != nullptr && foreign->handler) {
    const auto handler = foreign->handler;  // it may replace itself or destroy the window
    if (const std::optional<LResult> answer = handler(message, wParam, lParam)) {
      return *answer;
    }
    foreign = self.FindForeign(hwnd);
  }
  // Another program may ignore a request to close.
  if (message == WM_CLOSE && (foreign == nullptr || !foreign->closesOnWmClose)) {
    return 0;
  }
  return system.DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace ledbanner::platform
