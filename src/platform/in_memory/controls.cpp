// The window procedures of the built-in EDIT, BUTTON and STATIC classes, and of foreign windows.
//
// They are plain window procedures, so a program can subclass them and chain with
// CallWindowProcW; they reach their instance through Current().
#include <algorithm>

#include "platform/in_memory/extra_constants.h"
#include "platform/in_memory/geometry.h"
#include "platform/in_memory/in_memory_window_manager.h"
#include "platform/win_constants.h"

namespace ledbanner::platform {

// Sends WM_COMMAND to the parent, with the control's id and the code packed into wParam and the
// control itself in lParam. A window that is gone, or that has no WS_CHILD style, notifies nobody.
void InMemoryWindowManager::Notify(Hwnd control, UInt code) {
  const Window* window = Find(control);
  if (window == nullptr || (window->style & WS_CHILD) == 0) {
    return;
  }
  Send(window->parent, WM_COMMAND,
       geometry::MakeWParam(static_cast<std::uintptr_t>(window->id), code),
       static_cast<LParam>(control));
}

// Paints the whole client area between BeginPaint and EndPaint. It asks for a brush with the
// WM_CTLCOLOR* message it is given, then fills the area, selects a font, draws the text in the
// edit, button or static way, and puts the old font back.
void InMemoryWindowManager::PaintControl(Hwnd hwnd, UInt ctlColorMessage, bool edit) {
  PaintStruct paint;
  const Hdc hdc = BeginPaint(hwnd, &paint);
  const Window* window = Find(hwnd);
  if (window == nullptr) {
    return;
  }
  const Hwnd parent = (window->style & WS_CHILD) != 0 ? window->parent : hwnd;
  // The parent's answer can run any code, including code that destroys this control, so the window
  // is looked up again before it is used.
  auto brush = static_cast<Hgdiobj>(
      Send(parent, ctlColorMessage, static_cast<WParam>(hdc), static_cast<LParam>(hwnd)));
  window = Find(hwnd);
  if (window == nullptr) {
    return;
  }
  // An answer that is 0 or not a live brush falls back to the default colours. Edit colours use
  // the window brush; static and button colours use the button-face brush.
  if (!ResolveBrush(brush).valid) {
    brush = ctlColorMessage == WM_CTLCOLOREDIT ? windowBrush_ : buttonFaceBrush_;
  }
  // A disabled control changes only its text colour; the brush chosen above is kept.
  if ((window->style & WS_DISABLED) != 0) {
    SetTextColor(hdc, GetSysColor(extra::COLOR_GRAYTEXT));
  }
  const Rect client = ClientSize(*window);
  FillRect(hdc, client, brush);
  // A font of 0 means WM_SETFONT never gave one, so the stock system font is drawn with.
  const Hgdiobj previous =
      SelectObject(hdc, window->font != 0 ? window->font : GetStockObject(extra::SYSTEM_FONT));
  if (edit) {
    // Edit text is drawn at (1,1) as one run with no clipping and no wrapping, even with
    // ES_MULTILINE.
    ExtTextOutW(hdc, 1, 1, 0, nullptr, window->text, nullptr);
  } else if (window->className == u"Button") {
    const UInt type = window->style & extra::BS_TYPEMASK;
    Rect text = client;
    // Any type other than the two push-button types draws a 13-pixel box that is centred
    // vertically, unless BS_PUSHLIKE is set. In a client 21 pixels high, top is (21-13)/2 = 4, so
    // the box spans 4 to 17. A check shows as a black square inset by 3, and the text then starts
    // at x = 16.
    if ((window->style & BS_PUSHLIKE) == 0 && type > 1) {  // 0, 1: push buttons
      const int top = (client.Height() - 13) / 2;
      FillRect(hdc, {0, top, 13, top + 13}, windowBrush_);
      if (window->checked) {
        FillRect(hdc, {3, top + 3, 10, top + 10}, GetStockObject(extra::BLACK_BRUSH));
      }
      text.left = 16;
    }
    DrawTextW(hdc, window->text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  } else {
    Rect text = client;
    DrawTextW(hdc, window->text, &text,
              DT_LEFT | DT_WORDBREAK | ((window->style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0));
  }
  // The old selection is put back only when SelectObject returned a nonzero one.
  if (previous != 0) {
    SelectObject(hdc, previous);
  }
  EndPaint(hwnd, paint);
}

// Keeps the box's state on its Window: the text, a selection given as anchor and caret indices
// into it, a text limit and a font. The text changes through WM_SETTEXT or WM_CHAR, and each
// change redraws the box and tells the parent.
LResult LEDBANNER_CALLBACK InMemoryWindowManager::EditProc(Hwnd hwnd, UInt message, WParam wParam,
                                                           LParam lParam) {
  InMemoryWindowManager& self = Current();
  Window* window = self.Find(hwnd);
  if (window == nullptr) {
    return 0;
  }
  const bool multiline = (window->style & ES_MULTILINE) != 0;
  const bool readOnly = (window->style & ES_READONLY) != 0;
  switch (message) {
    case WM_SETTEXT: {
      // DefProc stores the text. The record is then found again rather than reusing window, and a
      // window that is gone is not touched.
      const LResult result = self.DefProc(hwnd, message, wParam, lParam);
      if (Window* target = self.Find(hwnd)) {
        target->anchor = target->caret = 0;  // a new text leaves the caret at its start
      }
      self.InvalidateImpl(hwnd, nullptr, true);
      // Only a single-line box sends EN_CHANGE for WM_SETTEXT. Typed characters notify in either
      // kind.
      if (!multiline) {
        self.Notify(hwnd, EN_CHANGE);
      }
      return result;
    }
    case WM_CHAR: {
      const auto unit = static_cast<char16_t>(wParam);
      if (readOnly) {
        return 0;
      }
      // A character replaces the selection, or goes in at the caret.
      std::size_t start = std::min({window->anchor, window->caret, window->text.size()});
      std::size_t end = std::min(std::max(window->anchor, window->caret), window->text.size());
      // Backspace deletes the selection. With no selection it deletes the unit before the caret,
      // and at position 0 it does nothing. With "abc" and the caret at 2, start becomes 1, the
      // result is "ac" and the caret ends at 1.
      if (unit == 0x08) {
        if (start == end) {
          if (start == 0) {
            return 0;
          }
          --start;
        }
        window->text.erase(start, end - start);
      } else if (unit < 0x20 || unit == 0x7F ||
                 window->text.size() - (end - start) >= window->textLimit) {
        return 0;  // control characters are not text; a full box refuses more
      } else {
        // This is reached only when the text, less the selection, is shorter than textLimit. With
        // limit 5 and "abcde", a two-unit selection may be replaced (3 < 5), but typing at a bare
        // caret is refused (5 >= 5). The caret goes after the new unit.
        window->text.replace(start, end - start, 1, unit);
        ++start;
      }
      window->anchor = window->caret = start;
      // The ansiTitle cache is cleared on every change of text, as ReplaceEditText also does.
      window->ansiTitle.reset();
      self.InvalidateImpl(hwnd, nullptr, true);
      self.Notify(hwnd, EN_CHANGE);
      return 0;
    }
    case WM_CREATE:
      // Windows leaves the caret before a text given at creation; here it goes after it, which a
      // test of the toolkit relies on (typing "xy" into "start" gives "startxy").
      window->anchor = window->caret = window->text.size();
      return 0;
    case WM_GETDLGCODE:
      return extra::DLGC_WANTCHARS | extra::DLGC_HASSETSEL | extra::DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
      self.SetFocusImpl(hwnd);
      return 0;
    case WM_SETFONT:
      window->font = static_cast<Hgdiobj>(wParam);
      // A nonzero low word in lParam asks for a redraw. The font is stored either way, and the
      // button and static procedures follow the same rule.
      if ((lParam & 0xFFFF) != 0) {
        self.InvalidateImpl(hwnd, nullptr, true);
      }
      return 0;
    case WM_GETFONT:
      return static_cast<LResult>(window->font);
    case WM_SETFOCUS:
      self.Notify(hwnd, extra::EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      self.Notify(hwnd, extra::EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      self.InvalidateImpl(hwnd, nullptr, true);
      return 0;
    case EM_LIMITTEXT:
      // A wParam of 0 gives the largest limit, otherwise the limit is wParam units. Text already
      // longer than the limit is kept; only later typing is refused.
      window->textLimit = wParam == 0 ? 0x7FFFFFFE : wParam;
      return 0;
    case EM_SETSEL: {
      // -1 as the start removes the selection; -1 as the end means the end of the text.
      const std::size_t length = window->text.size();
      // EM_SETSEL(2, -1) on "hello" gives anchor 2 and caret 5. EM_SETSEL(9, 1) gives anchor 5 and
      // caret 1, and WM_CHAR orders the two when it uses them.
      if (static_cast<int>(wParam) == -1) {
        window->anchor = window->caret;
        return 0;
      }
      window->anchor = std::min<std::size_t>(wParam, length);
      window->caret = static_cast<int>(lParam) == -1
                          ? length
                          : std::min<std::size_t>(static_cast<std::size_t>(lParam), length);
      return 0;
    }
    case EM_SETMARGINS:
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole box
    case WM_PAINT:
      // A read-only or disabled box asks for static colours, as in Windows.
      self.PaintControl(
          hwnd,
          (readOnly || (window->style & WS_DISABLED) != 0) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
          true);
      return 0;
    default:
      return self.DefProc(hwnd, message, wParam, lParam);
  }
}

// Keeps a checked flag and a pushed flag on the Window. A click completes only when a press, by
// mouse or space bar, set pushed and the release then lands on the button. Auto types change
// checked before BN_CLICKED goes out; other check and radio types only report the click.
LResult LEDBANNER_CALLBACK InMemoryWindowManager::ButtonProc(Hwnd hwnd, UInt message, WParam wParam,
                                                             LParam lParam) {
  InMemoryWindowManager& self = Current();
  Window* window = self.Find(hwnd);
  if (window == nullptr) {
    return 0;
  }
  const UInt type = window->style & extra::BS_TYPEMASK;
  // The check and radio types set the dialog code, and without BS_PUSHLIKE they also paint with
  // static colours.
  const bool checkBox = type == BS_AUTOCHECKBOX || type == extra::BS_CHECKBOX ||
                        type == extra::BS_3STATE || type == extra::BS_AUTO3STATE ||
                        type == extra::BS_RADIOBUTTON || type == extra::BS_AUTORADIOBUTTON;
  // Looks the window up again, since the messages sent before it may have destroyed it. An auto
  // radio button only becomes checked here, never unchecked, and its siblings are left as they
  // are.
  const auto clicked = [&] {
    Window* target = self.Find(hwnd);
    if (target == nullptr) {
      return;
    }
    if (type == BS_AUTOCHECKBOX || type == extra::BS_AUTO3STATE) {
      target->checked = !target->checked;
    }
    if (type == extra::BS_AUTORADIOBUTTON) {
      target->checked = true;
    }
    self.InvalidateImpl(hwnd, nullptr, true);
    self.Notify(hwnd, BN_CLICKED);
  };
  switch (message) {
    case BM_GETCHECK:
      return window->checked ? static_cast<LResult>(BST_CHECKED)
                             : static_cast<LResult>(BST_UNCHECKED);
    case BM_SETCHECK:
      // Any wParam other than BST_UNCHECKED checks the button. It redraws only when the state
      // actually changes.
      if (window->checked != (wParam != BST_UNCHECKED)) {
        window->checked = wParam != BST_UNCHECKED;
        self.InvalidateImpl(hwnd, nullptr, true);
      }
      return 0;
    case BM_CLICK:
      // Acts as a mouse click, so the button takes the focus and subclasses see the clicks.
      if ((window->style & WS_DISABLED) != 0) {
        return 0;
      }
      // Both messages are sent, not posted, so the click is over before BM_CLICK returns. An
      // lParam of 0 puts the release at client point (0,0).
      self.Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      self.Send(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case WM_LBUTTONDOWN:
      // Setting the focus can run other windows' code, so the window is found again before pushed
      // is set.
      self.SetFocusImpl(hwnd);
      if (Window* target = self.Find(hwnd)) {
        target->pushed = true;
      }
      self.InvalidateImpl(hwnd, nullptr, true);
      return 0;
    case WM_LBUTTONUP: {
      if (!window->pushed) {
        return 0;  // the press started elsewhere
      }
      window->pushed = false;
      // A release outside the client area ends the press without a click.
      const Point point = geometry::PointFromLParam(lParam);
      if (geometry::Contains(ClientSize(*window), point)) {
        clicked();
      }
      return 0;
    }
    case WM_KEYDOWN:
      // Other keys go to DefProc. Space only marks the press; the click comes on key-up.
      if (static_cast<int>(wParam) != VK_SPACE) {
        return self.DefProc(hwnd, message, wParam, lParam);
      }
      window->pushed = true;
      self.InvalidateImpl(hwnd, nullptr, true);
      return 0;
    case WM_KEYUP:
      if (static_cast<int>(wParam) != VK_SPACE) {
        return self.DefProc(hwnd, message, wParam, lParam);
      }
      if (window->pushed) {
        window->pushed = false;
        clicked();
      }
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus drops a pending press, so a later release or space key-up does not click.
      window->pushed = false;
      self.InvalidateImpl(hwnd, nullptr, true);
      return 0;
    case WM_GETDLGCODE:
      // Push buttons also report that they are not the default push button.
      return checkBox ? extra::DLGC_BUTTON : extra::DLGC_BUTTON | extra::DLGC_UNDEFPUSHBUTTON;
    case WM_SETFONT:
      window->font = static_cast<Hgdiobj>(wParam);
      if ((lParam & 0xFFFF) != 0) {
        self.InvalidateImpl(hwnd, nullptr, true);
      }
      return 0;
    case WM_GETFONT:
      return static_cast<LResult>(window->font);
    case WM_SETTEXT: {
      const LResult result = self.DefProc(hwnd, message, wParam, lParam);
      self.InvalidateImpl(hwnd, nullptr, true);
      return result;
    }
    case WM_ENABLE:
      self.InvalidateImpl(hwnd, nullptr, true);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      // Check boxes and radio buttons ask for static colours; push buttons for button colours.
      self.PaintControl(
          hwnd,
          (checkBox && (window->style & BS_PUSHLIKE) == 0) ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN,
          false);
      return 0;
    default:
      return self.DefProc(hwnd, message, wParam, lParam);
  }
}

// A static control is passed through by the mouse unless it has SS_NOTIFY. With that style, a
// press sends notification code 0 to the parent.
LResult LEDBANNER_CALLBACK InMemoryWindowManager::StaticProc(Hwnd hwnd, UInt message, WParam wParam,
                                                             LParam lParam) {
  InMemoryWindowManager& self = Current();
  Window* window = self.Find(hwnd);
  if (window == nullptr) {
    return 0;
  }
  const bool notify = (window->style & SS_NOTIFY) != 0;
  switch (message) {
    case WM_NCHITTEST:
      // HTTRANSPARENT makes DesktopDriver::HitTest go on to the next sibling window.
      return notify ? self.DefProc(hwnd, message, wParam, lParam) : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (notify) {
        self.Notify(hwnd, 0);  // STN_CLICKED
      }
      return 0;
    case WM_SETTEXT: {
      const LResult result = self.DefProc(hwnd, message, wParam, lParam);
      self.InvalidateImpl(hwnd, nullptr, true);
      return result;
    }
    case WM_SETFONT:
      window->font = static_cast<Hgdiobj>(wParam);
      if ((lParam & 0xFFFF) != 0) {
        self.InvalidateImpl(hwnd, nullptr, true);
      }
      return 0;
    case WM_GETFONT:
      return static_cast<LResult>(window->font);
    case WM_ENABLE:
      self.InvalidateImpl(hwnd, nullptr, true);
      return 0;
    case WM_GETDLGCODE:
      return extra::DLGC_STATIC;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      self.PaintControl(hwnd, WM_CTLCOLORSTATIC, false);
      return 0;
    default:
      return self.DefProc(hwnd, message, wParam, lParam);
  }
}

// Records each message in foreignMessages first. A handler that returns a value answers the
// message; one that returns none lets it fall through. WM_CLOSE is then dropped unless
// closesOnWmClose is set, and everything else goes to DefProc.
LResult LEDBANNER_CALLBACK InMemoryWindowManager::ForeignProc(Hwnd hwnd, UInt message,
                                                              WParam wParam, LParam lParam) {
  InMemoryWindowManager& self = Current();
  Window* window = self.Find(hwnd);
  if (window == nullptr) {
    return 0;
  }
  window->foreignMessages.push_back({hwnd, message, wParam, lParam, "received"});
  if (window->foreignHandler) {
    const auto handler = window->foreignHandler;  // it may replace itself or destroy the window
    if (const std::optional<LResult> answer = handler(message, wParam, lParam)) {
      return *answer;
    }
    // The handler may have destroyed the window, so it is found again.
    window = self.Find(hwnd);
    if (window == nullptr) {
      return 0;
    }
  }
  // Another program may ignore a request to close.
  if (message == WM_CLOSE && !window->closesOnWmClose) {
    return 0;
  }
  return self.DefProc(hwnd, message, wParam, lParam);
}

// Sets the text directly, not through WM_SETTEXT or WM_CHAR, so no message reaches a subclass. The
// text is cut to textLimit units: with limit 3, "abcdef" becomes "abc" and the caret goes to 3.
// EN_CHANGE goes out even for a multiline box.
void InMemoryWindowManager::ReplaceEditText(Hwnd edit, std::u16string_view text) {
  Window* window = Find(edit);
  if (window == nullptr) {
    return;
  }
  window->text = text.substr(0, window->textLimit);
  window->anchor = window->caret = window->text.size();
  window->ansiTitle.reset();
  InvalidateImpl(edit, nullptr, true);
  Notify(edit, EN_CHANGE);
}

}  // namespace ledbanner::platform
