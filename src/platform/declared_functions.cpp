/*
 * Binds each declared library function lazily. Call uses the cached address at the function's
 * index, or has Bind load the library, resolve the name and cache both module and address. The
 * macro expands into one member per declared entry, each forwarding to Call with its own
 * identifier. Release, run by the destructor and by the program's platform release, frees every
 * loaded module and clears the cache, so a later call binds again.
 */
#include "platform/declared_functions.h"

#include <cstdlib>
#include <type_traits>
#include <utility>

namespace ledbanner::platform {

DeclaredFunctions::DeclaredFunctions(WindowManager& windowManager, MissingHandler onMissing)
    : windowManager_(windowManager), onMissing_(std::move(onMissing)) {}

DeclaredFunctions::~DeclaredFunctions() { Release(); }

void DeclaredFunctions::Release() {
  for (std::size_t i = 0; i < modules_.size(); ++i) {
    if (modules_[i] != Hmodule{}) {
      windowManager_.FreeLibrary(modules_[i]);
    }
    // The slot is reset after freeing, so a second Release frees nothing twice.
    modules_[i] = Hmodule{};
    bound_[i] = nullptr;
  }
}

FarProc DeclaredFunctions::Bind(std::size_t index) {
  // at() throws for an index past the declared list.
  const DeclaredFunction& function = kDeclaredFunctions.at(index);
  const Hmodule module = windowManager_.LoadLibraryA(function.library);
  const FarProc address =
      module != Hmodule{} ? windowManager_.GetProcAddress(module, function.name) : nullptr;
  if (address == nullptr) {
    // A library that loads but lacks the name is freed again before the report.
    if (module != Hmodule{}) {
      windowManager_.FreeLibrary(module);
    }
    if (onMissing_) {
      onMissing_(function.library, function.name);
    }
    // This is reached only when the handler returns or none is set.
    std::abort();  // the handler must end the process; never call through a null address
  }
  modules_[index] = module;
  bound_[index] = address;
  return address;
}

template <DeclaredFunctionId Id, typename... Args>
auto DeclaredFunctions::Call(Args... args) {
  using Pointer = DeclaredFunctionPointer<Id>;
  // This rejects, at compile time, arguments that do not fit the declared pointer type.
  static_assert(std::is_invocable_v<Pointer, Args...>);
  FarProc address = bound_[IndexOf(Id)];
  if (address == nullptr) {
    address = Bind(IndexOf(Id));
  }
  return reinterpret_cast<Pointer>(address)(args...);
}

// NOLINTBEGIN(bugprone-macro-parentheses): the result is a type, not an expression
#define LEDBANNER_DEFINE(name, library, result, parameters, arguments) \
  result DeclaredFunctions::name parameters { return Call<DeclaredFunctionId::name> arguments; }
LEDBANNER_DECLARED_FUNCTIONS(LEDBANNER_DEFINE)
// NOLINTEND(bugprone-macro-parentheses)
#undef LEDBANNER_DEFINE

}  // namespace ledbanner::platform
