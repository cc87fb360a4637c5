// A window manager that keeps one simulated desktop in memory, for the native tests.
//
// It stands for the desktop as one program process with one GUI thread sees it, and behaves like
// the Windows window manager wherever the program could notice; tests/contract holds it to what
// Windows (under Wine) does. It is made of the parts a window system has, each with its own state:
//
//   WindowTree      window records, classes, parents, z-order, geometry, update regions
//   MessageQueue    sent and posted messages, focus and activation, keys, hotkeys, timers and
//                   the virtual clock they run on
//   Gdi             device contexts, objects, the record of what is drawn, a text measurer
//   SystemControls  the EDIT, BUTTON and STATIC classes
//   DesktopDriver   what a test drives: the user's input, and other programs' windows
//   ProcessState    module path, current directory, libraries, resources, message boxes
//   User32Exports   the functions bound by name, handed out by GetProcAddress
//   FaultPlan       what it is told to get wrong
//
// This class implements the WindowManager interface over them: the calls that touch one part
// pass through, and the window operations that touch several (creating, destroying, moving,
// showing, painting, the default window procedure) are its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/in_memory/desktop_driver.h"
#include "platform/in_memory/faults.h"
#include "platform/in_memory/gdi.h"
#include "platform/in_memory/hotkey_table.h"
#include "platform/in_memory/message_queue.h"
#include "platform/in_memory/process_state.h"
#include "platform/in_memory/simulation.h"
#include "platform/in_memory/system_controls.h"
#include "platform/in_memory/user32_exports.h"
#include "platform/in_memory/window_tree.h"
#include "platform/window_manager.h"

namespace ledbanner::platform {

// The calls of the program that change state, which the call log keeps.
enum class ProgramCall {
  kSetWindowLongPtrW,
  kShowWindow,
  kSetWindowTextW,
  kMoveWindow,
  kSetWindowPos,
  kSetParent,
  kSetTimer,
  kKillTimer,
  kSetFocus,
  kRegisterHotKey,
  kInvalidateRect,
};

struct CallRecord {
  ProgramCall function = ProgramCall::kSetWindowPos;
  Hwnd hwnd{};
  std::vector<std::intptr_t> args;
  std::u16string text;  // SetWindowTextW only
};

class InMemoryWindowManager final : public WindowManager {
 public:
  InMemoryWindowManager();
  // Programs that share the hotkey table see each other's hotkeys, as two processes do.
  explicit InMemoryWindowManager(std::shared_ptr<HotkeyTable> hotkeys);
  InMemoryWindowManager(const InMemoryWindowManager&) = delete;
  InMemoryWindowManager& operator=(const InMemoryWindowManager&) = delete;
  InMemoryWindowManager(InMemoryWindowManager&&) = delete;
  InMemoryWindowManager& operator=(InMemoryWindowManager&&) = delete;
  ~InMemoryWindowManager() override;

  // ---- The parts ----
  WindowTree& Tree() { return tree_; }
  [[nodiscard]] const WindowTree& Tree() const { return tree_; }
  MessageQueue& Queue() { return queue_; }
  [[nodiscard]] const MessageQueue& Queue() const { return queue_; }
  Gdi& Graphics() { return gdi_; }
  [[nodiscard]] const Gdi& Graphics() const { return gdi_; }
  SystemControls& Controls() { return controls_; }
  DesktopDriver& Desktop() { return desktop_; }
  ProcessState& Process() { return process_; }
  [[nodiscard]] const ProcessState& Process() const { return process_; }
  User32Exports& Exports() { return exports_; }
  FaultPlan& Faults() { return faults_; }
  [[nodiscard]] const FaultPlan& Faults() const { return faults_; }

  // ---- The program's calls that changed state, in order ----
  [[nodiscard]] const std::vector<CallRecord>& CallLog() const { return callLog_; }
  void ClearCallLog() { callLog_.clear(); }

  // ---- The window manager that window procedures and thunks of this thread talk to ----
  static InMemoryWindowManager& Current();
  static void MakeCurrent(InMemoryWindowManager* system);
  // Makes a window manager the current one while a window procedure runs.
  class CurrentScope {
   public:
    explicit CurrentScope(InMemoryWindowManager* system);
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;
    CurrentScope(CurrentScope&&) = delete;
    CurrentScope& operator=(CurrentScope&&) = delete;
    ~CurrentScope();

   private:
    InMemoryWindowManager* previous_;
  };

  // ---- WindowManager ----
  bool RegisterClassExW(const WindowClass& windowClass) override;
  Hwnd CreateWindowExW(UInt exStyle, std::u16string_view className, std::u16string_view windowName,
                       UInt style, int x, int y, int width, int height, Hwnd parent,
                       std::uintptr_t menuOrId, void* createParam) override;
  bool DestroyWindow(Hwnd hwnd) override;
  bool IsWindow(Hwnd hwnd) override;
  LResult DefWindowProcW(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) override;
  LResult CallWindowProcW(WndProc proc, Hwnd hwnd, UInt message, WParam wParam,
                          LParam lParam) override;
  LongPtr GetWindowLongPtrW(Hwnd hwnd, int index) override;
  LongPtr SetWindowLongPtrW(Hwnd hwnd, int index, LongPtr value) override;
  bool ShowWindow(Hwnd hwnd, int command) override;
  bool IsWindowVisible(Hwnd hwnd) override;
  bool EnableWindow(Hwnd hwnd, bool enable) override;
  bool IsWindowEnabled(Hwnd hwnd) override;
  bool SetWindowTextW(Hwnd hwnd, std::u16string_view text) override;
  std::u16string GetWindowTextW(Hwnd hwnd) override;

  bool GetWindowRect(Hwnd hwnd, Rect* rect) override;
  bool GetClientRect(Hwnd hwnd, Rect* rect) override;
  bool ScreenToClient(Hwnd hwnd, Point* point) override;
  bool ClientToScreen(Hwnd hwnd, Point* point) override;
  bool MoveWindow(Hwnd hwnd, int x, int y, int width, int height, bool repaint) override;
  bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy, UInt flags) override;
  Hwnd SetParent(Hwnd child, Hwnd newParent) override;
  Hwnd GetParent(Hwnd hwnd) override;
  Hwnd GetAncestor(Hwnd hwnd, UInt flags) override;
  Hwnd GetWindow(Hwnd hwnd, UInt command) override;

  LResult SendMessageW(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) override;
  bool PostMessageW(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) override;
  int GetMessageW(Msg* msg, Hwnd hwnd, UInt filterMin, UInt filterMax) override;
  bool PeekMessageW(Msg* msg, Hwnd hwnd, UInt filterMin, UInt filterMax, UInt removeFlags) override;
  bool TranslateMessage(const Msg& msg) override;
  LResult DispatchMessageW(const Msg& msg) override;
  void PostQuitMessage(int exitCode) override;

  Hwnd SetFocus(Hwnd hwnd) override;
  Hwnd GetFocus() override;
  Hwnd GetActiveWindow() override;
  bool SetForegroundWindow(Hwnd hwnd) override;
  std::int16_t GetKeyState(int virtualKey) override;
  bool RegisterHotKey(Hwnd hwnd, int id, UInt modifiers, UInt virtualKey) override;
  bool UnregisterHotKey(Hwnd hwnd, int id) override;
  std::uintptr_t SetTimer(Hwnd hwnd, std::uintptr_t id, UInt elapseMs) override;
  bool KillTimer(Hwnd hwnd, std::uintptr_t id) override;

  bool InvalidateRect(Hwnd hwnd, const Rect* rect, bool erase) override;
  bool UpdateWindow(Hwnd hwnd) override;
  Hdc BeginPaint(Hwnd hwnd, PaintStruct* paint) override;
  bool EndPaint(Hwnd hwnd, const PaintStruct& paint) override;
  Hdc GetDC(Hwnd hwnd) override;
  int ReleaseDC(Hwnd hwnd, Hdc hdc) override;
  Hdc CreateCompatibleDC(Hdc hdc) override;
  bool DeleteDC(Hdc hdc) override;
  Hbitmap CreateCompatibleBitmap(Hdc hdc, int width, int height) override;
  Hbitmap CreateBitmap(int width, int height, UInt planes, UInt bitsPerPixel,
                       const void* bits) override;
  Hbrush CreateSolidBrush(ColorRef color) override;
  Hfont CreateFontIndirectW(const LogFont& font) override;
  Hgdiobj GetStockObject(int object) override;
  Hgdiobj SelectObject(Hdc hdc, Hgdiobj object) override;
  bool DeleteObject(Hgdiobj object) override;
  int FillRect(Hdc hdc, const Rect& rect, Hbrush brush) override;
  ColorRef SetTextColor(Hdc hdc, ColorRef color) override;
  ColorRef SetBkColor(Hdc hdc, ColorRef color) override;
  int SetBkMode(Hdc hdc, int mode) override;
  int DrawTextW(Hdc hdc, std::u16string_view text, Rect* rect, UInt format) override;
  bool ExtTextOutW(Hdc hdc, int x, int y, UInt options, const Rect* clip, std::u16string_view text,
                   const int* dx) override;
  bool GetTextExtentPoint32W(Hdc hdc, std::u16string_view text, Size* size) override;
  bool GetTextExtentExPointW(Hdc hdc, std::u16string_view text, int* partialExtents,
                             Size* size) override;
  bool BitBlt(Hdc destination, int x, int y, int width, int height, Hdc source, int sourceX,
              int sourceY, UInt rasterOperation) override;
  int GetDeviceCaps(Hdc hdc, int index) override;
  ColorRef GetSysColor(int index) override;
  int GetSystemMetrics(int index) override;
  int MulDiv(int number, int numerator, int denominator) override;

  Hicon LoadImageW(std::u16string_view resourceName, int width, int height) override;
  Hcursor LoadCursorW(UInt systemCursorId) override;
  Hcursor SetCursor(Hcursor cursor) override;
  int MessageBoxW(Hwnd owner, std::u16string_view text, std::u16string_view caption,
                  UInt type) override;
  std::u16string GetModuleFileNameW() override;
  bool SetCurrentDirectoryW(std::u16string_view path) override;
  Hmodule LoadLibraryA(const char* name) override;
  FarProc GetProcAddress(Hmodule module, const char* name) override;
  bool FreeLibrary(Hmodule module) override;
  [[noreturn]] void ExitProcess(UInt exitCode) override;

 private:
  // Other programs' windows are made and destroyed the same way as the program's own.
  friend class DesktopDriver;

  void Record(ProgramCall function, Hwnd hwnd, std::vector<std::intptr_t> args,
              std::u16string text = {});
  // Window operations (window_operations.cpp).
  Hwnd CreateWindowInTree(UInt exStyle, std::u16string_view className,
                          std::u16string_view windowName, UInt style, Rect rect, Hwnd parent,
                          std::uintptr_t menuOrId, void* createParam, bool foreign);
  bool DestroyWindowTree(Hwnd hwnd);
  // CS_OWNDC: the window's class gives it a device context of its own, made when first asked for.
  [[nodiscard]] bool HasOwnDc(const Window& window) const;
  Hdc OwnDc(Window& window);
  bool Show(Hwnd hwnd, int command);
  void SetVisible(Hwnd hwnd, bool visible);
  bool SetPosition(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy, UInt flags);

  static thread_local InMemoryWindowManager* current_;
  InMemoryWindowManager* previousCurrent_ = nullptr;

  FaultPlan faults_;
  WindowTree tree_;
  Gdi gdi_;
  ProcessState process_;
  MessageQueue queue_;
  SystemControls controls_;
  DesktopDriver desktop_;
  User32Exports exports_;
  std::vector<CallRecord> callLog_;
};

}  // namespace ledbanner::platform
