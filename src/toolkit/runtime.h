// The toolkit's run-time for one program: event holding, exit routines, the message loop, the
// hotkey facility and fatal errors, out-of-memory included.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

#include "platform/window_manager.h"
#include "toolkit/hotkey_facility.h"

namespace ledbanner::toolkit {

class Form;

class Runtime {
 public:
  using ExitRoutine = void (*)();

  // Becomes the thread's current runtime until destroyed, and makes a failed allocation fatal
  // through it.
  explicit Runtime(platform::WindowManager& windowManager);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  Runtime(Runtime&&) = delete;
  Runtime& operator=(Runtime&&) = delete;
  ~Runtime();

  // The one way from a callback that the system calls without a pointer of ours (a window
  // procedure, the allocation-failure handler) to the program's run-time. Aborts when there is
  // none on this thread.
  static Runtime& Current();

  [[nodiscard]] platform::WindowManager& Wm() const { return windowManager_; }
  [[nodiscard]] HotkeyFacility& Hotkeys() { return hotkeys_; }

  // While the hold count is above 0 no event reaches a handler; notifications are dropped.
  void HoldEvents() { ++eventHold_; }
  void ReleaseEvents() {
    if (eventHold_ > 0) {
      --eventHold_;
    }
  }
  [[nodiscard]] bool EventsHeld() const { return eventHold_ > 0; }
  template <typename Handler, typename... Args>
  void Raise(const Handler& handler, Args... args) const {
    if (!EventsHeld() && handler) {
      handler(args...);
    }
  }

  void RegisterExitRoutine(ExitRoutine routine);
  // Runs every registered routine once, in order of registration, then forgets them.
  void RunExitRoutines();
  void DiscardExitRoutines() { exitRoutines_.clear(); }

  // What the platform layer holds beyond the windows, released at the end of the run.
  void AddPlatformRelease(std::function<void()> release);
  void ReleasePlatform();

  [[nodiscard]] bool LoopStarted() const { return loopStarted_; }
  // Takes and dispatches messages until the quit request; returns the exit code it carries.
  int RunMessageLoop(Form& mainWindow);
  // Applies the window's keyboard rules to one message, then dispatches it.
  void ProcessMessage(Form& mainWindow, const platform::Msg& msg);

  // Holds all events, shows the message, drops the exit routines unrun, releases the platform
  // layer and ends the process with exit code -1.
  [[noreturn]] void Fatal(std::u16string_view message);
  // Fatal, with a message that names the bytes asked for (0: not known), built without
  // allocating.
  [[noreturn]] void OutOfMemory(std::size_t bytes);

 private:
  platform::WindowManager& windowManager_;
  Runtime* previous_;
  std::new_handler previousNewHandler_;
  HotkeyFacility hotkeys_;
  int eventHold_ = 0;
  bool loopStarted_ = false;
  bool reportingOutOfMemory_ = false;  // the report itself may fail to allocate
  std::vector<ExitRoutine> exitRoutines_;
  std::vector<std::function<void()>> platformReleases_;
};

// A block of `bytes` bytes could not be had: fatal through the thread's runtime, or an abort
// where there is none.
[[noreturn]] void ReportOutOfMemory(std::size_t bytes);

}  // namespace ledbanner::toolkit
