// The window tree: window records and their handles, the registered classes, parents and the
// z-order of siblings (which is also the enumeration order), geometry and update regions.
//
// It changes records and links but sends no message; the operations that notify windows are the
// window manager's, which uses this tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_manager.h"

namespace ledbanner::platform {

struct Window {
  Hwnd handle{};
  std::u16string className;  // as its own program registered it
  WndProc proc = nullptr;
  std::u16string text;
  std::optional<std::string> ansiText;  // another program's exact bytes for the ...A functions
  UInt style = 0;
  UInt exStyle = 0;
  Rect rect;      // relative to the parent's client area; screen coordinates for top-level
  Rect frame;     // insets of the client area, fixed at creation and by SWP_FRAMECHANGED
  Hwnd parent{};  // the desktop window for a top-level window
  LongPtr id = 0;
  LongPtr userData = 0;
  std::vector<Hwnd> children;  // z-order, top first
  bool foreign = false;        // another program's window
  bool destroying = false;
  // The update region, as the smallest rectangle holding it (client coordinates).
  bool hasUpdate = false;
  bool erasePending = false;
  Rect update;
  Hdc ownDc{};  // a window of a CS_OWNDC class: its one device context, made at the first GetDC
};

class WindowTree {
 public:
  WindowTree();  // with the desktop window, 1920 x 1080

  // ---- Records ----
  [[nodiscard]] Hwnd Desktop() const { return desktop_; }
  Window* Find(Hwnd hwnd);
  [[nodiscard]] const Window* Find(Hwnd hwnd) const;
  // Gives the window a handle and links it in: a child at the bottom of its siblings, a top-level
  // window on top of its band.
  Hwnd Insert(Window window);
  // Unlinks the window and erases it with its descendants.
  void Remove(Hwnd hwnd);
  // The window and its descendants, each parent before its children.
  [[nodiscard]] std::vector<Hwnd> Subtree(Hwnd hwnd) const;

  // ---- Classes (names compare without regard to case, as Windows compares them) ----
  bool RegisterClass(const WindowClass& windowClass);
  [[nodiscard]] const WindowClass* FindClass(std::u16string_view name) const;

  // ---- Relations ----
  [[nodiscard]] bool IsTopLevel(const Window& window) const { return window.parent == desktop_; }
  [[nodiscard]] Hwnd Root(Hwnd hwnd) const;  // the top-level window above it, or itself
  [[nodiscard]] bool IsDescendant(Hwnd ancestor, Hwnd hwnd) const;
  [[nodiscard]] bool IsVisible(Hwnd hwnd) const;                // WS_VISIBLE up to the desktop
  [[nodiscard]] Hwnd Neighbour(Hwnd hwnd, UInt command) const;  // GetWindow's GW_ commands

  // ---- Geometry ----
  [[nodiscard]] static Rect FrameFor(UInt style, UInt exStyle);
  [[nodiscard]] static Rect ClientSize(const Window& window);
  [[nodiscard]] Point ClientOrigin(Hwnd hwnd) const;  // on the screen
  [[nodiscard]] Rect ScreenRect(Hwnd hwnd) const;
  [[nodiscard]] Rect Screen() const;
  void SetScreenSize(int width, int height);
  [[nodiscard]] int SystemMetric(int index) const;

  // ---- Z-order ----
  void PlaceInBand(Hwnd hwnd, bool top);  // topmost windows always stay above the others
  void Reorder(Hwnd hwnd, Hwnd insertAfter);
  // Moves a window under another parent (0: the desktop) on top of its new siblings.
  void Reparent(Hwnd hwnd, Hwnd newParent);

  // ---- Update regions ----
  void Invalidate(Hwnd hwnd, const Rect* rect, bool erase);  // null: the whole client area
  void InvalidateTree(Hwnd hwnd);  // the window and its visible descendants, with erasing
  // The parent's area that a child covered; the desktop repaints itself.
  void InvalidateParentArea(const Window& window, const Rect& rectInParent);
  // The first visible window of the program, in handle order, that waits for WM_PAINT and that
  // the filter takes.
  [[nodiscard]] Hwnd NextToPaint(const std::function<bool(Hwnd)>& filter) const;

  // ---- For the tests ----
  [[nodiscard]] std::vector<Hwnd> TopLevelWindows() const;  // z-order, top first
  [[nodiscard]] std::vector<Hwnd> Children(Hwnd hwnd) const;
  [[nodiscard]] std::u16string ClassName(Hwnd hwnd) const;  // as registered: "Edit", "Button"
  [[nodiscard]] std::u16string Text(Hwnd hwnd) const;
  [[nodiscard]] UInt Style(Hwnd hwnd) const;
  [[nodiscard]] UInt ExStyle(Hwnd hwnd) const;
  [[nodiscard]] bool IsTopmost(Hwnd hwnd) const;
  [[nodiscard]] Hwnd ParentOf(Hwnd hwnd) const;  // 0 for a top-level window
  [[nodiscard]] Rect WindowRectOf(Hwnd hwnd) const { return ScreenRect(hwnd); }
  [[nodiscard]] std::optional<Rect> PendingUpdate(Hwnd hwnd) const;  // client coordinates
  [[nodiscard]] std::size_t LiveWindowCount() const;                 // the program's own windows

 private:
  std::uintptr_t nextHandle_ = 0x10010;
  Hwnd desktop_{};
  std::map<Hwnd, Window> windows_;  // handle order: parents before children
  std::vector<WindowClass> classes_;
};

}  // namespace ledbanner::platform
