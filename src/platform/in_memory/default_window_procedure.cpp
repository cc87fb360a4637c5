// DefWindowProcW: what a window does with a message that its own procedure passes on.
#include <algorithm>

#include "platform/in_memory/extra_constants.h"
#include "platform/in_memory/geometry.h"
#include "platform/in_memory/in_memory_window_manager.h"
#include "platform/in_memory/message_structs.h"
#include "platform/win_constants.h"

namespace ledbanner::platform {

using geometry::MakeLParam;

// A handle that names no window gets 0 for every message.
LResult InMemoryWindowManager::DefWindowProcW(Hwnd hwnd, UInt message, WParam wParam,
                                              LParam lParam) {
  Window* window = tree_.Find(hwnd);
  if (window == nullptr) {
    return 0;
  }
  // Message parameters carry pointers, as in Windows.
  // NOLINTBEGIN(performance-no-int-to-ptr)
  switch (message) {
    // A nonzero answer lets the creation go on.
    case WM_NCCREATE:
      return 1;
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      // A null lParam empties the text. The narrow text cache is dropped, and 1 reports success.
      window->text = text == nullptr ? std::u16string{} : std::u16string(text);
      window->ansiText.reset();
      return 1;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LResult>(window->text.size());
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char16_t*>(lParam);
      if (buffer == nullptr || wParam == 0) {
        return 0;
      }
      // wParam is the buffer size in units, terminator included. With wParam 4 and "hello", the
      // copy is "hel" and the answer is 3. A wParam of 0 writes nothing at all.
      const std::size_t count = std::min<std::size_t>(wParam - 1, window->text.size());
      std::copy_n(window->text.begin(), count, buffer);
      buffer[count] = u'\0';
      return static_cast<LResult>(count);
    }
    case WM_CLOSE:
      // The window and all its descendants are destroyed. A procedure that handles WM_CLOSE
      // without passing it on keeps its window.
      DestroyWindowTree(hwnd);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* position = reinterpret_cast<const WindowPos*>(lParam);
      if (position == nullptr) {
        return 0;
      }
      if ((position->flags & kSwpNoClientMove) == 0) {
        // WM_MOVE carries the client origin, which is the window rectangle plus the frame. With
        // rect.left 100 and frame.left 8, x is 108. The WM_MOVE handler may destroy the window, so
        // it is found again before WM_SIZE is sent.
        queue_.Send(hwnd, WM_MOVE, 0,
                    MakeLParam(window->rect.left + window->frame.left,
                               window->rect.top + window->frame.top));
      }
      window = tree_.Find(hwnd);
      if (window != nullptr && (position->flags & kSwpNoClientSize) == 0) {
        const Rect client = WindowTree::ClientSize(*window);
        queue_.Send(hwnd, WM_SIZE, extra::SIZE_RESTORED, MakeLParam(client.right, client.bottom));
      }
      return 0;
    }
    case WM_NCLBUTTONDOWN:
      // A press on the caption starts the move loop.
      if (static_cast<LResult>(wParam) == HTCAPTION) {
        // A press on the caption becomes SC_MOVE combined with HTCAPTION, and the WM_SYSCOMMAND
        // case below turns that into the move loop.
        queue_.Send(hwnd, WM_SYSCOMMAND, SC_MOVE | static_cast<WParam>(HTCAPTION), lParam);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off, so SC_MOVE combined with a hit-test code still matches.
      if ((wParam & 0xFFF0) == SC_MOVE) {
        desktop_.StartMoveLoop(hwnd);
      }
      return 0;
    // Points are tested in order: outside the window rectangle gives HTNOWHERE, inside the client
    // area gives HTCLIENT, the band above the client area of a captioned window gives HTCAPTION,
    // and anything left is border.
    case WM_NCHITTEST: {
      const Point point = geometry::PointFromLParam(lParam);
      const Rect screen = tree_.ScreenRect(hwnd);
      if (!geometry::Contains(screen, point)) {
        return HTNOWHERE;
      }
      const Point origin = tree_.ClientOrigin(hwnd);
      const Rect client = geometry::Offset(WindowTree::ClientSize(*window), origin.x, origin.y);
      if (geometry::Contains(client, point)) {
        return HTCLIENT;
      }
      // WS_CAPTION has more than one bit, so the test asks for all of them.
      if ((window->style & WS_CAPTION) == WS_CAPTION && point.y < client.top &&
          point.y >= screen.top + window->frame.left) {
        return HTCAPTION;
      }
      return extra::HTBORDER;
    }
    case WM_PAINT: {
      PaintStruct paint;
      // Beginning and ending the paint validates the area without drawing anything.
      BeginPaint(hwnd, &paint);
      EndPaint(hwnd, paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      const WindowClass* windowClass = tree_.FindClass(window->className);
      const Hbrush brush = windowClass == nullptr ? Hbrush{} : windowClass->background;
      // A class with no background brush, or with one that no longer resolves, leaves the erasing
      // to the window and answers 0.
      if (brush == Hbrush{} || !gdi_.ResolveBrush(brush).valid) {
        return 0;
      }
      gdi_.FillRect(HandleFromWParam<Hdc>(wParam), WindowTree::ClientSize(*window), brush);
      return 1;
    }
    case WM_ACTIVATE:
      // Any activation except WA_INACTIVE in the low word gives the focus to the window itself.
      if ((wParam & 0xFFFF) != WA_INACTIVE) {
        queue_.SetFocus(hwnd);
      }
      return 0;
    case WM_SETCURSOR:
      // A child lets its parent decide first; then the class cursor shows over the client area.
      if ((window->style & WS_CHILD) != 0 &&
          queue_.Send(window->parent, WM_SETCURSOR, wParam, lParam) != 0) {
        return 1;
      }
      // The low word of lParam is the hit-test code, so the class cursor is set only over the
      // client area.
      if ((lParam & 0xFFFF) == HTCLIENT) {
        if (const WindowClass* windowClass = tree_.FindClass(window->className)) {
          queue_.SetCursor(windowClass->cursor);
        }
      }
      return 0;
    // These are the default control colours. The brushes returned are the same ones that
    // PaintControl falls back to when an answer is not a brush.
    case WM_CTLCOLOREDIT:
      gdi_.SetTextColor(HandleFromWParam<Hdc>(wParam), Gdi::GetSysColor(extra::COLOR_WINDOWTEXT));
      gdi_.SetBkColor(HandleFromWParam<Hdc>(wParam), Gdi::GetSysColor(extra::COLOR_WINDOW));
      return ToLResult(gdi_.WindowBrush());
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      gdi_.SetTextColor(HandleFromWParam<Hdc>(wParam), Gdi::GetSysColor(extra::COLOR_WINDOWTEXT));
      gdi_.SetBkColor(HandleFromWParam<Hdc>(wParam), Gdi::GetSysColor(COLOR_BTNFACE));
      return ToLResult(gdi_.ButtonFaceBrush());
    default:
      return 0;
  }
  // NOLINTEND(performance-no-int-to-ptr)
}

}  // namespace ledbanner::platform
