// A started banner on the in-memory window manager, and the means to drive it.
#pragma once

#include <gtest/gtest.h>

#include "app/banner_window.h"
#include "app/program.h"
#include "placement/hotkeys.h"
#include "placement/window_snapshot.h"
#include "platform/declared_functions.h"
#include "platform/in_memory/in_memory_window_manager.h"
#include "platform/win_constants.h"
#include "toolkit/form.h"
#include "toolkit/runtime.h"

namespace ledbanner::testing {

namespace pf = platform;

// One copy of the program, started as the program starts itself, with the message loop driven by
// the test.
class Banner {
 public:
  explicit Banner(pf::InMemoryWindowManager& wm) : Banner(wm, wm) {}
  // The program's calls go to `program`, which passes them on to the in-memory window manager.
  Banner(pf::InMemoryWindowManager& wm, pf::WindowManager& program) : wm_(wm), program_(program) {}

  // The program's own start-up, everything before its message loop.
  void Start() { program_.Start(); }

  // Dispatches what is due now, with the keyboard rules, as the message loop would.
  void Pump() {
    pf::Msg msg;
    while (program_.Runtime().Wm().PeekMessageW(&msg, pf::Hwnd{}, 0, 0, pf::PM_REMOVE)) {
      if (msg.message == pf::WM_QUIT) {
        quit_ = true;
        return;
      }
      program_.Runtime().ProcessMessage(program_.Form(), msg);
    }
  }

  // Lets n timer periods pass, handling each tick and the painting it causes.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      wm_.Queue().AdvanceClock(pf::USER_TIMER_MINIMUM);
      Pump();
    }
  }

  [[nodiscard]] const app::BannerWindow& Window() const { return program_.Window(); }
  [[nodiscard]] toolkit::Form& Form() { return program_.Form(); }
  [[nodiscard]] const toolkit::Form& Form() const { return program_.Form(); }
  [[nodiscard]] toolkit::Runtime& Runtime() { return program_.Runtime(); }
  [[nodiscard]] pf::DeclaredFunctions& User32() { return program_.User32(); }
  [[nodiscard]] app::Program& Program() { return program_; }
  [[nodiscard]] bool QuitPosted() const { return quit_; }

 private:
  pf::InMemoryWindowManager& wm_;
  app::Program program_;
  bool quit_ = false;
};

class BannerTest : public ::testing::Test {
 protected:
  void SetUp() override { banner.Start(); }

  [[nodiscard]] const app::BannerWindow& W() const { return banner.Window(); }
  [[nodiscard]] pf::Hwnd Handle(const toolkit::Control& control) const { return control.Handle(); }

  pf::InMemoryWindowManager wm;
  Banner banner{wm};
};

}  // namespace ledbanner::testing
