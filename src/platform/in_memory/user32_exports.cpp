/*
 * Implements the user32 functions the program binds by name on top of InMemoryWindowManager. It
 * also provides a table of thunk addresses for GetProcAddress, built in the same order as the
 * declared-function list. Lookups read the manager's WindowTree, and messages go through its
 * MessageQueue, which logs each one before sending. Window and class names are compared in
 * ToAnsi's double-byte spelling, ignoring case, and text copies go through CopyAnsi.
 */
#include "platform/in_memory/user32_exports.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/in_memory/geometry.h"
#include "platform/in_memory/in_memory_window_manager.h"

namespace ledbanner::platform {

namespace {

// Thunks with the exact exported signatures; they forward to the thread's current instance.
#define LEDBANNER_THUNK(name, library, result, parameters, arguments) \
  result LEDBANNER_CALLBACK Thunk##name parameters {                  \
    return InMemoryWindowManager::Current().Exports().name arguments; \
  }
LEDBANNER_DECLARED_FUNCTIONS(LEDBANNER_THUNK)
#undef LEDBANNER_THUNK

#define LEDBANNER_THUNK_ADDRESS(name, library, result, parameters, arguments) \
  reinterpret_cast<FarProc>(&Thunk##name),
const std::array<FarProc, kDeclaredFunctions.size()> kThunks{
    LEDBANNER_DECLARED_FUNCTIONS(LEDBANNER_THUNK_ADDRESS)};
#undef LEDBANNER_THUNK_ADDRESS

// Copies at most maxCount - 1 bytes and always adds a terminator, returning the count without it.
// For example, "Banner" with maxCount 4 leaves "Ban" and returns 3. A null buffer or a maxCount of
// 0 or less writes nothing and returns 0.
int CopyAnsi(const std::string& bytes, char* buffer, int maxCount) {
  if (buffer == nullptr || maxCount <= 0) {
    return 0;
  }
  const std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(maxCount - 1));
  std::memcpy(buffer, bytes.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

}  // namespace

// kThunks was filled from the same function list as the thunks, so IndexOf(id) must give a
// position in that order. at() throws std::out_of_range for an index past the table.
FarProc User32Exports::Thunk(DeclaredFunctionId id) { return kThunks.at(IndexOf(id)); }

// For example, the unit 0xE9 becomes 0x80 (0xE9 >> 9 is 0) followed by 0xE9 (0x69 | 0x80).
std::string User32Exports::ToAnsi(std::u16string_view text) {
  std::string bytes;
  for (const char16_t unit : text) {
    if (unit < 0x80) {
      bytes.push_back(static_cast<char>(unit));
    } else {
      bytes.push_back(static_cast<char>(0x80 | (unit >> 9)));
      bytes.push_back(static_cast<char>(0x80 | (unit & 0x7F)));
    }
  }
  return bytes;
}

// A stored ansiText takes precedence over converting the UTF-16 text.
std::string User32Exports::AnsiText(const Window& window) const {
  return window.ansiText ? *window.ansiText : ToAnsi(window.text);
}

// A null className or windowName matches any window; a given one must equal the window's ANSI
// spelling apart from case.
bool User32Exports::AnsiMatches(const Window& window, const char* className,
                                const char* windowName) const {
  if (className != nullptr &&
      !geometry::EqualsIgnoringCase(std::string_view(ToAnsi(window.className)),
                                    std::string_view(className))) {
    return false;
  }
  return windowName == nullptr || geometry::EqualsIgnoringCase(std::string_view(AnsiText(window)),
                                                               std::string_view(windowName));
}

Hwnd User32Exports::SetParent(Hwnd child, Hwnd newParent) {
  return system_.SetParent(child, newParent);
}

Hwnd User32Exports::FindWindowA(const char* className, const char* windowName) {
  const WindowTree& tree = system_.Tree();
  // Only top-level windows are searched, front to back in the desktop's child order, and the first
  // match wins.
  for (const Hwnd hwnd : tree.TopLevelWindows()) {
    if (AnsiMatches(*tree.Find(hwnd), className, windowName)) {
      return hwnd;
    }
  }
  return {};
}

// With a 30 ms response delay and a 100 ms time-out, the clock advances 30 and the message is
// sent. A delay of 150, or a hung window, advances it 100, sends nothing and returns 0 with
// *result untouched. The message is logged even for a window that does not exist.
LResult User32Exports::SendMessageTimeoutW(Hwnd hwnd, UInt message, WParam wParam, LParam lParam,
                                           UInt /*flags*/, UInt timeoutMs, std::uintptr_t* result) {
  MessageQueue& queue = system_.Queue();
  queue.Log(hwnd, message, wParam, lParam);
  if (system_.Tree().Find(hwnd) == nullptr) {
    return 0;
  }
  // The program waits for the answer as long as the other program takes, up to the time-out.
  const DesktopDriver& desktop = system_.Desktop();
  const std::uint64_t delay = desktop.IsHung(hwnd) ? std::uint64_t{timeoutMs} + 1
                                                   : std::uint64_t{desktop.ResponseDelay(hwnd)};
  queue.AdvanceClock(std::min<std::uint64_t>(delay, timeoutMs));
  if (delay > timeoutMs) {
    return 0;
  }
  const LResult answer = queue.Send(hwnd, message, wParam, lParam);
  if (result != nullptr) {
    *result = static_cast<std::uintptr_t>(answer);
  }
  return 1;
}

int User32Exports::EnumWindows(EnumWindowsProc callback, LParam lParam) {
  if (callback == nullptr) {
    return 0;
  }
  // The list is taken first; windows destroyed during the scan are still reported.
  const std::vector<Hwnd> snapshot = system_.Tree().TopLevelWindows();
  for (const Hwnd hwnd : snapshot) {
    int goOn = 0;
    {
      // The scope makes this manager current while the callback runs, so exported functions it
      // calls through the thunks land here.
      const InMemoryWindowManager::CurrentScope scope(&system_);
      goOn = callback(hwnd, lParam);
    }
    // Reported after every callback, including the one that stops the scan.
    system_.Desktop().Enumerated(hwnd);
    if (goOn == 0) {
      return 0;
    }
  }
  return 1;
}

Hwnd User32Exports::FindWindowExA(Hwnd parent, Hwnd childAfter, const char* className,
                                  const char* windowName) {
  const WindowTree& tree = system_.Tree();
  // A null parent searches the top-level windows. A childAfter that is not among the parent's
  // children yields null rather than a search from the start.
  const Window* parentWindow = tree.Find(parent == Hwnd{} ? tree.Desktop() : parent);
  if (parentWindow == nullptr) {
    return {};
  }
  const std::vector<Hwnd>& children = parentWindow->children;
  auto start = children.begin();
  if (childAfter != Hwnd{}) {
    start = std::find(children.begin(), children.end(), childAfter);
    if (start == children.end()) {
      return {};
    }
    ++start;
  }
  for (auto it = start; it != children.end(); ++it) {
    if (AnsiMatches(*tree.Find(*it), className, windowName)) {
      return *it;
    }
  }
  return {};
}

LResult User32Exports::SendMessageA(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) {
  system_.Queue().Log(hwnd, message, wParam, lParam);
  return system_.Queue().Send(hwnd, message, wParam, lParam);
}

int User32Exports::GetWindowTextLengthA(Hwnd hwnd) {
  const Window* window = system_.Tree().Find(hwnd);
  // The length is in ANSI bytes, so each non-ASCII UTF-16 unit counts two.
  return window == nullptr ? 0 : static_cast<int>(AnsiText(*window).size());
}

int User32Exports::GetWindowTextA(Hwnd hwnd, char* buffer, int maxCount) {
  // With this switch set, nothing is written, not even a terminator.
  if (system_.Faults().getWindowTextAWritesNothing) {
    return 0;
  }
  const Window* window = system_.Tree().Find(hwnd);
  return CopyAnsi(window == nullptr ? std::string{} : AnsiText(*window), buffer, maxCount);
}

int User32Exports::GetClassNameA(Hwnd hwnd, char* buffer, int maxCount) {
  if (system_.Faults().getClassNameAWritesNothing) {
    return 0;
  }
  const Window* window = system_.Tree().Find(hwnd);
  return CopyAnsi(window == nullptr ? std::string{} : ToAnsi(window->className), buffer, maxCount);
}

}  // namespace ledbanner::platform
