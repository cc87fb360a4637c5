/*
 * Simulates the Edit, Button and Static system classes: the constructor registers their three
 * procedures, each with its cursor, in the window tree. The procedures are static; they reach this
 * object through the manager's current instance and keep per-window State in states_ (caret,
 * anchor, text limit, font, check and press). At WM_NCCREATE each throws NotSimulated for styles
 * it does not model. Messages a procedure does not handle go to Common, shared by all three, and
 * then to DefWindowProcW. Changes reach the parent as WM_COMMAND through Notify, and painting
 * first asks the parent for a brush with a WM_CTLCOLOR message.
 */
#include "platform/in_memory/system_controls.h"

#include <algorithm>

#include "platform/in_memory/extra_constants.h"
#include "platform/in_memory/geometry.h"
#include "platform/in_memory/in_memory_window_manager.h"
#include "platform/win_constants.h"

namespace ledbanner::platform {

namespace {

// Multi-line or read-only edit boxes are rejected at WM_NCCREATE.
constexpr UInt kEditUnsimulated = ES_MULTILINE | ES_READONLY;
// The low four style bits give the button type, which must be BS_AUTOCHECKBOX.
constexpr UInt kButtonTypeMask = 0x000F;
constexpr UInt kStaticUnsimulated = 0x001F | SS_NOTIFY;  // a type other than SS_LEFT, clicks
// Limit set when EM_LIMITTEXT gets 0.
constexpr std::size_t kLargestLimit = 0x7FFFFFFE;
// Side of the drawn check square; the button text starts 3 past it.
constexpr int kCheckSquare = 13;

}  // namespace

SystemControls::SystemControls(InMemoryWindowManager& system) : system_(system) {
  // Windows reports the built-in classes in this spelling. An edit box shows the I-beam, the
  // others the arrow, as their system classes do.
  constexpr UInt kIBeam = 32513;
  const struct {
    std::u16string_view name;
    WndProc proc;
    UInt cursor;
  } classes[] = {{u"Edit", &EditProc, kIBeam},
                 {u"Button", &ButtonProc, IDC_ARROW},
                 {u"Static", &StaticProc, IDC_ARROW}};
  for (const auto& entry : classes) {
    WindowClass windowClass;
    windowClass.className = entry.name;
    windowClass.wndProc = entry.proc;
    windowClass.cursor = system_.LoadCursorW(entry.cursor);
    system_.Tree().RegisterClass(windowClass);
  }
}

// It only works once the manager has a current instance, since the static procedures have no other
// way to reach their object.
SystemControls& SystemControls::Current() { return InMemoryWindowManager::Current().Controls(); }

void SystemControls::Paste(Hwnd edit, std::u16string_view text) {
  Window* window = system_.Tree().Find(edit);
  const auto state = states_.find(edit);
  if (window == nullptr || state == states_.end()) {
    return;
  }
  // The text is cut to the limit: with a limit of 5, pasting "banner" leaves "banne" with the
  // caret at 5.
  window->text = text.substr(0, state->second.textLimit);
  state->second.anchor = state->second.caret = window->text.size();
  Invalidate(edit);
  Notify(edit, EN_CHANGE);
}

void SystemControls::Notify(Hwnd control, UInt code) {
  const Window* window = system_.Tree().Find(control);
  // Only child windows notify; a top-level control sends nothing.
  if (window == nullptr || (window->style & WS_CHILD) == 0) {
    return;
  }
  // wParam packs the control id and the notification code; lParam carries the control handle.
  system_.Queue().Send(window->parent, WM_COMMAND,
                       geometry::MakeWParam(static_cast<std::uintptr_t>(window->id), code),
                       ToLParam(control));
}

void SystemControls::Invalidate(Hwnd hwnd) { system_.Tree().Invalidate(hwnd, nullptr, true); }

std::optional<LResult> SystemControls::Common(Hwnd hwnd, UInt message, WParam wParam,
                                              LParam lParam) {
  switch (message) {
    case WM_NCDESTROY:
      // Per-window state ends with the window, before the default handling.
      states_.erase(hwnd);
      return system_.DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SETFONT:
      states_[hwnd].font = HandleFromWParam<Hfont>(wParam);
      // The low word of lParam asks for a redraw.
      if ((lParam & 0xFFFF) != 0) {
        Invalidate(hwnd);
      }
      return 0;
    case WM_GETFONT:
      // A control that never got WM_SETFONT answers with a null font, and an empty entry is made
      // for it.
      return ToLResult(states_[hwnd].font);
    case WM_SETTEXT: {
      const LResult result = system_.DefWindowProcW(hwnd, message, wParam, lParam);
      Invalidate(hwnd);
      return result;
    }
    case WM_ENABLE:
      Invalidate(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole control
    case WM_PAINT: {
      PaintStruct paint;
      const Hdc hdc = system_.BeginPaint(hwnd, &paint);
      PaintContent(hwnd, hdc);
      system_.EndPaint(hwnd, paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      // Paints into the device context passed in wParam instead of one from BeginPaint.
      PaintContent(hwnd, HandleFromWParam<Hdc>(wParam));
      return 0;
    default:
      // Unhandled messages are left to the caller, which passes them to DefWindowProcW or handles
      // them itself.
      return std::nullopt;
  }
}

LResult SystemControls::CommonOrDefault(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) {
  if (const std::optional<LResult> result = Common(hwnd, message, wParam, lParam)) {
    return *result;
  }
  return system_.DefWindowProcW(hwnd, message, wParam, lParam);
}

void SystemControls::PaintContent(Hwnd hwnd, Hdc hdc) {
  const Window* window = system_.Tree().Find(hwnd);
  if (window == nullptr) {
    return;
  }
  const bool disabled = (window->style & WS_DISABLED) != 0;
  const bool edit = window->className == u"Edit";
  // A disabled edit box asks for static colours, as in Windows; so do check boxes and statics.
  const UInt ctlColor = edit && !disabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
  auto brush = HandleFromLResult<Hbrush>(
      system_.Queue().Send(window->parent, ctlColor, ToWParam(hdc), ToLParam(hwnd)));
  // The parent's handler may have destroyed the control, so the window is looked up again before
  // use.
  window = system_.Tree().Find(hwnd);
  if (window == nullptr) {
    return;
  }
  Gdi& gdi = system_.Graphics();
  if (!gdi.ResolveBrush(brush).valid) {
    // A brush the parent did not supply or that is not valid falls back to the window brush for an
    // edit box and the button-face brush otherwise.
    brush = ctlColor == WM_CTLCOLOREDIT ? gdi.WindowBrush() : gdi.ButtonFaceBrush();
  }
  if (disabled) {
    gdi.SetTextColor(hdc, Gdi::GetSysColor(extra::COLOR_GRAYTEXT));
  }
  const Rect client = WindowTree::ClientSize(*window);
  gdi.FillRect(hdc, client, brush);
  const State& state = states_[hwnd];
  // The control's font, or the stock system font when none was set; the previous object is put
  // back at the end.
  const Hgdiobj previous =
      gdi.SelectObject(hdc, state.font != Hfont{} ? AsGdiObject(state.font)
                                                  : gdi.GetStockObject(extra::SYSTEM_FONT));
  if (edit) {
    gdi.ExtTextOutW(hdc, 1, 1, 0, nullptr, window->text, nullptr);
  } else if (window->className == u"Button") {
    // Centres the square: for a client 20 high, top is 3, the square spans 3 to 16, a check fills
    // 6 to 13 across 3 to 10, and the text starts at 16.
    const int top = (client.Height() - kCheckSquare) / 2;
    gdi.FillRect(hdc, {0, top, kCheckSquare, top + kCheckSquare}, gdi.WindowBrush());
    if (state.checked) {
      gdi.FillRect(hdc, {3, top + 3, kCheckSquare - 3, top + kCheckSquare - 3},
                   NarrowGdiObject<Hbrush>(gdi.GetStockObject(BLACK_BRUSH)));
    }
    Rect text = client;
    text.left = kCheckSquare + 3;
    gdi.DrawTextW(hdc, window->text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  } else {
    Rect text = client;
    gdi.DrawTextW(hdc, window->text, &text, DT_LEFT | DT_WORDBREAK);
  }
  if (previous != Hgdiobj{}) {
    gdi.SelectObject(hdc, previous);
  }
}

// ---- EDIT ----

void SystemControls::Type(Hwnd hwnd, Window& window, State& state, char16_t unit) {
  // A character replaces the selection, or goes in at the caret.
  std::size_t start = std::min({state.anchor, state.caret, window.text.size()});
  // Anchor and caret are clamped to the text, so stale positions past its end cannot break erase
  // or replace.
  const std::size_t end = std::min(std::max(state.anchor, state.caret), window.text.size());
  if (unit == 0x08) {
    // With no selection a backspace removes the unit before the caret: "start" with the caret at 5
    // becomes "star" with the caret at 4.
    if (start == end && start > 0) {
      --start;
    }
    window.text.erase(start, end - start);
  } else if (unit < 0x20 || unit == 0x7F) {
    return;  // control characters are not text
  } else if (window.text.size() - (end - start) < state.textLimit) {
    window.text.replace(start, end - start, 1, unit);
    ++start;
  }
  // A refused character still collapses a selection onto its start.
  state.anchor = state.caret = start;
  Invalidate(hwnd);
  // Even when a full box refuses the character, or a backspace finds nothing before the caret.
  Notify(hwnd, EN_CHANGE);
}

LResult LEDBANNER_CALLBACK SystemControls::EditProc(Hwnd hwnd, UInt message, WParam wParam,
                                                    LParam lParam) {
  SystemControls& self = Current();
  Window* window = self.system_.Tree().Find(hwnd);
  if (window == nullptr) {
    return 0;
  }
  State& state = self.states_[hwnd];
  switch (message) {
    case WM_NCCREATE:
      // Either style bit is enough to stop the test.
      if ((window->style & kEditUnsimulated) != 0) {
        throw NotSimulated("only single-line, writable edit boxes are simulated");
      }
      return self.system_.DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CREATE:
      // Windows leaves the caret before a text given at creation; here it goes after it, which a
      // test of the toolkit relies on (typing "xy" into "start" gives "startxy").
      state.anchor = state.caret = window->text.size();
      return 0;
    case WM_SETTEXT: {
      const LResult result = self.CommonOrDefault(hwnd, message, wParam, lParam);
      // Looked up again rather than through state, and skipped if the entry is gone.
      if (auto found = self.states_.find(hwnd); found != self.states_.end()) {
        found->second.anchor = found->second.caret = 0;  // a new text puts the caret first
      }
      self.Notify(hwnd, EN_CHANGE);
      return result;
    }
    case WM_CHAR:
      // wParam is cut to one UTF-16 unit.
      self.Type(hwnd, *window, state, static_cast<char16_t>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      // Takes the focus but does not move the caret.
      self.system_.Queue().SetFocus(hwnd);
      return 0;
    case EM_LIMITTEXT:
      state.textLimit = wParam == 0 ? kLargestLimit : wParam;
      return 0;
    default:
      return self.CommonOrDefault(hwnd, message, wParam, lParam);
  }
}

// ---- BUTTON ----

void SystemControls::Click(Hwnd hwnd, State& state) {
  // Toggles on every click, as an automatic check box does.
  state.checked = !state.checked;
  Invalidate(hwnd);
  Notify(hwnd, BN_CLICKED);
}

LResult LEDBANNER_CALLBACK SystemControls::ButtonProc(Hwnd hwnd, UInt message, WParam wParam,
                                                      LParam lParam) {
  SystemControls& self = Current();
  Window* window = self.system_.Tree().Find(hwnd);
  if (window == nullptr) {
    return 0;
  }
  State& state = self.states_[hwnd];
  switch (message) {
    case WM_NCCREATE:
      // Any other button type, and a push-like check box, stop the test.
      if ((window->style & kButtonTypeMask) != BS_AUTOCHECKBOX ||
          (window->style & BS_PUSHLIKE) != 0) {
        throw NotSimulated("only automatic check boxes are simulated");
      }
      return self.system_.DefWindowProcW(hwnd, message, wParam, lParam);
    case BM_GETCHECK:
      return static_cast<LResult>(state.checked ? BST_CHECKED : BST_UNCHECKED);
    case BM_SETCHECK:
      // Any value other than BST_UNCHECKED checks the box; only a real change redraws, and no
      // BN_CLICKED is sent.
      if (state.checked != (wParam != BST_UNCHECKED)) {
        state.checked = wParam != BST_UNCHECKED;
        self.Invalidate(hwnd);
      }
      return 0;
    case BM_CLICK:
      // Acts as a mouse click, so the box takes the focus and subclasses see the clicks.
      if ((window->style & WS_DISABLED) == 0) {
        // The down and up go through this procedure, and any subclass, in that order; a disabled
        // box ignores BM_CLICK.
        self.system_.Queue().Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        self.system_.Queue().Send(hwnd, WM_LBUTTONUP, 0, 0);
      }
      return 0;
    case WM_LBUTTONDOWN:
      self.system_.Queue().SetFocus(hwnd);
      if (const auto found = self.states_.find(hwnd); found != self.states_.end()) {
        found->second.pushed = true;
      }
      self.Invalidate(hwnd);
      return 0;
    case WM_LBUTTONUP:
      // A press that started elsewhere, or a release outside, is no click.
      if (state.pushed) {
        state.pushed = false;
        // The release clicks only when its point lies in the client area.
        if (geometry::Contains(WindowTree::ClientSize(*window),
                               geometry::PointFromLParam(lParam))) {
          self.Click(hwnd, state);
        }
      }
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Only the space bar acts on the button; other keys get default handling.
      if (static_cast<int>(wParam) != VK_SPACE) {
        return self.system_.DefWindowProcW(hwnd, message, wParam, lParam);
      }
      if (message == WM_KEYDOWN) {
        state.pushed = true;
        self.Invalidate(hwnd);
      } else if (state.pushed) {
        state.pushed = false;
        self.Click(hwnd, state);
      }
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus cancels a press, so a later release is no click.
      state.pushed = false;
      self.Invalidate(hwnd);
      return 0;
    default:
      return self.CommonOrDefault(hwnd, message, wParam, lParam);
  }
}

// ---- STATIC ----

LResult LEDBANNER_CALLBACK SystemControls::StaticProc(Hwnd hwnd, UInt message, WParam wParam,
                                                      LParam lParam) {
  SystemControls& self = Current();
  const Window* window = self.system_.Tree().Find(hwnd);
  if (window == nullptr) {
    return 0;
  }
  switch (message) {
    case WM_NCCREATE:
      if ((window->style & kStaticUnsimulated) != 0) {
        throw NotSimulated("only plain left-aligned static texts are simulated");
      }
      return self.system_.DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // the mouse goes through to what lies beneath
    default:
      return self.CommonOrDefault(hwnd, message, wParam, lParam);
  }
}

}  // namespace ledbanner::platform
