// The program from start to end: the message loop, shutdown, exit routines and fatal errors.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/program.h"
#include "banner_fixture.h"

namespace ledbanner::testing {
namespace {

pf::Hwnd FindBanner(pf::InMemoryWindowManager& wm) {
  for (const pf::Hwnd hwnd : wm.Tree().TopLevelWindows()) {
    if (wm.Tree().ClassName(hwnd) == u"LEDBanner.Window") {
      return hwnd;
    }
  }
  return {};
}

// The banner window, top-level or locked under another window.
pf::Hwnd FindBannerAnywhere(pf::InMemoryWindowManager& wm) {
  if (const pf::Hwnd top = FindBanner(wm); top != pf::Hwnd{}) {
    return top;
  }
  for (const pf::Hwnd top : wm.Tree().TopLevelWindows()) {
    for (const pf::Hwnd child : wm.Tree().Children(top)) {
      if (wm.Tree().ClassName(child) == u"LEDBanner.Window") {
        return child;
      }
    }
  }
  return {};
}

// Runs the whole program; `script` runs each time the loop finds nothing to do, with the number
// of that idle moment (0 first).
class ProgramRun {
 public:
  using Script = std::function<void(pf::InMemoryWindowManager&, int)>;
  explicit ProgramRun(Script script) : script_(std::move(script)) {
    wm.Queue().SetRunLimit(5000);
    wm.Queue().SetIdleHook([this] { script_(wm, idle_++); });
  }
  int Run() { return app::RunProgram(wm); }

  pf::InMemoryWindowManager wm;

 private:
  Script script_;
  int idle_ = 0;
};

// A script that acts once, at the first idle moment.
ProgramRun::Script Once(std::function<void(pf::InMemoryWindowManager&)> action) {
  return [action = std::move(action)](pf::InMemoryWindowManager& wm, int idle) {
    if (idle == 0) {
      action(wm);
    }
  };
}

TEST(Program, EscEndsTheProgramWithExitCodeZeroAndGivesEverythingBack) {
  ProgramRun run(Once([](pf::InMemoryWindowManager& wm) { wm.Desktop().PressKey(pf::VK_ESCAPE); }));
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.wm.Tree().LiveWindowCount(), 0U);
  EXPECT_EQ(run.wm.Graphics().LiveGdiObjectCount(), 0U);
  EXPECT_EQ(run.wm.Graphics().LiveDcCount(), 0U);
  EXPECT_EQ(run.wm.Queue().TimerCount(), 0U);
  EXPECT_EQ(run.wm.Process().LoadedLibraryReferences(), 0);
  EXPECT_TRUE(run.wm.Process().MessageBoxes().empty());
  EXPECT_EQ(run.wm.Process().CurrentDirectory(), u"C:\\Program Files\\LED Banner");
}

TEST(Program, ShiftEscLeavesItRunning) {
  bool aliveAfterwards = false;
  ProgramRun run([&](pf::InMemoryWindowManager& wm, int idle) {
    if (idle == 0) {
      wm.Desktop().PressKey(pf::VK_ESCAPE, pf::MOD_SHIFT);
    } else {
      aliveAfterwards = FindBanner(wm) != pf::Hwnd{};
    }
  });
  EXPECT_THROW(run.Run(), pf::RunLimitReached);  // still scrolling when the test stops it
  EXPECT_TRUE(aliveAfterwards);
}

TEST(Program, ADestroyedWindowEndsTheProgramNormally) {
  ProgramRun run(Once([](pf::InMemoryWindowManager& wm) { wm.DestroyWindow(FindBanner(wm)); }));
  EXPECT_EQ(run.Run(), 0);
}

TEST(Program, CloseWhileLockedEndsNormally) {
  pf::Hwnd progman{};
  pf::Hwnd lockedBanner{};
  ProgramRun run([&](pf::InMemoryWindowManager& wm, int idle) {
    if (idle == 0) {
      progman = wm.Desktop().CreateForeignWindow(u"Progman", u"Program Manager");
      wm.Desktop().PressKey(pf::VK_F1);
    } else if (lockedBanner == pf::Hwnd{} &&
               wm.Tree().ParentOf(FindBannerAnywhere(wm)) == progman) {
      lockedBanner = FindBannerAnywhere(wm);
      wm.PostMessageW(lockedBanner, pf::WM_CLOSE, 0, 0);
    }
  });
  EXPECT_EQ(run.Run(), 0);
  EXPECT_NE(lockedBanner, pf::Hwnd{});
  EXPECT_EQ(placement::windowList.Count(), 0U);  // the exit routine freed the lock's snapshot
}

TEST(Program, TheExitCodeIsTheOneTheQuitRequestCarries) {
  ProgramRun run(Once([](pf::InMemoryWindowManager& wm) { wm.PostQuitMessage(3); }));
  EXPECT_EQ(run.Run(), 3);
}

TEST(Program, ABannerThatCannotBeBuiltIsFatal) {
  pf::InMemoryWindowManager wm;
  wm.Faults().createWindowFails = true;
  try {
    app::RunProgram(wm);
    FAIL() << "RunProgram returned";
  } catch (const pf::ProcessExit& exit) {
    EXPECT_EQ(static_cast<int>(exit.code()), -1);
  }
  ASSERT_EQ(wm.Process().MessageBoxes().size(), 1U);
  EXPECT_NE(wm.Process().MessageBoxes()[0].type & pf::MB_ICONERROR, 0U);
}

TEST(Program, AMissingDeclaredFunctionIsFatalAndNamesIt) {
  ProgramRun run(Once([](pf::InMemoryWindowManager& wm) {
    wm.Desktop().CreateForeignWindow(u"Progman", u"Program Manager");
    wm.Desktop().CreateForeignWindow(u"WorkerW", u"");
    wm.Faults().missingExport = pf::DeclaredFunctionId::FindWindowExA;
    wm.Desktop().PressKey(pf::VK_F1);
  }));
  placement::windowList.Clear();
  try {
    run.Run();
    FAIL() << "RunProgram returned";
  } catch (const pf::ProcessExit& exit) {
    EXPECT_EQ(static_cast<int>(exit.code()), -1);
  }
  ASSERT_EQ(run.wm.Process().MessageBoxes().size(), 1U);
  const std::u16string& text = run.wm.Process().MessageBoxes()[0].text;
  EXPECT_NE(text.find(u"FindWindowExA"), std::u16string::npos);
  EXPECT_NE(text.find(u"user32"), std::u16string::npos);
  // The snapshot that the lock took is still there: the exit routine did not run.
  EXPECT_GT(placement::windowList.Count(), 0U);
  placement::windowList.Clear();
}

TEST(Program, AMissingLibraryIsFatal) {
  ProgramRun run(Once([](pf::InMemoryWindowManager& wm) {
    wm.Faults().user32Missing = true;
    wm.Desktop().PressKey(pf::VK_F2);
  }));
  EXPECT_THROW(run.Run(), pf::ProcessExit);
  ASSERT_EQ(run.wm.Process().MessageBoxes().size(), 1U);
  EXPECT_NE(run.wm.Process().MessageBoxes()[0].text.find(u"SetParent"), std::u16string::npos);
}

TEST(Program, MemoryThatCannotBeHadIsFatalAndSaysHowMuch) {
  ProgramRun run(
      Once([](pf::InMemoryWindowManager& /*wm*/) { toolkit::ReportOutOfMemory(1048576); }));
  try {
    run.Run();
    FAIL() << "RunProgram returned";
  } catch (const pf::ProcessExit& exit) {
    EXPECT_EQ(static_cast<int>(exit.code()), -1);
  }
  ASSERT_EQ(run.wm.Process().MessageBoxes().size(), 1U);
  EXPECT_EQ(run.wm.Process().MessageBoxes()[0].text,
            u"Out of memory: 1048576 bytes could not be had.");
}

// The unit tests' banner starts as the program starts itself: a change of the start-up reaches
// them too.
TEST_F(BannerTest, StartsAsTheProgramStarts) {
  EXPECT_EQ(wm.Process().CurrentDirectory(), u"C:\\Program Files\\LED Banner");
  wm.Desktop().CreateForeignWindow(u"Progman", u"Program Manager");
  wm.Desktop().PressKey(pf::VK_F1);
  banner.Pump();
  ASSERT_GT(placement::windowList.Count(), 0U);
  banner.Program().Shutdown();
  EXPECT_EQ(placement::windowList.Count(), 0U);  // the exit routine that start-up registered
}

TEST(Runtime, ExitRoutinesRunOnceInOrderAndOnlyOnce) {
  static std::string order;
  order.clear();
  pf::InMemoryWindowManager wm;
  toolkit::Runtime runtime(wm);
  runtime.RegisterExitRoutine([] { order += "a"; });
  runtime.RegisterExitRoutine([] { order += "b"; });
  runtime.RunExitRoutines();
  runtime.RunExitRoutines();  // a second shutdown pass finds nothing left
  EXPECT_EQ(order, "ab");
}

TEST(Runtime, ARoutineRegisteredTwiceRunsOnce) {
  static int runs = 0;
  runs = 0;
  pf::InMemoryWindowManager wm;
  toolkit::Runtime runtime(wm);
  const toolkit::Runtime::ExitRoutine routine = [] { ++runs; };
  runtime.RegisterExitRoutine(routine);
  runtime.RegisterExitRoutine(routine);
  runtime.RunExitRoutines();
  EXPECT_EQ(runs, 1);
}

TEST(Runtime, FatalSkipsTheExitRoutines) {
  static int runs = 0;
  runs = 0;
  pf::InMemoryWindowManager wm;
  toolkit::Runtime runtime(wm);
  runtime.RegisterExitRoutine([] { ++runs; });
  EXPECT_THROW(runtime.Fatal(u"broken"), pf::ProcessExit);
  EXPECT_TRUE(runtime.EventsHeld());
  runtime.RunExitRoutines();
  EXPECT_EQ(runs, 0);
  ASSERT_EQ(wm.Process().MessageBoxes().size(), 1U);
  EXPECT_EQ(wm.Process().MessageBoxes()[0].text, u"broken");
}

TEST(Runtime, LoopReturnsAtOnceWhenTheWindowIsAlreadyGone) {
  pf::InMemoryWindowManager wm;
  Banner banner(wm);
  banner.Start();
  wm.DestroyWindow(banner.Form().Handle());
  EXPECT_EQ(banner.Runtime().RunMessageLoop(banner.Form()), 0);
}

}  // namespace
}  // namespace ledbanner::testing
