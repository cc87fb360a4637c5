// The desktop around the program, as a test drives it: the user at the keyboard and the mouse,
// and the windows of other programs (a shell with "Progman" and its "WorkerW" windows, say).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_manager.h"

namespace ledbanner::platform {

class InMemoryWindowManager;

class DesktopDriver {
 public:
  explicit DesktopDriver(InMemoryWindowManager& system);

  // ---- The user ----
  // A hotkey registered anywhere for exactly (modifiers, key) wins and nothing else is posted;
  // otherwise the key goes to the focus (or the active window), repeat times down, then up.
  void PressKey(int virtualKey, UInt modifiers = 0, int repeat = 1);
  void ReleaseKeys();
  void TypeText(std::u16string_view text);          // WM_CHAR for each unit, to the focus
  void Paste(Hwnd edit, std::u16string_view text);  // one change, one EN_CHANGE
  void Click(Point screen);  // the left button down and up, at a point on the screen
  void Activate(Hwnd hwnd);  // the user brings the window's top-level window to the front
  void DeactivateApp();      // another program takes the activation
  // Another program holds the hotkey, so that the program cannot register it.
  void HoldHotkeyElsewhere(UInt modifiers, UInt virtualKey);
  // DefWindowProcW's modal move loop for a drag is not simulated; it is counted.
  void StartMoveLoop(Hwnd hwnd) { ++moveLoops_[hwnd]; }
  [[nodiscard]] int MoveLoopCount(Hwnd hwnd) const;

  // ---- Other programs' windows ----
  // The class is registered on first use. The window records nothing and acts as
  // DefWindowProcW, except that WM_CLOSE is ignored until SetClosesOnWmClose. A top-level one is
  // a WS_POPUP covering the screen, a child one covers its parent's client area, unless rect says.
  Hwnd CreateForeignWindow(std::u16string_view className, std::u16string_view title,
                           Hwnd parent = {}, bool visible = true,
                           std::optional<Rect> rect = std::nullopt);
  bool DestroyForeignWindow(Hwnd hwnd);  // the program itself may not destroy them
  void SetClosesOnWmClose(Hwnd hwnd, bool closes);
  // Gives a window its own reaction to messages; nullopt falls back to the default.
  void SetForeignHandler(Hwnd hwnd,
                         std::function<std::optional<LResult>(UInt, WParam, LParam)> handler);
  // How long the window's program takes to answer SendMessageTimeoutW; hung: never.
  void SetResponseDelay(Hwnd hwnd, UInt ms);
  void SetHung(Hwnd hwnd, bool hung);
  [[nodiscard]] UInt ResponseDelay(Hwnd hwnd) const;
  [[nodiscard]] bool IsHung(Hwnd hwnd) const;
  void SetAnsiTitle(Hwnd hwnd, std::string bytes);  // exact bytes for the ...A functions
  // Runs after EnumWindows has reported each window: other programs act in the meantime.
  void SetEnumWindowsHook(std::function<void(Hwnd)> hook) { enumHook_ = std::move(hook); }
  void Enumerated(Hwnd hwnd);

 private:
  struct Foreign {
    bool closesOnWmClose = false;
    std::function<std::optional<LResult>(UInt, WParam, LParam)> handler;
    UInt responseDelay = 0;
    bool hung = false;
  };
  struct Hit {
    Hwnd hwnd{};
    LResult code = 0;
  };

  static LResult LEDBANNER_CALLBACK ForeignProc(Hwnd hwnd, UInt message, WParam wParam,
                                                LParam lParam);
  Hit HitTest(const std::vector<Hwnd>& siblings, Point screen, bool topLevel);
  void MouseDown(Point screen);
  void MouseUp(Point screen);
  [[nodiscard]] Hwnd InputTarget() const;
  Foreign* FindForeign(Hwnd hwnd);

  InMemoryWindowManager& system_;
  std::map<Hwnd, Foreign> foreign_;
  std::map<Hwnd, int> moveLoops_;
  std::function<void(Hwnd)> enumHook_;
};

}  // namespace ledbanner::platform
