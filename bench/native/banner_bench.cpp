// The cost of a tick and of an edit in our own code: the banner, started as the program starts
// it, on the in-memory window manager, which every call reaches through a counting window
// manager.
//
//   ScrollStep/BYTES  the tick handler alone
//   Tick/BYTES        the tick handler and the frame it causes (WM_PAINT of the picture box)
//   TimerTick/BYTES   one timer period as the message loop sees it: the WM_TIMER taken from the
//                     queue and dispatched, the handler, and what it causes
//   InputEdited/BYTES the edit handler alone, for a text of BYTES ASCII bytes
//   Edit/BYTES        the edit handler and the frame after it (the text's layout is made anew)
//
// Counters per iteration: allocs/iter counts operator new calls of the program only (the
// counting pauses inside the in-memory window manager, whose records and model of the windows a
// Windows build does not have, and resumes in the window procedures it calls back);
// allocs_with_model/iter counts every operator new call; calls/iter counts the program's calls
// into the window manager. TimerTick also reports each call by name (call:NAME).
//
// The message loop here takes messages with PeekMessageW (the in-memory window manager would
// stop a GetMessageW on an empty queue), so a tick shows two PeekMessageW calls (the WM_TIMER,
// then the empty queue) where the program makes one GetMessageW.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "app/banner_window.h"
#include "banner_fixture.h"
#include "counting/counting_window_manager.h"
#include "marquee/marquee.h"
#include "platform/in_memory/in_memory_window_manager.h"
#include "platform/win_constants.h"

namespace {

std::uint64_t allAllocations = 0;

}  // namespace

// Counting allocator: every allocation of the process goes through here. The replaced new takes
// its blocks from malloc, so the replaced delete gives them back with free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  ++allAllocations;
  ledbanner::bench::CountAllocation();
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }

namespace {

namespace pf = ledbanner::platform;
namespace lb = ledbanner;
using lb::bench::CountingWindowManager;

std::u16string TextOfBytes(std::int64_t bytes) {
  static const std::u16string pattern = u"LED Banner 0123456789 ";
  std::u16string text;
  text.reserve(static_cast<std::size_t>(bytes));
  for (std::int64_t i = 0; i < bytes; ++i) {
    text.push_back(pattern[static_cast<std::size_t>(i) % pattern.size()]);
  }
  return text;
}

// A banner started as the program starts itself, on the in-memory window manager behind the
// counting one, whose input box holds a text of the given length, with every frame drawn.
class Setup {
 public:
  explicit Setup(std::int64_t bytes)
      : counting_(model_, CountingWindowManager::Inner::kModel), banner_(model_, counting_) {
    banner_.Start();
    banner_.Pump();
    model_.Desktop().Paste(banner_.Window().编辑框1.Handle(), TextOfBytes(bytes));
    banner_.Pump();
    // One tick, so that what the first frame after an edit makes once (the text's layout) is
    // made before the measuring starts.
    LetTimerPeriodPass();
    banner_.Pump();
    ClearLogs();
  }

  // Dispatches what is due now, as the message loop would.
  void Pump() { banner_.Pump(); }

  // The in-memory window manager's records grow with every call; they are dropped between
  // iterations, outside what is counted.
  void ClearLogs() {
    const lb::bench::PauseScope pause;
    model_.ClearCallLog();
    model_.Queue().ClearMessageLog();
    model_.Graphics().ClearDrawLog();
  }

  void LetTimerPeriodPass() { model_.Queue().AdvanceClock(pf::USER_TIMER_MINIMUM); }

  [[nodiscard]] const lb::app::BannerWindow& Window() const { return banner_.Window(); }
  [[nodiscard]] pf::Hwnd FormHandle() const { return banner_.Form().Handle(); }
  [[nodiscard]] pf::InMemoryWindowManager& Model() { return model_; }
  [[nodiscard]] lb::bench::Counts Snapshot() const { return counting_.Snapshot(); }

 private:
  pf::InMemoryWindowManager model_;
  CountingWindowManager counting_;
  lb::testing::Banner banner_;
};

struct Start {
  lb::bench::Counts counts;
  std::uint64_t allAllocations = 0;
};

Start Begin(const Setup& setup) { return {setup.Snapshot(), allAllocations}; }

// Only the loop bodies count (each iteration resumes the count): the benchmark library's own
// allocations around them are not the program's.

void Count(benchmark::State& state, const Setup& setup, const Start& start, bool byName) {
  const lb::bench::PauseScope pause;
  const lb::bench::Counts end = setup.Snapshot();
  const auto perIteration = [&](std::uint64_t value) {
    return benchmark::Counter(static_cast<double>(value), benchmark::Counter::kAvgIterations);
  };
  state.counters["allocs/iter"] = perIteration(end.allocations - start.counts.allocations);
  state.counters["allocs_with_model/iter"] = perIteration(allAllocations - start.allAllocations);
  state.counters["calls/iter"] = perIteration(end.TotalCalls() - start.counts.TotalCalls());
  state.counters["ticks/iter"] = perIteration(end.ticks - start.counts.ticks);
  if (!byName) {
    return;
  }
  for (std::size_t i = 0; i < lb::bench::kCallCount; ++i) {
    const std::uint64_t calls = end.calls[i] - start.counts.calls[i];
    if (calls > 0) {
      state.counters["call:" + std::string(lb::bench::CallName(i))] = perIteration(calls);
    }
  }
}

void BM_ScrollStep(benchmark::State& state) {
  Setup setup(state.range(0));
  const auto& window = setup.Window();
  const Start start = Begin(setup);
  const lb::bench::PauseScope outside;
  for (auto _ : state) {
    const lb::bench::ResumeScope counted;
    lb::marquee::ScrollStep(window.编辑框2, window.图片框1);
    setup.ClearLogs();
  }
  Count(state, setup, start, false);
}

void BM_Tick(benchmark::State& state) {
  Setup setup(state.range(0));
  const auto& window = setup.Window();
  const Start start = Begin(setup);
  const lb::bench::PauseScope outside;
  for (auto _ : state) {
    const lb::bench::ResumeScope counted;
    lb::marquee::ScrollStep(window.编辑框2, window.图片框1);
    setup.Pump();
    setup.ClearLogs();
  }
  Count(state, setup, start, false);
}

void BM_TimerTick(benchmark::State& state) {
  Setup setup(state.range(0));
  const Start start = Begin(setup);
  const lb::bench::PauseScope outside;
  for (auto _ : state) {
    const lb::bench::ResumeScope counted;
    setup.LetTimerPeriodPass();
    setup.Pump();
    setup.ClearLogs();
  }
  Count(state, setup, start, true);
}

void BM_InputEdited(benchmark::State& state) {
  Setup setup(state.range(0));
  const auto& window = setup.Window();
  const Start start = Begin(setup);
  const lb::bench::PauseScope outside;
  for (auto _ : state) {
    const lb::bench::ResumeScope counted;
    lb::marquee::InputEdited(window.编辑框1, window.编辑框2);
    setup.ClearLogs();
  }
  Count(state, setup, start, false);
}

void BM_Edit(benchmark::State& state) {
  Setup setup(state.range(0));
  const auto& window = setup.Window();
  const Start start = Begin(setup);
  const lb::bench::PauseScope outside;
  for (auto _ : state) {
    const lb::bench::ResumeScope counted;
    lb::marquee::InputEdited(window.编辑框1, window.编辑框2);
    // Only the strip repaints here; a posted message in between tells the in-memory window
    // manager that the loop is not stuck on one window's WM_PAINT.
    setup.Model().PostMessageW(setup.FormHandle(), pf::WM_NULL, 0, 0);
    setup.Pump();
    setup.ClearLogs();
  }
  Count(state, setup, start, false);
}

}  // namespace

BENCHMARK(BM_ScrollStep)->Arg(3)->Arg(1000)->Arg(100000);
BENCHMARK(BM_Tick)->Arg(3)->Arg(1000)->Arg(100000);
BENCHMARK(BM_TimerTick)->Arg(3)->Arg(1000)->Arg(100000);
BENCHMARK(BM_InputEdited)->Arg(3)->Arg(1000)->Arg(100000);
BENCHMARK(BM_Edit)->Arg(3)->Arg(1000)->Arg(100000);

BENCHMARK_MAIN();
