#include "toolkit/runtime.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/win_constants.h"
#include "toolkit/form.h"

namespace ledbanner::toolkit {

namespace pf = platform;

namespace {

// The thread's runtime. Window procedures and the allocation-failure handler get nothing of ours
// from the system but a window handle at most, so this is their one way to the program; a
// thread of its own per program lets tests run two copies side by side, as two processes would.
thread_local Runtime* currentRuntime = nullptr;

// The standard allocator does not tell the handler the size it failed on.
void OutOfMemoryHandler() { ReportOutOfMemory(0); }

}  // namespace

Runtime::Runtime(pf::WindowManager& windowManager)
    : windowManager_(windowManager),
      previous_(currentRuntime),
      previousNewHandler_(std::set_new_handler(&OutOfMemoryHandler)),
      hotkeys_(windowManager) {
  currentRuntime = this;
}

Runtime::~Runtime() {
  std::set_new_handler(previousNewHandler_);
  currentRuntime = previous_;
}

Runtime& Runtime::Current() {
  if (currentRuntime == nullptr) {
    std::abort();  // a window procedure ran on a thread without a runtime
  }
  return *currentRuntime;
}

void Runtime::RegisterExitRoutine(ExitRoutine routine) {
  if (std::find(exitRoutines_.begin(), exitRoutines_.end(), routine) == exitRoutines_.end()) {
    exitRoutines_.push_back(routine);
  }
}

void Runtime::RunExitRoutines() {
  // Taken out first, so that a second run of the shutdown finds nothing left to run.
  const std::vector<ExitRoutine> routines = std::move(exitRoutines_);
  exitRoutines_.clear();
  for (ExitRoutine routine : routines) {
    routine();
  }
}

void Runtime::AddPlatformRelease(std::function<void()> release) {
  platformReleases_.push_back(std::move(release));
}

void Runtime::ReleasePlatform() {
  const auto releases = std::move(platformReleases_);
  platformReleases_.clear();
  for (auto it = releases.rbegin(); it != releases.rend(); ++it) {
    (*it)();
  }
}

int Runtime::RunMessageLoop(Form& mainWindow) {
  loopStarted_ = true;
  if (!mainWindow.Exists()) {
    return 0;
  }
  pf::Msg msg;
  while (windowManager_.GetMessageW(&msg, pf::Hwnd{}, 0, 0) > 0) {
    ProcessMessage(mainWindow, msg);
  }
  return msg.message == pf::WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

void Runtime::ProcessMessage(Form& mainWindow, const pf::Msg& msg) {
  if (mainWindow.PreTranslate(msg)) {
    return;
  }
  windowManager_.TranslateMessage(msg);
  windowManager_.DispatchMessageW(msg);
}

void Runtime::Fatal(std::u16string_view message) {
  HoldEvents();
  windowManager_.MessageBoxW(pf::Hwnd{}, message, u"LED Banner",
                             pf::MB_OK | pf::MB_ICONERROR | pf::MB_SETFOREGROUND);
  DiscardExitRoutines();
  ReleasePlatform();
  windowManager_.ExitProcess(static_cast<pf::UInt>(-1));
  std::abort();  // a call through the interface is not known to end the process
}

void Runtime::OutOfMemory(std::size_t bytes) {
  if (reportingOutOfMemory_) {
    std::abort();  // no way left to tell the user
  }
  reportingOutOfMemory_ = true;
  constexpr std::u16string_view kBefore = u"Out of memory: ";
  constexpr std::u16string_view kUnknown = u"a block of memory could not be had.";
  constexpr std::u16string_view kAfter = u" bytes could not be had.";
  std::array<char16_t, 96> message{};
  std::size_t length = 0;
  const auto append = [&](std::u16string_view part) {
    for (const char16_t unit : part) {
      message[length++] = unit;
    }
  };
  append(kBefore);
  if (bytes == 0) {
    append(kUnknown);
  } else {
    std::array<char16_t, 24> digits{};
    std::size_t count = 0;
    for (std::size_t rest = bytes; rest > 0; rest /= 10) {
      digits[count++] = static_cast<char16_t>(u'0' + rest % 10);
    }
    while (count > 0) {
      message[length++] = digits[--count];
    }
    append(kAfter);
  }
  Fatal(std::u16string_view(message.data(), length));
}

void ReportOutOfMemory(std::size_t bytes) {
  if (currentRuntime == nullptr) {
    std::abort();  // no program runs on this thread to tell the user
  }
  currentRuntime->OutOfMemory(bytes);
}

}  // namespace ledbanner::toolkit
