/*
 * Forwards every platform::WindowManager call to an inner manager and counts it by name in calls_
 * through a CallScope. It also counts dispatched WM_TIMER messages, and it calls a mark handler
 * with a Snapshot when a chosen message is dispatched. Allocation counting depends on one
 * thread-local depth that PauseScope, ResumeScope and CallScope share: allocations count only
 * while the depth is 0. For an Inner::kModel manager, each call raises the depth for its duration.
 * Window procedures handed over through RegisterClassExW or SetWindowLongPtrW(GWLP_WNDPROC) are
 * swapped for trampolines that drop the depth to 0 again while the program's own procedure runs.
 */
#include "counting_window_manager.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <utility>

#include "platform/win_constants.h"

namespace ledbanner::bench {

namespace pf = platform;

namespace {

// Built from the same macro as the Call enumeration, so kCallNames[i] is the stringized name of
// enumerator i, and the array size matches kCallCount.
constexpr std::array<std::string_view, kCallCount> kCallNames = {
#define LEDBANNER_BENCH_NAME(name) #name,
    LEDBANNER_BENCH_CALLS(LEDBANNER_BENCH_NAME)
#undef LEDBANNER_BENCH_NAME
};

// Shared by every thread and every CountingWindowManager; relaxed order is enough because only the
// total is read, never used to order other memory.
std::atomic<std::uint64_t> allocations{0};
// Above 0 while allocations do not count; per thread, as the program has one.
thread_local int pauseDepth = 0;

// The program registers a handful of window procedures (the form, the controls, the picture box,
// the timer); each gets one trampoline for the whole run.
constexpr std::size_t kTrampolines = 16;
// Slot i holds the program's procedure that Trampoline<i> forwards to. Wrap fills slots in order
// and never clears them, and the array sits at namespace scope, so all instances share the slots
// for the whole run.
std::array<pf::WndProc, kTrampolines> wrappedProcs{};

// A plain function pointer carries no state, so each slot needs its own instantiation with its own
// address; the slot number is baked in as a template argument.
template <std::size_t Slot>
pf::LResult LEDBANNER_CALLBACK Trampoline(pf::Hwnd hwnd, pf::UInt message, pf::WParam wParam,
                                          pf::LParam lParam) {
  // Saves the current depth and sets it to 0, then restores it on return. For example, a depth of
  // 1 inside the model's DispatchMessageW becomes 0 while the program's procedure runs and is 1
  // again afterwards.
  const ResumeScope resume;
  return wrappedProcs[Slot](hwnd, message, wParam, lParam);
}

// Expands the index pack so that element i of the result is &Trampoline<i>; kTrampolineProcs[i]
// and wrappedProcs[i] therefore always belong together.
template <std::size_t... Slots>
constexpr std::array<pf::WndProc, sizeof...(Slots)> MakeTrampolines(
    std::index_sequence<Slots...> /*slots*/) {
  return {&Trampoline<Slots>...};
}

constexpr std::array<pf::WndProc, kTrampolines> kTrampolineProcs =
    MakeTrampolines(std::make_index_sequence<kTrampolines>{});

}  // namespace

// Returns an empty view for an out-of-range index rather than reading past the array; PrintMark
// only asks for indices below kCallCount.
std::string_view CallName(std::size_t index) {
  return index < kCallNames.size() ? kCallNames[index] : std::string_view{};
}

// The std::uint64_t initial value sets the accumulator type; a literal 0 would make
// std::accumulate sum in int and truncate large totals.
std::uint64_t Counts::TotalCalls() const {
  return std::accumulate(calls.begin(), calls.end(), std::uint64_t{0});
}

// Counts only when no pause is active on the calling thread; a pause on another thread has no
// effect here.
void CountAllocation() {
  if (pauseDepth == 0) {
    allocations.fetch_add(1, std::memory_order_relaxed);
  }
}

std::uint64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

// Pauses nest: each scope adds one, so counting resumes only when the outermost pause on the
// thread ends.
PauseScope::PauseScope() { ++pauseDepth; }
PauseScope::~PauseScope() { --pauseDepth; }

// std::exchange stores the depth in effect and sets it to 0. Pauses opened inside the resumed
// stretch still nest from 0, and the destructor puts back exactly the saved depth.
ResumeScope::ResumeScope() : saved_(std::exchange(pauseDepth, 0)) {}
ResumeScope::~ResumeScope() { pauseDepth = saved_; }

// The call is counted for both kinds; only the pause depends on the kind. paused_ records the
// choice so the destructor undoes exactly what the constructor did.
CountingWindowManager::CallScope::CallScope(CountingWindowManager& owner, Call call)
    : paused_(owner.kind_ == Inner::kModel) {
  ++owner.calls_[static_cast<std::size_t>(call)];
  if (paused_) {
    ++pauseDepth;
  }
}

CountingWindowManager::CallScope::~CallScope() {
  if (paused_) {
    --pauseDepth;
  }
}

// Only a reference is held, so inner must outlive this object.
CountingWindowManager::CountingWindowManager(pf::WindowManager& inner, Inner kind)
    : inner_(inner), kind_(kind) {}

// calls and ticks belong to this instance, while allocations is the process-wide total read from
// AllocationCount.
Counts CountingWindowManager::Snapshot() const {
  Counts counts;
  counts.calls = calls_;
  counts.ticks = ticks_;
  counts.allocations = AllocationCount();
  return counts;
}

// With a null handler DispatchMessageW skips the mark check, so no message is treated as a mark
// until a handler is set.
void CountingWindowManager::SetMarkHandler(pf::UInt message, MarkHandler handler, void* context) {
  markMessage_ = message;
  markHandler_ = handler;
  markContext_ = context;
}

// A kProgramsOwn inner manager or a null procedure gets the procedure back unchanged. For a model,
// the procedure is looked up among the slots first and a free slot is claimed only if none
// matches. The function is const, but it writes the shared namespace-level wrappedProcs array.
pf::WndProc CountingWindowManager::Wrap(pf::WndProc proc) const {
  if (kind_ != Inner::kModel || proc == nullptr) {
    return proc;
  }
  for (std::size_t slot = 0; slot < kTrampolines; ++slot) {
    // Matching either the trampoline or the original stops a procedure from being wrapped twice.
    // For example, with P in slot 2, passing P or kTrampolineProcs[2] both return
    // kTrampolineProcs[2].
    if (kTrampolineProcs[slot] == proc || wrappedProcs[slot] == proc) {
      return kTrampolineProcs[slot];
    }
  }
  for (std::size_t slot = 0; slot < kTrampolines; ++slot) {
    if (wrappedProcs[slot] == nullptr) {
      wrappedProcs[slot] = proc;
      return kTrampolineProcs[slot];
    }
  }
  // Going on with an unwrapped procedure would leave its allocations uncounted inside the model's
  // paused calls, so the run stops instead.
  std::fputs("CountingWindowManager: more window procedures than trampolines\n", stderr);
  std::abort();
}

// ---- classes and windows ----

bool CountingWindowManager::RegisterClassExW(const pf::WindowClass& windowClass) {
  const CallScope scope(*this, Call::RegisterClassExW);
  // Works on a copy, so the caller's class record keeps its own procedure and only the inner
  // manager sees the trampoline.
  pf::WindowClass wrapped = windowClass;
  wrapped.wndProc = Wrap(windowClass.wndProc);
  return inner_.RegisterClassExW(wrapped);
}

pf::Hwnd CountingWindowManager::CreateWindowExW(pf::UInt exStyle, std::u16string_view className,
                                                std::u16string_view windowName, pf::UInt style,
                                                int x, int y, int width, int height,
                                                pf::Hwnd parent, std::uintptr_t menuOrId,
                                                void* createParam) {
  // If the inner manager calls the new window's procedure during creation, that call goes through
  // the trampoline set at registration and counts again.
  const CallScope scope(*this, Call::CreateWindowExW);
  return inner_.CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent,
                                menuOrId, createParam);
}

bool CountingWindowManager::DestroyWindow(pf::Hwnd hwnd) {
  const CallScope scope(*this, Call::DestroyWindow);
  return inner_.DestroyWindow(hwnd);
}

bool CountingWindowManager::IsWindow(pf::Hwnd hwnd) {
  const CallScope scope(*this, Call::IsWindow);
  return inner_.IsWindow(hwnd);
}

pf::LResult CountingWindowManager::DefWindowProcW(pf::Hwnd hwnd, pf::UInt message,
                                                  pf::WParam wParam, pf::LParam lParam) {
  const CallScope scope(*this, Call::DefWindowProcW);
  return inner_.DefWindowProcW(hwnd, message, wParam, lParam);
}

// The procedure is forwarded as given. A value read back through GetWindowLongPtrW is already a
// trampoline for a model, so calling it still resumes counting.
pf::LResult CountingWindowManager::CallWindowProcW(pf::WndProc proc, pf::Hwnd hwnd,
                                                   pf::UInt message, pf::WParam wParam,
                                                   pf::LParam lParam) {
  const CallScope scope(*this, Call::CallWindowProcW);
  return inner_.CallWindowProcW(proc, hwnd, message, wParam, lParam);
}

pf::LongPtr CountingWindowManager::GetWindowLongPtrW(pf::Hwnd hwnd, int index) {
  const CallScope scope(*this, Call::GetWindowLongPtrW);
  // For GWLP_WNDPROC with a model this returns the trampoline the inner manager stores, not the
  // program's original procedure.
  return inner_.GetWindowLongPtrW(hwnd, index);
}

pf::LongPtr CountingWindowManager::SetWindowLongPtrW(pf::Hwnd hwnd, int index, pf::LongPtr value) {
  const CallScope scope(*this, Call::SetWindowLongPtrW);
  // Only the GWLP_WNDPROC index holds a procedure; every other index and value passes through
  // untouched.
  if (index == pf::GWLP_WNDPROC) {
    value = reinterpret_cast<pf::LongPtr>(Wrap(reinterpret_cast<pf::WndProc>(value)));
  }
  return inner_.SetWindowLongPtrW(hwnd, index, value);
}

bool CountingWindowManager::ShowWindow(pf::Hwnd hwnd, int command) {
  const CallScope scope(*this, Call::ShowWindow);
  return inner_.ShowWindow(hwnd, command);
}

bool CountingWindowManager::IsWindowVisible(pf::Hwnd hwnd) {
  const CallScope scope(*this, Call::IsWindowVisible);
  return inner_.IsWindowVisible(hwnd);
}

bool CountingWindowManager::EnableWindow(pf::Hwnd hwnd, bool enable) {
  const CallScope scope(*this, Call::EnableWindow);
  return inner_.EnableWindow(hwnd, enable);
}

bool CountingWindowManager::IsWindowEnabled(pf::Hwnd hwnd) {
  const CallScope scope(*this, Call::IsWindowEnabled);
  return inner_.IsWindowEnabled(hwnd);
}

bool CountingWindowManager::SetWindowTextW(pf::Hwnd hwnd, std::u16string_view text) {
  const CallScope scope(*this, Call::SetWindowTextW);
  return inner_.SetWindowTextW(hwnd, text);
}

std::u16string CountingWindowManager::GetWindowTextW(pf::Hwnd hwnd) {
  std::u16string text;
  {
    const CallScope scope(*this, Call::GetWindowTextW);
    text = inner_.GetWindowTextW(hwnd);
  }
  // A model builds the string while paused, so a fresh copy is made after the pause. Any
  // allocation it needs is then counted, standing in for the one the Win32 backend makes for the
  // program.
  if (kind_ == Inner::kModel) {
    // The Win32 backend builds the returned text itself: that allocation is the program's.
    return std::u16string(text);
  }
  // With the Win32 backend the string was built while counting was active, so it was already
  // counted and is returned without a copy.
  return text;
}

// ---- geometry and the window tree ----

bool CountingWindowManager::GetWindowRect(pf::Hwnd hwnd, pf::Rect* rect) {
  const CallScope scope(*this, Call::GetWindowRect);
  return inner_.GetWindowRect(hwnd, rect);
}

bool CountingWindowManager::GetClientRect(pf::Hwnd hwnd, pf::Rect* rect) {
  const CallScope scope(*this, Call::GetClientRect);
  return inner_.GetClientRect(hwnd, rect);
}

bool CountingWindowManager::ScreenToClient(pf::Hwnd hwnd, pf::Point* point) {
  const CallScope scope(*this, Call::ScreenToClient);
  return inner_.ScreenToClient(hwnd, point);
}

bool CountingWindowManager::ClientToScreen(pf::Hwnd hwnd, pf::Point* point) {
  const CallScope scope(*this, Call::ClientToScreen);
  return inner_.ClientToScreen(hwnd, point);
}

bool CountingWindowManager::MoveWindow(pf::Hwnd hwnd, int x, int y, int width, int height,
                                       bool repaint) {
  const CallScope scope(*this, Call::MoveWindow);
  return inner_.MoveWindow(hwnd, x, y, width, height, repaint);
}

bool CountingWindowManager::SetWindowPos(pf::Hwnd hwnd, pf::Hwnd insertAfter, int x, int y, int cx,
                                         int cy, pf::UInt flags) {
  const CallScope scope(*this, Call::SetWindowPos);
  return inner_.SetWindowPos(hwnd, insertAfter, x, y, cx, cy, flags);
}

pf::Hwnd CountingWindowManager::SetParent(pf::Hwnd child, pf::Hwnd newParent) {
  const CallScope scope(*this, Call::SetParent);
  return inner_.SetParent(child, newParent);
}

pf::Hwnd CountingWindowManager::GetParent(pf::Hwnd hwnd) {
  const CallScope scope(*this, Call::GetParent);
  return inner_.GetParent(hwnd);
}

pf::Hwnd CountingWindowManager::GetAncestor(pf::Hwnd hwnd, pf::UInt flags) {
  const CallScope scope(*this, Call::GetAncestor);
  return inner_.GetAncestor(hwnd, flags);
}

pf::Hwnd CountingWindowManager::GetWindow(pf::Hwnd hwnd, pf::UInt command) {
  const CallScope scope(*this, Call::GetWindow);
  return inner_.GetWindow(hwnd, command);
}

// ---- messages ----

pf::LResult CountingWindowManager::SendMessageW(pf::Hwnd hwnd, pf::UInt message, pf::WParam wParam,
                                                pf::LParam lParam) {
  // For a model, a procedure reached through this send runs via its trampoline, so its allocations
  // count even though the send itself is paused.
  const CallScope scope(*this, Call::SendMessageW);
  return inner_.SendMessageW(hwnd, message, wParam, lParam);
}

bool CountingWindowManager::PostMessageW(pf::Hwnd hwnd, pf::UInt message, pf::WParam wParam,
                                         pf::LParam lParam) {
  const CallScope scope(*this, Call::PostMessageW);
  return inner_.PostMessageW(hwnd, message, wParam, lParam);
}

int CountingWindowManager::GetMessageW(pf::Msg* msg, pf::Hwnd hwnd, pf::UInt filterMin,
                                       pf::UInt filterMax) {
  const CallScope scope(*this, Call::GetMessageW);
  return inner_.GetMessageW(msg, hwnd, filterMin, filterMax);
}

bool CountingWindowManager::PeekMessageW(pf::Msg* msg, pf::Hwnd hwnd, pf::UInt filterMin,
                                         pf::UInt filterMax, pf::UInt removeFlags) {
  const CallScope scope(*this, Call::PeekMessageW);
  return inner_.PeekMessageW(msg, hwnd, filterMin, filterMax, removeFlags);
}

bool CountingWindowManager::TranslateMessage(const pf::Msg& msg) {
  const CallScope scope(*this, Call::TranslateMessage);
  return inner_.TranslateMessage(msg);
}

pf::LResult CountingWindowManager::DispatchMessageW(const pf::Msg& msg) {
  // Runs before the tick and before this dispatch is counted, so a mark's snapshot leaves out its
  // own dispatch. The difference of two marks therefore includes the first mark's
  // DispatchMessageW. The mark is still forwarded to the inner manager afterwards.
  if (markHandler_ != nullptr && msg.message == markMessage_) {
    markHandler_(markContext_, msg, Snapshot());
  }
  // Ticks are counted here on dispatch, for any window and any timer id, not in SetTimer.
  if (msg.message == pf::WM_TIMER) {
    ++ticks_;
  }
  // The scope opens only after the handler has run, so for a model the handler's work is not
  // inside this paused stretch; PrintMark pauses for itself.
  const CallScope scope(*this, Call::DispatchMessageW);
  return inner_.DispatchMessageW(msg);
}

void CountingWindowManager::PostQuitMessage(int exitCode) {
  const CallScope scope(*this, Call::PostQuitMessage);
  inner_.PostQuitMessage(exitCode);
}

// ---- keyboard, focus, activation, hotkeys, timers ----

pf::Hwnd CountingWindowManager::SetFocus(pf::Hwnd hwnd) {
  const CallScope scope(*this, Call::SetFocus);
  return inner_.SetFocus(hwnd);
}

pf::Hwnd CountingWindowManager::GetFocus() {
  const CallScope scope(*this, Call::GetFocus);
  return inner_.GetFocus();
}

pf::Hwnd CountingWindowManager::GetActiveWindow() {
  const CallScope scope(*this, Call::GetActiveWindow);
  return inner_.GetActiveWindow();
}

bool CountingWindowManager::SetForegroundWindow(pf::Hwnd hwnd) {
  const CallScope scope(*this, Call::SetForegroundWindow);
  return inner_.SetForegroundWindow(hwnd);
}

std::int16_t CountingWindowManager::GetKeyState(int virtualKey) {
  const CallScope scope(*this, Call::GetKeyState);
  return inner_.GetKeyState(virtualKey);
}

bool CountingWindowManager::RegisterHotKey(pf::Hwnd hwnd, int id, pf::UInt modifiers,
                                           pf::UInt virtualKey) {
  const CallScope scope(*this, Call::RegisterHotKey);
  return inner_.RegisterHotKey(hwnd, id, modifiers, virtualKey);
}

bool CountingWindowManager::UnregisterHotKey(pf::Hwnd hwnd, int id) {
  const CallScope scope(*this, Call::UnregisterHotKey);
  return inner_.UnregisterHotKey(hwnd, id);
}

std::uintptr_t CountingWindowManager::SetTimer(pf::Hwnd hwnd, std::uintptr_t id,
                                               pf::UInt elapseMs) {
  // Arming a timer is counted as one call; the ticks it produces are counted when each WM_TIMER is
  // dispatched.
  const CallScope scope(*this, Call::SetTimer);
  return inner_.SetTimer(hwnd, id, elapseMs);
}

bool CountingWindowManager::KillTimer(pf::Hwnd hwnd, std::uintptr_t id) {
  const CallScope scope(*this, Call::KillTimer);
  return inner_.KillTimer(hwnd, id);
}

// ---- painting and the graphics device interface ----

bool CountingWindowManager::InvalidateRect(pf::Hwnd hwnd, const pf::Rect* rect, bool erase) {
  const CallScope scope(*this, Call::InvalidateRect);
  return inner_.InvalidateRect(hwnd, rect, erase);
}

bool CountingWindowManager::UpdateWindow(pf::Hwnd hwnd) {
  const CallScope scope(*this, Call::UpdateWindow);
  return inner_.UpdateWindow(hwnd);
}

pf::Hdc CountingWindowManager::BeginPaint(pf::Hwnd hwnd, pf::PaintStruct* paint) {
  const CallScope scope(*this, Call::BeginPaint);
  return inner_.BeginPaint(hwnd, paint);
}

bool CountingWindowManager::EndPaint(pf::Hwnd hwnd, const pf::PaintStruct& paint) {
  const CallScope scope(*this, Call::EndPaint);
  return inner_.EndPaint(hwnd, paint);
}

pf::Hdc CountingWindowManager::GetDC(pf::Hwnd hwnd) {
  const CallScope scope(*this, Call::GetDC);
  return inner_.GetDC(hwnd);
}

int CountingWindowManager::ReleaseDC(pf::Hwnd hwnd, pf::Hdc hdc) {
  const CallScope scope(*this, Call::ReleaseDC);
  return inner_.ReleaseDC(hwnd, hdc);
}

pf::Hdc CountingWindowManager::CreateCompatibleDC(pf::Hdc hdc) {
  const CallScope scope(*this, Call::CreateCompatibleDC);
  return inner_.CreateCompatibleDC(hdc);
}

bool CountingWindowManager::DeleteDC(pf::Hdc hdc) {
  const CallScope scope(*this, Call::DeleteDC);
  return inner_.DeleteDC(hdc);
}

pf::Hbitmap CountingWindowManager::CreateCompatibleBitmap(pf::Hdc hdc, int width, int height) {
  const CallScope scope(*this, Call::CreateCompatibleBitmap);
  return inner_.CreateCompatibleBitmap(hdc, width, height);
}

pf::Hbitmap CountingWindowManager::CreateBitmap(int width, int height, pf::UInt planes,
                                                pf::UInt bitsPerPixel, const void* bits) {
  const CallScope scope(*this, Call::CreateBitmap);
  return inner_.CreateBitmap(width, height, planes, bitsPerPixel, bits);
}

pf::Hbrush CountingWindowManager::CreateSolidBrush(pf::ColorRef color) {
  const CallScope scope(*this, Call::CreateSolidBrush);
  return inner_.CreateSolidBrush(color);
}

pf::Hfont CountingWindowManager::CreateFontIndirectW(const pf::LogFont& font) {
  const CallScope scope(*this, Call::CreateFontIndirectW);
  return inner_.CreateFontIndirectW(font);
}

pf::Hgdiobj CountingWindowManager::GetStockObject(int object) {
  const CallScope scope(*this, Call::GetStockObject);
  return inner_.GetStockObject(object);
}

pf::Hgdiobj CountingWindowManager::SelectObject(pf::Hdc hdc, pf::Hgdiobj object) {
  const CallScope scope(*this, Call::SelectObject);
  return inner_.SelectObject(hdc, object);
}

bool CountingWindowManager::DeleteObject(pf::Hgdiobj object) {
  const CallScope scope(*this, Call::DeleteObject);
  return inner_.DeleteObject(object);
}

int CountingWindowManager::FillRect(pf::Hdc hdc, const pf::Rect& rect, pf::Hbrush brush) {
  const CallScope scope(*this, Call::FillRect);
  return inner_.FillRect(hdc, rect, brush);
}

pf::ColorRef CountingWindowManager::SetTextColor(pf::Hdc hdc, pf::ColorRef color) {
  const CallScope scope(*this, Call::SetTextColor);
  return inner_.SetTextColor(hdc, color);
}

pf::ColorRef CountingWindowManager::SetBkColor(pf::Hdc hdc, pf::ColorRef color) {
  const CallScope scope(*this, Call::SetBkColor);
  return inner_.SetBkColor(hdc, color);
}

int CountingWindowManager::SetBkMode(pf::Hdc hdc, int mode) {
  const CallScope scope(*this, Call::SetBkMode);
  return inner_.SetBkMode(hdc, mode);
}

int CountingWindowManager::DrawTextW(pf::Hdc hdc, std::u16string_view text, pf::Rect* rect,
                                     pf::UInt format) {
  const CallScope scope(*this, Call::DrawTextW);
  return inner_.DrawTextW(hdc, text, rect, format);
}

bool CountingWindowManager::ExtTextOutW(pf::Hdc hdc, int x, int y, pf::UInt options,
                                        const pf::Rect* clip, std::u16string_view text,
                                        const int* dx) {
  const CallScope scope(*this, Call::ExtTextOutW);
  return inner_.ExtTextOutW(hdc, x, y, options, clip, text, dx);
}

bool CountingWindowManager::GetTextExtentPoint32W(pf::Hdc hdc, std::u16string_view text,
                                                  pf::Size* size) {
  const CallScope scope(*this, Call::GetTextExtentPoint32W);
  return inner_.GetTextExtentPoint32W(hdc, text, size);
}

bool CountingWindowManager::GetTextExtentExPointW(pf::Hdc hdc, std::u16string_view text,
                                                  int* partialExtents, pf::Size* size) {
  const CallScope scope(*this, Call::GetTextExtentExPointW);
  return inner_.GetTextExtentExPointW(hdc, text, partialExtents, size);
}

bool CountingWindowManager::BitBlt(pf::Hdc destination, int x, int y, int width, int height,
                                   pf::Hdc source, int sourceX, int sourceY,
                                   pf::UInt rasterOperation) {
  const CallScope scope(*this, Call::BitBlt);
  return inner_.BitBlt(destination, x, y, width, height, source, sourceX, sourceY, rasterOperation);
}

int CountingWindowManager::GetDeviceCaps(pf::Hdc hdc, int index) {
  const CallScope scope(*this, Call::GetDeviceCaps);
  return inner_.GetDeviceCaps(hdc, index);
}

pf::ColorRef CountingWindowManager::GetSysColor(int index) {
  const CallScope scope(*this, Call::GetSysColor);
  return inner_.GetSysColor(index);
}

int CountingWindowManager::GetSystemMetrics(int index) {
  const CallScope scope(*this, Call::GetSystemMetrics);
  return inner_.GetSystemMetrics(index);
}

// Counted as a window-manager call like every other member of the interface.
int CountingWindowManager::MulDiv(int number, int numerator, int denominator) {
  const CallScope scope(*this, Call::MulDiv);
  return inner_.MulDiv(number, numerator, denominator);
}

// ---- resources, process and libraries ----

pf::Hicon CountingWindowManager::LoadImageW(std::u16string_view resourceName, int width,
                                            int height) {
  const CallScope scope(*this, Call::LoadImageW);
  return inner_.LoadImageW(resourceName, width, height);
}

pf::Hcursor CountingWindowManager::LoadCursorW(pf::UInt systemCursorId) {
  const CallScope scope(*this, Call::LoadCursorW);
  return inner_.LoadCursorW(systemCursorId);
}

pf::Hcursor CountingWindowManager::SetCursor(pf::Hcursor cursor) {
  const CallScope scope(*this, Call::SetCursor);
  return inner_.SetCursor(cursor);
}

int CountingWindowManager::MessageBoxW(pf::Hwnd owner, std::u16string_view text,
                                       std::u16string_view caption, pf::UInt type) {
  const CallScope scope(*this, Call::MessageBoxW);
  return inner_.MessageBoxW(owner, text, caption, type);
}

std::u16string CountingWindowManager::GetModuleFileNameW() {
  std::u16string path;
  {
    const CallScope scope(*this, Call::GetModuleFileNameW);
    path = inner_.GetModuleFileNameW();
  }
  // Same reasoning as GetWindowTextW: the model's path string was built while paused, so a copy
  // made outside the pause stands for the backend's allocation.
  if (kind_ == Inner::kModel) {
    return std::u16string(path);  // as GetWindowTextW: the backend's own copy
  }
  return path;
}

bool CountingWindowManager::SetCurrentDirectoryW(std::u16string_view path) {
  const CallScope scope(*this, Call::SetCurrentDirectoryW);
  return inner_.SetCurrentDirectoryW(path);
}

pf::Hmodule CountingWindowManager::LoadLibraryA(const char* name) {
  const CallScope scope(*this, Call::LoadLibraryA);
  return inner_.LoadLibraryA(name);
}

pf::FarProc CountingWindowManager::GetProcAddress(pf::Hmodule module, const char* name) {
  const CallScope scope(*this, Call::GetProcAddress);
  return inner_.GetProcAddress(module, name);
}

bool CountingWindowManager::FreeLibrary(pf::Hmodule module) {
  const CallScope scope(*this, Call::FreeLibrary);
  return inner_.FreeLibrary(module);
}

void CountingWindowManager::ExitProcess(pf::UInt exitCode) {
  // Counted by hand with no CallScope: a scope's destructor would never run if the call does not
  // return, and for a model no pause is taken.
  ++calls_[static_cast<std::size_t>(Call::ExitProcess)];
  inner_.ExitProcess(exitCode);
  // Keeps the [[noreturn]] promise if the inner manager's ExitProcess returns.
  std::abort();  // a call through the interface is not known to end the process
}

}  // namespace ledbanner::bench
