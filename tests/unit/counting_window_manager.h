// A window manager that counts the calls it passes on to another one, by function name.
//
// The program's code is given this in place of the in-memory window manager, so that a test can
// see how many calls a tick or an edit asks of the system; the in-memory window manager's own
// inner calls and the tests' input are not counted.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <map>
#include <string_view>

#include "platform/window_manager.h"

namespace ledbanner::testing {

// Each override adds one to the count under its own function name and then forwards the same
// arguments to the inner manager, returning its result unchanged. The count comes first, so a call
// that fails in the inner manager is counted all the same.
class CountingWindowManager final : public platform::WindowManager {
 public:
  // Holds only a reference: the inner manager is not owned and must outlive this object, and
  // nothing here copies its state.
  explicit CountingWindowManager(platform::WindowManager& inner) : inner_(inner) {}

  // Calls per function name since the last Reset.
  [[nodiscard]] const std::map<std::string_view, std::size_t>& Counts() const { return counts_; }
  // The sum over every function name since the last Reset; 0 right after one.
  [[nodiscard]] std::size_t Total() const {
    std::size_t total = 0;
    for (const auto& [name, count] : counts_) {
      total += count;
    }
    return total;
  }
  // Clearing the map removes the names too, so after a Reset a function not called since is absent
  // from Counts rather than 0; a test reading one name must treat a missing key as no calls.
  void Reset() { counts_.clear(); }

  bool RegisterClassExW(const platform::WindowClass& windowClass) override {
    Count("RegisterClassExW");
    return inner_.RegisterClassExW(windowClass);
  }
  // All eleven arguments pass through in their order, createParam included, which is handed on as
  // the same pointer.
  platform::Hwnd CreateWindowExW(platform::UInt exStyle, std::u16string_view className,
                                 std::u16string_view windowName, platform::UInt style, int x, int y,
                                 int width, int height, platform::Hwnd parent,
                                 std::uintptr_t menuOrId, void* createParam) override {
    Count("CreateWindowExW");
    return inner_.CreateWindowExW(exStyle, className, windowName, style, x, y, width, height,
                                  parent, menuOrId, createParam);
  }
  bool DestroyWindow(platform::Hwnd hwnd) override {
    Count("DestroyWindow");
    return inner_.DestroyWindow(hwnd);
  }
  // Queries such as IsWindow, IsWindowVisible and IsWindowEnabled count as calls too, so a query
  // the program repeats raises Total as much as a change does.
  bool IsWindow(platform::Hwnd hwnd) override {
    Count("IsWindow");
    return inner_.IsWindow(hwnd);
  }
  // Messages the program leaves to default handling are counted here, one per fall-back, apart
  // from the calls to a saved procedure through CallWindowProcW.
  platform::LResult DefWindowProcW(platform::Hwnd hwnd, platform::UInt message,
                                   platform::WParam wParam, platform::LParam lParam) override {
    Count("DefWindowProcW");
    return inner_.DefWindowProcW(hwnd, message, wParam, lParam);
  }
  platform::LResult CallWindowProcW(platform::WndProc proc, platform::Hwnd hwnd,
                                    platform::UInt message, platform::WParam wParam,
                                    platform::LParam lParam) override {
    Count("CallWindowProcW");
    return inner_.CallWindowProcW(proc, hwnd, message, wParam, lParam);
  }
  platform::LongPtr GetWindowLongPtrW(platform::Hwnd hwnd, int index) override {
    Count("GetWindowLongPtrW");
    return inner_.GetWindowLongPtrW(hwnd, index);
  }
  platform::LongPtr SetWindowLongPtrW(platform::Hwnd hwnd, int index,
                                      platform::LongPtr value) override {
    Count("SetWindowLongPtrW");
    return inner_.SetWindowLongPtrW(hwnd, index, value);
  }
  bool ShowWindow(platform::Hwnd hwnd, int command) override {
    Count("ShowWindow");
    return inner_.ShowWindow(hwnd, command);
  }
  bool IsWindowVisible(platform::Hwnd hwnd) override {
    Count("IsWindowVisible");
    return inner_.IsWindowVisible(hwnd);
  }
  bool EnableWindow(platform::Hwnd hwnd, bool enable) override {
    Count("EnableWindow");
    return inner_.EnableWindow(hwnd, enable);
  }
  bool IsWindowEnabled(platform::Hwnd hwnd) override {
    Count("IsWindowEnabled");
    return inner_.IsWindowEnabled(hwnd);
  }
  // The text goes on as the same view; GetWindowTextW's string comes back by value from the inner
  // manager.
  bool SetWindowTextW(platform::Hwnd hwnd, std::u16string_view text) override {
    Count("SetWindowTextW");
    return inner_.SetWindowTextW(hwnd, text);
  }
  std::u16string GetWindowTextW(platform::Hwnd hwnd) override {
    Count("GetWindowTextW");
    return inner_.GetWindowTextW(hwnd);
  }
  // The out-parameter pointer is passed on as given, so the inner manager writes straight into the
  // caller's rectangle; the same holds for the point conversions below.
  bool GetWindowRect(platform::Hwnd hwnd, platform::Rect* rect) override {
    Count("GetWindowRect");
    return inner_.GetWindowRect(hwnd, rect);
  }
  bool GetClientRect(platform::Hwnd hwnd, platform::Rect* rect) override {
    Count("GetClientRect");
    return inner_.GetClientRect(hwnd, rect);
  }
  bool ScreenToClient(platform::Hwnd hwnd, platform::Point* point) override {
    Count("ScreenToClient");
    return inner_.ScreenToClient(hwnd, point);
  }
  bool ClientToScreen(platform::Hwnd hwnd, platform::Point* point) override {
    Count("ClientToScreen");
    return inner_.ClientToScreen(hwnd, point);
  }
  // MoveWindow and SetWindowPos have separate names, so a test can tell which call a move or
  // resize used.
  bool MoveWindow(platform::Hwnd hwnd, int x, int y, int width, int height, bool repaint) override {
    Count("MoveWindow");
    return inner_.MoveWindow(hwnd, x, y, width, height, repaint);
  }
  bool SetWindowPos(platform::Hwnd hwnd, platform::Hwnd insertAfter, int x, int y, int cx, int cy,
                    platform::UInt flags) override {
    Count("SetWindowPos");
    return inner_.SetWindowPos(hwnd, insertAfter, x, y, cx, cy, flags);
  }
  platform::Hwnd SetParent(platform::Hwnd child, platform::Hwnd newParent) override {
    Count("SetParent");
    return inner_.SetParent(child, newParent);
  }
  platform::Hwnd GetParent(platform::Hwnd hwnd) override {
    Count("GetParent");
    return inner_.GetParent(hwnd);
  }
  platform::Hwnd GetAncestor(platform::Hwnd hwnd, platform::UInt flags) override {
    Count("GetAncestor");
    return inner_.GetAncestor(hwnd, flags);
  }
  platform::Hwnd GetWindow(platform::Hwnd hwnd, platform::UInt command) override {
    Count("GetWindow");
    return inner_.GetWindow(hwnd, command);
  }
  // SendMessageW and PostMessageW are counted apart, so a test can tell a message handled at once
  // from one left in the queue.
  platform::LResult SendMessageW(platform::Hwnd hwnd, platform::UInt message,
                                 platform::WParam wParam, platform::LParam lParam) override {
    Count("SendMessageW");
    return inner_.SendMessageW(hwnd, message, wParam, lParam);
  }
  bool PostMessageW(platform::Hwnd hwnd, platform::UInt message, platform::WParam wParam,
                    platform::LParam lParam) override {
    Count("PostMessageW");
    return inner_.PostMessageW(hwnd, message, wParam, lParam);
  }
  int GetMessageW(platform::Msg* msg, platform::Hwnd hwnd, platform::UInt filterMin,
                  platform::UInt filterMax) override {
    Count("GetMessageW");
    return inner_.GetMessageW(msg, hwnd, filterMin, filterMax);
  }
  bool PeekMessageW(platform::Msg* msg, platform::Hwnd hwnd, platform::UInt filterMin,
                    platform::UInt filterMax, platform::UInt removeFlags) override {
    Count("PeekMessageW");
    return inner_.PeekMessageW(msg, hwnd, filterMin, filterMax, removeFlags);
  }
  bool TranslateMessage(const platform::Msg& msg) override {
    Count("TranslateMessage");
    return inner_.TranslateMessage(msg);
  }
  platform::LResult DispatchMessageW(const platform::Msg& msg) override {
    Count("DispatchMessageW");
    return inner_.DispatchMessageW(msg);
  }
  void PostQuitMessage(int exitCode) override {
    Count("PostQuitMessage");
    inner_.PostQuitMessage(exitCode);
  }
  // SetFocus and GetFocus are counted apart from the activation calls below, so focus handling can
  // be measured on its own.
  platform::Hwnd SetFocus(platform::Hwnd hwnd) override {
    Count("SetFocus");
    return inner_.SetFocus(hwnd);
  }
  platform::Hwnd GetFocus() override {
    Count("GetFocus");
    return inner_.GetFocus();
  }
  platform::Hwnd GetActiveWindow() override {
    Count("GetActiveWindow");
    return inner_.GetActiveWindow();
  }
  bool SetForegroundWindow(platform::Hwnd hwnd) override {
    Count("SetForegroundWindow");
    return inner_.SetForegroundWindow(hwnd);
  }
  std::int16_t GetKeyState(int virtualKey) override {
    Count("GetKeyState");
    return inner_.GetKeyState(virtualKey);
  }
  // Registration and removal have their own names, so a test can check that each RegisterHotKey is
  // matched by an UnregisterHotKey.
  bool RegisterHotKey(platform::Hwnd hwnd, int id, platform::UInt modifiers,
                      platform::UInt virtualKey) override {
    Count("RegisterHotKey");
    return inner_.RegisterHotKey(hwnd, id, modifiers, virtualKey);
  }
  bool UnregisterHotKey(platform::Hwnd hwnd, int id) override {
    Count("UnregisterHotKey");
    return inner_.UnregisterHotKey(hwnd, id);
  }
  // The id the inner manager returns is handed back unchanged; separate SetTimer and KillTimer
  // counts let a test pair them.
  std::uintptr_t SetTimer(platform::Hwnd hwnd, std::uintptr_t id,
                          platform::UInt elapseMs) override {
    Count("SetTimer");
    return inner_.SetTimer(hwnd, id, elapseMs);
  }
  bool KillTimer(platform::Hwnd hwnd, std::uintptr_t id) override {
    Count("KillTimer");
    return inner_.KillTimer(hwnd, id);
  }
  // Counted once per call whatever area it names; a null rectangle is forwarded as null.
  bool InvalidateRect(platform::Hwnd hwnd, const platform::Rect* rect, bool erase) override {
    Count("InvalidateRect");
    return inner_.InvalidateRect(hwnd, rect, erase);
  }
  bool UpdateWindow(platform::Hwnd hwnd) override {
    Count("UpdateWindow");
    return inner_.UpdateWindow(hwnd);
  }
  // BeginPaint and EndPaint, like GetDC and ReleaseDC below, are counted separately, so a test can
  // compare the two halves of each pair.
  platform::Hdc BeginPaint(platform::Hwnd hwnd, platform::PaintStruct* paint) override {
    Count("BeginPaint");
    return inner_.BeginPaint(hwnd, paint);
  }
  bool EndPaint(platform::Hwnd hwnd, const platform::PaintStruct& paint) override {
    Count("EndPaint");
    return inner_.EndPaint(hwnd, paint);
  }
  platform::Hdc GetDC(platform::Hwnd hwnd) override {
    Count("GetDC");
    return inner_.GetDC(hwnd);
  }
  int ReleaseDC(platform::Hwnd hwnd, platform::Hdc hdc) override {
    Count("ReleaseDC");
    return inner_.ReleaseDC(hwnd, hdc);
  }
  // Memory DCs, bitmaps, brushes and fonts each have their own creation name, so creations can be
  // told apart by kind, while DeleteObject counts every kind of deletion under one name.
  platform::Hdc CreateCompatibleDC(platform::Hdc hdc) override {
    Count("CreateCompatibleDC");
    return inner_.CreateCompatibleDC(hdc);
  }
  bool DeleteDC(platform::Hdc hdc) override {
    Count("DeleteDC");
    return inner_.DeleteDC(hdc);
  }
  platform::Hbitmap CreateCompatibleBitmap(platform::Hdc hdc, int width, int height) override {
    Count("CreateCompatibleBitmap");
    return inner_.CreateCompatibleBitmap(hdc, width, height);
  }
  platform::Hbitmap CreateBitmap(int width, int height, platform::UInt planes,
                                 platform::UInt bitsPerPixel, const void* bits) override {
    Count("CreateBitmap");
    return inner_.CreateBitmap(width, height, planes, bitsPerPixel, bits);
  }
  platform::Hbrush CreateSolidBrush(platform::ColorRef color) override {
    Count("CreateSolidBrush");
    return inner_.CreateSolidBrush(color);
  }
  platform::Hfont CreateFontIndirectW(const platform::LogFont& font) override {
    Count("CreateFontIndirectW");
    return inner_.CreateFontIndirectW(font);
  }
  // Counted like a creation call, though a stock object is never deleted by its user.
  platform::Hgdiobj GetStockObject(int object) override {
    Count("GetStockObject");
    return inner_.GetStockObject(object);
  }
  platform::Hgdiobj SelectObject(platform::Hdc hdc, platform::Hgdiobj object) override {
    Count("SelectObject");
    return inner_.SelectObject(hdc, object);
  }
  bool DeleteObject(platform::Hgdiobj object) override {
    Count("DeleteObject");
    return inner_.DeleteObject(object);
  }
  // The fill, colour, mode and text calls made while painting land here one count each, so a test
  // can see how many drawing calls a tick or an edit costs.
  int FillRect(platform::Hdc hdc, const platform::Rect& rect, platform::Hbrush brush) override {
    Count("FillRect");
    return inner_.FillRect(hdc, rect, brush);
  }
  platform::ColorRef SetTextColor(platform::Hdc hdc, platform::ColorRef color) override {
    Count("SetTextColor");
    return inner_.SetTextColor(hdc, color);
  }
  platform::ColorRef SetBkColor(platform::Hdc hdc, platform::ColorRef color) override {
    Count("SetBkColor");
    return inner_.SetBkColor(hdc, color);
  }
  int SetBkMode(platform::Hdc hdc, int mode) override {
    Count("SetBkMode");
    return inner_.SetBkMode(hdc, mode);
  }
  int DrawTextW(platform::Hdc hdc, std::u16string_view text, platform::Rect* rect,
                platform::UInt format) override {
    Count("DrawTextW");
    return inner_.DrawTextW(hdc, text, rect, format);
  }
  bool ExtTextOutW(platform::Hdc hdc, int x, int y, platform::UInt options,
                   const platform::Rect* clip, std::u16string_view text, const int* dx) override {
    Count("ExtTextOutW");
    return inner_.ExtTextOutW(hdc, x, y, options, clip, text, dx);
  }
  bool GetTextExtentPoint32W(platform::Hdc hdc, std::u16string_view text,
                             platform::Size* size) override {
    Count("GetTextExtentPoint32W");
    return inner_.GetTextExtentPoint32W(hdc, text, size);
  }
  // partialExtents is forwarded as the same pointer, so the inner manager fills the caller's
  // array.
  bool GetTextExtentExPointW(platform::Hdc hdc, std::u16string_view text, int* partialExtents,
                             platform::Size* size) override {
    Count("GetTextExtentExPointW");
    return inner_.GetTextExtentExPointW(hdc, text, partialExtents, size);
  }
  // All nine arguments go through in order; the raster operation is not interpreted here.
  bool BitBlt(platform::Hdc destination, int x, int y, int width, int height, platform::Hdc source,
              int sourceX, int sourceY, platform::UInt rasterOperation) override {
    Count("BitBlt");
    return inner_.BitBlt(destination, x, y, width, height, source, sourceX, sourceY,
                         rasterOperation);
  }
  int GetDeviceCaps(platform::Hdc hdc, int index) override {
    Count("GetDeviceCaps");
    return inner_.GetDeviceCaps(hdc, index);
  }
  platform::ColorRef GetSysColor(int index) override {
    Count("GetSysColor");
    return inner_.GetSysColor(index);
  }
  // Metrics, colours and MulDiv change nothing, yet each call still counts, so totals include the
  // program's queries.
  int GetSystemMetrics(int index) override {
    Count("GetSystemMetrics");
    return inner_.GetSystemMetrics(index);
  }
  int MulDiv(int number, int numerator, int denominator) override {
    Count("MulDiv");
    return inner_.MulDiv(number, numerator, denominator);
  }
  platform::Hicon LoadImageW(std::u16string_view resourceName, int width, int height) override {
    Count("LoadImageW");
    return inner_.LoadImageW(resourceName, width, height);
  }
  platform::Hcursor LoadCursorW(platform::UInt systemCursorId) override {
    Count("LoadCursorW");
    return inner_.LoadCursorW(systemCursorId);
  }
  platform::Hcursor SetCursor(platform::Hcursor cursor) override {
    Count("SetCursor");
    return inner_.SetCursor(cursor);
  }
  // Forwarded like any other call; what the box shows and which button it reports are up to the
  // inner manager.
  int MessageBoxW(platform::Hwnd owner, std::u16string_view text, std::u16string_view caption,
                  platform::UInt type) override {
    Count("MessageBoxW");
    return inner_.MessageBoxW(owner, text, caption, type);
  }
  std::u16string GetModuleFileNameW() override {
    Count("GetModuleFileNameW");
    return inner_.GetModuleFileNameW();
  }
  bool SetCurrentDirectoryW(std::u16string_view path) override {
    Count("SetCurrentDirectoryW");
    return inner_.SetCurrentDirectoryW(path);
  }
  // name is a plain C string passed on unchanged; LoadLibraryA, GetProcAddress and FreeLibrary
  // keep separate counts.
  platform::Hmodule LoadLibraryA(const char* name) override {
    Count("LoadLibraryA");
    return inner_.LoadLibraryA(name);
  }
  platform::FarProc GetProcAddress(platform::Hmodule module, const char* name) override {
    Count("GetProcAddress");
    return inner_.GetProcAddress(module, name);
  }
  bool FreeLibrary(platform::Hmodule module) override {
    Count("FreeLibrary");
    return inner_.FreeLibrary(module);
  }
  // The count is taken before the call, since nothing after it may run; if the inner call returns,
  // abort ends the process, because a function declared noreturn must not return.
  [[noreturn]] void ExitProcess(platform::UInt exitCode) override {
    Count("ExitProcess");
    inner_.ExitProcess(exitCode);
    std::abort();  // the call is not known to end the process
  }

 private:
  // Keys are views of the string literals above, which live for the whole program, so no key can
  // dangle.
  void Count(std::string_view name) { ++counts_[name]; }

  platform::WindowManager& inner_;
  // std::map keeps the names sorted by their bytes, so Counts lists them in a stable order a test
  // can print or compare.
  std::map<std::string_view, std::size_t> counts_;
};

}  // namespace ledbanner::testing
