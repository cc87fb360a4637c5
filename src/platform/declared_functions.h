// The nine window-manager functions that the placement code calls by library and exported name.
//
// Each is bound on its first call (LoadLibraryA, then GetProcAddress) and the address is kept for
// later calls. The one table below is the only place that spells out their signatures: the
// identifiers, the pointer types (with the system's calling convention), the library table and
// the methods of DeclaredFunctions are all made from it, so the address bound for a function is
// always called through that function's own type. A call with the wrong arguments does not
// compile and no call can leave the stack unbalanced: there is nothing to check at run time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/window_manager.h"

// X(name, library, result, (parameters), (the parameters' names, to pass them on)), in index
// order. The library is "user32", for EnumWindows "user32.dll".
// clang-format off
#define LEDBANNER_DECLARED_FUNCTIONS(X)                                                           \
  X(SetParent, "user32", Hwnd, (Hwnd child, Hwnd newParent), (child, newParent))                  \
  X(FindWindowA, "user32", Hwnd, (const char* className, const char* windowName),                 \
    (className, windowName))                                                                      \
  X(SendMessageTimeoutW, "user32", LResult,                                                       \
    (Hwnd hwnd, UInt message, WParam wParam, LParam lParam, UInt flags, UInt timeoutMs,           \
     std::uintptr_t* result),                                                                     \
    (hwnd, message, wParam, lParam, flags, timeoutMs, result))                                    \
  X(EnumWindows, "user32.dll", int, (EnumWindowsProc callback, LParam lParam),                    \
    (callback, lParam))                                                                           \
  X(FindWindowExA, "user32", Hwnd,                                                                \
    (Hwnd parent, Hwnd childAfter, const char* className, const char* windowName),                \
    (parent, childAfter, className, windowName))                                                  \
  X(SendMessageA, "user32", LResult, (Hwnd hwnd, UInt message, WParam wParam, LParam lParam),     \
    (hwnd, message, wParam, lParam))                                                              \
  X(GetWindowTextLengthA, "user32", int, (Hwnd hwnd), (hwnd))                                     \
  X(GetWindowTextA, "user32", int, (Hwnd hwnd, char* buffer, int maxCount),                       \
    (hwnd, buffer, maxCount))                                                                     \
  X(GetClassNameA, "user32", int, (Hwnd hwnd, char* buffer, int maxCount),                        \
    (hwnd, buffer, maxCount))
// clang-format on

namespace ledbanner::platform {

#define LEDBANNER_ID(name, library, result, parameters, arguments) name,
enum class DeclaredFunctionId : std::size_t { LEDBANNER_DECLARED_FUNCTIONS(LEDBANNER_ID) };
#undef LEDBANNER_ID

// The pointer type of each function, with the system's calling convention.
template <DeclaredFunctionId Id>
struct DeclaredFunctionType;
// NOLINTBEGIN(bugprone-macro-parentheses): the result is a type, not an expression
#define LEDBANNER_TYPE(name, library, result, parameters, arguments) \
  template <>                                                        \
  struct DeclaredFunctionType<DeclaredFunctionId::name> {            \
    using Pointer = result(LEDBANNER_CALLBACK*) parameters;          \
  };
LEDBANNER_DECLARED_FUNCTIONS(LEDBANNER_TYPE)
// NOLINTEND(bugprone-macro-parentheses)
#undef LEDBANNER_TYPE

template <DeclaredFunctionId Id>
using DeclaredFunctionPointer = typename DeclaredFunctionType<Id>::Pointer;

// The table in index order: library and exported name of each function.
struct DeclaredFunction {
  const char* library;
  const char* name;
};
#define LEDBANNER_ENTRY(name, library, result, parameters, arguments) {library, #name},
inline constexpr std::array kDeclaredFunctions{
    std::to_array<DeclaredFunction>({LEDBANNER_DECLARED_FUNCTIONS(LEDBANNER_ENTRY)})};
#undef LEDBANNER_ENTRY

constexpr std::size_t IndexOf(DeclaredFunctionId id) { return static_cast<std::size_t>(id); }

class DeclaredFunctions {
 public:
  // Called when a library or an exported name cannot be found; it must not return.
  using MissingHandler = std::function<void(const char* library, const char* name)>;

  DeclaredFunctions(WindowManager& windowManager, MissingHandler onMissing);
  DeclaredFunctions(const DeclaredFunctions&) = delete;
  DeclaredFunctions& operator=(const DeclaredFunctions&) = delete;
  DeclaredFunctions(DeclaredFunctions&&) = delete;
  DeclaredFunctions& operator=(DeclaredFunctions&&) = delete;
  ~DeclaredFunctions();  // frees the libraries it loaded

#define LEDBANNER_METHOD(name, library, result, parameters, arguments) result name parameters;
  LEDBANNER_DECLARED_FUNCTIONS(LEDBANNER_METHOD)
#undef LEDBANNER_METHOD

  // Releases the loaded libraries now; later calls bind again. Used by the shutdown sequence.
  void Release();

 private:
  // The bound address, called through the type that the table gives to Id.
  template <DeclaredFunctionId Id, typename... Args>
  auto Call(Args... args);
  FarProc Bind(std::size_t index);

  WindowManager& windowManager_;
  MissingHandler onMissing_;
  std::array<FarProc, kDeclaredFunctions.size()> bound_{};
  std::array<Hmodule, kDeclaredFunctions.size()> modules_{};
};

}  // namespace ledbanner::platform
