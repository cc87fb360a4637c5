// The program above the platform layer: start-up, the handlers' bindings, shutdown.
#pragma once

#include <cstdint>
#include <optional>

#include "app/banner_window.h"
#include "platform/declared_functions.h"
#include "platform/window_manager.h"
#include "toolkit/form.h"
#include "toolkit/runtime.h"

namespace ledbanner::app {

// Runs LED Banner on the given window manager from start to end and returns the process's exit
// code: the one the quit request carried, 0 after a normal end. A fatal error ends the process
// through WindowManager::ExitProcess(-1) instead of returning.
int RunProgram(platform::WindowManager& windowManager);

// The start hook; does nothing.
int StartRoutine();

// The exit routine: frees the window snapshot.
void ProgramCleanup();

// One run of the program, and the owner of all it keeps beyond the design's few globals: the
// toolkit's run-time (with the hotkey facility and the out-of-memory reporting), the declared
// functions, and the banner window.
class Program {
 public:
  explicit Program(platform::WindowManager& windowManager);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  Program(Program&&) = delete;
  Program& operator=(Program&&) = delete;
  ~Program() = default;

  // The program's entry: Start, then the message loop until the banner window is gone. Returns
  // 0; the exit code that the quit request carried is kept for ExitCode.
  std::int32_t ProgramStart();
  // ProgramStart's steps before the message loop: prepares the process, makes the globals
  // empty, registers ProgramCleanup, runs StartRoutine, and loads the banner window.
  void Start();
  // After ProgramStart: holds every event, runs the exit routines and releases the platform layer.
  void Shutdown();
  [[nodiscard]] int ExitCode() const { return exitCode_; }

  [[nodiscard]] toolkit::Runtime& Runtime() { return runtime_; }
  [[nodiscard]] toolkit::Form& Form() { return form_; }
  [[nodiscard]] const toolkit::Form& Form() const { return form_; }
  [[nodiscard]] platform::DeclaredFunctions& User32() { return user32_; }
  // The banner window's controls, once Start has loaded it.
  [[nodiscard]] const BannerWindow& Window() const { return *banner_; }

 private:
  // Builds the window with events held, binds the handlers, raises the created event, shows it.
  void LoadBannerWindow();
  void BindHandlers(const BannerWindow& w);

  toolkit::Runtime runtime_;
  platform::DeclaredFunctions user32_;
  toolkit::Form form_;
  std::optional<BannerWindow> banner_;
  int exitCode_ = 0;
};

}  // namespace ledbanner::app
