// The nine functions that the program binds by name (see declared_functions.h), as this window
// manager's user32 exports them. GetProcAddress hands out thunks with the exact exported
// signatures; they land here through the thread's current window manager.
#pragma once

#include <cstdint>
#include <string>

#include "platform/declared_functions.h"
#include "platform/window_manager.h"

namespace ledbanner::platform {

class InMemoryWindowManager;
struct Window;

class User32Exports {
 public:
  explicit User32Exports(InMemoryWindowManager& system) : system_(system) {}

#define LEDBANNER_EXPORT(name, library, result, parameters, arguments) result name parameters;
  LEDBANNER_DECLARED_FUNCTIONS(LEDBANNER_EXPORT)
#undef LEDBANNER_EXPORT

  // The address GetProcAddress hands out for a function.
  static FarProc Thunk(DeclaredFunctionId id);

 private:
  // A double-byte "ANSI" spelling: ASCII stays one byte; any other UTF-16 unit u becomes the two
  // bytes 0x80 | (u >> 9) and 0x80 | (u & 0x7F), both non-ASCII and nonzero, as in a code page
  // like GBK (and as lossy).
  static std::string ToAnsi(std::u16string_view text);
  [[nodiscard]] std::string AnsiText(const Window& window) const;
  [[nodiscard]] bool AnsiMatches(const Window& window, const char* className,
                                 const char* windowName) const;

  InMemoryWindowManager& system_;
};

}  // namespace ledbanner::platform
