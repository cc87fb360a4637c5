// What the simulation throws to stop the program. Deliberately not a std::exception, so that a
// program's own catch (const std::exception&) cannot swallow it.
#pragma once

#include <string>
#include <utility>

#include "platform/window_manager.h"

namespace ledbanner::platform {

class SimulationStop {
 public:
  explicit SimulationStop(std::string what) : what_(std::move(what)) {}
  [[nodiscard]] const char* what() const noexcept { return what_.c_str(); }

 private:
  std::string what_;
};

// GetMessageW found nothing to deliver and nothing can ever arrive (no timer is running).
class MessageLoopStalled : public SimulationStop {
 public:
  using SimulationStop::SimulationStop;
};

// GetMessageW would have moved the clock past the limit set by SetRunLimit.
class RunLimitReached : public SimulationStop {
 public:
  using SimulationStop::SimulationStop;
};

// ExitProcess was called; tests catch it in place of the process ending.
class ProcessExit : public SimulationStop {
 public:
  explicit ProcessExit(UInt exitCode)
      : SimulationStop("ExitProcess(" + std::to_string(exitCode) + ")"), code_(exitCode) {}
  [[nodiscard]] UInt code() const { return code_; }

 private:
  UInt code_;
};

// The program asked for something that is not simulated (an owned window, a multi-line edit...);
// better a stopped test than one that passes on made-up behaviour.
class NotSimulated : public SimulationStop {
 public:
  using SimulationStop::SimulationStop;
};

}  // namespace ledbanner::platform
