// bench_steps: what each step of a banner tick costs, on its own, on the system it runs on.
//
// Builds windows shaped as the banner's (a 439x129 popup; in it a 440x80 strip without
// WS_CLIPCHILDREN holding the dot label, a hidden label and the EDIT scroller, 353x72 at 40,8,
// in the banner's font), a 440x80 back buffer and a 1-bpp dot mask, then runs each step of a
// tick in a loop for SECONDS (after a warm-up) and prints one line a step:
//
//   step=NAME calls=N wall_us=MICROSECONDS cpu_us=MICROSECONDS
//
// wall_us is the elapsed time a call; cpu_us the CPU time a call of this process (user and
// kernel, GetProcessTimes) and, given the wineserver's Linux pid under Wine, of the wineserver
// too (read from /proc/PID/stat through drive Z:): what the step costs the machine, whatever
// else runs on it. Both clocks tick in 10 ms under Wine; a step runs long enough for that to
// be a few per cent. The loop pumps the message queue every 16 calls, as the message loop would
// between ticks (moves pile up work otherwise); what an empty step costs that way is printed
// first (step=loop) and taken off every other step.
//
// The steps, with the banner's default text (the area is 357x72, the scroller's old and new
// place) and, where the area matters, with a long text (the whole 440x72 strip width):
//
//   read_place     GetWindowRect, GetAncestor, 2 ScreenToClient: a control's place in its parent
//   child_walk     GetWindow(GW_CHILD), then GW_HWNDNEXT to the end: the strip's 3 children
//   small_reads    IsWindowVisible, GetClientRect, GetWindowLongPtrW: one of each
//   move_child     SetWindowPos of the EDIT scroller 4 px (no redraw, no copied bits)
//   move_plain     the same for a child of a class of its own that only calls DefWindowProc
//   getdc          GetDC and ReleaseDC of the strip
//   fill           FillRect of the area in the back buffer
//   text           the scroller's text in view, drawn with ExtTextOutW in the banner font,
//                  clipped to the area (font selected and put back, colour, mode)
//   dots           the dot mask over the area: BitBlt with the raster operation DSPDxax
//   copy           BitBlt of the area from the back buffer to the strip's DC (kept)
//   text_slice     for comparison: the text copied (SRCCOPY) from a line drawn once
//   dots_mask_and_or  for comparison: the dots put on with SRCAND and SRCPAINT of the 1-bpp mask
//   dots_and_or    for comparison: the dots put on with SRCAND and SRCPAINT of two pictures
//
// What the window system does afterwards with the window's pixels (under Wine the upload to the
// X server at the next wait for a message) is not in these, and is the same for the floor and
// the banner.
//
//   bench_steps [SECONDS [WINESERVER_PID]]
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>

namespace {

constexpr int kWindowWidth = 439;
constexpr int kWindowHeight = 129;
constexpr int kStripWidth = 440;
constexpr int kStripHeight = 80;
constexpr RECT kScroller{40, 8, 393, 80};     // 353x72
constexpr RECT kDefaultArea{36, 8, 393, 80};  // 357x72: the old and the new place
constexpr RECT kLongArea{0, 8, 440, 80};      // a scroller wider than the strip
constexpr DWORD kDspDxax = 0x00E20746;
constexpr wchar_t kDefaultText[] = L"Quorlin\u539F\u521B";
constexpr wchar_t kLongText[] = L"LED Banner 01234";  // the units in view of a long text
constexpr wchar_t kHeiti[] = L"\u9ED1\u4F53";

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    return 1;
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

std::uint64_t FileTimeValue(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// CPU time of this process, in microseconds.
double ProcessCpuUs() {
  FILETIME creation;
  FILETIME exit;
  FILETIME kernel;
  FILETIME user;
  GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user);
  return static_cast<double>(FileTimeValue(kernel) + FileTimeValue(user)) / 10.0;
}

// CPU time of a Linux process (utime + stime of /proc/PID/stat), in microseconds; 0 when it
// cannot be read (no pid given, or not under Wine).
double LinuxCpuUs(long pid) {
  if (pid <= 0) {
    return 0.0;
  }
  wchar_t path[64];
  std::swprintf(path, 64, L"Z:\\proc\\%ld\\stat", pid);
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 0.0;
  }
  char text[1024] = {};
  DWORD read = 0;
  ReadFile(file, text, sizeof(text) - 1, &read, nullptr);
  CloseHandle(file);
  // The fields after the command name in brackets: state is the 3rd field, utime the 14th.
  const char* fields = std::strrchr(text, ')');
  if (fields == nullptr) {
    return 0.0;
  }
  unsigned long long utime = 0;
  unsigned long long stime = 0;
  if (std::sscanf(fields + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                  &stime) != 2) {
    return 0.0;
  }
  return static_cast<double>(utime + stime) * 1e6 / 100.0;  // clock ticks of 10 ms
}

struct Cost {
  long long calls = 0;
  double wallUs = 0;
  double cpuUs = 0;
};

// Runs the step for `seconds` after a warm-up; the cost a call.
Cost Measure(double seconds, long serverPid, const std::function<void(int)>& step) {
  for (int i = 0; i < 50; ++i) {
    step(i);
  }
  Pump();
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER start;
  LARGE_INTEGER now;
  const double cpu0 = ProcessCpuUs() + LinuxCpuUs(serverPid);
  QueryPerformanceCounter(&start);
  const auto limit = static_cast<LONGLONG>(seconds * static_cast<double>(frequency.QuadPart));
  Cost cost;
  do {
    for (int i = 0; i < 16; ++i) {
      step(static_cast<int>(cost.calls++));
    }
    Pump();  // as the message loop between two ticks: nothing piles up in the queue
    QueryPerformanceCounter(&now);
  } while (now.QuadPart - start.QuadPart < limit);
  const double cpu1 = ProcessCpuUs() + LinuxCpuUs(serverPid);
  Pump();
  const double calls = static_cast<double>(cost.calls);
  cost.wallUs = 1e6 * static_cast<double>(now.QuadPart - start.QuadPart) /
                static_cast<double>(frequency.QuadPart) / calls;
  cost.cpuUs = (cpu1 - cpu0) / calls;
  return cost;
}

// The loop's own cost a call (the queue pumped every 16 calls): taken off every step.
Cost baseline;

void Report(const char* name, const Cost& cost) {
  std::printf("step=%s calls=%lld wall_us=%.3f cpu_us=%.3f\n", name, cost.calls,
              std::max(0.0, cost.wallUs - baseline.wallUs),
              std::max(0.0, cost.cpuUs - baseline.cpuUs));
  std::fflush(stdout);
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::max(0.05, std::atof(argv[1])) : 0.4;
  const long serverPid = argc > 2 ? std::atol(argv[2]) : 0;
  const auto time = [&](const std::function<void(int)>& step) {
    return Measure(seconds, serverPid, step);
  };
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW plain{};
  plain.cbSize = sizeof(plain);
  plain.lpfnWndProc = &PlainProc;
  plain.hInstance = instance;
  plain.lpszClassName = L"LEDBanner.BenchSteps";
  if (RegisterClassExW(&plain) == 0) {
    return 1;
  }
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWindowWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kWindowHeight) / 2;
  HWND top = CreateWindowExW(0, plain.lpszClassName, L"", WS_POPUP, x, y, kWindowWidth,
                             kWindowHeight, nullptr, nullptr, instance, nullptr);
  HWND strip = CreateWindowExW(0, plain.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0,
                               kStripWidth, kStripHeight, top, nullptr, instance, nullptr);
  // The strip's children in the banner's order: the dot label on top, the hidden label, the
  // scroller at the bottom.
  HWND scroller = CreateWindowExW(0, L"EDIT", kDefaultText, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                  kScroller.left, kScroller.top, Width(kScroller),
                                  Height(kScroller), strip, nullptr, instance, nullptr);
  HWND hidden = CreateWindowExW(0, L"STATIC", L" ", WS_CHILD, 256, 296, 104, 64, strip, nullptr,
                                instance, nullptr);
  HWND dots = CreateWindowExW(WS_EX_TRANSPARENT, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0,
                              kStripWidth, kStripHeight, strip, nullptr, instance, nullptr);
  HWND plainChild = CreateWindowExW(0, plain.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 440, 8, 353,
                                    72, top, nullptr, instance, nullptr);
  if (top == nullptr || strip == nullptr || scroller == nullptr || hidden == nullptr ||
      dots == nullptr || plainChild == nullptr) {
    std::fprintf(stderr, "bench_steps: the windows could not be made\n");
    return 1;
  }
  SetWindowPos(dots, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(top, SW_SHOWNORMAL);
  Pump();

  LOGFONTW logFont{};
  logFont.lfHeight = -64;
  logFont.lfWeight = FW_BOLD;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfQuality = PROOF_QUALITY;
  wcsncpy_s(logFont.lfFaceName, kHeiti, _TRUNCATE);
  HFONT font = CreateFontIndirectW(&logFont);
  SendMessageW(scroller, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);

  HDC stripDc = GetDC(strip);
  HDC back = CreateCompatibleDC(stripDc);
  HBITMAP backBitmap = CreateCompatibleBitmap(stripDc, kStripWidth, kStripHeight);
  HGDIOBJ backOriginal = SelectObject(back, backBitmap);
  HDC mask = CreateCompatibleDC(back);
  HBITMAP maskBitmap = CreateBitmap(kStripWidth, kStripHeight, 1, 1, nullptr);
  HGDIOBJ maskOriginal = SelectObject(mask, maskBitmap);
  // Rows of dots as the overlay has them: two rows on, two off.
  const RECT maskAll{0, 0, kStripWidth, kStripHeight};
  FillRect(mask, &maskAll, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (int row = 1; row < kStripHeight; row += 4) {
    const RECT dotsRow{0, row, kStripWidth, row + 2};
    FillRect(mask, &dotsRow, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  HBRUSH strip128 = CreateSolidBrush(RGB(128, 0, 0));
  HBRUSH dotBrush = CreateSolidBrush(RGB(91, 0, 0));
  // The alternatives' pictures, in the screen's format: a text line drawn once, and the dots as
  // an AND picture (black dots on white) and an OR picture (dot-coloured dots on black).
  const auto memoryPicture = [&](HBITMAP& bitmap) {
    HDC dc = CreateCompatibleDC(stripDc);
    bitmap = CreateCompatibleBitmap(stripDc, 2 * kStripWidth, kStripHeight);
    SelectObject(dc, bitmap);
    return dc;
  };
  HBITMAP lineBitmap = nullptr;
  HBITMAP dotsAndBitmap = nullptr;
  HBITMAP dotsOrBitmap = nullptr;
  HDC line = memoryPicture(lineBitmap);
  HDC dotsAnd = memoryPicture(dotsAndBitmap);
  HDC dotsOr = memoryPicture(dotsOrBitmap);
  const RECT wide{0, 0, 2 * kStripWidth, kStripHeight};
  FillRect(line, &wide, strip128);
  {
    HGDIOBJ previous = SelectObject(line, font);
    SetTextColor(line, RGB(255, 0, 0));
    SetBkMode(line, TRANSPARENT);
    ExtTextOutW(line, 0, kScroller.top, 0, nullptr, kLongText,
                static_cast<UINT>(std::wcslen(kLongText)), nullptr);
    SelectObject(line, previous);
  }
  FillRect(dotsAnd, &wide, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(dotsOr, &wide, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (int row = 1; row < kStripHeight; row += 4) {
    const RECT dotsRow{0, row, 2 * kStripWidth, row + 2};
    FillRect(dotsAnd, &dotsRow, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FillRect(dotsOr, &dotsRow, dotBrush);
  }

  // The first runs after the windows came up still handle their first messages and events.
  time([](int) {});
  baseline = time([](int) {});
  std::printf("step=loop calls=%lld wall_us=%.3f cpu_us=%.3f\n", baseline.calls, baseline.wallUs,
              baseline.cpuUs);
  Report("read_place", time([&](int) {
           RECT rect;
           GetWindowRect(scroller, &rect);
           HWND parent = GetAncestor(scroller, GA_PARENT);
           POINT topLeft{rect.left, rect.top};
           POINT bottomRight{rect.right, rect.bottom};
           ScreenToClient(parent, &topLeft);
           ScreenToClient(parent, &bottomRight);
         }));
  Report("child_walk", time([&](int) {
           for (HWND child = GetWindow(strip, GW_CHILD); child != nullptr;
                child = GetWindow(child, GW_HWNDNEXT)) {
           }
         }));
  Report("small_reads", time([&](int) {
           RECT client;
           IsWindowVisible(scroller);
           GetClientRect(strip, &client);
           GetWindowLongPtrW(scroller, GWLP_USERDATA);
         }));
  const UINT moveFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOREDRAW | SWP_NOSIZE;
  Report("move_child", time([&](int i) {
           SetWindowPos(scroller, nullptr, kScroller.left - 4 * (i % 2), kScroller.top, 0, 0,
                        moveFlags);
         }));
  Report("move_plain", time([&](int i) {
           SetWindowPos(plainChild, nullptr, 440 - 4 * (i % 2), 8, 0, 0, moveFlags);
         }));
  Report("getdc", time([&](int) { ReleaseDC(strip, GetDC(strip)); }));

  for (const bool longText : {false, true}) {
    const RECT area = longText ? kLongArea : kDefaultArea;
    const wchar_t* text = longText ? kLongText : kDefaultText;
    const char* suffix = longText ? "_long" : "";
    char name[32];
    std::snprintf(name, sizeof(name), "fill%s", suffix);
    Report(name, time([&](int) { FillRect(back, &area, strip128); }));
    std::snprintf(name, sizeof(name), "text%s", suffix);
    Report(name, time([&](int i) {
             HGDIOBJ previous = SelectObject(back, font);
             SetTextColor(back, RGB(255, 0, 0));
             SetBkMode(back, TRANSPARENT);
             ExtTextOutW(back, area.left - 4 * (i % 2), area.top, ETO_CLIPPED, &area, text,
                         static_cast<UINT>(std::wcslen(text)), nullptr);
             SelectObject(back, previous);
           }));
    std::snprintf(name, sizeof(name), "dots%s", suffix);
    Report(name, time([&](int) {
             SetTextColor(back, RGB(0, 0, 0));
             SetBkColor(back, RGB(255, 255, 255));
             HGDIOBJ previous = SelectObject(back, dotBrush);
             BitBlt(back, area.left, area.top, Width(area), Height(area), mask, area.left, area.top,
                    kDspDxax);
             SelectObject(back, previous);
           }));
    std::snprintf(name, sizeof(name), "copy%s", suffix);
    Report(name, time([&](int) {
             BitBlt(stripDc, area.left, area.top, Width(area), Height(area), back, area.left,
                    area.top, SRCCOPY);
           }));
    // Two cheaper ways to the same frame, for comparison: the text copied from a line drawn
    // once, and the dots put on with two binary raster operations (AND with a white-but-dots
    // picture, OR with a dot-coloured-dots picture) instead of one ternary one.
    std::snprintf(name, sizeof(name), "text_slice%s", suffix);
    Report(name, time([&](int i) {
             BitBlt(back, area.left, area.top, Width(area), Height(area), line, 4 * (i % 2),
                    area.top, SRCCOPY);
           }));
    std::snprintf(name, sizeof(name), "dots_mask_and_or%s", suffix);
    Report(name, time([&](int) {
             SetTextColor(back, RGB(255, 255, 255));
             SetBkColor(back, RGB(0, 0, 0));
             BitBlt(back, area.left, area.top, Width(area), Height(area), mask, area.left, area.top,
                    SRCAND);
             SetTextColor(back, RGB(0, 0, 0));
             SetBkColor(back, RGB(91, 0, 0));
             BitBlt(back, area.left, area.top, Width(area), Height(area), mask, area.left, area.top,
                    SRCPAINT);
           }));
    std::snprintf(name, sizeof(name), "dots_and_or%s", suffix);
    Report(name, time([&](int) {
             BitBlt(back, area.left, area.top, Width(area), Height(area), dotsAnd, area.left,
                    area.top, SRCAND);
             BitBlt(back, area.left, area.top, Width(area), Height(area), dotsOr, area.left,
                    area.top, SRCPAINT);
           }));
  }

  for (HDC dc : {line, dotsAnd, dotsOr}) {
    DeleteDC(dc);
  }
  for (HBITMAP bitmap : {lineBitmap, dotsAndBitmap, dotsOrBitmap}) {
    DeleteObject(bitmap);
  }
  SelectObject(mask, maskOriginal);
  SelectObject(back, backOriginal);
  DeleteDC(mask);
  DeleteDC(back);
  DeleteObject(maskBitmap);
  DeleteObject(backBitmap);
  DeleteObject(strip128);
  DeleteObject(dotBrush);
  ReleaseDC(strip, stripDc);
  DestroyWindow(top);
  DeleteObject(font);
  return 0;
}
