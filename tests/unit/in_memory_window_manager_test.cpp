// The in-memory window manager's own behaviour, where it must match the Windows window manager.
#include "platform/in_memory/in_memory_window_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <latch>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/declared_functions.h"
#include "platform/win_constants.h"

namespace ledbanner::platform {

// Google Test looks up PrintTo by argument-dependent lookup in the value's namespace, so defining
// it here, outside the anonymous namespace, makes failing comparisons of Rect print the four edges
// in left, top, right, bottom order instead of raw bytes.
void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
}

namespace {

// Messages seen by RecordingProc on this thread; each test installs its own list.
thread_local std::vector<Msg>* tRecorded = nullptr;

// The window procedure behind the fixture's class. It appends each message to the calling thread's
// list, when one is installed, then hands everything to DefWindowProcW, so default behaviour such
// as painting, hit testing and the caption move loop still happens. A plain function pointer
// carries no context, so the manager comes from InMemoryWindowManager::Current().
LResult LEDBANNER_CALLBACK RecordingProc(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) {
  // tRecorded is thread_local, so a thread that never installed a list sees nullptr and records
  // nothing.
  if (tRecorded != nullptr) {
    // Only the window, message and both parameters are filled; the tests compare nothing else.
    tRecorded->push_back({hwnd, message, wParam, lParam, 0, {}});
  }
  InMemoryWindowManager& wm = InMemoryWindowManager::Current();
  // Returning -1 from WM_CREATE makes CreateWindowExW fail with a null handle. The creation test
  // uses the title "refuse" to trigger this.
  if (message == WM_CREATE && wm.GetWindowTextW(hwnd) == u"refuse") {
    return -1;
  }
  return wm.DefWindowProcW(hwnd, message, wParam, lParam);
}

// An exported function of the library, typed as the table says.
template <DeclaredFunctionId Id>
DeclaredFunctionPointer<Id> Bind(InMemoryWindowManager& wm, Hmodule library) {
  // Looks the export up by the name in the kDeclaredFunctions entry for Id and casts it to that
  // entry's pointer type. When GetProcAddress gives null, as with the missingExport fault, the
  // result is a null pointer.
  return reinterpret_cast<DeclaredFunctionPointer<Id>>(
      wm.GetProcAddress(library, kDeclaredFunctions[IndexOf(Id)].name));
}

// The declared functions carry the exported signatures, so arguments of another type, or in
// another order, do not compile.
static_assert(std::is_same_v<DeclaredFunctionPointer<DeclaredFunctionId::GetWindowTextA>,
                             int(LEDBANNER_CALLBACK*)(Hwnd, char*, int)>);
// The right argument order is accepted, while the swapped int and char* below are rejected.
static_assert(std::is_invocable_v<decltype(&DeclaredFunctions::GetWindowTextA), DeclaredFunctions&,
                                  Hwnd, char*, int>);
static_assert(!std::is_invocable_v<decltype(&DeclaredFunctions::GetWindowTextA), DeclaredFunctions&,
                                   Hwnd, int, char*>);
// FindWindowA takes narrow strings, so a char16_t class name does not compile.
static_assert(!std::is_invocable_v<decltype(&DeclaredFunctions::FindWindowA), DeclaredFunctions&,
                                   const char16_t*, const char*>);

// Each test gets a fresh manager and its own message list. SetUp installs the list for this thread
// and registers "TestWindow", whose background brush is the erase colour the painting test checks.
class InMemoryWindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tRecorded = &recorded_;
    WindowClass windowClass;
    windowClass.className = u"TestWindow";
    windowClass.wndProc = &RecordingProc;
    // The brush must exist before registration because the class keeps it as its background.
    windowClass.background = wm_.CreateSolidBrush(Rgb(10, 20, 30));
    // ASSERT inside SetUp stops the test before any test body runs when registration fails.
    ASSERT_TRUE(wm_.RegisterClassExW(windowClass));
  }
  // The pointer is cleared before the fixture's members are destroyed, so it never refers to a
  // dead recorded_.
  void TearDown() override { tRecorded = nullptr; }

  // A top-level window with no parent, id 0 and an empty title. The default style lacks
  // WS_VISIBLE, so it stays hidden unless the caller adds it.
  Hwnd Popup(int x, int y, int width, int height, UInt exStyle = 0, UInt style = WS_POPUP) {
    return wm_.CreateWindowExW(exStyle, u"TestWindow", u"", style, x, y, width, height, Hwnd{}, 0,
                               nullptr);
  }
  // WS_CHILD is always added. The rect becomes position and size, so {1, 2, 50, 40} gives x 1, y
  // 2, width 49, height 38. The id travels in the menu argument.
  Hwnd Child(std::u16string_view className, Hwnd parent, Rect rect, UInt style = WS_VISIBLE,
             int id = 7) {
    return wm_.CreateWindowExW(0, className, u"", WS_CHILD | style, rect.left, rect.top,
                               rect.Width(), rect.Height(), parent, static_cast<std::uintptr_t>(id),
                               nullptr);
  }
  // Keeps recorded order and duplicates, so a test can check both the sequence and the count of
  // messages.
  std::vector<UInt> MessagesTo(Hwnd hwnd, std::vector<UInt> interesting) const {
    std::vector<UInt> result;
    for (const Msg& msg : recorded_) {
      if (msg.hwnd == hwnd &&
          std::find(interesting.begin(), interesting.end(), msg.message) != interesting.end()) {
        result.push_back(msg.message);
      }
    }
    return result;
  }
  // Runs the loop until only timers are left.
  void Pump() {
    Msg msg;
    // A null window and a 0, 0 filter take every message of this thread's queue.
    while (wm_.PeekMessageW(&msg, Hwnd{}, 0, 0, PM_REMOVE)) {
      // WM_TIMER comes after posted and paint messages, so reaching one means nothing else is
      // waiting. That tick is consumed without being dispatched.
      if (msg.message == WM_TIMER) {
        break;
      }
      // TranslateMessage turns key presses into WM_CHAR. Without it, typed text would never reach
      // an edit box.
      wm_.TranslateMessage(msg);
      wm_.DispatchMessageW(msg);
    }
  }

  std::vector<Msg> recorded_;
  InMemoryWindowManager wm_;
};

TEST_F(InMemoryWindowManagerTest, CreationAndDestructionFollowWindowsOrder) {
  // An unregistered class name gives a null handle.
  EXPECT_EQ(wm_.CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, Hwnd{}, 0, nullptr),
            Hwnd{});
  // Class names match without regard to case, and the refused WM_CREATE leaves no live window
  // behind.
  const Hwnd refused =
      wm_.CreateWindowExW(0, u"testwindow", u"refuse", WS_POPUP, 0, 0, 1, 1, Hwnd{}, 0, nullptr);
  EXPECT_EQ(refused, Hwnd{});
  EXPECT_EQ(wm_.Tree().LiveWindowCount(), 0U);

  // Style 0 with no parent is an overlapped window, which gets WS_CAPTION and WS_CLIPSIBLINGS
  // added as on Windows.
  const Hwnd top =
      wm_.CreateWindowExW(0, u"TESTWINDOW", u"t", 0, 10, 20, 300, 200, Hwnd{}, 0, nullptr);
  const Hwnd child = Child(u"TestWindow", top, {1, 2, 50, 40});
  const Hwnd grandChild = Child(u"TestWindow", child, {0, 0, 5, 5});
  ASSERT_NE(child, Hwnd{});
  EXPECT_EQ(wm_.Tree().Style(top) & (WS_CAPTION | WS_CLIPSIBLINGS), WS_CAPTION | WS_CLIPSIBLINGS);
  // Creation sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE in that order.
  EXPECT_EQ(MessagesTo(child, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}),
            (std::vector<UInt>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  // For a top-level window GA_PARENT gives the desktop window, while GA_ROOT from the grandchild
  // stops at top.
  EXPECT_EQ(wm_.GetAncestor(top, GA_PARENT), wm_.Tree().Desktop());
  EXPECT_EQ(wm_.GetParent(child), top);
  EXPECT_EQ(wm_.GetAncestor(grandChild, GA_ROOT), top);
  // With a window given, SetTimer returns the requested id.
  const std::uintptr_t timer = wm_.SetTimer(child, 5, 100);
  EXPECT_EQ(timer, 5U);

  // Clearing here leaves only the messages caused by the destruction.
  recorded_.clear();
  EXPECT_TRUE(wm_.DestroyWindow(top));
  std::vector<std::pair<Hwnd, UInt>> order;
  for (const Msg& msg : recorded_) {
    if (msg.message == WM_DESTROY || msg.message == WM_NCDESTROY) {
      order.push_back({msg.hwnd, msg.message});
    }
  }
  // WM_DESTROY goes parent first, down the tree; WM_NCDESTROY comes back up, innermost first.
  const std::vector<std::pair<Hwnd, UInt>> expected{
      {top, WM_DESTROY},          {child, WM_DESTROY},   {grandChild, WM_DESTROY},
      {grandChild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(wm_.IsWindow(child));
  // The child's timer is removed along with its window.
  EXPECT_EQ(wm_.Queue().TimerCount(), 0U);
  EXPECT_EQ(wm_.Tree().LiveWindowCount(), 0U);
}

// Window kinds the simulation does not model throw NotSimulated instead of behaving approximately.
TEST_F(InMemoryWindowManagerTest, WhatIsNotSimulatedStopsTheTest) {
  const Hwnd top = Popup(0, 0, 100, 100, 0, WS_POPUP | WS_VISIBLE);
  struct Case {
    const char* name;
    std::u16string_view className;
    UInt style;
    Hwnd parent;
  };
  constexpr UInt kPushButton = 0x0000;
  constexpr UInt kRadioButton = 0x0009;
  constexpr UInt kThreeState = 0x0006;
  // Each case differs from the supported auto check box below only by parent, style or class.
  const std::vector<Case> cases{
      {"an owned window", u"TestWindow", WS_POPUP, top},
      {"a multi-line edit box", u"Edit", WS_CHILD | ES_MULTILINE, top},
      {"a read-only edit box", u"Edit", WS_CHILD | ES_READONLY, top},
      {"a push button", u"Button", WS_CHILD | kPushButton, top},
      {"a radio button", u"Button", WS_CHILD | kRadioButton, top},
      {"a three-state check box", u"Button", WS_CHILD | kThreeState, top},
      {"a static text that notifies", u"Static", WS_CHILD | SS_NOTIFY, top},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(
        wm_.CreateWindowExW(0, c.className, u"", c.style, 0, 0, 10, 10, c.parent, 1, nullptr),
        NotSimulated);
  }
  // The auto check box is modelled, so the same call succeeds.
  EXPECT_NE(Child(u"Button", top, {0, 0, 10, 10}, WS_VISIBLE | BS_AUTOCHECKBOX), Hwnd{});
}

TEST_F(InMemoryWindowManagerTest, SetWindowPosKeepsTopmostBand) {
  struct Case {
    const char* name;
    int moved;  // index into a, b, c (created in that order; c ends on top)
    Hwnd insertAfter;
    int sibling;  // when >= 0, the index of the window to go after, in place of insertAfter
    std::vector<int> expectedOrder;
    bool expectTopmost;
  };
  // Creation leaves the order c, b, a, as the no-op case shows by expecting {2, 1, 0}. Moving c to
  // the bottom, or after a, gives {1, 0, 2}. Moving a to the top gives {0, 2, 1}, with
  // HWND_TOPMOST also setting the topmost flag.
  const std::vector<Case> cases{
      {"topmost goes above all", 0, HWND_TOPMOST, -1, {0, 2, 1}, true},
      {"bottom", 2, HWND_BOTTOM, -1, {1, 0, 2}, false},
      {"top", 0, HWND_TOP, -1, {0, 2, 1}, false},
      {"notopmost is a no-op on a normal window", 0, HWND_NOTOPMOST, -1, {2, 1, 0}, false},
      {"below a sibling", 2, Hwnd{}, 0, {1, 0, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh manager per case, so one case's reordering does not carry into the next.
    InMemoryWindowManager wm;
    WindowClass windowClass;
    windowClass.className = u"Z";
    windowClass.wndProc = &RecordingProc;
    wm.RegisterClassExW(windowClass);
    std::array<Hwnd, 3> windows{};
    for (Hwnd& hwnd : windows) {
      hwnd = wm.CreateWindowExW(0, u"Z", u"", WS_POPUP, 0, 0, 10, 10, Hwnd{}, 0, nullptr);
    }
    // A sibling index, when given, takes the place of insertAfter.
    const Hwnd after =
        c.sibling >= 0 ? windows[static_cast<std::size_t>(c.sibling)] : c.insertAfter;
    const Hwnd moved = windows[static_cast<std::size_t>(c.moved)];
    // The flags leave position and size alone and skip activation, so only the z-order change is
    // observed.
    ASSERT_TRUE(
        wm.SetWindowPos(moved, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    std::vector<Hwnd> expected;
    for (const int index : c.expectedOrder) {
      expected.push_back(windows[static_cast<std::size_t>(index)]);
    }
    EXPECT_EQ(wm.Tree().TopLevelWindows(), expected);
    EXPECT_EQ(wm.Tree().IsTopmost(moved), c.expectTopmost);
  }

  // A topmost window stays above a normal window made later or brought to the top.
  const Hwnd topmost = Popup(0, 0, 10, 10, WS_EX_TOPMOST);
  const Hwnd normal = Popup(0, 0, 10, 10);
  // Even brought to HWND_TOP, the normal window stays under the topmost one.
  wm_.SetWindowPos(normal, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(wm_.Tree().TopLevelWindows(), (std::vector<Hwnd>{topmost, normal}));
  // HWND_NOTOPMOST clears the topmost flag.
  wm_.SetWindowPos(topmost, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(wm_.Tree().IsTopmost(topmost));
}

TEST_F(InMemoryWindowManagerTest, SetParentMovesWindowUnderAnotherProgramsWindow) {
  // A window that belongs to a simulated other program on the desktop.
  const Hwnd progman = wm_.Desktop().CreateForeignWindow(u"Progman", u"Program Manager");
  const Hwnd banner = Popup(100, 50, 400, 30, WS_EX_TOPMOST);
  wm_.SetWindowPos(progman, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  wm_.SetWindowPos(progman, Hwnd{}, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A window cannot be its own parent; the failure returns null.
  EXPECT_EQ(wm_.SetParent(banner, banner), Hwnd{});
  // The injected fault makes SetParent fail and leaves the parent unchanged until the flag is
  // reset.
  wm_.Faults().setParentFails = true;
  EXPECT_EQ(wm_.SetParent(banner, progman), Hwnd{});
  EXPECT_EQ(wm_.Tree().ParentOf(banner), Hwnd{});
  wm_.Faults().setParentFails = false;

  // On success SetParent returns the previous parent, here the desktop window.
  EXPECT_EQ(wm_.SetParent(banner, progman), wm_.Tree().Desktop());
  EXPECT_EQ(wm_.Tree().ParentOf(banner), progman);
  EXPECT_EQ(wm_.GetAncestor(banner, GA_PARENT), progman);
  // Once reparented, the banner no longer appears among the top-level windows.
  EXPECT_EQ(wm_.Tree().TopLevelWindows(), (std::vector<Hwnd>{progman}));
  EXPECT_EQ(wm_.Tree().Style(banner) & WS_CHILD, 0U);  // the style is left alone
  // Position is kept in screen terms: 100, 50 with size 400 by 30 gives {100, 50, 500, 80}.
  EXPECT_EQ(wm_.Tree().WindowRectOf(banner),
            (Rect{100, 50, 500, 80}));                // Progman's client is at 0,0
  // Making progman a child of its own child would form a cycle and is refused.
  EXPECT_EQ(wm_.SetParent(progman, banner), Hwnd{});  // no cycles

  // Returning to the desktop reports progman as the old parent.
  EXPECT_EQ(wm_.SetParent(banner, Hwnd{}), progman);
  EXPECT_EQ(wm_.Tree().TopLevelWindows().front(), banner);  // back on top of its (topmost) band
  const auto& calls = wm_.CallLog();
  // The log keeps every SetParent call, failed ones included. That makes five: the self-parent,
  // the faulted call, the move under progman, the cycle attempt and the move back.
  EXPECT_EQ(std::count_if(
                calls.begin(), calls.end(),
                [](const CallRecord& call) { return call.function == ProgramCall::kSetParent; }),
            5);
}

TEST_F(InMemoryWindowManagerTest, MessageLoopPrioritiesClockAndTimers) {
  const Hwnd hwnd = Popup(0, 0, 100, 100, 0, WS_POPUP | WS_VISIBLE);
  // Draining the first paint means the WM_PAINT seen below comes from InvalidateRect.
  Pump();  // the first paint
  EXPECT_EQ(wm_.SetTimer(hwnd, 1, 5), 1U);
  // The minimum interval is what makes the clock reach 45: delivery at 35 plus a 10 ms period.
  EXPECT_EQ(wm_.Queue().TimerInterval(hwnd, 1), USER_TIMER_MINIMUM);  // raised to the minimum
  wm_.InvalidateRect(hwnd, nullptr, false);
  wm_.Queue().AdvanceClock(35);  // three periods pass, but only one tick waits
  wm_.PostMessageW(hwnd, WM_USER, 0, 0);
  wm_.PostQuitMessage(3);

  std::vector<UInt> order;
  Msg msg;
  while (wm_.PeekMessageW(&msg, Hwnd{}, 0, 0, PM_REMOVE)) {
    order.push_back(msg.message);
    wm_.DispatchMessageW(msg);
  }
  // Posted messages, WM_QUIT included, come before paint, and paint comes before timers.
  // PeekMessageW does not stop at WM_QUIT, so the loop goes on to the rest.
  EXPECT_EQ(order, (std::vector<UInt>{WM_USER, WM_QUIT, WM_PAINT, WM_TIMER}));

  int idleCalls = 0;
  // The hook runs each time GetMessageW finds nothing and must wait. Here that happens once, while
  // the clock moves from 35 to 45.
  wm_.Queue().SetIdleHook([&] { ++idleCalls; });
  // GetMessageW returns 1 for any message other than WM_QUIT.
  ASSERT_EQ(wm_.GetMessageW(&msg, Hwnd{}, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(wm_.Queue().Now(), 45U);  // the next tick counts from the delivery at 35
  EXPECT_EQ(idleCalls, 1);

  wm_.Queue().SetRunLimit(50);
  // The next tick, due at 55, is past the limit of 50, so the wait throws instead of advancing the
  // clock.
  EXPECT_THROW(wm_.GetMessageW(&msg, Hwnd{}, 0, 0), RunLimitReached);
  wm_.KillTimer(hwnd, 1);
  // With no timer and nothing queued, waiting could never end, so GetMessageW throws
  // MessageLoopStalled.
  EXPECT_THROW(wm_.GetMessageW(&msg, Hwnd{}, 0, 0), MessageLoopStalled);
}

TEST_F(InMemoryWindowManagerTest, FocusAndActivationMessagesComeInWindowsOrder) {
  // A visible window is activated and focused on creation. The second window is hidden, so it is
  // not.
  const Hwnd first = Popup(0, 0, 100, 100, 0, WS_POPUP | WS_VISIBLE);
  const Hwnd second = Popup(0, 0, 100, 100);
  // Built-in class names such as "EDIT" also match without regard to case.
  const Hwnd edit = Child(u"EDIT", second, {0, 0, 50, 20});
  EXPECT_EQ(wm_.GetActiveWindow(), first);
  EXPECT_EQ(wm_.GetFocus(), first);

  recorded_.clear();
  // The activation gives the focus to the window first, so that is the focus SetFocus replaces.
  EXPECT_EQ(wm_.SetFocus(edit), second);
  std::vector<std::pair<Hwnd, UInt>> sequence;
  for (const Msg& msg : recorded_) {
    if (msg.message == WM_ACTIVATE || msg.message == WM_SETFOCUS || msg.message == WM_KILLFOCUS) {
      sequence.push_back({msg.hwnd, msg.message});
    }
  }
  const std::vector<std::pair<Hwnd, UInt>> expected{{first, WM_ACTIVATE},
                                                    {second, WM_ACTIVATE},
                                                    {first, WM_KILLFOCUS},
                                                    {second, WM_SETFOCUS},
                                                    {second, WM_KILLFOCUS}};
  EXPECT_EQ(sequence, expected);  // the edit's own WM_SETFOCUS goes to the EDIT procedure
  EXPECT_EQ(wm_.GetFocus(), edit);
  EXPECT_EQ(wm_.GetActiveWindow(), second);

  // Disabling the focused window takes the focus away from it, leaving none.
  wm_.EnableWindow(edit, false);
  EXPECT_EQ(wm_.GetFocus(), Hwnd{});
  // When the application is deactivated, no window of it stays active.
  wm_.Desktop().DeactivateApp();
  EXPECT_EQ(wm_.GetActiveWindow(), Hwnd{});
}

TEST_F(InMemoryWindowManagerTest, KeysGoToTheFocusOrToTheHotkeyOwnerOfAnyInstance) {
  const Hwnd hwnd = Popup(0, 0, 100, 100, 0, WS_POPUP | WS_VISIBLE);
  const Hwnd edit = Child(u"Edit", hwnd, {0, 0, 80, 20});
  wm_.SetFocus(edit);

  // Another program on its own thread holds F1 while this one presses it.
  const std::shared_ptr<HotkeyTable> table = wm_.Queue().Hotkeys();
  // The latches make the other thread register before this thread tries, and hold its queue read
  // until after the key press.
  std::latch registered(1);
  std::latch pressed(1);
  std::vector<Msg> otherGot;
  std::thread other([&] {
    InMemoryWindowManager second(table);
    const Hwnd owner = second.Desktop().CreateForeignWindow(u"Other", u"other");
    second.RegisterHotKey(owner, 42, 0, VK_F1);
    registered.count_down();
    pressed.wait();
    Msg msg;
    while (second.PeekMessageW(&msg, Hwnd{}, 0, 0, PM_REMOVE)) {
      otherGot.push_back(msg);
    }
  });
  registered.wait();
  // F1 without modifiers is already held, so this registration fails.
  EXPECT_FALSE(wm_.RegisterHotKey(hwnd, 1, 0, VK_F1));
  wm_.Desktop().PressKey(VK_F1);
  // The press goes to the owner in the other instance, so nothing is posted to this queue.
  EXPECT_EQ(wm_.Queue().PostedCount(), 0U);
  pressed.count_down();
  other.join();
  ASSERT_EQ(otherGot.size(), 1U);
  EXPECT_EQ(otherGot[0].message, WM_HOTKEY);
  EXPECT_EQ(otherGot[0].wParam, 42U);
  // The modifiers sit in the low word of lParam (0 here) and the virtual key in the high word.
  EXPECT_EQ(otherGot[0].lParam, static_cast<LParam>(VK_F1) << 16);

  // Its registration died with it.
  constexpr UInt kModNoRepeat = 0x4000;
  // Destroying the other manager when its thread ended released its registration, so F1 is free
  // again.
  EXPECT_TRUE(wm_.RegisterHotKey(hwnd, 1, 0, VK_F1));
  // Adding the no-repeat flag still names the same key and modifiers, so it conflicts with id 1.
  EXPECT_FALSE(wm_.RegisterHotKey(hwnd, 2, kModNoRepeat, VK_F1));
  wm_.Desktop().HoldHotkeyElsewhere(MOD_CONTROL, VK_F2);
  EXPECT_FALSE(wm_.RegisterHotKey(hwnd, 3, MOD_CONTROL, VK_F2));

  // This press gives the two WM_HOTKEY messages counted below, so its last argument yields two
  // deliveries.
  wm_.Desktop().PressKey(VK_F1, 0, 2);
  // Clearing the log makes the emptiness check cover only the Ctrl+F2 press.
  wm_.Queue().ClearMessageLog();
  wm_.Desktop().PressKey(VK_F2, MOD_CONTROL);
  EXPECT_TRUE(wm_.Queue().MessageLog().empty()) << "the other program swallows the key";
  wm_.Desktop().PressKey('A', MOD_SHIFT);
  // A negative GetKeyState means the key is down. Shift stays down until ReleaseKeys.
  EXPECT_LT(wm_.GetKeyState(VK_SHIFT), 0);
  Pump();
  wm_.Desktop().ReleaseKeys();
  EXPECT_EQ(wm_.GetKeyState(VK_SHIFT), 0);
  // The literal is split so that the "c" after the backspace escape is not read as one more hex
  // digit of the escape.
  wm_.Desktop().TypeText(
      u"b\x08"
      u"c");
  Pump();
  // 'A', then "b" removed by the backspace, then "c".
  EXPECT_EQ(wm_.GetWindowTextW(edit), u"Ac");
  EXPECT_EQ(MessagesTo(hwnd, {WM_HOTKEY}), (std::vector<UInt>{WM_HOTKEY, WM_HOTKEY}));
  int changes = 0;
  for (const Msg& msg : recorded_) {
    if (msg.hwnd == hwnd && msg.message == WM_COMMAND && (msg.wParam >> 16) == EN_CHANGE &&
        HandleFromLParam<Hwnd>(msg.lParam) == edit) {
      ++changes;
    }
  }
  // Every keystroke that changed the text, the backspace included, sends EN_CHANGE to the parent
  // with the edit's handle in lParam.
  EXPECT_EQ(changes, 4);  // 'A', 'b', backspace, 'c'
  wm_.DestroyWindow(hwnd);
  // Destroying the window released its F1 registration; the Ctrl+F2 one held elsewhere remains.
  EXPECT_EQ(table->Count(), 1U);  // only the registration held elsewhere is left
}

TEST_F(InMemoryWindowManagerTest, MouseHitTestingReachesControlsAndCaption) {
  // WS_VISIBLE without WS_POPUP makes an overlapped window with a border and caption, which puts
  // its client origin at 101, 124 on screen.
  const Hwnd frame = wm_.CreateWindowExW(0, u"TestWindow", u"", WS_VISIBLE, 100, 100, 300, 200,
                                         Hwnd{}, 0, nullptr);
  ASSERT_NE(Child(u"STATIC", frame, {0, 0, 100, 20}), Hwnd{});
  const Hwnd box = Child(u"Button", frame, {0, 50, 100, 70}, WS_VISIBLE | BS_AUTOCHECKBOX, 9);
  Pump();
  recorded_.clear();
  const Point client = {101 + 5, 124 + 5};  // inside the label: frame border 1, caption 23

  // A static without SS_NOTIFY lets the click through to the frame. Client point 5, 5 arrives as
  // lParam y << 16 | x.
  wm_.Desktop().Click(client);  // the label is transparent to the mouse
  Pump();
  ASSERT_EQ(MessagesTo(frame, {WM_LBUTTONDOWN}).size(), 1U);
  const auto down = std::find_if(recorded_.begin(), recorded_.end(),
                                 [](const Msg& msg) { return msg.message == WM_LBUTTONDOWN; });
  EXPECT_EQ(down->lParam, (5 << 16) | 5);
  EXPECT_EQ(down->wParam, MK_LBUTTON);

  // 110, 110 lies between the top of the window and the client origin at y 124, on the caption.
  wm_.Desktop().Click({110, 110});  // on the caption: the default procedure starts a move loop
  Pump();
  EXPECT_EQ(wm_.Desktop().MoveLoopCount(frame), 1);

  struct Step {
    const char* name;
    std::function<void()> act;
    bool checked;
  };
  // Each step toggles or sets the box. The click at client 9, 55 lands inside the box and checks
  // it. The space bar unchecks it, BM_CLICK checks it again, and BM_SETCHECK unchecks it without a
  // notification. That gives three BN_CLICKED in all.
  const std::vector<Step> steps{
      {"mouse click",
       [&] {
         wm_.Desktop().Click({110, 124 + 55});
       },
       true},
      {"space bar", [&] { wm_.Desktop().PressKey(VK_SPACE); }, false},
      {"BM_CLICK", [&] { wm_.SendMessageW(box, BM_CLICK, 0, 0); }, true},
      {"BM_SETCHECK does not notify", [&] { wm_.SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0); },
       false},
  };
  int clicks = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    recorded_.clear();
    step.act();
    Pump();
    EXPECT_EQ(wm_.SendMessageW(box, BM_GETCHECK, 0, 0), step.checked ? 1 : 0);
    EXPECT_EQ(wm_.GetFocus(), box);
    for (const Msg& msg : recorded_) {
      // The notification code is in the high word of wParam and the control id, 9, in the low
      // word.
      if (msg.message == WM_COMMAND && msg.wParam == ((BN_CLICKED << 16) | 9U)) {
        ++clicks;
      }
    }
  }
  EXPECT_EQ(clicks, 3);
}

TEST_F(InMemoryWindowManagerTest, PaintingLogsWhatWasDrawnWhere) {
  const Hwnd hwnd = Popup(0, 0, 200, 100, 0, WS_POPUP | WS_VISIBLE);
  const Hwnd edit = Child(u"EDIT", hwnd, {10, 10, 110, 30}, WS_VISIBLE, 5);
  wm_.SetWindowTextW(edit, u"hi");
  Pump();
  // Clearing the log leaves only what the invalidation below draws.
  wm_.Graphics().ClearDrawLog();
  const Rect part{0, 0, 50, 40};
  wm_.InvalidateRect(hwnd, &part, true);
  EXPECT_EQ(wm_.Tree().PendingUpdate(hwnd), part);
  // The invalid part {0, 0, 50, 40} in the edit's coordinates is {-10, -10, 40, 30}. Clipped to
  // its 100 by 20 client area, that gives {0, 0, 40, 20}.
  EXPECT_EQ(wm_.Tree().PendingUpdate(edit),
            (Rect{0, 0, 40, 20}));  // no WS_CLIPCHILDREN on the parent
  Pump();
  // Three operations: the erase with the class brush, the edit's background fill, and its text.
  ASSERT_EQ(wm_.Graphics().DrawLog().size(), 3U);
  const DrawOp& erase = wm_.Graphics().DrawLog()[0];
  EXPECT_EQ(erase.op, DrawCall::kFillRect);
  EXPECT_EQ(erase.target, hwnd);
  EXPECT_EQ(erase.color, Rgb(10, 20, 30));  // the class brush
  EXPECT_EQ(erase.clip, part);
  const DrawOp& editFill = wm_.Graphics().DrawLog()[1];
  EXPECT_EQ(editFill.target, edit);
  EXPECT_EQ(editFill.color, Rgb(255, 255, 255));  // WM_CTLCOLOREDIT of the default procedure
  const DrawOp& text = wm_.Graphics().DrawLog()[2];
  EXPECT_EQ(text.op, DrawCall::kExtTextOutW);
  EXPECT_EQ(text.text, u"hi");
  EXPECT_EQ(text.fontFace, u"System");
  // Every DC taken for painting was given back.
  EXPECT_EQ(wm_.Graphics().LiveDcCount(), 0U);

  // Objects, DCs and the monochrome trap of a fresh memory DC.
  const std::size_t baseObjects = wm_.Graphics().LiveGdiObjectCount();
  const Hdc screen = wm_.GetDC(hwnd);
  const Hdc memory = wm_.CreateCompatibleDC(screen);
  // A fresh memory DC holds a monochrome default bitmap, so a bitmap made compatible with it is
  // monochrome. One made from the screen DC is in colour.
  const Hbitmap mono = wm_.CreateCompatibleBitmap(memory, 8, 8);
  const Hbitmap colour = wm_.CreateCompatibleBitmap(screen, 8, 8);
  EXPECT_TRUE(wm_.Graphics().GdiObject(mono)->monochrome);
  EXPECT_FALSE(wm_.Graphics().GdiObject(colour)->monochrome);
  // The returned object is kept so it can be selected back before DeleteDC.
  const Hgdiobj original = wm_.SelectObject(memory, AsGdiObject(colour));
  const Hbrush brush = wm_.CreateSolidBrush(Rgb(1, 2, 3));
  wm_.SelectObject(screen, AsGdiObject(brush));
  // This raster operation uses the brush, so the blit records the colour of the brush selected in
  // the destination.
  EXPECT_TRUE(wm_.BitBlt(screen, 1, 2, 8, 8, memory, 0, 0, ROP_DSPDXAX));
  const DrawOp& blit = wm_.Graphics().DrawLog().back();
  EXPECT_EQ(blit.sourceTarget, colour);
  EXPECT_EQ(blit.brushColor, Rgb(1, 2, 3));
  // Position 1, 2 with size 8 by 8 gives {1, 2, 9, 10}.
  EXPECT_EQ(blit.rect, (Rect{1, 2, 9, 10}));
  // An object still selected into a DC cannot be deleted.
  EXPECT_FALSE(wm_.DeleteObject(AsGdiObject(colour)));  // still selected
  // Stock objects cannot be deleted either.
  EXPECT_FALSE(wm_.DeleteObject(wm_.GetStockObject(DEFAULT_GUI_FONT)));
  wm_.SelectObject(memory, original);
  EXPECT_TRUE(wm_.DeleteDC(memory));
  // ReleaseDC returns 1 for a DC it releases.
  EXPECT_EQ(wm_.ReleaseDC(hwnd, screen), 1);
  EXPECT_TRUE(wm_.DeleteObject(AsGdiObject(colour)));
  EXPECT_TRUE(wm_.DeleteObject(AsGdiObject(mono)));
  EXPECT_TRUE(wm_.DeleteObject(AsGdiObject(brush)));
  EXPECT_EQ(wm_.Graphics().LiveGdiObjectCount(), baseObjects);
  EXPECT_EQ(wm_.Graphics().LiveDcCount(), 0U);
}

TEST_F(InMemoryWindowManagerTest, TextMeasurerAndMulDiv) {
  const Hdc hdc = wm_.GetDC(Hwnd{});
  LogFont logFont;
  // A negative height asks for a character height of 20. The measurer then gives 10 per Latin
  // letter and 20 for the wide character.
  logFont.height = -20;
  const Hfont font = wm_.CreateFontIndirectW(logFont);
  wm_.SelectObject(hdc, AsGdiObject(font));
  Size size;
  ASSERT_TRUE(wm_.GetTextExtentPoint32W(hdc, u"ab\u4e2d", &size));
  EXPECT_EQ(size.cx, 10 + 10 + 20);
  EXPECT_EQ(size.cy, 20);
  std::array<int, 3> partial{};
  wm_.GetTextExtentExPointW(hdc, u"ab\u4e2d", partial.data(), &size);
  // Partial extents are running totals: 10, 10 + 10, then 20 + 20.
  EXPECT_EQ(partial, (std::array<int, 3>{10, 20, 40}));
  Rect rect{0, 0, 55, 0};
  // With a width of 55, "aa bb" measures 5 × 10 = 50 and fits, and "cc" goes to a second line. Two
  // lines of 20 give 40, and the rect shrinks to the widest line, 50.
  EXPECT_EQ(wm_.DrawTextW(hdc, u"aa bb cc", &rect, DT_WORDBREAK | DT_CALCRECT), 40);
  EXPECT_EQ(rect, (Rect{0, 0, 50, 40}));  // "aa bb" fits in 55, "cc" wraps
  wm_.SelectObject(hdc, wm_.GetStockObject(DEFAULT_GUI_FONT));
  wm_.GetTextExtentPoint32W(hdc, u"x", &size);
  EXPECT_EQ(size.cx, 7);
  EXPECT_EQ(size.cy, 13);
  wm_.ReleaseDC(Hwnd{}, hdc);

  struct Case {
    int number, numerator, denominator, expected;
  };
  // Results round half away from zero: 0.5 gives 1, -0.5 gives -1, 1.5 gives 2, and 480 / 72
  // (6.67) gives 7 whatever the signs. Division by zero gives -1, and so does a result outside the
  // int range.
  for (const Case& c : std::vector<Case>{{1, 1, 2, 1},
                                         {-1, 1, 2, -1},
                                         {3, 2, 4, 2},
                                         {5, 96, 72, 7},
                                         {-5, 96, -72, 7},
                                         {1, 1, 0, -1},
                                         {0x7FFFFFFF, 2, 1, -1}}) {
    EXPECT_EQ(wm_.MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << "*" << c.numerator << "/" << c.denominator;
  }
}

TEST_F(InMemoryWindowManagerTest, DeclaredFunctionsThroughLibraryThunks) {
  // Names match without regard to case and with or without ".dll". Each load adds a reference, so
  // with the load below there are four.
  for (const char* name : {"user32", "USER32.DLL", "user32.dll"}) {
    EXPECT_NE(wm_.LoadLibraryA(name), Hmodule{}) << name;
  }
  EXPECT_EQ(wm_.LoadLibraryA("kernel33"), Hmodule{});
  const Hmodule user32 = wm_.LoadLibraryA("user32");
  const auto findWindow = Bind<DeclaredFunctionId::FindWindowA>(wm_, user32);
  const auto sendTimeout = Bind<DeclaredFunctionId::SendMessageTimeoutW>(wm_, user32);
  const auto enumWindows = Bind<DeclaredFunctionId::EnumWindows>(wm_, user32);
  const auto getText = Bind<DeclaredFunctionId::GetWindowTextA>(wm_, user32);
  const auto getClass = Bind<DeclaredFunctionId::GetClassNameA>(wm_, user32);
  ASSERT_NE(findWindow, nullptr);

  const Hwnd progman = wm_.Desktop().CreateForeignWindow(u"Progman", u"Program Manager");
  const Hwnd worker = wm_.Desktop().CreateForeignWindow(u"WorkerW", u"\u4e2dA");
  // The class name matches without regard to case. With neither class nor title given, the first
  // top-level window is returned, here worker.
  EXPECT_EQ(findWindow("progman", nullptr), progman);
  EXPECT_EQ(findWindow(nullptr, nullptr), worker);

  std::array<char, 8> buffer{};
  buffer.fill('#');
  // The return counts bytes written, without the terminator.
  EXPECT_EQ(getText(worker, buffer.data(), 8), 3);
  EXPECT_EQ(std::string(buffer.data()), std::string("\xA7\xAD"
                                                    "A"));  // U+4E2D as two bytes
  // A 4-byte buffer takes three characters and the terminator, so "Progman" is cut to "Pro".
  EXPECT_EQ(getClass(progman, buffer.data(), 4), 3);
  EXPECT_EQ(std::string(buffer.data()), "Pro");
  wm_.Faults().getClassNameAWritesNothing = true;
  buffer.fill('#');
  // With the fault set, the call returns 0 and the buffer keeps its filler.
  EXPECT_EQ(getClass(progman, buffer.data(), 8), 0);
  EXPECT_EQ(buffer[0], '#');

  // The list is taken first: a window destroyed during the scan is still reported.
  std::vector<Hwnd> seen;
  // The hook runs as each window is reported. Reaching worker destroys progman while the scan is
  // still going.
  wm_.Desktop().SetEnumWindowsHook([&](Hwnd hwnd) {
    if (hwnd == worker) {
      wm_.Desktop().DestroyForeignWindow(progman);
    }
  });
  // A lambda that captures nothing converts to a function pointer. The list comes through lParam
  // instead.
  const auto collect = [](Hwnd hwnd, LParam lParam) LEDBANNER_CALLBACK -> int {
    auto* seenList =
        reinterpret_cast<std::vector<Hwnd>*>(lParam);  // NOLINT(performance-no-int-to-ptr)
    seenList->push_back(hwnd);
    return 1;
  };
  // The callback never returns 0, so enumeration runs to the end and returns 1.
  EXPECT_EQ(enumWindows(collect, reinterpret_cast<LParam>(&seen)), 1);
  EXPECT_EQ(seen, (std::vector<Hwnd>{worker, progman}));

  struct Case {
    const char* name;
    UInt delay;
    bool hung;
    int expectedReturn;
    std::uint64_t expectedElapsed;
  };
  // The timeout is 1000 ms. Replies within it return 1, with the clock advanced by the delay. A
  // 3000 ms delay or a hung window returns 0 after exactly 1000 ms.
  for (const Case& c : std::vector<Case>{{"prompt", 0, false, 1, 0},
                                         {"slow", 300, false, 1, 300},
                                         {"too slow", 3000, false, 0, 1000},
                                         {"hung", 0, true, 0, 1000}}) {
    SCOPED_TRACE(c.name);
    wm_.Desktop().SetResponseDelay(worker, c.delay);
    wm_.Desktop().SetHung(worker, c.hung);
    const std::uint64_t before = wm_.Queue().Now();
    std::uintptr_t result = 99;
    EXPECT_EQ(sendTimeout(worker, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 1000, &result),
              c.expectedReturn);
    EXPECT_EQ(result, c.expectedReturn == 1 ? 2U : 99U);
    EXPECT_EQ(wm_.Queue().Now() - before, c.expectedElapsed);
  }

  // The fault removes one export, so looking it up gives a null pointer.
  wm_.Faults().missingExport = DeclaredFunctionId::EnumWindows;
  EXPECT_EQ(Bind<DeclaredFunctionId::EnumWindows>(wm_, user32), nullptr);
  // One FreeLibrary for each of the four loads brings the reference count back to zero.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(wm_.FreeLibrary(user32));
  }
  EXPECT_EQ(wm_.Process().LoadedLibraryReferences(), 0);
}

TEST_F(InMemoryWindowManagerTest, ForeignWindowsMayIgnoreWmClose) {
  const Hwnd foreign = wm_.Desktop().CreateForeignWindow(u"Shell_TrayWnd", u"");
  // DestroyWindow refuses a window owned by another program.
  EXPECT_FALSE(wm_.DestroyWindow(foreign));  // another program's window
  // By default the foreign window ignores WM_CLOSE, posted or sent.
  wm_.PostMessageW(foreign, WM_CLOSE, 0, 0);
  EXPECT_TRUE(wm_.IsWindow(foreign));
  wm_.Desktop().SetClosesOnWmClose(foreign, true);
  wm_.SendMessageW(foreign, WM_CLOSE, 0, 0);
  EXPECT_FALSE(wm_.IsWindow(foreign));
  // Both requests are counted: the one ignored and the one that closed the window.
  EXPECT_EQ(wm_.Queue().CloseRequests(foreign), 2);
}

}  // namespace
}  // namespace ledbanner::platform
