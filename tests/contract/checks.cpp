// The checks of the contract. Each states what Windows does, as Wine does it too; the in-memory
// window manager must do the same wherever the program could notice.
//
// Where the in-memory window manager differs on purpose, and so is not checked here:
// - An edit box created with a text has its caret after the text; Windows puts it before. A test
//   of the toolkit (ToolkitTest.TypingRaisesTheEventPerChange) types into such a box and expects
//   the characters at the end. A text written later (WM_SETTEXT) leaves the caret first, as here.
// - The "ANSI" functions spell a non-ASCII character as two bytes, as the double-byte code page
//   of the target systems (GBK) does; Wine under code page 1252 writes '?'.
// - Messages that the program does not handle are not sent: WM_NCCALCSIZE, WM_GETMINMAXINFO,
//   WM_NCACTIVATE, WM_ACTIVATEAPP, WM_MOUSEACTIVATE, EN_UPDATE, EN_MAXTEXT, and the
//   WM_WINDOWPOSCHANGING/CHANGED of SetParent. The checks look only at the kinds they name.
// - Keys: a press of the test's keyboard posts no WM_KEYDOWN for the modifiers held with it, and
//   nothing at all for a hotkey (Windows still sends its key-up to the focus).
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "contract.h"
#include "platform/win_constants.h"

namespace ledbanner::contract {

using namespace platform;  // NOLINT(google-build-using-namespace): Windows' own names read best

namespace {

// The message SetWindowPos sends before a change; the cases below expect it first unless
// SWP_NOSENDCHANGING is given, and alone when the new place and size equal the old.
constexpr UInt kWindowPosChanging = 0x0046;
constexpr UInt kVkF9 = 0x78;
constexpr UInt kVkBack = 0x08;
// Flags that leave place, size and activation as they are, so that SetWindowPos changes only the
// z-order named by its insert-after argument.
constexpr UInt kOnlyZOrder = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

// Packs two values into the low and high 16-bit words, as WM_MOVE, WM_SIZE and WM_HOTKEY carry
// them; each is masked first, so (-1, 2) gives 0x0002FFFF.
LParam MakeLParam(int low, int high) {
  return static_cast<LParam>((static_cast<std::uint32_t>(low) & 0xFFFFU) |
                             ((static_cast<std::uint32_t>(high) & 0xFFFFU) << 16));
}

// The same packing for a WM_COMMAND wParam, control identifier low and notification code high: (5,
// EN_CHANGE) is what the edit box below sends.
WParam MakeWParam(unsigned low, unsigned high) {
  return (low & 0xFFFFU) | ((high & 0xFFFFU) << 16);
}

// Keeps only the kinds, in order, so that a check compares a whole sequence of messages at once.
std::vector<UInt> Kinds(const std::vector<Seen>& seen) {
  std::vector<UInt> kinds;
  kinds.reserve(seen.size());
  for (const Seen& one : seen) {
    kinds.push_back(one.message);
  }
  return kinds;
}

// Screen coordinates of the whole window, edges included.
Rect WindowRect(Context& c, Hwnd hwnd) {
  Rect rect;
  c.wm.GetWindowRect(hwnd, &rect);
  return rect;
}

// Client coordinates: the origin is the client area's own corner, so only right and bottom carry
// the size.
Rect ClientRect(Context& c, Hwnd hwnd) {
  Rect rect;
  c.wm.GetClientRect(hwnd, &rect);
  return rect;
}

// The children of a window in z-order, top first.
std::vector<Hwnd> ChildOrder(Context& c, Hwnd parent) {
  std::vector<Hwnd> order;
  for (Hwnd child = c.wm.GetWindow(parent, GW_CHILD); child != Hwnd{};
       child = c.wm.GetWindow(child, GW_HWNDNEXT)) {
    order.push_back(child);
  }
  return order;
}

// A child's rectangles after MoveWindow. The popup's client area starts at its corner here, so
// moving the child to (15, 25) within (100, 80) puts it at (115, 105) on the screen, and 60 by 40
// ends it at (175, 145).
void MovedChildRectangle(Context& c) {
  const Hwnd top = c.Popup({100, 80, 400, 280});
  const Hwnd child = c.Child(top, {10, 20, 60, 50});
  const Hwnd edged = c.Child(top, {0, 0, 40, 40}, 2, WS_EX_CLIENTEDGE);
  c.Expect("the top-level window's rectangle", WindowRect(c, top), Rect{100, 80, 400, 280});
  c.Expect("MoveWindow succeeds", c.wm.MoveWindow(child, 15, 25, 60, 40, true), true);
  c.Expect("the moved child's rectangle, on the screen", WindowRect(c, child),
           Rect{115, 105, 175, 145});
  c.Expect("the moved child's client rectangle", ClientRect(c, child), Rect{0, 0, 60, 40});
  Point point{0, 0};
  c.wm.ClientToScreen(child, &point);
  c.Expect("ClientToScreen of the child's corner", point, Point{115, 105});
  // A screen point 5 past the child's corner each way lands at (5, 5) in its client area.
  point = {120, 110};
  c.wm.ScreenToClient(child, &point);
  c.Expect("ScreenToClient into the child", point, Point{5, 5});

  // A WS_EX_CLIENTEDGE border takes the edge width from each side: with an edge of 2, a 40 by 40
  // window keeps a 36 by 36 client area whose origin lies 2 in from its corner on the screen.
  const int edge = c.wm.GetSystemMetrics(SM_CXEDGE);
  c.Expect("a client edge takes SM_CXEDGE from every side", ClientRect(c, edged),
           Rect{0, 0, 40 - 2 * edge, 40 - 2 * edge});
  point = {0, 0};
  c.wm.ClientToScreen(edged, &point);
  c.Expect("the client area starts inside the edge", point, Point{100 + edge, 80 + edge});
}

// Which of the four position messages SetWindowPos sends for each combination of flags, and the
// values that WM_MOVE and WM_SIZE carry.
void SetWindowPosMessages(Context& c) {
  const Hwnd top = c.Popup({0, 0, 200, 200});
  const Hwnd child = c.Child(top, {10, 10, 50, 50});
  const std::vector<UInt> kinds{kWindowPosChanging, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE};
  struct Case {
    const char* name;
    Rect rect;
    UInt flags;
    std::vector<UInt> expected;
  };
  // The cases run in order on one child, each from where the one before left it: the last repeats
  // the fourth's place and its 30 by 20 size, so only the asking message comes.
  const std::vector<Case> cases{
      {"move and size",
       {5, 6, 75, 86},
       SWP_NOZORDER | SWP_NOACTIVATE,
       {kWindowPosChanging, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}},
      {"move only",
       {7, 8, 77, 88},
       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE,
       {kWindowPosChanging, WM_WINDOWPOSCHANGED, WM_MOVE}},
      {"size only",
       {7, 8, 37, 28},
       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE,
       {kWindowPosChanging, WM_WINDOWPOSCHANGED, WM_SIZE}},
      {"move only, without asking",
       {9, 10, 39, 30},
       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING,
       {WM_WINDOWPOSCHANGED, WM_MOVE}},
      {"the same place and size",
       {9, 10, 39, 30},
       SWP_NOZORDER | SWP_NOACTIVATE,
       {kWindowPosChanging}},
  };
  for (const Case& one : cases) {
    c.Forget();
    c.wm.SetWindowPos(child, Hwnd{}, one.rect.left, one.rect.top, one.rect.Width(),
                      one.rect.Height(), one.flags);
    const std::vector<Seen> seen = c.Take(kinds);
    c.Expect(std::string("messages of SetWindowPos: ") + one.name, Kinds(seen), one.expected);
    for (const Seen& message : seen) {
      // WM_MOVE carries the client area's position in the parent and WM_SIZE its size; here both
      // equal the rectangle asked for.
      if (message.message == WM_MOVE) {
        c.Expect(std::string("WM_MOVE's position: ") + one.name, message.lParam,
                 MakeLParam(one.rect.left, one.rect.top));
      } else if (message.message == WM_SIZE) {
        c.Expect(std::string("WM_SIZE's size: ") + one.name, message.lParam,
                 MakeLParam(one.rect.Width(), one.rect.Height()));
      }
    }
  }

  // WM_WINDOWPOSCHANGED tells the final place in the parent, also of a move that gave no size.
  Rect told;
  // Copies the WINDOWPOS that lParam points at into a local struct with the same fields in the
  // same order, and lets the message go on by answering nothing.
  c.SetAnswer([&](const Seen& seen) -> std::optional<LResult> {
    if (seen.message == WM_WINDOWPOSCHANGED && seen.hwnd == child && seen.lParam != 0) {
      struct {
        Hwnd hwnd;
        Hwnd insertAfter;
        std::int32_t x;
        std::int32_t y;
        std::int32_t cx;
        std::int32_t cy;
        UInt flags;
      } position{};
      std::memcpy(&position,
                  reinterpret_cast<const void*>(seen.lParam),  // NOLINT(performance-no-int-to-ptr)
                  sizeof position);
      told = {position.x, position.y, position.x + position.cx, position.y + position.cy};
    }
    return std::nullopt;
  });
  c.wm.SetWindowPos(child, Hwnd{}, 11, 12, 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
  // SWP_NOSIZE ignores the 0 by 0, and the message reports the size kept from the cases above: 11
  // + 30 gives 41 and 12 + 20 gives 32.
  c.Expect("WM_WINDOWPOSCHANGED's place after a move without a size", told, Rect{11, 12, 41, 32});

  // WM_MOVE and WM_SIZE come from DefWindowProcW's handling of WM_WINDOWPOSCHANGED.
  c.SetAnswer([](const Seen& seen) -> std::optional<LResult> {
    if (seen.message == WM_WINDOWPOSCHANGED) {
      return 0;
    }
    return std::nullopt;
  });
  c.Forget();
  c.wm.SetWindowPos(child, Hwnd{}, 1, 2, 3, 4, SWP_NOZORDER | SWP_NOACTIVATE);
  c.Expect("messages when WM_WINDOWPOSCHANGED is not passed on", Kinds(c.Take(kinds)),
           std::vector<UInt>{kWindowPosChanging, WM_WINDOWPOSCHANGED});
  // Answering WM_WINDOWPOSCHANGED stops only the two follow-up messages: the place 1, 2 with size
  // 3 by 4 still gives the rectangle (1, 2, 4, 6).
  c.Expect("the window moved all the same", WindowRect(c, child), Rect{1, 2, 4, 6});
}

// ShowWindow returns the visibility before the call, and whether WM_SHOWWINDOW comes depends on
// the command: SW_SHOWNA sends it to a window already shown, SW_SHOW does not.
void ShowAndHide(Context& c) {
  const Hwnd top = c.Popup({0, 0, 100, 100}, WS_POPUP);
  const Hwnd child = c.Child(top, {0, 0, 10, 10});
  c.Expect("a visible child of a hidden window is not visible", c.wm.IsWindowVisible(child), false);
  c.Forget();
  c.Expect("ShowWindow of a hidden window returns false", c.wm.ShowWindow(top, SW_SHOWNA), false);
  c.Expect("the child shows with its parent", c.wm.IsWindowVisible(child), true);
  std::vector<Seen> seen = c.Take({WM_SHOWWINDOW});
  c.Expect("WM_SHOWWINDOW when shown", Kinds(seen), std::vector<UInt>{WM_SHOWWINDOW});
  // Guarded, so that a missing message fails this check too instead of indexing an empty vector.
  c.Expect("WM_SHOWWINDOW goes to the window shown", seen.empty() ? Hwnd{} : seen[0].hwnd, top);
  c.Expect("SW_SHOWNA of a visible window returns true", c.wm.ShowWindow(top, SW_SHOWNA), true);
  c.Expect("SW_SHOWNA sends WM_SHOWWINDOW all the same", c.Take({WM_SHOWWINDOW}).size(), 1U);
  c.Expect("SW_SHOW of a visible window returns true", c.wm.ShowWindow(top, SW_SHOW), true);
  c.Expect("SW_SHOW sends nothing then", c.Take({WM_SHOWWINDOW}).size(), 0U);
  c.Expect("SW_HIDE of a visible window returns true", c.wm.ShowWindow(top, SW_HIDE), true);
  seen = c.Take({WM_SHOWWINDOW});
  // A wParam of 0 tells a hiding; the fallback of 1 makes a missing message fail the check as
  // well.
  c.Expect("WM_SHOWWINDOW's wParam when hidden", seen.empty() ? 1U : seen[0].wParam, 0U);
  c.Expect("SW_HIDE of a hidden window returns false", c.wm.ShowWindow(top, SW_HIDE), false);
}

// Activation and focus messages, their order and their windows, for three moves: within the active
// window, to another top-level window, and into a child of an inactive one.
void FocusFollowsActivation(Context& c) {
  const Hwnd first = c.Popup({0, 0, 100, 100}, WS_POPUP);
  const Hwnd inner = c.Child(first, {0, 0, 50, 20});
  const Hwnd second = c.Popup({200, 0, 300, 100}, WS_POPUP);
  c.wm.ShowWindow(first, SW_SHOWNORMAL);
  c.Pump();
  c.Expect("the window shown is active", c.wm.GetActiveWindow(), first);
  c.Expect("DefWindowProcW gives the activated window the focus", c.wm.GetFocus(), first);

  const std::vector<UInt> kinds{WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};
  c.Forget();
  c.Expect("SetFocus returns the window that had the focus", c.wm.SetFocus(inner), first);
  c.Expect("the child has the focus", c.wm.GetFocus(), inner);
  std::vector<Seen> seen = c.Take(kinds);
  c.Expect("focus messages within the active window", Kinds(seen),
           std::vector<UInt>{WM_KILLFOCUS, WM_SETFOCUS});
  // Read only when the count is right, so a wrong sequence is reported by the check above and
  // nothing is read out of range.
  if (seen.size() == 2) {
    c.Expect("WM_KILLFOCUS names the new focus", seen[0].wParam, inner);
    c.Expect("WM_SETFOCUS names the old focus", seen[1].wParam, first);
  }

  c.wm.ShowWindow(second, SW_SHOWNORMAL);
  c.Pump();
  c.Expect("the other window is active", c.wm.GetActiveWindow(), second);
  c.Expect("the other window has the focus", c.wm.GetFocus(), second);
  seen = c.Take(kinds);
  // The old window hears of its deactivation before the new one of its activation, and only then
  // does the focus move.
  c.Expect("messages when another window is activated", Kinds(seen),
           std::vector<UInt>{WM_ACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS});
  if (seen.size() == 4) {
    c.Expect("first the old window hears it is inactive", seen[0].hwnd, first);
    c.Expect("WA_INACTIVE", seen[0].wParam & 0xFFFF, WA_INACTIVE);
    c.Expect("then the new one that it is active", seen[1].hwnd, second);
    // The focus lay on the child, not on its parent, so the child gets WM_KILLFOCUS.
    c.Expect("the focus leaves the child", seen[2].hwnd, inner);
  }

  c.Forget();
  // The window that had the focus just before it moved to the child: the activation gave it to
  // the parent on the way.
  c.Expect("SetFocus into an inactive window", c.wm.SetFocus(inner), first);
  c.Pump();
  c.Expect("it activates the window", c.wm.GetActiveWindow(), first);
  c.Expect("and the child has the focus", c.wm.GetFocus(), inner);
  seen = c.Take(kinds);
  std::vector<Hwnd> order;
  order.reserve(seen.size());
  for (const Seen& message : seen) {
    order.push_back(message.hwnd);
  }
  c.Expect("messages of SetFocus into an inactive window", Kinds(seen),
           std::vector<UInt>{WM_ACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS, WM_KILLFOCUS,
                             WM_SETFOCUS});
  // Pairs with the kinds above: the second window is deactivated and the first activated, the
  // focus passes from the second to the first, then from the first to its child.
  c.Expect("and their windows", order,
           std::vector<Hwnd>{second, first, second, first, first, inner});
}

// Top-level z-order under SetWindowPos, topmost band included: a topmost window stays above every
// plain one, and HWND_BOTTOM ends the topmost state as HWND_NOTOPMOST does.
void EnumWindowsOrder(Context& c) {
  const Hwnd a = c.Popup({0, 0, 10, 10});
  const Hwnd b = c.Popup({0, 0, 10, 10});
  const Hwnd d = c.Popup({0, 0, 10, 10});
  const std::vector<Hwnd> all{a, b, d};
  // Topmost is read from the extended style, which SetWindowPos keeps in step with the band.
  const auto topmost = [&](Hwnd hwnd) {
    return (c.wm.GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  };
  c.Expect("EnumWindows: the newest window first", c.EnumOrder(all), std::vector<Hwnd>{d, b, a});
  struct Step {
    const char* name;
    Hwnd moved;
    Hwnd insertAfter;
    std::vector<Hwnd> expected;
    bool topmost;
  };
  // Each step starts from the order the one before left. Traced: after HWND_TOPMOST b leads, so
  // HWND_TOP for the plain a stops just under it, giving b, a, d.
  const std::vector<Step> steps{
      {"HWND_TOP", a, HWND_TOP, {a, d, b}, false},
      {"HWND_BOTTOM", a, HWND_BOTTOM, {d, b, a}, false},
      {"HWND_TOPMOST", b, HWND_TOPMOST, {b, d, a}, true},
      {"HWND_TOP stays below a topmost window", a, HWND_TOP, {b, a, d}, false},
      {"after a sibling", d, b, {b, d, a}, false},
      {"HWND_NOTOPMOST", b, HWND_NOTOPMOST, {b, d, a}, false},
      {"HWND_TOPMOST again", a, HWND_TOPMOST, {a, b, d}, true},
      {"HWND_BOTTOM ends topmost", a, HWND_BOTTOM, {b, d, a}, false},
  };
  for (const Step& step : steps) {
    c.wm.SetWindowPos(step.moved, step.insertAfter, 0, 0, 0, 0, kOnlyZOrder);
    c.Expect(std::string("EnumWindows after ") + step.name, c.EnumOrder(all), step.expected);
    c.Expect(std::string("topmost after ") + step.name, topmost(step.moved), step.topmost);
  }
  // Setting the bit through SetWindowLongPtrW does not stick: the extended style read back still
  // lacks it.
  c.wm.SetWindowLongPtrW(d, GWL_EXSTYLE, WS_EX_TOPMOST);
  c.Expect("GWL_EXSTYLE does not make a window topmost", topmost(d), false);
}

// A WS_POPUP top-level window moved into another window's client area and back. Its position is
// kept relative to the new parent's client origin: (300, 200) inside a host whose client area
// starts at (50, 60) lands at (350, 260).
void SetParentReturnsThePreviousParent(Context& c) {
  const Hwnd host = c.Popup({50, 60, 250, 160});
  const Hwnd moved = c.Popup({300, 200, 400, 250});
  const Hwnd desktop = c.wm.GetAncestor(moved, GA_PARENT);
  const LongPtr style = c.wm.GetWindowLongPtrW(moved, GWL_STYLE);
  c.Expect("a top-level window's parent is the desktop window", desktop != Hwnd{}, true);
  c.Expect("SetParent returns the desktop window", c.user32.SetParent(moved, host), desktop);
  c.Expect("the new parent", c.wm.GetAncestor(moved, GA_PARENT), host);
  c.Expect("GetParent of a WS_POPUP window names its owner, and it has none", c.wm.GetParent(moved),
           Hwnd{});
  c.Expect("the style stays", c.wm.GetWindowLongPtrW(moved, GWL_STYLE), style);
  c.Expect("the rectangle moves with the parent's client area", WindowRect(c, moved),
           Rect{350, 260, 450, 310});
  c.Expect("EnumWindows no longer reports it", c.EnumOrder({host, moved}), std::vector<Hwnd>{host});
  c.Expect("no window becomes a child of its own child", c.user32.SetParent(host, moved), Hwnd{});
  c.Expect("SetParent back to the desktop returns the old parent",
           c.user32.SetParent(moved, Hwnd{}), host);
  c.Expect("top-level again", c.wm.GetAncestor(moved, GA_PARENT), desktop);
  c.Expect("at its old place on the screen", WindowRect(c, moved), Rect{300, 200, 400, 250});
  c.Expect("on top of the others", c.EnumOrder({host, moved}), std::vector<Hwnd>{moved, host});
}

// At most one WM_TIMER waits in the queue however many periods pass: 550 ms at a period of 100 ms
// leaves exactly one, not five.
void TimersCoalesce(Context& c) {
  const Hwnd hwnd = c.Popup({0, 0, 10, 10});
  c.Pump();
  // Periods long enough that the loop below cannot be outrun by the next one on a busy machine.
  c.Expect("SetTimer returns the identifier", c.wm.SetTimer(hwnd, 1, 100), 1U);
  c.environment.Sleep(550);
  int ticks = 0;
  Msg msg;
  while (c.wm.PeekMessageW(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    ++ticks;
    c.Expect("WM_TIMER's identifier", msg.wParam, 1U);
    c.Expect("WM_TIMER's window", msg.hwnd, hwnd);
  }
  c.Expect("WM_TIMER waiting after 5 periods", ticks, 1);
  // A second SetTimer with the same window and identifier replaces the timer and returns the
  // identifier again.
  c.Expect("setting it again replaces it", c.wm.SetTimer(hwnd, 1, 100), 1U);
  c.Expect("KillTimer", c.wm.KillTimer(hwnd, 1), true);
  c.Expect("KillTimer of a killed timer", c.wm.KillTimer(hwnd, 1), false);
  // A period and a half after KillTimer, no tick has been posted.
  c.environment.Sleep(150);
  c.Expect("no tick after KillTimer", c.wm.PeekMessageW(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE),
           false);
}

// A registered hotkey turns the press into WM_HOTKEY for the registering window, in place of a
// key-down for the focus; the same keys cannot be registered twice, not even under another
// identifier.
void HotkeyMessage(Context& c) {
  const Hwnd hwnd = c.Popup({0, 0, 50, 50});
  c.wm.SetForegroundWindow(hwnd);
  c.Pump();
  c.Require("the window has the focus", c.wm.GetFocus(), hwnd);
  constexpr UInt kModifiers = MOD_CONTROL | MOD_SHIFT;
  c.Require("RegisterHotKey", c.wm.RegisterHotKey(hwnd, 7, kModifiers, kVkF9), true);
  c.Expect("the same keys a second time", c.wm.RegisterHotKey(hwnd, 8, kModifiers, kVkF9), false);
  // Presses the keys and collects what reaches the window until the kind of message waited for.
  const auto press = [&](UInt until) {
    c.Forget();
    c.environment.PressKey(kVkF9, kModifiers);
    std::vector<Seen> seen;
    // Waits at most 5000 ms for the kind wanted, then pumps once more so that whatever came with
    // it is counted as well.
    c.PumpUntil(
        [&] {
          for (const Seen& one : c.Take({WM_HOTKEY, WM_KEYDOWN})) {
            seen.push_back(one);
          }
          return std::any_of(seen.begin(), seen.end(),
                             [&](const Seen& one) { return one.message == until; });
        },
        5000);
    c.Pump();
    for (const Seen& one : c.Take({WM_HOTKEY, WM_KEYDOWN})) {
      seen.push_back(one);
    }
    std::vector<Seen> hotkeys;
    int keyDowns = 0;
    for (const Seen& one : seen) {
      if (one.message == WM_HOTKEY) {
        hotkeys.push_back(one);
      } else if (one.wParam == kVkF9) {
        ++keyDowns;
      }
    }
    return std::pair{hotkeys, keyDowns};
  };

  const auto [hotkeys, keyDowns] = press(WM_HOTKEY);
  c.Require("WM_HOTKEY messages for one press", hotkeys.size(), 1U);
  c.Expect("WM_HOTKEY's window", hotkeys[0].hwnd, hwnd);
  c.Expect("WM_HOTKEY's identifier", hotkeys[0].wParam, 7U);
  // The modifiers lie in the low word and the virtual key in the high word.
  c.Expect("WM_HOTKEY's modifiers and key", hotkeys[0].lParam,
           MakeLParam(static_cast<int>(kModifiers), static_cast<int>(kVkF9)));
  c.Expect("the hotkey's own key-down reaches no window", keyDowns, 0);

  c.Expect("UnregisterHotKey", c.wm.UnregisterHotKey(hwnd, 7), true);
  c.Expect("UnregisterHotKey again", c.wm.UnregisterHotKey(hwnd, 7), false);
  const auto [after, keyDownsAfter] = press(WM_KEYDOWN);
  c.Expect("no WM_HOTKEY once unregistered", after.size(), 0U);
  c.Expect("the key goes to the focus then", keyDownsAfter, 1);
}

// How the ANSI text functions cut to a small buffer: they write at most one byte less than its
// size, then a NUL, and return the bytes written without it; a size of 0 writes nothing.
void WindowTextInSmallBuffers(Context& c) {
  const Hwnd hwnd = c.Popup({0, 0, 10, 10}, WS_POPUP, u"Contract");
  c.Expect("GetWindowTextLengthA", c.user32.GetWindowTextLengthA(hwnd), 8);
  std::array<char, 80> buffer{};
  const auto text = [&] { return std::string(buffer.data()); };
  // Filled with '#' before each call, so that any byte the call left alone still shows '#'.
  buffer.fill('#');
  c.Expect("GetWindowTextA into 5 bytes", c.user32.GetWindowTextA(hwnd, buffer.data(), 5), 4);
  c.Expect("the text cut to 4 bytes and a NUL", text().substr(0, 4), std::string("Cont"));
  c.Expect("the NUL", buffer[4], '\0');
  buffer.fill('#');
  c.Expect("GetWindowTextA into 1 byte", c.user32.GetWindowTextA(hwnd, buffer.data(), 1), 0);
  c.Expect("only the NUL", buffer[0], '\0');
  buffer.fill('#');
  c.Expect("GetWindowTextA into 0 bytes", c.user32.GetWindowTextA(hwnd, buffer.data(), 0), 0);
  c.Expect("nothing written", buffer[0], '#');
  buffer.fill('#');
  c.Expect("GetClassNameA into 4 bytes", c.user32.GetClassNameA(hwnd, buffer.data(), 4), 3);
  c.Expect("the class name cut", text(), std::string("Con"));
  // The whole name fits this time: 15 bytes of text and the NUL.
  c.Expect("GetClassNameA into 64 bytes",
           c.user32.GetClassNameA(hwnd, buffer.data(), static_cast<int>(buffer.size())), 15);
  c.Expect("the class name as registered", text(), std::string("Contract.Window"));

  // Non-ASCII and ASCII characters together come back from the wide functions unchanged.
  c.wm.SetWindowTextW(hwnd, u"\u539f\u521b LED");
  c.Expect("GetWindowTextW keeps every character", c.wm.GetWindowTextW(hwnd),
           std::u16string(u"\u539f\u521b LED"));
  c.wm.SetWindowTextW(hwnd, u"");
  buffer.fill('#');
  // An empty title gives 0 and still writes the terminating NUL.
  c.Expect("GetWindowTextA of an empty title", c.user32.GetWindowTextA(hwnd, buffer.data(), 8), 0);
  c.Expect("an empty text", buffer[0], '\0');
}

// A chain of three windows, so that the order of both messages shows across two levels of nesting.
void DestructionOrder(Context& c) {
  const Hwnd top = c.Popup({0, 0, 100, 100});
  const Hwnd child = c.Child(top, {0, 0, 50, 50});
  const Hwnd grandChild = c.Child(child, {0, 0, 10, 10});
  c.Forget();
  c.Expect("DestroyWindow", c.wm.DestroyWindow(top), true);
  std::vector<std::pair<Hwnd, UInt>> order;
  for (const Seen& seen : c.Take({WM_DESTROY, WM_NCDESTROY})) {
    order.emplace_back(seen.hwnd, seen.message);
  }
  const std::vector<std::pair<Hwnd, UInt>> expected{
      {top, WM_DESTROY},          {child, WM_DESTROY},   {grandChild, WM_DESTROY},
      {grandChild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  c.Expect("WM_DESTROY from the top down, WM_NCDESTROY from the bottom up", order, expected);
  c.Expect("the child is gone", c.wm.IsWindow(child), false);
}

// The order in which PeekMessageW hands out waiting work: posted messages, then WM_QUIT, then
// WM_PAINT, and WM_TIMER last, whatever order they were made in.
void QueuePriorities(Context& c) {
  const Hwnd hwnd = c.Popup({0, 0, 50, 50});
  c.Pump();
  // The timer is due before anything else is queued, so its coming last shows priority rather than
  // arrival.
  c.wm.SetTimer(hwnd, 1, 10);
  c.environment.Sleep(50);
  c.wm.InvalidateRect(hwnd, nullptr, false);
  c.wm.PostMessageW(hwnd, WM_USER, 0, 0);
  c.wm.PostQuitMessage(3);
  std::vector<UInt> order;
  WParam quitCode = 0;
  Msg msg;
  // Hwnd{} takes messages for every window of the thread, and also WM_QUIT, which belongs to none.
  while (c.wm.PeekMessageW(&msg, Hwnd{}, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_USER || msg.message == WM_QUIT || msg.message == WM_PAINT ||
        msg.message == WM_TIMER) {
      order.push_back(msg.message);
    }
    if (msg.message == WM_QUIT) {
      quitCode = msg.wParam;
      // WM_QUIT is recorded but not dispatched; the loop goes on to see what waits behind it.
      continue;
    }
    if (msg.message == WM_TIMER) {
      // Killed at its first tick so that no later one can join the order while the queue is
      // drained.
      c.wm.KillTimer(hwnd, 1);
    }
    c.wm.DispatchMessageW(msg);
  }
  c.Expect("posted, then quit, then paint, then timer", order,
           std::vector<UInt>{WM_USER, WM_QUIT, WM_PAINT, WM_TIMER});
  c.Expect("WM_QUIT carries the exit code", quitCode, 3U);
}

// UpdateWindow paints an invalid region at once, BeginPaint reports just the part invalidated, and
// the erase flag follows the argument of InvalidateRect.
void PaintingTheInvalidatedPart(Context& c) {
  struct Paint {
    Rect rcPaint;
    bool erase;
  };
  std::vector<Paint> paints;
  c.SetAnswer([&](const Seen& seen) -> std::optional<LResult> {
    if (seen.message != WM_PAINT) {
      return std::nullopt;
    }
    PaintStruct paint;
    c.wm.BeginPaint(seen.hwnd, &paint);
    paints.push_back({paint.rcPaint, paint.erase});
    c.wm.EndPaint(seen.hwnd, paint);
    return 0;
  });
  const Hwnd hwnd = c.Popup({0, 0, 100, 100});
  c.Pump();
  // Drops the paint that followed the window's creation, so only the ones below are counted.
  paints.clear();
  c.Forget();
  const Rect part{10, 10, 30, 20};
  c.wm.InvalidateRect(hwnd, &part, true);
  c.wm.UpdateWindow(hwnd);
  c.Require("UpdateWindow paints at once", paints.size(), 1U);
  c.Expect("the part invalidated", paints[0].rcPaint, part);
  c.Expect("erased by WM_ERASEBKGND", c.Take({WM_ERASEBKGND}).size(), 1U);
  c.Expect("no background brush: the paint must erase", paints[0].erase, true);
  paints.clear();
  // The first paint validated the region, so a second UpdateWindow sends no WM_PAINT.
  c.wm.UpdateWindow(hwnd);
  c.Expect("nothing left to paint", paints.size(), 0U);
  c.wm.InvalidateRect(hwnd, nullptr, false);
  c.wm.UpdateWindow(hwnd);
  c.Require("the whole window invalidated", paints.size(), 1U);
  c.Expect("the whole client area", paints[0].rcPaint, Rect{0, 0, 100, 100});
  c.Expect("without erasing", c.Take({WM_ERASEBKGND}).size(), 0U);
}

// Without WS_CLIPCHILDREN, updating the parent also paints the child where the invalid part covers
// it: the part (0, 0, 30, 30) meets the child at (10, 10, 60, 60) in (10, 10, 30, 30), which is
// (0, 0, 20, 20) in the child's client coordinates.
void PaintingChildren(Context& c) {
  std::vector<std::pair<Hwnd, Rect>> paints;
  c.SetAnswer([&](const Seen& seen) -> std::optional<LResult> {
    if (seen.message != WM_PAINT) {
      return std::nullopt;
    }
    PaintStruct paint;
    c.wm.BeginPaint(seen.hwnd, &paint);
    paints.emplace_back(seen.hwnd, paint.rcPaint);
    c.wm.EndPaint(seen.hwnd, paint);
    return 0;
  });
  for (const bool clipChildren : {false, true}) {
    const std::string name = clipChildren ? "with WS_CLIPCHILDREN" : "without WS_CLIPCHILDREN";
    const Hwnd top =
        c.Popup({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE | (clipChildren ? WS_CLIPCHILDREN : 0));
    const Hwnd child = c.Child(top, {10, 10, 60, 60});
    c.Pump();
    paints.clear();
    const Rect part{0, 0, 30, 30};
    c.wm.InvalidateRect(top, &part, false);
    c.wm.UpdateWindow(top);
    std::vector<std::pair<Hwnd, Rect>> expected{{top, part}};
    if (!clipChildren) {
      expected.emplace_back(child, Rect{0, 0, 20, 20});
    }
    c.Expect("UpdateWindow paints the parent, then the part of the child it covers " + name, paints,
             expected);
    // Destroyed so that the second round starts from a fresh window.
    c.wm.DestroyWindow(top);
  }
}

// A window of a CS_OWNDC class keeps one device context for its life: every GetDC returns it,
// ReleaseDC succeeds yet leaves it the window's, and BeginPaint paints with it.
void OwnDeviceContext(Context& c) {
  WindowClass ownDcClass;
  ownDcClass.style = CS_OWNDC;
  ownDcClass.wndProc = &Context::Procedure;
  ownDcClass.className = u"Contract.OwnDc";
  c.wm.RegisterClassExW(ownDcClass);
  const Hwnd top = c.Popup({0, 0, 100, 100});
  const Hwnd child = c.wm.CreateWindowExW(0, ownDcClass.className, u"", WS_CHILD | WS_VISIBLE, 10,
                                          10, 40, 30, top, 7, nullptr);
  c.Require("created", child != Hwnd{}, true);
  c.Pump();
  const Hdc first = c.wm.GetDC(child);
  c.Require("GetDC", first != Hdc{}, true);
  c.Expect("a second GetDC gives the same device context", c.wm.GetDC(child), first);
  c.Expect("ReleaseDC of it succeeds", c.wm.ReleaseDC(child, first), 1);
  c.Expect("and leaves it the window's", c.wm.GetDC(child), first);
  Hdc painted{};
  c.SetAnswer([&](const Seen& seen) -> std::optional<LResult> {
    if (seen.message != WM_PAINT || seen.hwnd != child) {
      return std::nullopt;
    }
    PaintStruct paint;
    painted = c.wm.BeginPaint(seen.hwnd, &paint);
    c.wm.EndPaint(seen.hwnd, paint);
    return 0;
  });
  c.wm.InvalidateRect(child, nullptr, false);
  c.wm.UpdateWindow(child);
  c.Expect("BeginPaint paints with it", painted, first);
  c.Expect("which stays after EndPaint", c.wm.GetDC(child), first);
  // The answer captures this function's locals by reference, so it is cleared before they go out
  // of scope.
  c.SetAnswer(nullptr);
  c.wm.DestroyWindow(child);
}

// CreateWindowExW sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE in that order, no
// WM_SHOWWINDOW for a window created hidden, and hands its last argument to both creation messages
// as lpCreateParams.
void CreationMessages(Context& c) {
  // Only its address matters: it is the pointer expected back as lpCreateParams.
  int marker = 0;
  std::vector<const void*> createParams;
  c.SetAnswer([&](const Seen& seen) -> std::optional<LResult> {
    if ((seen.message == WM_NCCREATE || seen.message == WM_CREATE) && seen.lParam != 0) {
      // lpCreateParams is the first field of the CREATESTRUCT that lParam points at.
      createParams.push_back(
          *reinterpret_cast<void* const*>(seen.lParam));  // NOLINT(performance-no-int-to-ptr)
    }
    return std::nullopt;
  });
  c.Forget();
  const Hwnd hwnd =
      c.wm.CreateWindowExW(0, Context::kClassName, u"", WS_POPUP, 5, 6, 70, 80, Hwnd{}, 0, &marker);
  c.Require("created", hwnd != Hwnd{}, true);
  // WM_SHOWWINDOW is taken too, so that its absence is checked.
  const std::vector<Seen> seen = c.Take({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW});
  c.Expect("messages of CreateWindowExW", Kinds(seen),
           std::vector<UInt>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE});
  c.Expect("lpCreateParams at WM_NCCREATE and WM_CREATE", createParams,
           std::vector<const void*>{&marker, &marker});
  if (seen.size() == 4) {
    // The size 70 by 80 and the position (5, 6) given to CreateWindowExW, packed as two words
    // each.
    c.Expect("WM_SIZE's size", seen[2].lParam, MakeLParam(70, 80));
    c.Expect("WM_MOVE's position", seen[3].lParam, MakeLParam(5, 6));
  }
  c.wm.DestroyWindow(hwnd);
}

// The text length of the title "abc" comes back through SendMessageTimeoutW's result pointer and
// through SendMessageA's return value.
void DeclaredSendFunctions(Context& c) {
  const Hwnd hwnd = c.Popup({0, 0, 10, 10}, WS_POPUP, u"abc");
  // Starts at 99, so a result left unwritten fails the check.
  std::uintptr_t result = 99;
  c.Expect(
      "SendMessageTimeoutW succeeds",
      c.user32.SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 1000, &result) != 0,
      true);
  c.Expect("and writes the answer", result, 3U);
  c.Expect("SendMessageA", c.user32.SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0), 3);
}

// FindWindowA matches class and title regardless of case; FindWindowExA walks a parent's children
// in z-order from the top and returns no window past the last.
void FindWindows(Context& c) {
  const Hwnd top = c.Popup({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, u"Contract find");
  const Hwnd first = c.Child(top, {0, 0, 10, 10}, 1);
  const Hwnd second = c.Child(top, {0, 0, 10, 10}, 2);
  c.Expect("FindWindowA by class and title",
           c.user32.FindWindowA("Contract.Window", "Contract find"), top);
  c.Expect("the class in another case", c.user32.FindWindowA("contract.WINDOW", "Contract find"),
           top);
  c.Expect("the title in another case", c.user32.FindWindowA("Contract.Window", "contract FIND"),
           top);
  const Hwnd found = c.user32.FindWindowExA(top, Hwnd{}, "Contract.Window", nullptr);
  c.Expect("FindWindowExA starts at the top child", found, c.wm.GetWindow(top, GW_CHILD));
  const Hwnd next = c.user32.FindWindowExA(top, found, "Contract.Window", nullptr);
  c.Expect("and goes on in z-order", next, c.wm.GetWindow(found, GW_HWNDNEXT));
  // Either order of the two children passes: the walk must only find both.
  c.Expect("both children found",
           (found == first && next == second) || (found == second && next == first), true);
  c.Expect("to the end", c.user32.FindWindowExA(top, next, "Contract.Window", nullptr), Hwnd{});
}

// New children go to the bottom, so GW_CHILD lists them in creation order; HWND_TOP, an
// insert-after sibling and HWND_BOTTOM then reorder them, and GW_HWNDFIRST, GW_HWNDLAST and
// GW_HWNDPREV read the result.
void ChildZOrder(Context& c) {
  const Hwnd top = c.Popup({0, 0, 100, 100});
  const Hwnd a = c.Child(top, {0, 0, 10, 10}, 1);
  const Hwnd b = c.Child(top, {0, 0, 10, 10}, 2);
  const Hwnd d = c.Child(top, {0, 0, 10, 10}, 3);
  c.Expect("a new child goes below its siblings", ChildOrder(c, top), std::vector<Hwnd>{a, b, d});
  c.wm.SetWindowPos(d, HWND_TOP, 0, 0, 0, 0, kOnlyZOrder);
  c.Expect("HWND_TOP", ChildOrder(c, top), std::vector<Hwnd>{d, a, b});
  // Inserting after a sibling puts d just below a: from d, a, b the order becomes a, d, b.
  c.wm.SetWindowPos(d, a, 0, 0, 0, 0, kOnlyZOrder);
  c.Expect("after a sibling", ChildOrder(c, top), std::vector<Hwnd>{a, d, b});
  c.wm.SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, kOnlyZOrder);
  c.Expect("HWND_BOTTOM", ChildOrder(c, top), std::vector<Hwnd>{d, b, a});
  c.Expect("GW_HWNDFIRST", c.wm.GetWindow(a, GW_HWNDFIRST), d);
  c.Expect("GW_HWNDLAST", c.wm.GetWindow(d, GW_HWNDLAST), a);
  c.Expect("GW_HWNDPREV", c.wm.GetWindow(a, GW_HWNDPREV), b);
  c.Expect("GW_HWNDPREV of the first", c.wm.GetWindow(d, GW_HWNDPREV), Hwnd{});
}

// EnableWindow returns whether the window was disabled before the call, so false means it had been
// enabled; disabling the window with the focus takes the focus away.
void EnablingAndFocus(Context& c) {
  const Hwnd top = c.Popup({0, 0, 100, 100});
  const Hwnd child = c.Child(top, {0, 0, 10, 10});
  c.wm.SetFocus(child);
  c.Require("the child has the focus", c.wm.GetFocus(), child);
  c.Forget();
  c.Expect("EnableWindow(false) of an enabled window", c.wm.EnableWindow(child, false), false);
  c.Expect("IsWindowEnabled", c.wm.IsWindowEnabled(child), false);
  c.Expect("a disabled window loses the focus", c.wm.GetFocus(), Hwnd{});
  const std::vector<Seen> seen = c.Take({WM_ENABLE});
  c.Expect("WM_ENABLE", Kinds(seen), std::vector<UInt>{WM_ENABLE});
  c.Expect("EnableWindow(false) of a disabled window", c.wm.EnableWindow(child, false), true);
  c.Expect("EnableWindow(true) of a disabled window", c.wm.EnableWindow(child, true), true);
  c.Expect("EnableWindow(true) of an enabled window", c.wm.EnableWindow(child, true), false);
}

// A standard EDIT child reports each change to its parent with WM_COMMAND and EN_CHANGE; the
// counter keeps only those from this box under its identifier 5.
void EditControl(Context& c) {
  const Hwnd top = c.Popup({0, 0, 200, 100});
  const Hwnd edit =
      c.SystemChild(u"EDIT", top, {0, 0, 150, 20}, 5, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL);
  const auto changes = [&] {
    int count = 0;
    for (const Seen& seen : c.Take({WM_COMMAND})) {
      if (seen.hwnd == top && seen.wParam == MakeWParam(5, EN_CHANGE) &&
          HandleFromLParam<Hwnd>(seen.lParam) == edit) {
        ++count;
      }
    }
    return count;
  };
  c.Forget();
  c.wm.SetWindowTextW(edit, u"abc");
  c.Expect("the edit's text", c.wm.GetWindowTextW(edit), std::u16string(u"abc"));
  c.Expect("WM_SETTEXT notifies EN_CHANGE once", changes(), 1);
  // Limits the box to 4 characters, so it is full once the 'x' is in.
  c.wm.SendMessageW(edit, EM_LIMITTEXT, 4, 0);
  c.wm.SetFocus(edit);
  c.Pump();
  c.Forget();
  // No modifier is held, so the key types a lower-case 'x'.
  c.environment.PressKey('X', 0);
  // Waits at most 5000 ms for the typed character to lengthen the text past 3.
  c.PumpUntil([&] { return c.wm.GetWindowTextW(edit).size() > 3; }, 5000);
  c.Expect("a typed character goes in at the caret", c.wm.GetWindowTextW(edit),
           std::u16string(u"xabc"));
  c.Expect("typing notifies EN_CHANGE", changes(), 1);
  // The box is full, so 'Y' changes nothing, yet its EN_CHANGE comes all the same; the backspace
  // after it then takes the 'x' before the caret.
  c.environment.PressKey('Y', 0);
  c.environment.PressKey(kVkBack, 0);
  int later = 0;
  c.PumpUntil(
      [&] {
        later += changes();
        return later >= 2;
      },
      5000);
  c.Expect("a full box takes no more, and a backspace takes what is before the caret",
           c.wm.GetWindowTextW(edit), std::u16string(u"abc"));
  c.Expect("EN_CHANGE for the refused key and for the backspace", later, 2);
}

// BM_CLICK acts as a click: an automatic check box turns checked, notifies BN_CLICKED and takes
// the focus; BM_SETCHECK sets the state without a notice.
void CheckBox(Context& c) {
  const Hwnd top = c.Popup({0, 0, 200, 100});
  const Hwnd box = c.SystemChild(u"BUTTON", top, {0, 0, 100, 20}, 9,
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
  const auto clicks = [&] {
    int count = 0;
    for (const Seen& seen : c.Take({WM_COMMAND})) {
      if (seen.wParam == MakeWParam(9, BN_CLICKED) && HandleFromLParam<Hwnd>(seen.lParam) == box) {
        ++count;
      }
    }
    return count;
  };
  c.Forget();
  c.wm.SendMessageW(box, BM_CLICK, 0, 0);
  c.Expect("BM_CLICK checks an automatic check box", c.wm.SendMessageW(box, BM_GETCHECK, 0, 0),
           static_cast<LResult>(BST_CHECKED));
  c.Expect("BM_CLICK notifies BN_CLICKED", clicks(), 1);
  c.Expect("and gives it the focus", c.wm.GetFocus(), box);
  c.wm.SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
  c.Expect("BM_SETCHECK", c.wm.SendMessageW(box, BM_GETCHECK, 0, 0),
           static_cast<LResult>(BST_UNCHECKED));
  c.Expect("BM_SETCHECK does not notify", clicks(), 0);
}

// Answers WM_USER + 1 itself and passes the rest on to the procedure kept in GWLP_USERDATA.
void ControlsAskTheirParentForColours(Context& c) {
  // Standard controls ask their parent for colours with a WM_CTLCOLOR message both when printed
  // into a given device context and when they paint; an edit box uses WM_CTLCOLOREDIT, a static
  // text and a check box WM_CTLCOLORSTATIC.
  const Hwnd top = c.Popup({0, 0, 300, 100});
  struct Case {
    const char* name;
    std::u16string_view className;
    UInt style;
    UInt ctlColor;
  };
  const std::vector<Case> cases{
      {"a static text", u"STATIC", WS_CHILD | WS_VISIBLE, WM_CTLCOLORSTATIC},
      {"an edit box", u"EDIT", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, WM_CTLCOLOREDIT},
      {"a check box", u"BUTTON", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, WM_CTLCOLORSTATIC},
  };
  const Hdc screen = c.wm.GetDC(top);
  // A memory device context made from the window's, for WM_PRINTCLIENT to draw into; the colour
  // message must name this one.
  const Hdc memory = c.wm.CreateCompatibleDC(screen);
  for (const Case& one : cases) {
    const Hwnd control = c.SystemChild(one.className, top, {0, 0, 100, 20}, 3, one.style);
    c.wm.SetWindowTextW(control, u"text");
    c.Pump();
    c.Forget();
    c.wm.SendMessageW(control, WM_PRINTCLIENT, static_cast<WParam>(memory), 0x4);  // PRF_CLIENT
    std::vector<Seen> seen = c.Take({WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT, WM_CTLCOLORBTN});
    c.Expect(std::string("WM_PRINTCLIENT of ") + one.name + " asks for its colours", Kinds(seen),
             std::vector<UInt>{one.ctlColor});
    if (seen.size() == 1) {
      c.Expect(std::string("with the DC it was given: ") + one.name,
               HandleFromWParam<Hdc>(seen[0].wParam), memory);
      c.Expect(std::string("naming itself: ") + one.name, HandleFromLParam<Hwnd>(seen[0].lParam),
               control);
    }
    // Invalidated with erasing and updated, so the control gets a real WM_PAINT.
    c.wm.InvalidateRect(control, nullptr, true);
    c.wm.UpdateWindow(control);
    c.Expect(std::string("WM_PAINT of ") + one.name + " asks the same",
             Kinds(c.Take({WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT, WM_CTLCOLORBTN})),
             std::vector<UInt>{one.ctlColor});
    c.wm.DestroyWindow(control);
  }
  c.wm.DeleteDC(memory);
  c.wm.ReleaseDC(top, screen);
}

// Stands in for a child's procedure: answers WM_USER + 1 with 42 and hands every other message to
// the procedure kept in GWLP_USERDATA, which WindowLongs stores there right after installing this
// one.
LResult LEDBANNER_CALLBACK Subclass(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) {
  WindowManager& wm = Context::Current().wm;
  if (message == WM_USER + 1) {
    return 42;
  }
  const auto next = reinterpret_cast<WndProc>(  // NOLINT(performance-no-int-to-ptr)
      wm.GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return wm.CallWindowProcW(next, hwnd, message, wParam, lParam);
}

// SetWindowLongPtrW returns the old value of each index; swapping GWLP_WNDPROC returns the child's
// previous procedure, which the top window still has.
void WindowLongs(Context& c) {
  const Hwnd top = c.Popup({0, 0, 100, 100});
  const Hwnd child = c.Child(top, {0, 0, 10, 10}, 77);
  c.Expect("GWLP_ID of a child", c.wm.GetWindowLongPtrW(child, GWLP_ID), 77);
  c.Expect("GWLP_USERDATA starts at 0", c.wm.SetWindowLongPtrW(child, GWLP_USERDATA, 1234), 0);
  c.Expect("and returns the old value", c.wm.SetWindowLongPtrW(child, GWLP_USERDATA, 5), 1234);
  c.Expect("GWL_STYLE of a shown window", c.wm.GetWindowLongPtrW(top, GWL_STYLE) & WS_VISIBLE,
           static_cast<LongPtr>(WS_VISIBLE));
  const LongPtr original =
      c.wm.SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LongPtr>(&Subclass));
  c.wm.SetWindowLongPtrW(child, GWLP_USERDATA, original);
  c.Expect("GWLP_WNDPROC returns the old procedure", original,
           c.wm.GetWindowLongPtrW(top, GWLP_WNDPROC));
  c.Expect("the new procedure answers", c.wm.SendMessageW(child, WM_USER + 1, 0, 0), 42);
  c.Forget();
  c.wm.SendMessageW(child, WM_USER + 2, 0, 0);
  // Only WM_USER + 2 is recorded, so the message reached the original procedure once, through
  // Subclass.
  c.Expect("and passes the rest on", Kinds(c.Take()), std::vector<UInt>{WM_USER + 2});
}

}  // namespace

// The checks by name, built once on the first call and kept for the program's run.
const std::vector<Check>& Checks() {
  static const std::vector<Check> checks{
      {"MovedChildRectangle", &MovedChildRectangle},
      {"SetWindowPosMessages", &SetWindowPosMessages},
      {"ShowAndHide", &ShowAndHide},
      {"FocusFollowsActivation", &FocusFollowsActivation},
      {"EnumWindowsOrder", &EnumWindowsOrder},
      {"SetParentReturnsThePreviousParent", &SetParentReturnsThePreviousParent},
      {"TimersCoalesce", &TimersCoalesce},
      {"HotkeyMessage", &HotkeyMessage},
      {"WindowTextInSmallBuffers", &WindowTextInSmallBuffers},
      {"DestructionOrder", &DestructionOrder},
      {"QueuePriorities", &QueuePriorities},
      {"PaintingTheInvalidatedPart", &PaintingTheInvalidatedPart},
      {"PaintingChildren", &PaintingChildren},
      {"OwnDeviceContext", &OwnDeviceContext},
      {"CreationMessages", &CreationMessages},
      {"DeclaredSendFunctions", &DeclaredSendFunctions},
      {"FindWindows", &FindWindows},
      {"ChildZOrder", &ChildZOrder},
      {"EnablingAndFocus", &EnablingAndFocus},
      {"EditControl", &EditControl},
      {"CheckBox", &CheckBox},
      {"ControlsAskTheirParentForColours", &ControlsAskTheirParentForColours},
      {"WindowLongs", &WindowLongs},
  };
  return checks;
}

}  // namespace ledbanner::contract
