// What the in-memory window manager is told to get wrong. Each fault is a field of its own, so a
// misspelt fault does not compile; a default plan gets nothing wrong.
#pragma once

#include <optional>

#include "platform/declared_functions.h"

namespace ledbanner::platform {

struct FaultPlan {
  bool createWindowFails = false;  // CreateWindowExW returns 0
  bool setParentFails = false;     // SetParent returns 0 and moves nothing
  // GetWindowTextA and GetClassNameA return 0 and leave the buffer as it was.
  bool getWindowTextAWritesNothing = false;
  bool getClassNameAWritesNothing = false;
  bool user32Missing = false;                       // LoadLibraryA cannot find user32
  std::optional<DeclaredFunctionId> missingExport;  // GetProcAddress cannot find it
};

}  // namespace ledbanner::platform
