// The window manager over its parts: construction, the calls that pass through to one part, the
// call log, and painting. The window operations are in window_operations.cpp, the default window
// procedure in default_window_procedure.cpp.
#include "platform/in_memory/in_memory_window_manager.h"

#include <utility>

#include "platform/win_constants.h"

namespace ledbanner::platform {

// Each thread has its own current manager, so simulated programs on separate threads never reach
// each other through Current(); on a thread where no manager has been built it stays null and
// Current() throws.
thread_local InMemoryWindowManager* InMemoryWindowManager::current_ = nullptr;

// Gives this manager a hotkey table of its own, so its registrations clash with no other
// manager's.
InMemoryWindowManager::InMemoryWindowManager()
    : InMemoryWindowManager(std::make_shared<HotkeyTable>()) {}

// Members are built in their declaration order, not in this list's order, so faults_, tree_ and
// gdi_ exist before the parts that are handed *this. previousCurrent_ keeps the manager that was
// current on this thread so destruction can bring it back.
InMemoryWindowManager::InMemoryWindowManager(std::shared_ptr<HotkeyTable> hotkeys)
    : previousCurrent_(current_),
      process_(*this),
      queue_(*this, std::move(hotkeys)),
      controls_(*this),
      desktop_(*this),
      exports_(*this) {
  // The newest manager becomes current: building B while A is current makes B current, and
  // destroying B makes A current again.
  current_ = this;
}

InMemoryWindowManager::~InMemoryWindowManager() {
  // Restores only while this manager is still current; if MakeCurrent or a later construction has
  // chosen another since, that choice is kept.
  if (current_ == this) {
    current_ = previousCurrent_;
  }
}

InMemoryWindowManager& InMemoryWindowManager::Current() {
  // Throwing instead of handing back null stops the test when a window procedure or thunk runs on
  // a thread with no manager.
  if (current_ == nullptr) {
    throw SimulationStop("no InMemoryWindowManager on this thread");
  }
  return *current_;
}

void InMemoryWindowManager::MakeCurrent(InMemoryWindowManager* system) { current_ = system; }

// The destructor puts the saved manager back even when the window procedure throws, so nested
// sends between managers unwind in order.
InMemoryWindowManager::CurrentScope::CurrentScope(InMemoryWindowManager* system)
    : previous_(current_) {
  current_ = system;
}

InMemoryWindowManager::CurrentScope::~CurrentScope() { current_ = previous_; }

// Each caller flattens its arguments into integers in an order of its own, for example SetTimer
// gives {id, elapseMs}.
void InMemoryWindowManager::Record(ProgramCall function, Hwnd hwnd, std::vector<std::intptr_t> args,
                                   std::u16string text) {
  callLog_.push_back({function, hwnd, std::move(args), std::move(text)});
}

// ---- Classes and windows ----

bool InMemoryWindowManager::RegisterClassExW(const WindowClass& windowClass) {
  return tree_.RegisterClass(windowClass);
}

bool InMemoryWindowManager::IsWindow(Hwnd hwnd) { return tree_.Find(hwnd) != nullptr; }

LResult InMemoryWindowManager::CallWindowProcW(WndProc proc, Hwnd hwnd, UInt message, WParam wParam,
                                               LParam lParam) {
  // A null procedure answers 0 without a call; otherwise the scope makes this manager current so
  // the procedure's calls through Current() reach it.
  if (proc == nullptr) {
    return 0;
  }
  const CurrentScope scope(this);
  return proc(hwnd, message, wParam, lParam);
}

LongPtr InMemoryWindowManager::GetWindowLongPtrW(Hwnd hwnd, int index) {
  const Window* window = tree_.Find(hwnd);
  // An unknown handle and an unknown index both read as 0, the same as a field that holds 0.
  if (window == nullptr) {
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LongPtr>(window->proc);
    case GWL_STYLE:
      return static_cast<LongPtr>(window->style);
    case GWL_EXSTYLE:
      return static_cast<LongPtr>(window->exStyle);
    case GWLP_USERDATA:
      return window->userData;
    case GWLP_ID:
      return window->id;
    default:
      return 0;
  }
}

LongPtr InMemoryWindowManager::SetWindowLongPtrW(Hwnd hwnd, int index, LongPtr value) {
  // Recorded before the handle is checked, so calls on unknown or destroyed handles still show in
  // the log. Each case returns the field's previous value.
  Record(ProgramCall::kSetWindowLongPtrW, hwnd, {index, value});
  Window* window = tree_.Find(hwnd);
  if (window == nullptr) {
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: {
      // Another process's window procedure cannot be replaced.
      if (value == 0 || window->foreign) {
        return 0;
      }
      const auto previous = reinterpret_cast<LongPtr>(window->proc);
      window->proc = reinterpret_cast<WndProc>(value);  // NOLINT(performance-no-int-to-ptr)
      return previous;
    }
    case GWL_STYLE:
      // The frame stays as it was until SWP_FRAMECHANGED, as in Windows.
      return static_cast<LongPtr>(std::exchange(window->style, static_cast<UInt>(value)));
    // Example: with WS_EX_TOPMOST currently set, setting 0 stores just WS_EX_TOPMOST; with it
    // clear, setting WS_EX_TOPMOST plus other bits stores only the other bits.
    case GWL_EXSTYLE:
      // Only SetWindowPos changes the topmost state.
      return static_cast<LongPtr>(std::exchange(
          window->exStyle,
          (static_cast<UInt>(value) & ~WS_EX_TOPMOST) | (window->exStyle & WS_EX_TOPMOST)));
    case GWLP_USERDATA:
      return std::exchange(window->userData, value);
    case GWLP_ID:
      return std::exchange(window->id, value);
    default:
      return 0;
  }
}

bool InMemoryWindowManager::IsWindowVisible(Hwnd hwnd) { return tree_.IsVisible(hwnd); }

bool InMemoryWindowManager::IsWindowEnabled(Hwnd hwnd) {
  const Window* window = tree_.Find(hwnd);
  // An unknown handle reports disabled; only this window's WS_DISABLED bit decides, not its
  // parents'.
  return window != nullptr && (window->style & WS_DISABLED) == 0;
}

// ---- Geometry and the window tree ----

bool InMemoryWindowManager::GetWindowRect(Hwnd hwnd, Rect* rect) {
  // A null rect fails without writing; the tree gives screen coordinates, while GetClientRect
  // takes the client size from the window record.
  if (tree_.Find(hwnd) == nullptr || rect == nullptr) {
    return false;
  }
  *rect = tree_.ScreenRect(hwnd);
  return true;
}

bool InMemoryWindowManager::GetClientRect(Hwnd hwnd, Rect* rect) {
  const Window* window = tree_.Find(hwnd);
  if (window == nullptr || rect == nullptr) {
    return false;
  }
  *rect = WindowTree::ClientSize(*window);
  return true;
}

bool InMemoryWindowManager::ScreenToClient(Hwnd hwnd, Point* point) {
  if (tree_.Find(hwnd) == nullptr || point == nullptr) {
    return false;
  }
  // Moves the point by the client area's screen origin: with the origin at (100, 50), screen point
  // (130, 70) becomes (30, 20). ClientToScreen adds the origin back.
  const Point origin = tree_.ClientOrigin(hwnd);
  point->x -= origin.x;
  point->y -= origin.y;
  return true;
}

bool InMemoryWindowManager::ClientToScreen(Hwnd hwnd, Point* point) {
  if (tree_.Find(hwnd) == nullptr || point == nullptr) {
    return false;
  }
  const Point origin = tree_.ClientOrigin(hwnd);
  point->x += origin.x;
  point->y += origin.y;
  return true;
}

Hwnd InMemoryWindowManager::GetParent(Hwnd hwnd) {
  // A top-level window's "parent" would be its owner, and no window has one here.
  const Window* window = tree_.Find(hwnd);
  // Only a WS_CHILD window reports its stored parent; a top-level window and an unknown handle
  // give null.
  return (window == nullptr || (window->style & WS_CHILD) == 0) ? Hwnd{} : window->parent;
}

Hwnd InMemoryWindowManager::GetAncestor(Hwnd hwnd, UInt flags) {
  const Window* window = tree_.Find(hwnd);
  // The desktop and unknown handles have no ancestor. GA_PARENT returns the stored parent even for
  // a top-level window, unlike GetParent; other flags give null.
  if (window == nullptr || hwnd == tree_.Desktop()) {
    return {};
  }
  switch (flags) {
    case GA_PARENT:
      return window->parent;
    case GA_ROOT:
      return tree_.Root(hwnd);
    default:
      return {};
  }
}

Hwnd InMemoryWindowManager::GetWindow(Hwnd hwnd, UInt command) {
  return tree_.Neighbour(hwnd, command);
}

// ---- Messages ----

LResult InMemoryWindowManager::SendMessageW(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) {
  // Only SendMessageW and posting write the message log; internal Send calls from dispatching,
  // painting and focus changes do not, so a dispatched message is logged once, when posted.
  queue_.Log(hwnd, message, wParam, lParam);
  return queue_.Send(hwnd, message, wParam, lParam);
}

bool InMemoryWindowManager::PostMessageW(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) {
  return queue_.Post(hwnd, message, wParam, lParam);
}

int InMemoryWindowManager::GetMessageW(Msg* msg, Hwnd hwnd, UInt filterMin, UInt filterMax) {
  return queue_.Get(msg, hwnd, filterMin, filterMax);
}

bool InMemoryWindowManager::PeekMessageW(Msg* msg, Hwnd hwnd, UInt filterMin, UInt filterMax,
                                         UInt removeFlags) {
  // A null msg fails before the queue is touched; of the remove flags only PM_REMOVE is read.
  return msg != nullptr &&
         queue_.Peek(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
}

bool InMemoryWindowManager::TranslateMessage(const Msg& msg) { return queue_.Translate(msg); }

LResult InMemoryWindowManager::DispatchMessageW(const Msg& msg) {
  // Messages posted to no window, WM_QUIT among them, reach no procedure and give 0.
  return msg.hwnd == Hwnd{} ? 0 : queue_.Send(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void InMemoryWindowManager::PostQuitMessage(int exitCode) { queue_.PostQuit(exitCode); }

// ---- Keyboard, focus, activation, hotkeys, timers ----

Hwnd InMemoryWindowManager::SetFocus(Hwnd hwnd) {
  // Recorded even when the focus does not move or the handle is unknown.
  Record(ProgramCall::kSetFocus, hwnd, {});
  return queue_.SetFocus(hwnd);
}

// Another program's windows are invisible to GetFocus and GetActiveWindow.
Hwnd InMemoryWindowManager::GetFocus() {
  // When the focus or activation rests on a foreign window, one made for another program, this
  // program is told null.
  const Window* window = tree_.Find(queue_.Focus());
  return (window == nullptr || window->foreign) ? Hwnd{} : window->handle;
}

Hwnd InMemoryWindowManager::GetActiveWindow() {
  const Window* window = tree_.Find(queue_.Active());
  return (window == nullptr || window->foreign) ? Hwnd{} : window->handle;
}

bool InMemoryWindowManager::SetForegroundWindow(Hwnd hwnd) {
  if (tree_.Find(hwnd) == nullptr || hwnd == tree_.Desktop()) {
    return false;
  }
  // Activation goes to the top-level window holding hwnd, so naming a child activates its root;
  // true comes back even when that root was already active.
  queue_.Activate(tree_.Root(hwnd), WA_ACTIVE);
  return true;
}

std::int16_t InMemoryWindowManager::GetKeyState(int virtualKey) {
  return queue_.KeyState(virtualKey);
}

bool InMemoryWindowManager::RegisterHotKey(Hwnd hwnd, int id, UInt modifiers, UInt virtualKey) {
  Record(ProgramCall::kRegisterHotKey, hwnd,
         {id, static_cast<std::intptr_t>(modifiers), static_cast<std::intptr_t>(virtualKey)});
  // Recorded before validation, so refused registrations appear in the log too.
  return queue_.RegisterHotKey(hwnd, id, modifiers, virtualKey);
}

bool InMemoryWindowManager::UnregisterHotKey(Hwnd hwnd, int id) {
  return queue_.UnregisterHotKey(hwnd, id);
}

std::uintptr_t InMemoryWindowManager::SetTimer(Hwnd hwnd, std::uintptr_t id, UInt elapseMs) {
  Record(ProgramCall::kSetTimer, hwnd,
         {static_cast<std::intptr_t>(id), static_cast<std::intptr_t>(elapseMs)});
  // The log keeps the requested id; the queue may return another, such as a fresh identifier for a
  // thread timer.
  return queue_.SetTimer(hwnd, id, elapseMs);
}

bool InMemoryWindowManager::KillTimer(Hwnd hwnd, std::uintptr_t id) {
  Record(ProgramCall::kKillTimer, hwnd, {static_cast<std::intptr_t>(id)});
  return queue_.KillTimer(hwnd, id);
}

// ---- Painting ----

bool InMemoryWindowManager::InvalidateRect(Hwnd hwnd, const Rect* rect, bool erase) {
  // Log layout: {erase, 0} for the whole window, {erase, 1, left, top, right, bottom} for a
  // rectangle; erasing {0, 0, 10, 5} logs {1, 1, 0, 0, 10, 5}.
  Record(ProgramCall::kInvalidateRect, hwnd,
         rect == nullptr ? std::vector<std::intptr_t>{erase ? 1 : 0, 0}
                         : std::vector<std::intptr_t>{erase ? 1 : 0, 1, rect->left, rect->top,
                                                      rect->right, rect->bottom});
  // A null handle invalidates each top-level window of this program and skips foreign ones; the
  // desktop and unknown handles are refused.
  if (hwnd == Hwnd{}) {
    for (const Hwnd top : tree_.TopLevelWindows()) {
      if (!tree_.Find(top)->foreign) {
        tree_.Invalidate(top, rect, erase);
      }
    }
    return true;
  }
  if (tree_.Find(hwnd) == nullptr || hwnd == tree_.Desktop()) {
    return false;
  }
  tree_.Invalidate(hwnd, rect, erase);
  return true;
}

bool InMemoryWindowManager::UpdateWindow(Hwnd hwnd) {
  const Window* window = tree_.Find(hwnd);
  if (window == nullptr) {
    return false;
  }
  // WM_PAINT goes straight to the procedure, skipping the queue, and only when an update is
  // pending and the window is visible.
  if (window->hasUpdate && tree_.IsVisible(hwnd)) {
    queue_.Send(hwnd, WM_PAINT, 0, 0);
  }
  // Looked up again because the paint handler may have destroyed the window; a window gone by now
  // still counts as success.
  window = tree_.Find(hwnd);
  if (window == nullptr) {
    return true;
  }
  // Iterates over a copy of the child list, since a paint handler may add or remove children; the
  // recursion updates the subtree depth first.
  for (const Hwnd child : std::vector<Hwnd>(window->children)) {
    UpdateWindow(child);
  }
  return true;
}

Hdc InMemoryWindowManager::BeginPaint(Hwnd hwnd, PaintStruct* paint) {
  Window* window = tree_.Find(hwnd);
  if (window == nullptr || paint == nullptr) {
    return {};
  }
  // With nothing pending the paint rectangle is empty, not the whole client area.
  const Rect update = window->hasUpdate ? window->update : Rect{};
  const bool erase = window->erasePending;
  // Validate first, so that an invalidation while painting stays pending.
  window->hasUpdate = false;
  window->erasePending = false;
  Hdc hdc{};
  if (HasOwnDc(*window)) {
    // A window of its own DC paints with that DC, clipped to the update region until EndPaint.
    hdc = OwnDc(*window);
    gdi_.SetWindowDcClip(hdc, update);
  } else {
    hdc = gdi_.NewWindowDc(hwnd, update);
  }
  paint->hdc = hdc;
  // Erase is reported only when an erase was pending and WM_ERASEBKGND returned 0; a procedure
  // that returns nonzero gets erase false.
  paint->erase = erase && queue_.Send(hwnd, WM_ERASEBKGND, ToWParam(hdc), 0) == 0;
  paint->rcPaint = update;
  return hdc;
}

bool InMemoryWindowManager::EndPaint(Hwnd hwnd, const PaintStruct& paint) {
  // An own DC goes back to clipping the whole client area, undoing BeginPaint's clip to the update
  // rectangle.
  if (const Window* window = tree_.Find(hwnd); window != nullptr && window->ownDc == paint.hdc) {
    gdi_.SetWindowDcClip(paint.hdc, WindowTree::ClientSize(*window));
  }
  return gdi_.ReleaseWindowDc(paint.hdc);
}

Hdc InMemoryWindowManager::GetDC(Hwnd hwnd) {
  if (hwnd == Hwnd{}) {
    // A null handle gives a DC over the whole screen, attached to the desktop window.
    return gdi_.NewWindowDc(tree_.Desktop(), tree_.Screen());
  }
  Window* window = tree_.Find(hwnd);
  if (window == nullptr) {
    return Hdc{};
  }
  if (HasOwnDc(*window)) {
    return OwnDc(*window);
  }
  return gdi_.NewWindowDc(hwnd, WindowTree::ClientSize(*window));
}

bool InMemoryWindowManager::HasOwnDc(const Window& window) const {
  const WindowClass* windowClass = tree_.FindClass(window.className);
  return windowClass != nullptr && (windowClass->style & CS_OWNDC) != 0;
}

Hdc InMemoryWindowManager::OwnDc(Window& window) {
  // Made at the first request and sized to the client area at that moment; later calls return the
  // stored handle.
  if (window.ownDc == Hdc{}) {
    window.ownDc = gdi_.NewOwnDc(window.handle, WindowTree::ClientSize(window));
  }
  return window.ownDc;
}

int InMemoryWindowManager::ReleaseDC(Hwnd /*hwnd*/, Hdc hdc) {
  return gdi_.ReleaseWindowDc(hdc) ? 1 : 0;
}

// ---- The graphics device interface ----

Hdc InMemoryWindowManager::CreateCompatibleDC(Hdc hdc) { return gdi_.CreateCompatibleDC(hdc); }

bool InMemoryWindowManager::DeleteDC(Hdc hdc) { return gdi_.DeleteDC(hdc); }

Hbitmap InMemoryWindowManager::CreateCompatibleBitmap(Hdc hdc, int width, int height) {
  return gdi_.CreateCompatibleBitmap(hdc, width, height);
}

Hbitmap InMemoryWindowManager::CreateBitmap(int width, int height, UInt planes, UInt bitsPerPixel,
                                            const void* /*bits*/) {
  return gdi_.CreateBitmap(width, height, planes, bitsPerPixel);
}

Hbrush InMemoryWindowManager::CreateSolidBrush(ColorRef color) {
  return gdi_.CreateSolidBrush(color);
}

Hfont InMemoryWindowManager::CreateFontIndirectW(const LogFont& font) {
  return gdi_.CreateFontIndirectW(font);
}

Hgdiobj InMemoryWindowManager::GetStockObject(int object) { return gdi_.GetStockObject(object); }

Hgdiobj InMemoryWindowManager::SelectObject(Hdc hdc, Hgdiobj object) {
  return gdi_.SelectObject(hdc, object);
}

bool InMemoryWindowManager::DeleteObject(Hgdiobj object) { return gdi_.DeleteObject(object); }

int InMemoryWindowManager::FillRect(Hdc hdc, const Rect& rect, Hbrush brush) {
  return gdi_.FillRect(hdc, rect, brush);
}

ColorRef InMemoryWindowManager::SetTextColor(Hdc hdc, ColorRef color) {
  return gdi_.SetTextColor(hdc, color);
}

ColorRef InMemoryWindowManager::SetBkColor(Hdc hdc, ColorRef color) {
  return gdi_.SetBkColor(hdc, color);
}

int InMemoryWindowManager::SetBkMode(Hdc hdc, int mode) { return gdi_.SetBkMode(hdc, mode); }

int InMemoryWindowManager::DrawTextW(Hdc hdc, std::u16string_view text, Rect* rect, UInt format) {
  return gdi_.DrawTextW(hdc, text, rect, format);
}

bool InMemoryWindowManager::ExtTextOutW(Hdc hdc, int x, int y, UInt options, const Rect* clip,
                                        std::u16string_view text, const int* dx) {
  return gdi_.ExtTextOutW(hdc, x, y, options, clip, text, dx);
}

bool InMemoryWindowManager::GetTextExtentPoint32W(Hdc hdc, std::u16string_view text, Size* size) {
  return gdi_.GetTextExtentPoint32W(hdc, text, size);
}

bool InMemoryWindowManager::GetTextExtentExPointW(Hdc hdc, std::u16string_view text,
                                                  int* partialExtents, Size* size) {
  return gdi_.GetTextExtentExPointW(hdc, text, partialExtents, size);
}

bool InMemoryWindowManager::BitBlt(Hdc destination, int x, int y, int width, int height, Hdc source,
                                   int sourceX, int sourceY, UInt rasterOperation) {
  return gdi_.BitBlt(destination, x, y, width, height, source, sourceX, sourceY, rasterOperation);
}

int InMemoryWindowManager::GetDeviceCaps(Hdc /*hdc*/, int index) {
  return gdi_.GetDeviceCaps(index);
}

ColorRef InMemoryWindowManager::GetSysColor(int index) { return Gdi::GetSysColor(index); }

int InMemoryWindowManager::GetSystemMetrics(int index) { return tree_.SystemMetric(index); }

int InMemoryWindowManager::MulDiv(int number, int numerator, int denominator) {
  return Gdi::MulDiv(number, numerator, denominator);
}

// ---- Resources, process and libraries ----

Hicon InMemoryWindowManager::LoadImageW(std::u16string_view resourceName, int /*width*/,
                                        int /*height*/) {
  return process_.LoadImageW(resourceName);
}

Hcursor InMemoryWindowManager::LoadCursorW(UInt systemCursorId) {
  return ProcessState::LoadCursorW(systemCursorId);
}

Hcursor InMemoryWindowManager::SetCursor(Hcursor cursor) { return queue_.SetCursor(cursor); }

int InMemoryWindowManager::MessageBoxW(Hwnd owner, std::u16string_view text,
                                       std::u16string_view caption, UInt type) {
  return process_.MessageBoxW(owner, text, caption, type);
}

std::u16string InMemoryWindowManager::GetModuleFileNameW() { return process_.GetModuleFileNameW(); }

bool InMemoryWindowManager::SetCurrentDirectoryW(std::u16string_view path) {
  return process_.SetCurrentDirectoryW(path);
}

Hmodule InMemoryWindowManager::LoadLibraryA(const char* name) {
  return process_.LoadLibraryA(name);
}

FarProc InMemoryWindowManager::GetProcAddress(Hmodule module, const char* name) {
  return process_.GetProcAddress(module, name);
}

bool InMemoryWindowManager::FreeLibrary(Hmodule module) { return process_.FreeLibrary(module); }

// Throwing ProcessExit unwinds the program's stack to whoever catches it, and the throw is what
// keeps the noreturn promise.
void InMemoryWindowManager::ExitProcess(UInt exitCode) { throw ProcessExit(exitCode); }

}  // namespace ledbanner::platform
