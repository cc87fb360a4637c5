// One set of behavioural checks of the WindowManager interface, written once and run twice:
// natively against the in-memory window manager, and as a Windows program against the Win32
// backend under Wine. Where the two disagree, the in-memory window manager is the one to mend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/declared_functions.h"
#include "platform/win_constants.h"
#include "platform/window_manager.h"

namespace ledbanner::contract {

namespace pf = platform;

// What a check needs besides the window manager: time that passes, and a user at the keyboard.
class Environment {
 public:
  Environment() = default;
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  Environment(Environment&&) = delete;
  Environment& operator=(Environment&&) = delete;
  virtual ~Environment() = default;

  // Lets the time pass without handling a message.
  virtual void Sleep(pf::UInt ms) = 0;
  // The user presses a key, with MOD_CONTROL, MOD_SHIFT and MOD_ALT held, and lets go of all.
  virtual void PressKey(pf::UInt virtualKey, pf::UInt modifiers) = 0;
};

// A message as a window procedure of the contract's class saw it.
struct Seen {
  pf::Hwnd hwnd{};
  pf::UInt message = 0;
  pf::WParam wParam = 0;
  pf::LParam lParam = 0;
};

// Thrown by Require: the rest of the check depends on what just failed.
struct CheckAborted {};

class Context {
 public:
  using Answer = std::function<std::optional<pf::LResult>(const Seen&)>;

  Context(pf::WindowManager& wm, Environment& environment, pf::DeclaredFunctions& user32,
          std::function<void(const std::string&)> fail);
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  Context(Context&&) = delete;
  Context& operator=(Context&&) = delete;
  ~Context();  // destroys the windows the check left

  pf::WindowManager& wm;
  Environment& environment;
  pf::DeclaredFunctions& user32;

  // Windows of the contract's class; they record every message and pass it to DefWindowProcW
  // unless the answer hook answers it. Destroyed with the context.
  pf::Hwnd Popup(pf::Rect rect, pf::UInt style = pf::WS_POPUP | pf::WS_VISIBLE,
                 std::u16string_view title = u"", pf::UInt exStyle = 0);
  pf::Hwnd Child(pf::Hwnd parent, pf::Rect rect, int id = 1, pf::UInt exStyle = 0,
                 pf::UInt style = pf::WS_CHILD | pf::WS_VISIBLE);
  // A window of a system class (EDIT, BUTTON, STATIC); its messages are not recorded.
  pf::Hwnd SystemChild(std::u16string_view className, pf::Hwnd parent, pf::Rect rect, int id,
                       pf::UInt style = pf::WS_CHILD | pf::WS_VISIBLE);

  // The messages seen since the last call, of the given kinds (all kinds when empty).
  std::vector<Seen> Take(const std::vector<pf::UInt>& kinds = {});
  void Forget() { seen_.clear(); }
  void SetAnswer(Answer answer) { answer_ = std::move(answer); }

  // Dispatches everything that is waiting, timers aside (they would never run out).
  void Pump();
  // Pumps until the condition holds or the time is up; false when it did not hold.
  bool PumpUntil(const std::function<bool()>& condition, pf::UInt timeoutMs);

  // Top-level windows in EnumWindows order, only those given.
  std::vector<pf::Hwnd> EnumOrder(const std::vector<pf::Hwnd>& among);

  template <typename Actual, typename Expected>
  void Expect(std::string_view what, const Actual& actual, const Expected& expected);
  void ExpectTrue(std::string_view what, bool condition);
  template <typename Actual, typename Expected>
  void Require(std::string_view what, const Actual& actual, const Expected& expected);

  static Context& Current();
  static pf::LResult LEDBANNER_CALLBACK Procedure(pf::Hwnd hwnd, pf::UInt message,
                                                  pf::WParam wParam, pf::LParam lParam);
  static constexpr std::u16string_view kClassName = u"Contract.Window";

 private:
  void Fail(std::string_view what, const std::string& actual, const std::string& expected);

  std::function<void(const std::string&)> fail_;
  std::vector<Seen> seen_;
  Answer answer_;
  std::vector<pf::Hwnd> created_;
  Context* previous_ = nullptr;
};

inline bool operator==(const pf::Point& a, const pf::Point& b) { return a.x == b.x && a.y == b.y; }

// How values read in failure messages.
std::string Show(const pf::Rect& rect);
std::string Show(const pf::Point& point);
std::string Show(const Seen& seen);
std::string Show(const std::string& text);
std::string Show(const std::u16string& text);
std::string Show(bool value);
std::string Show(const void* pointer);
template <pf::Handle H>
std::string Show(H handle) {
  return Show(pf::HandleValue(handle));
}
template <typename Integer>
requires std::is_integral_v<Integer> std::string Show(Integer value) {
  std::ostringstream out;
  out << static_cast<long long>(value);
  if (value > 9 || value < 0) {
    out << " (0x" << std::hex << static_cast<unsigned long long>(value) << ")";
  }
  return out.str();
}
template <typename First, typename Second>
std::string Show(const std::pair<First, Second>& pair) {
  std::ostringstream out;
  out << "(" << Show(pair.first) << ", " << Show(pair.second) << ")";
  return out.str();
}
template <typename Item>
std::string Show(const std::vector<Item>& items) {
  std::ostringstream out;
  out << "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out << (i > 0 ? ", " : "") << Show(items[i]);
  }
  out << "]";
  return out.str();
}

template <typename Actual, typename Expected>
void Context::Expect(std::string_view what, const Actual& actual, const Expected& expected) {
  // Compared as the type read back, so that the literal an expectation is written with does not
  // matter; a handle, though, only with a handle of its own type.
  static_assert(!pf::Handle<Actual> || std::is_same_v<Actual, Expected>);
  const auto wanted = static_cast<Actual>(expected);
  if (!(actual == wanted)) {
    Fail(what, Show(actual), Show(wanted));
  }
}

template <typename Actual, typename Expected>
void Context::Require(std::string_view what, const Actual& actual, const Expected& expected) {
  static_assert(!pf::Handle<Actual> || std::is_same_v<Actual, Expected>);
  const auto wanted = static_cast<Actual>(expected);
  if (!(actual == wanted)) {
    Fail(what, Show(actual), Show(wanted));
    throw CheckAborted{};
  }
}

struct Check {
  const char* name;
  void (*run)(Context&);
};

// So that GoogleTest names a check by its name.
inline void PrintTo(const Check& check, std::ostream* out) { *out << check.name; }

// Every check of the contract.
const std::vector<Check>& Checks();

}  // namespace ledbanner::contract
