// The system's control classes, as far as the program uses them: EDIT as a single-line edit box,
// BUTTON as an automatic check box, and STATIC as a text. Creating another kind (a multi-line or
// read-only edit, a push button, a radio button...) stops the test.
//
// Their procedures are plain window procedures, so a program can subclass them and chain with
// CallWindowProcW. Each paints through one function, from WM_PAINT and from WM_PRINTCLIENT.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string_view>

#include "platform/window_manager.h"

namespace ledbanner::platform {

class InMemoryWindowManager;
struct Window;

class SystemControls {
 public:
  explicit SystemControls(InMemoryWindowManager& system);  // registers the three classes

  // A paste into an edit box: the whole text replaced at once, with one EN_CHANGE.
  void Paste(Hwnd edit, std::u16string_view text);

 private:
  struct State {
    Hfont font{};
    bool checked = false;
    bool pushed = false;
    std::size_t textLimit = 30000;
    std::size_t anchor = 0;  // the selection of an edit box runs from anchor to caret
    std::size_t caret = 0;
  };

  static LResult LEDBANNER_CALLBACK EditProc(Hwnd hwnd, UInt message, WParam wParam, LParam lParam);
  static LResult LEDBANNER_CALLBACK ButtonProc(Hwnd hwnd, UInt message, WParam wParam,
                                               LParam lParam);
  static LResult LEDBANNER_CALLBACK StaticProc(Hwnd hwnd, UInt message, WParam wParam,
                                               LParam lParam);
  static SystemControls& Current();

  // What every kind answers alike; nullopt for the rest.
  std::optional<LResult> Common(Hwnd hwnd, UInt message, WParam wParam, LParam lParam);
  LResult CommonOrDefault(Hwnd hwnd, UInt message, WParam wParam, LParam lParam);
  void Type(Hwnd hwnd, Window& window, State& state, char16_t unit);
  void Click(Hwnd hwnd, State& state);
  void PaintContent(Hwnd hwnd, Hdc hdc);
  void Notify(Hwnd control, UInt code);
  void Invalidate(Hwnd hwnd);

  InMemoryWindowManager& system_;
  std::map<Hwnd, State> states_;
};

}  // namespace ledbanner::platform
