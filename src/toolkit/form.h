// The borderless window, built from a description with all its controls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_manager.h"
#include "toolkit/control.h"
#include "toolkit/description.h"
#include "toolkit/handles.h"
#include "toolkit/runtime.h"

namespace ledbanner::toolkit {

class Form {
 public:
  Form(Runtime& runtime, const WindowDescription& description);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  Form(Form&&) = delete;
  Form& operator=(Form&&) = delete;
  ~Form();

  // Creates the window and its controls, hidden; a failure is fatal.
  void Build();
  // Shows the window normally and activates it, if it still exists.
  void ShowAndActivate();

  [[nodiscard]] platform::Hwnd Handle() const { return hwnd_.Get(); }
  [[nodiscard]] bool Exists() const;
  [[nodiscard]] Runtime& RuntimeRef() const { return runtime_; }
  [[nodiscard]] WindowManager& Wm() const { return runtime_.Wm(); }

  template <typename T>
  [[nodiscard]] T& Get(std::u16string_view name) const {
    return dynamic_cast<T&>(Find(name));
  }
  [[nodiscard]] Control& Find(std::u16string_view name) const;
  [[nodiscard]] Control* ControlByHandle(platform::Hwnd hwnd) const;
  [[nodiscard]] const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }

  [[nodiscard]] int Left() const;
  [[nodiscard]] int Top() const;
  [[nodiscard]] int Width() const;
  [[nodiscard]] int Height() const;
  void SetHeight(int height);
  [[nodiscard]] bool AlwaysOnTop() const { return alwaysOnTop_; }
  void SetAlwaysOnTop(bool onTop);
  void SetFocus();

  std::function<void()> onCreated;
  void RaiseCreated() { runtime_.Raise(onCreated); }

  // Keyboard rules applied before a key message is dispatched; true when the key was consumed.
  bool PreTranslate(const platform::Msg& msg);
  // True when hwnd is the window itself or lies inside it.
  [[nodiscard]] bool Contains(platform::Hwnd hwnd) const;

  // Starts the system's move loop, as a press on an absent title bar at that screen point would.
  void StartDragMove(platform::Point screenPoint);

 private:
  static platform::LResult LEDBANNER_CALLBACK WindowProc(platform::Hwnd hwnd,
                                                         platform::UInt message,
                                                         platform::WParam wParam,
                                                         platform::LParam lParam);
  platform::LResult OnMessage(platform::UInt message, platform::WParam wParam,
                              platform::LParam lParam);
  // From now on the window's messages reach this form.
  void Attach(platform::Hwnd hwnd);
  void RegisterClasses();
  void CreateMainWindow();
  void ApplyZOrder();
  void MoveFocusByTab(bool backward);
  void PassFocusOn();
  void PaintBackground(platform::Hdc dc);

  Runtime& runtime_;
  WindowDescription description_;
  UniqueWindow hwnd_;
  std::vector<std::unique_ptr<Control>> controls_;
  platform::Hwnd rememberedFocus_{};
  bool alwaysOnTop_ = false;
};

}  // namespace ledbanner::toolkit
