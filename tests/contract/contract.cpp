/*
 * Provides a harness for window-manager contract checks. A Context registers one window class
 * whose procedure records every message and can let a test hook answer it. It creates top-level
 * and child windows, pumps the queue and reports failures through a callback. Contexts nest per
 * thread: the constructor makes itself current, and the destructor destroys the top-level windows
 * it created, newest first, drains the queue and restores the previous context. The Show overloads
 * format values for failure messages.
 */
#include "contract.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/win_constants.h"

namespace ledbanner::contract {

namespace {

// Window procedures are plain functions, so the one that records finds its check through the
// thread's current context.
thread_local Context* tCurrent = nullptr;

}  // namespace

Context::Context(pf::WindowManager& windowManager, Environment& env,
                 pf::DeclaredFunctions& declared, std::function<void(const std::string&)> fail)
    : wm(windowManager),
      environment(env),
      user32(declared),
      fail_(std::move(fail)),
      previous_(tCurrent) {
  // Becomes current before any window exists, so messages sent during creation already reach this
  // context's record.
  tCurrent = this;
  pf::WindowClass windowClass;
  windowClass.className = kClassName;
  windowClass.wndProc = &Procedure;
  windowClass.cursor = wm.LoadCursorW(pf::IDC_ARROW);
  // Registered once per process; later contexts find it there.
  wm.RegisterClassExW(windowClass);
}

Context::~Context() {
  // The hook is cleared first so teardown messages get default handling rather than a test's
  // answer.
  answer_ = nullptr;
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
    if (wm.IsWindow(*it)) {
      wm.DestroyWindow(*it);
    }
  }
  // Whatever the destroyed windows left in the queue goes with them.
  pf::Msg msg;
  // Messages are drained until none remain; WM_QUIT is removed but not dispatched.
  while (wm.PeekMessageW(&msg, pf::Hwnd{}, 0, 0, pf::PM_REMOVE)) {
    if (msg.message != pf::WM_QUIT) {
      wm.DispatchMessageW(msg);
    }
  }
  tCurrent = previous_;
}

// Valid only while some Context lives on this thread.
Context& Context::Current() { return *tCurrent; }

pf::LResult LEDBANNER_CALLBACK Context::Procedure(pf::Hwnd hwnd, pf::UInt message,
                                                  pf::WParam wParam, pf::LParam lParam) {
  Context& context = Current();
  const Seen seen{hwnd, message, wParam, lParam};
  context.seen_.push_back(seen);
  if (context.answer_) {
    const Answer answer = context.answer_;  // the hook may replace itself
    // A hook returning an empty optional leaves the message to DefWindowProcW, so hooks answer
    // only the cases they care about.
    if (const std::optional<pf::LResult> result = answer(seen)) {
      return *result;
    }
  }
  return context.wm.DefWindowProcW(hwnd, message, wParam, lParam);
}

pf::Hwnd Context::Popup(pf::Rect rect, pf::UInt style, std::u16string_view title,
                        pf::UInt exStyle) {
  const pf::Hwnd hwnd = wm.CreateWindowExW(exStyle, kClassName, title, style, rect.left, rect.top,
                                           rect.Width(), rect.Height(), pf::Hwnd{}, 0, nullptr);
  Require("a top-level window is created", hwnd != pf::Hwnd{}, true);
  // Only top-level windows are tracked for the destructor; Child and SystemChild record nothing.
  created_.push_back(hwnd);
  return hwnd;
}

pf::Hwnd Context::Child(pf::Hwnd parent, pf::Rect rect, int id, pf::UInt exStyle, pf::UInt style) {
  const pf::Hwnd hwnd =
      wm.CreateWindowExW(exStyle, kClassName, u"", style, rect.left, rect.top, rect.Width(),
                         rect.Height(), parent, static_cast<std::uintptr_t>(id), nullptr);
  Require("a child window is created", hwnd != pf::Hwnd{}, true);
  return hwnd;
}

pf::Hwnd Context::SystemChild(std::u16string_view className, pf::Hwnd parent, pf::Rect rect, int id,
                              pf::UInt style) {
  const pf::Hwnd hwnd =
      wm.CreateWindowExW(0, className, u"", style, rect.left, rect.top, rect.Width(), rect.Height(),
                         parent, static_cast<std::uintptr_t>(id), nullptr);
  Require("a system control is created", hwnd != pf::Hwnd{}, true);
  return hwnd;
}

// Returns the recorded messages whose kind is listed, or all of them when kinds is empty. It then
// clears the whole record, including messages that were not taken.
std::vector<Seen> Context::Take(const std::vector<pf::UInt>& kinds) {
  std::vector<Seen> taken;
  for (const Seen& seen : seen_) {
    if (kinds.empty() || std::find(kinds.begin(), kinds.end(), seen.message) != kinds.end()) {
      taken.push_back(seen);
    }
  }
  seen_.clear();
  return taken;
}

void Context::Pump() {
  pf::Msg msg;
  while (wm.PeekMessageW(&msg, pf::Hwnd{}, 0, 0, pf::PM_REMOVE)) {
    // Timer messages are removed without dispatch, so timers never fire during a pump.
    if (msg.message == pf::WM_TIMER) {
      continue;
    }
    wm.TranslateMessage(msg);
    wm.DispatchMessageW(msg);
  }
}

// The condition is checked after every pump until it holds. With timeoutMs 25, checks happen at
// waited 0, 10, 20 and 30, and at 30 it returns false after three sleeps; with 0 it checks once
// and never sleeps.
bool Context::PumpUntil(const std::function<bool()>& condition, pf::UInt timeoutMs) {
  constexpr pf::UInt kStepMs = 10;
  for (pf::UInt waited = 0;; waited += kStepMs) {
    Pump();
    if (condition()) {
      return true;
    }
    if (waited >= timeoutMs) {
      return false;
    }
    environment.Sleep(kStepMs);
  }
}

namespace {

struct EnumState {
  const std::vector<pf::Hwnd>* among;
  std::vector<pf::Hwnd> found;
};

int LEDBANNER_CALLBACK CollectWindow(pf::Hwnd hwnd, pf::LParam lParam) {
  auto* state = reinterpret_cast<EnumState*>(lParam);  // NOLINT(performance-no-int-to-ptr)
  if (std::find(state->among->begin(), state->among->end(), hwnd) != state->among->end()) {
    state->found.push_back(hwnd);
  }
  // Returning nonzero keeps the enumeration going over every top-level window.
  return 1;
}

}  // namespace

// The result lists the given windows that enumeration visited, in the order it visited them; a
// window not visited is absent.
std::vector<pf::Hwnd> Context::EnumOrder(const std::vector<pf::Hwnd>& among) {
  EnumState state{&among, {}};
  user32.EnumWindows(&CollectWindow, reinterpret_cast<pf::LParam>(&state));
  return state.found;
}

void Context::ExpectTrue(std::string_view what, bool condition) {
  if (!condition) {
    Fail(what, "false", "true");
  }
}

// For example, what "width" with actual 3 and expected 4 reports "width: got 3, expected 4".
void Context::Fail(std::string_view what, const std::string& actual, const std::string& expected) {
  fail_(std::string(what) + ": got " + actual + ", expected " + expected);
}

// Streams, not string concatenation: GCC 12 warns falsely about the latter (-Wrestrict).
std::string Show(const pf::Rect& rect) {
  std::ostringstream out;
  out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
  return out.str();
}

std::string Show(const pf::Point& point) {
  std::ostringstream out;
  out << "(" << point.x << ", " << point.y << ")";
  return out.str();
}

std::string Show(const Seen& seen) {
  return "{msg " + Show(seen.message) + ", w " + Show(seen.wParam) + ", l " + Show(seen.lParam) +
         "}";
}

std::string Show(const std::string& text) {
  std::string shown = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Printable ASCII is kept as is. Any other byte becomes \x with two uppercase hex digits, so a
    // newline shows as \x0A.
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      constexpr const char* kHex = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    }
  }
  return shown + "\"";
}

std::string Show(const std::u16string& text) {
  std::string shown = "u\"";
  for (const char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F) {
      shown += static_cast<char>(unit);
    } else {
      shown += "\\u" + Show(static_cast<unsigned>(unit));
    }
  }
  return shown + "\"";
}

std::string Show(bool value) { return value ? "true" : "false"; }

std::string Show(const void* pointer) {
  std::ostringstream out;
  out << pointer;
  return out.str();
}

}  // namespace ledbanner::contract
