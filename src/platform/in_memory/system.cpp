// Resources, the process, libraries, and the nine functions bound by name.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/declared_functions.h"
#include "platform/in_memory/extra_constants.h"
#include "platform/in_memory/geometry.h"
#include "platform/in_memory/in_memory_window_manager.h"
#include "platform/win_constants.h"

namespace ledbanner::platform {

namespace {

constexpr Hmodule kUser32 = 0x7FFB0000;

// Thunks with the exact exported signatures; they forward to the thread's current instance.
#define LEDBANNER_THUNK(name, library, result, parameters, arguments) \
  result LEDBANNER_CALLBACK Thunk##name parameters {                  \
    return InMemoryWindowManager::Current().name arguments;           \
  }
// Expands to one forwarding function per declared function; each call goes to whatever instance
// Current() returns when it runs, not necessarily the one that handed out the address.
LEDBANNER_DECLARED_FUNCTIONS(LEDBANNER_THUNK)
#undef LEDBANNER_THUNK

// In the order of kDeclaredFunctions.
#define LEDBANNER_THUNK_ADDRESS(name, library, result, parameters, arguments) \
  reinterpret_cast<FarProc>(&Thunk##name),
const std::array<FarProc, kDeclaredFunctions.size()> kThunks{
    LEDBANNER_DECLARED_FUNCTIONS(LEDBANNER_THUNK_ADDRESS)};
#undef LEDBANNER_THUNK_ADDRESS

// "user32", "USER32.DLL" and "user32.dll" name the same library.
std::string LibraryKey(std::string_view name) {
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(), [](char c) { return geometry::FoldCase(c); });
  // Only a trailing ".dll" after at least one character is cut; case is folded first, so several
  // spellings share one key.
  if (key.size() > 4 && key.ends_with(".dll")) {
    key.resize(key.size() - 4);
  }
  return key;
}

int CopyAnsi(const std::string& bytes, char* buffer, int maxCount) {
  // A null buffer or a size of zero or less writes nothing and reports 0.
  if (buffer == nullptr || maxCount <= 0) {
    return 0;
  }
  // Leaves room for the terminator: with "hello" and maxCount 4, the bytes "hel" are copied,
  // buffer[3] gets '\0' and 3 is returned.
  const std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(maxCount - 1));
  std::memcpy(buffer, bytes.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

}  // namespace

// ---- Resources and the process ----

Hicon InMemoryWindowManager::LoadImageW(std::u16string_view resourceName, int /*width*/,
                                        int /*height*/) {
  // Fails for an injected LoadImageW fault, a missing resource or any other name; otherwise every
  // call gets a new handle.
  if (IsFailing("LoadImageW") || resourceMissing_ || resourceName != u"DEFAULT_ICON") {
    return 0;
  }
  return NewHandle();
}

Hcursor InMemoryWindowManager::LoadCursorW(UInt systemCursorId) {
  // No state is kept: the same id always maps to the same handle.
  return 0x70000 + static_cast<Hcursor>(systemCursorId);  // shared, as system cursors are
}

Hcursor InMemoryWindowManager::SetCursor(Hcursor cursor) {
  // Returns the cursor that was set before this call.
  return std::exchange(currentCursor_, cursor);
}

int InMemoryWindowManager::MessageBoxW(Hwnd owner, std::u16string_view text,
                                       std::u16string_view caption, UInt type) {
  messageBoxes_.push_back({owner, std::u16string(text), std::u16string(caption), type});
  // Records every box and answers with the configured result; nothing is shown.
  return messageBoxResult_;
}

std::u16string InMemoryWindowManager::GetModuleFileNameW() { return moduleFileName_; }

bool InMemoryWindowManager::SetCurrentDirectoryW(std::u16string_view path) {
  if (IsFailing("SetCurrentDirectoryW")) {
    return false;
  }
  currentDirectory_ = path;
  return true;
}

// Throws instead of returning, so control never comes back to the caller.
void InMemoryWindowManager::ExitProcess(UInt exitCode) { throw ProcessExit(exitCode); }

// ---- Libraries ----

Hmodule InMemoryWindowManager::LoadLibraryA(const char* name) {
  // Counted before any check, so failed loads count too.
  ++loadLibraryCalls_;
  if (name == nullptr) {
    return 0;
  }
  const std::string key = LibraryKey(name);
  // Removed libraries are stored under the same key, so removing "USER32.DLL" also blocks
  // "user32".
  if (key != "user32" || removedLibraries_.count(key) != 0) {
    return 0;
  }
  ++libraryReferences_;
  return kUser32;
}

FarProc InMemoryWindowManager::GetProcAddress(Hmodule module, const char* name) {
  ++getProcAddressCalls_;
  if (module != kUser32 || libraryReferences_ == 0 || name == nullptr) {
    return nullptr;
  }
  // Removed exports are matched by exact, case-sensitive name.
  if (removedExports_.count(name) != 0) {
    return nullptr;
  }
  // Index i names the same function in kDeclaredFunctions and kThunks, so the matching thunk is
  // returned.
  for (std::size_t i = 0; i < kDeclaredFunctions.size(); ++i) {
    if (std::strcmp(kDeclaredFunctions[i].name, name) == 0) {
      current_ = this;  // the thunks of this thread now talk to this instance
      return kThunks[i];
    }
  }
  return nullptr;
}

bool InMemoryWindowManager::FreeLibrary(Hmodule module) {
  ++freeLibraryCalls_;
  // Refuses once the count is zero, so it never goes negative.
  if (module != kUser32 || libraryReferences_ == 0) {
    return false;
  }
  --libraryReferences_;
  return true;
}

void InMemoryWindowManager::RemoveLibrary(std::string_view name) {
  // Stored under LibraryKey, so every spelling that LoadLibraryA accepts is blocked.
  removedLibraries_.insert(LibraryKey(name));
}

void InMemoryWindowManager::RemoveExport(std::string_view name) { removedExports_.emplace(name); }

// ---- "ANSI" texts ----

std::string InMemoryWindowManager::ToAnsi(std::u16string_view text) {
  // ASCII stays one byte; any other UTF-16 unit u becomes the two bytes 0x80 | (u >> 9) and
  // 0x80 | (u & 0x7F): both non-ASCII and nonzero, like a double-byte code page (lossy).
  std::string bytes;
  for (const char16_t unit : text) {
    if (unit < 0x80) {
      bytes.push_back(static_cast<char>(unit));
    } else {
      // U+00E9 gives 0x80 and 0xE9, U+4E2D gives 0xA7 and 0xAD; bits 7 and 8 are dropped, so
      // U+00E9 and U+0169 give the same bytes.
      bytes.push_back(static_cast<char>(0x80 | (unit >> 9)));
      bytes.push_back(static_cast<char>(0x80 | (unit & 0x7F)));
    }
  }
  return bytes;
}

std::string InMemoryWindowManager::AnsiText(const Window& window) const {
  // A window's own ANSI title, when set, is used instead of converting its Unicode text.
  return window.ansiTitle ? *window.ansiTitle : ToAnsi(window.text);
}

bool InMemoryWindowManager::AnsiMatches(const Window& window, const char* className,
                                        const char* windowName) const {
  // Class and title are both converted to ANSI and compared ignoring case; a null argument matches
  // any window.
  if (className != nullptr &&
      !geometry::EqualsIgnoringCase(std::string_view(ToAnsi(window.className)),
                                    std::string_view(className))) {
    return false;
  }
  return windowName == nullptr || geometry::EqualsIgnoringCase(std::string_view(AnsiText(window)),
                                                               std::string_view(windowName));
}

// ---- The declared functions ----

Hwnd InMemoryWindowManager::FindWindowA(const char* className, const char* windowName) {
  // Only top-level windows, the desktop's children, are searched in list order; the first match
  // wins.
  for (const Hwnd hwnd : Find(desktop_)->children) {
    if (AnsiMatches(*Find(hwnd), className, windowName)) {
      return hwnd;
    }
  }
  return 0;
}

Hwnd InMemoryWindowManager::FindWindowExA(Hwnd parent, Hwnd childAfter, const char* className,
                                          const char* windowName) {
  // A parent of 0 stands for the desktop; an unknown parent finds nothing.
  const Window* parentWindow = Find(parent == 0 ? desktop_ : parent);
  if (parentWindow == nullptr) {
    return 0;
  }
  const std::vector<Hwnd>& children = parentWindow->children;
  auto start = children.begin();
  // A childAfter that is not a child of this parent ends the search with 0; otherwise the scan
  // starts just past it.
  if (childAfter != 0) {
    start = std::find(children.begin(), children.end(), childAfter);
    if (start == children.end()) {
      return 0;
    }
    ++start;
  }
  for (auto it = start; it != children.end(); ++it) {
    if (AnsiMatches(*Find(*it), className, windowName)) {
      return *it;
    }
  }
  return 0;
}

LResult InMemoryWindowManager::SendMessageTimeoutW(Hwnd hwnd, UInt message, WParam wParam,
                                                   LParam lParam, UInt flags, UInt timeoutMs,
                                                   std::uintptr_t* result) {
  // Logged before the window is checked, so calls to unknown windows appear in the log too.
  Log(hwnd, message, wParam, lParam, "SendMessageTimeoutW");
  const Window* window = Find(hwnd);
  if (window == nullptr) {
    return 0;
  }
  // With SMTO_ABORTIFHUNG a hung window fails at once, without moving the clock.
  if (window->hung && (flags & extra::SMTO_ABORTIFHUNG) != 0) {
    return 0;  // gives up at once on a hung window
  }
  const bool failing = IsFailing("SendMessageTimeoutW");
  // The clock moves by the delay capped at the timeout: a response delay of 30 with timeout 100
  // adds 30 and delivers; a hung or failing window gets 101, adds 100 and returns 0 without
  // sending.
  const std::uint64_t delay =
      (window->hung || failing) ? std::uint64_t{timeoutMs} + 1 : window->responseDelay;
  now_ += std::min<std::uint64_t>(delay, timeoutMs);
  if (delay > timeoutMs) {
    return 0;
  }
  const LResult answer = Send(hwnd, message, wParam, lParam);
  if (result != nullptr) {
    *result = static_cast<std::uintptr_t>(answer);
  }
  return 1;
}

int InMemoryWindowManager::EnumWindows(EnumWindowsProc callback, LParam lParam) {
  if (callback == nullptr) {
    return 0;
  }
  // The list is taken first; windows destroyed during the scan are still reported.
  const std::vector<Hwnd> snapshot = Find(desktop_)->children;
  for (const Hwnd hwnd : snapshot) {
    int goOn = 0;
    {
      const CurrentScope scope(this);
      goOn = callback(hwnd, lParam);
    }
    // The hook runs after each callback, including the one that stops the scan.
    if (enumHook_) {
      enumHook_(hwnd);
    }
    // A zero from the callback stops the scan, and EnumWindows then returns 0.
    if (goOn == 0) {
      return 0;
    }
  }
  return 1;
}

LResult InMemoryWindowManager::SendMessageA(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) {
  Log(hwnd, message, wParam, lParam, "SendMessageA");
  return Send(hwnd, message, wParam, lParam);
}

int InMemoryWindowManager::GetWindowTextLengthA(Hwnd hwnd) {
  const Window* window = Find(hwnd);
  // Length in ANSI bytes, so each non-ASCII unit counts twice; 0 for an unknown window.
  return window == nullptr ? 0 : static_cast<int>(AnsiText(*window).size());
}

int InMemoryWindowManager::GetWindowTextA(Hwnd hwnd, char* buffer, int maxCount) {
  // A function named in bufferNotWritten_ returns 0 and leaves the buffer untouched.
  if (bufferNotWritten_.count("GetWindowTextA") != 0) {
    return 0;
  }
  const Window* window = Find(hwnd);
  if (window == nullptr) {
    // An unknown window gets an empty, terminated string and the result 0.
    return CopyAnsi({}, buffer, maxCount);
  }
  return CopyAnsi(AnsiText(*window), buffer, maxCount);
}

int InMemoryWindowManager::GetClassNameA(Hwnd hwnd, char* buffer, int maxCount) {
  if (bufferNotWritten_.count("GetClassNameA") != 0) {
    return 0;
  }
  const Window* window = Find(hwnd);
  if (window == nullptr) {
    return CopyAnsi({}, buffer, maxCount);
  }
  // The class name goes through the same ANSI conversion as titles.
  return CopyAnsi(ToAnsi(window->className), buffer, maxCount);
}

}  // namespace ledbanner::platform
