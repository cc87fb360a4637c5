// bench_banner.exe: ledbanner.exe with every call into the window manager counted by name, the
// timer ticks dispatched counted, and every allocation of the program counted (its operator new;
// Windows' own heap use inside user32 and gdi32 is not the program's and is not seen here).
//
// The counts are read from outside with a mark: PostMessage(any window of the program,
// kMarkMessage, N, 0) prints one line on standard output when the message is dispatched,
//
//   mark=N ticks=T allocations=A calls=C Name=count Name=count ...
//
// with the totals since the start; the difference of two marks is what happened between them.
// The program itself ignores the message.
#include "app/program.h"
#include "counting/counting_window_manager.h"
#include "platform/win32/win32_window_manager.h"
#include "toolkit/runtime.h"

// After the headers above, so that no <windows.h> macro can touch their declarations.
#include "platform/win32/windows_api.h"

#include <cstdio>
#include <cstdlib>
#include <new>

void* operator new(std::size_t bytes) {
  ledbanner::bench::CountAllocation();
  if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) {
    return block;
  }
  ledbanner::toolkit::ReportOutOfMemory(bytes);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*bytes*/) noexcept { std::free(block); }

namespace {

namespace bench = ledbanner::bench;

constexpr UINT kMarkMessage = WM_APP + 0x3A0;

void PrintMark(void* /*context*/, const ledbanner::platform::Msg& msg,
               const bench::Counts& counts) {
  const bench::PauseScope pause;  // stdio's buffers are not the program's
  std::printf("mark=%llu ticks=%llu allocations=%llu calls=%llu",
              static_cast<unsigned long long>(msg.wParam),
              static_cast<unsigned long long>(counts.ticks),
              static_cast<unsigned long long>(counts.allocations),
              static_cast<unsigned long long>(counts.TotalCalls()));
  for (std::size_t i = 0; i < bench::kCallCount; ++i) {
    if (counts.calls[i] > 0) {
      const std::string_view name = bench::CallName(i);
      std::printf(" %.*s=%llu", static_cast<int>(name.size()), name.data(),
                  static_cast<unsigned long long>(counts.calls[i]));
    }
  }
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previousInstance*/, PWSTR /*commandLine*/,
                    int /*showCommand*/) {
  ledbanner::platform::Win32WindowManager windowManager;
  bench::CountingWindowManager counting(windowManager,
                                        bench::CountingWindowManager::Inner::kProgramsOwn);
  counting.SetMarkHandler(kMarkMessage, &PrintMark, nullptr);
  return ledbanner::app::RunProgram(counting);
}
