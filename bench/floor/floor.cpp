// bench_floor: the floors that the banner's scrolling cost is compared with.
//
// A borderless WS_POPUP window of the banner's size (439x129), centred on the screen as the
// banner is, with the banner's SetTimer(1 ms). The tick count can be read from outside at any
// time: SendMessage(hwnd, WM_APP, 0, 0) returns it. On exit (WM_CLOSE) it prints ticks=N.
//
//   bench_floor.exe [COPY] [move]
//
// COPY says how a tick puts a 357x72 picture on the screen (what the banner's default text
// changes on a tick: the 353x72 scroller's old and new place; the scroller is 72 px high, not
// the 68 of its layout, as an edit box grows to its font's line). The picture moves 4 px a tick
// (a pattern of bands copied from a wider memory bitmap at a moving offset), so the screen
// really changes as the banner's does:
//
//   none        nothing: the tick only counts (the bare floor)
//   invalidate  InvalidateRect of the area; WM_PAINT copies it with one BitBlt
//   redraw      RedrawWindow(RDW_INVALIDATE | RDW_UPDATENOW): the same WM_PAINT, at once
//   getdc       GetDC, one BitBlt, ReleaseDC, on the tick
//   owndc       one BitBlt into the window's own DC (class style CS_OWNDC, taken once at start)
//   scroll      ScrollWindowEx of the area 4 px left (the screen's pixels move), then
//               UpdateWindow paints the 4-px column uncovered at its right edge. Only a picture
//               that moves as a whole can be scrolled: the banner's dots stand still over its text
//
// With "move" the window also has a real, visible child window of the scroller's size (353x72,
// painting nothing) that a tick moves 4 px left with one SetWindowPos (no redraw, no copied
// bits), wrapping to x=440 once its right edge has passed the left edge, as the banner moves its
// scroller; the picture is then copied over the union of the child's old and new place, clipped
// to the window, as the banner repaints it. This is the least that a design which moves a real
// control can cost.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr wchar_t kClassName[] = L"LEDBanner.BenchFloor";
constexpr wchar_t kChildClassName[] = L"LEDBanner.BenchFloorChild";
constexpr int kWidth = 439;
constexpr int kHeight = 129;
constexpr UINT_PTR kTimerId = 1000;
constexpr UINT kGetTicks = WM_APP;
constexpr int kStep = 4;
// The moving pattern: bands repeating every kPeriod px, so the source is this much wider.
constexpr int kPeriod = 32;
constexpr COLORREF kStripColour = RGB(128, 0, 0);
constexpr COLORREF kBandColour = RGB(255, 0, 0);
// The area a tick repaints without a child: the default text's 353-px scroller and its 4 px.
constexpr RECT kArea{40, 8, 397, 80};
// The moving child, placed as the banner's scroller.
constexpr int kChildWidth = 353;
constexpr int kChildTop = 8;
constexpr int kChildHeight = 72;
constexpr int kWrapLeft = 440;  // the banner strip's width

enum class Copy { kNone, kInvalidate, kRedraw, kGetDc, kOwnDc, kScroll };

struct Floor {
  Copy copy = Copy::kNone;
  bool move = false;
  LONG_PTR ticks = 0;
  HWND hwnd = nullptr;
  HWND child = nullptr;
  int childLeft = kWrapLeft;
  HDC ownDc = nullptr;      // owndc: the window's own DC
  HDC pictureDc = nullptr;  // the picture, kWidth + kPeriod wide
  HBITMAP pictureBitmap = nullptr;
  HGDIOBJ originalBitmap = nullptr;
};

Floor state;

int Offset() { return static_cast<int>((state.ticks * kStep) % kPeriod); }

void CopyPicture(HDC dc, const RECT& area) {
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, state.pictureDc,
         area.left + Offset(), area.top, SRCCOPY);
}

void MakePicture() {
  HDC screen = GetDC(state.hwnd);
  state.pictureDc = CreateCompatibleDC(screen);
  state.pictureBitmap = CreateCompatibleBitmap(screen, kWidth + kPeriod, kHeight);
  ReleaseDC(state.hwnd, screen);
  state.originalBitmap = SelectObject(state.pictureDc, state.pictureBitmap);
  HBRUSH strip = CreateSolidBrush(kStripColour);
  HBRUSH band = CreateSolidBrush(kBandColour);
  const RECT all{0, 0, kWidth + kPeriod, kHeight};
  FillRect(state.pictureDc, &all, strip);
  for (int x = 0; x < kWidth + kPeriod; x += kPeriod) {
    const RECT bandRect{x, kArea.top, x + kPeriod / 2, kArea.bottom};
    FillRect(state.pictureDc, &bandRect, band);
  }
  DeleteObject(band);
  DeleteObject(strip);
}

void FreePicture() {
  if (state.pictureDc != nullptr) {
    SelectObject(state.pictureDc, state.originalBitmap);
    DeleteDC(state.pictureDc);
    DeleteObject(state.pictureBitmap);
    state.pictureDc = nullptr;
  }
}

// Rectangle arithmetic in plain code, as the banner's own: user32's helpers would add calls to
// the count of what a tick asks of the system.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Union(const RECT& a, const RECT& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

RECT Intersect(const RECT& a, const RECT& b) {
  const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

RECT ChildRect(int left) { return {left, kChildTop, left + kChildWidth, kChildTop + kChildHeight}; }

// The area this tick repaints; with a child, moves it first.
RECT TickArea() {
  if (!state.move) {
    return kArea;
  }
  const RECT before = ChildRect(state.childLeft);
  int left = state.childLeft - kStep;
  if (left + kChildWidth <= -1) {
    left = kWrapLeft;
  }
  SetWindowPos(state.child, nullptr, left, kChildTop, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS);
  state.childLeft = left;
  return Intersect(Union(before, ChildRect(left)), RECT{0, 0, kWidth, kHeight});
}

void Tick() {
  ++state.ticks;
  if (state.copy == Copy::kNone) {
    if (state.move) {
      TickArea();
    }
    return;
  }
  const RECT area = TickArea();
  if (IsEmpty(area)) {
    return;
  }
  switch (state.copy) {
    case Copy::kInvalidate:
      InvalidateRect(state.hwnd, &area, FALSE);
      break;
    case Copy::kRedraw:
      RedrawWindow(state.hwnd, &area, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      break;
    case Copy::kGetDc: {
      HDC dc = GetDC(state.hwnd);
      CopyPicture(dc, area);
      ReleaseDC(state.hwnd, dc);
      break;
    }
    case Copy::kOwnDc:
      CopyPicture(state.ownDc, area);
      break;
    case Copy::kScroll:
      ScrollWindowEx(state.hwnd, -kStep, 0, &area, &area, nullptr, nullptr, SW_INVALIDATE);
      UpdateWindow(state.hwnd);
      break;
    case Copy::kNone:
      break;
  }
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  CopyPicture(dc, ps.rcPaint);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK FloorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kTimerId) {
        Tick();
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      if (state.copy != Copy::kNone) {
        return 1;  // the picture covers the whole window
      }
      break;
    case WM_PAINT:
      if (state.copy != Copy::kNone) {
        Paint(hwnd);
        return 0;
      }
      break;
    case kGetTicks:
      return state.ticks;
    case WM_DESTROY:
      KillTimer(hwnd, kTimerId);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The moving child paints nothing: the window paints the picture over it, as the banner's strip
// paints over its scroller.
LRESULT CALLBACK ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

bool ParseArguments(const char* commandLine) {
  static const struct {
    const char* word;
    Copy copy;
  } kCopies[] = {{"none", Copy::kNone},     {"invalidate", Copy::kInvalidate},
                 {"redraw", Copy::kRedraw}, {"getdc", Copy::kGetDc},
                 {"owndc", Copy::kOwnDc},   {"scroll", Copy::kScroll}};
  char words[128] = {};
  std::strncpy(words, commandLine != nullptr ? commandLine : "", sizeof(words) - 1);
  char* context = nullptr;
  for (char* word = strtok_s(words, " ", &context); word != nullptr;
       word = strtok_s(nullptr, " ", &context)) {
    bool known = false;
    if (std::strcmp(word, "move") == 0) {
      state.move = true;
      known = true;
    }
    for (const auto& entry : kCopies) {
      if (std::strcmp(word, entry.word) == 0) {
        state.copy = entry.copy;
        known = true;
      }
    }
    if (!known) {
      std::fprintf(stderr, "bench_floor: unknown argument %s\n", word);
      return false;
    }
  }
  // A scroll moves the screen's pixels as a whole; a moving child would need its own copy.
  return !(state.move && state.copy == Copy::kScroll);
}

bool RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = state.copy == Copy::kOwnDc ? CS_OWNDC : 0;
  windowClass.lpfnWndProc = &FloorProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  if (RegisterClassExW(&windowClass) == 0) {
    return false;
  }
  WNDCLASSEXW childClass{};
  childClass.cbSize = sizeof(childClass);
  childClass.lpfnWndProc = &ChildProc;
  childClass.hInstance = instance;
  childClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  childClass.lpszClassName = kChildClassName;
  return RegisterClassExW(&childClass) != 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR commandLine, int /*show*/) {
  if (!ParseArguments(commandLine) || !RegisterClasses(instance)) {
    return 2;
  }
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  // No WS_CLIPCHILDREN: the picture is copied over the child, as the banner's strip does.
  state.hwnd = CreateWindowExW(0, kClassName, L"", WS_POPUP, x, y, kWidth, kHeight, nullptr,
                               nullptr, instance, nullptr);
  if (state.hwnd == nullptr) {
    return 1;
  }
  if (state.move) {
    state.child =
        CreateWindowExW(0, kChildClassName, L"", WS_CHILD | WS_VISIBLE, state.childLeft, kChildTop,
                        kChildWidth, kChildHeight, state.hwnd, nullptr, instance, nullptr);
    if (state.child == nullptr) {
      return 1;
    }
  }
  if (state.copy != Copy::kNone) {
    MakePicture();
  }
  if (state.copy == Copy::kOwnDc) {
    state.ownDc = GetDC(state.hwnd);  // a class DC of its own: never released, never shared
  }
  ShowWindow(state.hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(state.hwnd);
  if (SetTimer(state.hwnd, kTimerId, 1, nullptr) == 0) {
    return 1;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  FreePicture();
  std::printf("ticks=%lld\n", static_cast<long long>(state.ticks));
  return 0;
}
