// A window manager that counts what the program asks of another one: every call by name, the
// timer ticks dispatched, and the program's own heap allocations.
//
// It wraps the Win32 backend in a bench build of ledbanner.exe (bench_banner.exe) and the
// in-memory window manager in the native benchmark. Allocations are counted by the operator new
// of the executable, which calls CountAllocation(). With the in-memory window manager the
// counting pauses while a call is inside it (its records and its model of the windows are not the
// program's allocations) and resumes while it calls back into the program's window procedures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/window_manager.h"

namespace ledbanner::bench {

// The calls of platform::WindowManager, in declaration order. A name list kept as one macro so
// that the enumeration and the printed names cannot drift apart.
#define LEDBANNER_BENCH_CALLS(X) \
  X(RegisterClassExW)            \
  X(CreateWindowExW)             \
  X(DestroyWindow)               \
  X(IsWindow)                    \
  X(DefWindowProcW)              \
  X(CallWindowProcW)             \
  X(GetWindowLongPtrW)           \
  X(SetWindowLongPtrW)           \
  X(ShowWindow)                  \
  X(IsWindowVisible)             \
  X(EnableWindow)                \
  X(IsWindowEnabled)             \
  X(SetWindowTextW)              \
  X(GetWindowTextW)              \
  X(GetWindowRect)               \
  X(GetClientRect)               \
  X(ScreenToClient)              \
  X(ClientToScreen)              \
  X(MoveWindow)                  \
  X(SetWindowPos)                \
  X(SetParent)                   \
  X(GetParent)                   \
  X(GetAncestor)                 \
  X(GetWindow)                   \
  X(SendMessageW)                \
  X(PostMessageW)                \
  X(GetMessageW)                 \
  X(PeekMessageW)                \
  X(TranslateMessage)            \
  X(DispatchMessageW)            \
  X(PostQuitMessage)             \
  X(SetFocus)                    \
  X(GetFocus)                    \
  X(GetActiveWindow)             \
  X(SetForegroundWindow)         \
  X(GetKeyState)                 \
  X(RegisterHotKey)              \
  X(UnregisterHotKey)            \
  X(SetTimer)                    \
  X(KillTimer)                   \
  X(InvalidateRect)              \
  X(UpdateWindow)                \
  X(BeginPaint)                  \
  X(EndPaint)                    \
  X(GetDC)                       \
  X(ReleaseDC)                   \
  X(CreateCompatibleDC)          \
  X(DeleteDC)                    \
  X(CreateCompatibleBitmap)      \
  X(CreateBitmap)                \
  X(CreateSolidBrush)            \
  X(CreateFontIndirectW)         \
  X(GetStockObject)              \
  X(SelectObject)                \
  X(DeleteObject)                \
  X(FillRect)                    \
  X(SetTextColor)                \
  X(SetBkColor)                  \
  X(SetBkMode)                   \
  X(DrawTextW)                   \
  X(ExtTextOutW)                 \
  X(GetTextExtentPoint32W)       \
  X(GetTextExtentExPointW)       \
  X(BitBlt)                      \
  X(GetDeviceCaps)               \
  X(GetSysColor)                 \
  X(GetSystemMetrics)            \
  X(MulDiv)                      \
  X(LoadImageW)                  \
  X(LoadCursorW)                 \
  X(SetCursor)                   \
  X(MessageBoxW)                 \
  X(GetModuleFileNameW)          \
  X(SetCurrentDirectoryW)        \
  X(LoadLibraryA)                \
  X(GetProcAddress)              \
  X(FreeLibrary)                 \
  X(ExitProcess)

enum class Call : std::size_t {
#define LEDBANNER_BENCH_ENUMERATOR(name) name,
  LEDBANNER_BENCH_CALLS(LEDBANNER_BENCH_ENUMERATOR)
#undef LEDBANNER_BENCH_ENUMERATOR
};

inline constexpr std::size_t kCallCount = static_cast<std::size_t>(Call::ExitProcess) + 1;

[[nodiscard]] std::string_view CallName(std::size_t index);

// What was counted so far. Plain values, so that taking a copy allocates nothing.
struct Counts {
  std::array<std::uint64_t, kCallCount> calls{};
  std::uint64_t ticks = 0;        // WM_TIMER messages dispatched
  std::uint64_t allocations = 0;  // operator new calls of the program (see CountAllocation)

  [[nodiscard]] std::uint64_t TotalCalls() const;
};

// Called by the executable's operator new: counts one allocation unless the program is inside a
// call that does not count (see PauseScope).
void CountAllocation();
[[nodiscard]] std::uint64_t AllocationCount();

// While one exists, allocations are not counted: the bench's own bookkeeping (printing, the
// benchmark library) is not the program's.
class PauseScope {
 public:
  PauseScope();
  PauseScope(const PauseScope&) = delete;
  PauseScope& operator=(const PauseScope&) = delete;
  PauseScope(PauseScope&&) = delete;
  PauseScope& operator=(PauseScope&&) = delete;
  ~PauseScope();
};

// While one exists, allocations are counted again, whatever paused them: around the program's
// own code inside a paused stretch.
class ResumeScope {
 public:
  ResumeScope();
  ResumeScope(const ResumeScope&) = delete;
  ResumeScope& operator=(const ResumeScope&) = delete;
  ResumeScope(ResumeScope&&) = delete;
  ResumeScope& operator=(ResumeScope&&) = delete;
  ~ResumeScope();

 private:
  int saved_;
};

class CountingWindowManager final : public platform::WindowManager {
 public:
  enum class Inner {
    kProgramsOwn,  // the Win32 backend: part of the program, its allocations count
    kModel,        // the in-memory window manager: a model of the system, its allocations do not
  };

  // A message that the counting code handles itself when it is dispatched, before the program
  // sees it (the program ignores it): a mark for reading the counts from outside.
  using MarkHandler = void (*)(void* context, const platform::Msg& msg, const Counts& counts);

  CountingWindowManager(platform::WindowManager& inner, Inner kind);

  [[nodiscard]] Counts Snapshot() const;
  void SetMarkHandler(platform::UInt message, MarkHandler handler, void* context);

  bool RegisterClassExW(const platform::WindowClass& windowClass) override;
  platform::Hwnd CreateWindowExW(platform::UInt exStyle, std::u16string_view className,
                                 std::u16string_view windowName, platform::UInt style, int x, int y,
                                 int width, int height, platform::Hwnd parent,
                                 std::uintptr_t menuOrId, void* createParam) override;
  bool DestroyWindow(platform::Hwnd hwnd) override;
  bool IsWindow(platform::Hwnd hwnd) override;
  platform::LResult DefWindowProcW(platform::Hwnd hwnd, platform::UInt message,
                                   platform::WParam wParam, platform::LParam lParam) override;
  platform::LResult CallWindowProcW(platform::WndProc proc, platform::Hwnd hwnd,
                                    platform::UInt message, platform::WParam wParam,
                                    platform::LParam lParam) override;
  platform::LongPtr GetWindowLongPtrW(platform::Hwnd hwnd, int index) override;
  platform::LongPtr SetWindowLongPtrW(platform::Hwnd hwnd, int index,
                                      platform::LongPtr value) override;
  bool ShowWindow(platform::Hwnd hwnd, int command) override;
  bool IsWindowVisible(platform::Hwnd hwnd) override;
  bool EnableWindow(platform::Hwnd hwnd, bool enable) override;
  bool IsWindowEnabled(platform::Hwnd hwnd) override;
  bool SetWindowTextW(platform::Hwnd hwnd, std::u16string_view text) override;
  std::u16string GetWindowTextW(platform::Hwnd hwnd) override;

  bool GetWindowRect(platform::Hwnd hwnd, platform::Rect* rect) override;
  bool GetClientRect(platform::Hwnd hwnd, platform::Rect* rect) override;
  bool ScreenToClient(platform::Hwnd hwnd, platform::Point* point) override;
  bool ClientToScreen(platform::Hwnd hwnd, platform::Point* point) override;
  bool MoveWindow(platform::Hwnd hwnd, int x, int y, int width, int height, bool repaint) override;
  bool SetWindowPos(platform::Hwnd hwnd, platform::Hwnd insertAfter, int x, int y, int cx, int cy,
                    platform::UInt flags) override;
  platform::Hwnd SetParent(platform::Hwnd child, platform::Hwnd newParent) override;
  platform::Hwnd GetParent(platform::Hwnd hwnd) override;
  platform::Hwnd GetAncestor(platform::Hwnd hwnd, platform::UInt flags) override;
  platform::Hwnd GetWindow(platform::Hwnd hwnd, platform::UInt command) override;

  platform::LResult SendMessageW(platform::Hwnd hwnd, platform::UInt message,
                                 platform::WParam wParam, platform::LParam lParam) override;
  bool PostMessageW(platform::Hwnd hwnd, platform::UInt message, platform::WParam wParam,
                    platform::LParam lParam) override;
  int GetMessageW(platform::Msg* msg, platform::Hwnd hwnd, platform::UInt filterMin,
                  platform::UInt filterMax) override;
  bool PeekMessageW(platform::Msg* msg, platform::Hwnd hwnd, platform::UInt filterMin,
                    platform::UInt filterMax, platform::UInt removeFlags) override;
  bool TranslateMessage(const platform::Msg& msg) override;
  platform::LResult DispatchMessageW(const platform::Msg& msg) override;
  void PostQuitMessage(int exitCode) override;

  platform::Hwnd SetFocus(platform::Hwnd hwnd) override;
  platform::Hwnd GetFocus() override;
  platform::Hwnd GetActiveWindow() override;
  bool SetForegroundWindow(platform::Hwnd hwnd) override;
  std::int16_t GetKeyState(int virtualKey) override;
  bool RegisterHotKey(platform::Hwnd hwnd, int id, platform::UInt modifiers,
                      platform::UInt virtualKey) override;
  bool UnregisterHotKey(platform::Hwnd hwnd, int id) override;
  std::uintptr_t SetTimer(platform::Hwnd hwnd, std::uintptr_t id, platform::UInt elapseMs) override;
  bool KillTimer(platform::Hwnd hwnd, std::uintptr_t id) override;

  bool InvalidateRect(platform::Hwnd hwnd, const platform::Rect* rect, bool erase) override;
  bool UpdateWindow(platform::Hwnd hwnd) override;
  platform::Hdc BeginPaint(platform::Hwnd hwnd, platform::PaintStruct* paint) override;
  bool EndPaint(platform::Hwnd hwnd, const platform::PaintStruct& paint) override;
  platform::Hdc GetDC(platform::Hwnd hwnd) override;
  int ReleaseDC(platform::Hwnd hwnd, platform::Hdc hdc) override;
  platform::Hdc CreateCompatibleDC(platform::Hdc hdc) override;
  bool DeleteDC(platform::Hdc hdc) override;
  platform::Hbitmap CreateCompatibleBitmap(platform::Hdc hdc, int width, int height) override;
  platform::Hbitmap CreateBitmap(int width, int height, platform::UInt planes,
                                 platform::UInt bitsPerPixel, const void* bits) override;
  platform::Hbrush CreateSolidBrush(platform::ColorRef color) override;
  platform::Hfont CreateFontIndirectW(const platform::LogFont& font) override;
  platform::Hgdiobj GetStockObject(int object) override;
  platform::Hgdiobj SelectObject(platform::Hdc hdc, platform::Hgdiobj object) override;
  bool DeleteObject(platform::Hgdiobj object) override;
  int FillRect(platform::Hdc hdc, const platform::Rect& rect, platform::Hbrush brush) override;
  platform::ColorRef SetTextColor(platform::Hdc hdc, platform::ColorRef color) override;
  platform::ColorRef SetBkColor(platform::Hdc hdc, platform::ColorRef color) override;
  int SetBkMode(platform::Hdc hdc, int mode) override;
  int DrawTextW(platform::Hdc hdc, std::u16string_view text, platform::Rect* rect,
                platform::UInt format) override;
  bool ExtTextOutW(platform::Hdc hdc, int x, int y, platform::UInt options,
                   const platform::Rect* clip, std::u16string_view text, const int* dx) override;
  bool GetTextExtentPoint32W(platform::Hdc hdc, std::u16string_view text,
                             platform::Size* size) override;
  bool GetTextExtentExPointW(platform::Hdc hdc, std::u16string_view text, int* partialExtents,
                             platform::Size* size) override;
  bool BitBlt(platform::Hdc destination, int x, int y, int width, int height, platform::Hdc source,
              int sourceX, int sourceY, platform::UInt rasterOperation) override;
  int GetDeviceCaps(platform::Hdc hdc, int index) override;
  platform::ColorRef GetSysColor(int index) override;
  int GetSystemMetrics(int index) override;
  int MulDiv(int number, int numerator, int denominator) override;

  platform::Hicon LoadImageW(std::u16string_view resourceName, int width, int height) override;
  platform::Hcursor LoadCursorW(platform::UInt systemCursorId) override;
  platform::Hcursor SetCursor(platform::Hcursor cursor) override;
  int MessageBoxW(platform::Hwnd owner, std::u16string_view text, std::u16string_view caption,
                  platform::UInt type) override;
  std::u16string GetModuleFileNameW() override;
  bool SetCurrentDirectoryW(std::u16string_view path) override;
  platform::Hmodule LoadLibraryA(const char* name) override;
  platform::FarProc GetProcAddress(platform::Hmodule module, const char* name) override;
  bool FreeLibrary(platform::Hmodule module) override;
  [[noreturn]] void ExitProcess(platform::UInt exitCode) override;

 private:
  // Counts one call and, for a model, pauses the allocation count until the call returns.
  class CallScope {
   public:
    CallScope(CountingWindowManager& owner, Call call);
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    CallScope(CallScope&&) = delete;
    CallScope& operator=(CallScope&&) = delete;
    ~CallScope();

   private:
    bool paused_;
  };

  // A window procedure of the program as the model should call it: through a trampoline that
  // counts the program's allocations again while it runs.
  platform::WndProc Wrap(platform::WndProc proc) const;

  platform::WindowManager& inner_;
  Inner kind_;
  std::array<std::uint64_t, kCallCount> calls_{};
  std::uint64_t ticks_ = 0;
  platform::UInt markMessage_ = 0;
  MarkHandler markHandler_ = nullptr;
  void* markContext_ = nullptr;
};

}  // namespace ledbanner::bench
