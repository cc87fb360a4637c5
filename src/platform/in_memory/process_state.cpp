/*
 * Models the process around the program: an icon resource, shared system cursors, recorded message
 * boxes, the current directory and a reference-counted user32 whose exports are the thunks of the
 * declared functions. GetProcAddress hands out a thunk only while a LoadLibraryA reference is
 * held, and it makes system_ the manager those thunks reach.
 */
#include "platform/in_memory/process_state.h"

#include <algorithm>
#include <cstring>

#include "platform/declared_functions.h"
#include "platform/in_memory/geometry.h"
#include "platform/in_memory/in_memory_window_manager.h"
#include "platform/in_memory/user32_exports.h"

namespace ledbanner::platform {

namespace {

constexpr auto kUser32 = MakeHandle<Hmodule>(0x7FFB0000);

// "user32", "USER32.DLL" and "user32.dll" name the same library.
std::string LibraryKey(std::string_view name) {
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(), [](char c) { return geometry::FoldCase(c); });
  // Only a trailing ".dll" after at least one character is cut, so ".dll" alone stays as it is;
  // case is folded first.
  if (key.size() > 4 && key.ends_with(".dll")) {
    key.resize(key.size() - 4);
  }
  return key;
}

}  // namespace

Hicon ProcessState::LoadImageW(std::u16string_view resourceName) {
  if (resourceName != u"DEFAULT_ICON") {
    return {};
  }
  // Each call yields a fresh handle 4 above the last: 0x60010, then 0x60014, and so on.
  const auto icon = MakeHandle<Hicon>(nextIcon_);
  nextIcon_ += 4;
  return icon;
}

Hcursor ProcessState::LoadCursorW(UInt systemCursorId) {
  return MakeHandle<Hcursor>(0x70000 + systemCursorId);  // shared, as system cursors are
}

int ProcessState::MessageBoxW(Hwnd owner, std::u16string_view text, std::u16string_view caption,
                              UInt type) {
  messageBoxes_.push_back({owner, std::u16string(text), std::u16string(caption), type});
  return 1;  // IDOK
}

bool ProcessState::SetCurrentDirectoryW(std::u16string_view path) {
  currentDirectory_ = path;
  return true;
}

Hmodule ProcessState::LoadLibraryA(const char* name) {
  // Fails for a null or other name and when the faults of system_ mark user32 as missing; each
  // success adds one reference that FreeLibrary takes back.
  if (name == nullptr || LibraryKey(name) != "user32" || system_.Faults().user32Missing) {
    return {};
  }
  ++libraryReferences_;
  return kUser32;
}

FarProc ProcessState::GetProcAddress(Hmodule module, const char* name) {
  if (module != kUser32 || libraryReferences_ == 0 || name == nullptr) {
    return nullptr;
  }
  for (std::size_t i = 0; i < kDeclaredFunctions.size(); ++i) {
    const auto id = static_cast<DeclaredFunctionId>(i);
    // A function whose id equals the configured missingExport is treated as absent and yields
    // nullptr, like an unknown name.
    if (std::strcmp(kDeclaredFunctions[i].name, name) == 0 &&
        system_.Faults().missingExport != id) {
      // The thunks of this thread now talk to this window manager.
      InMemoryWindowManager::MakeCurrent(&system_);
      return User32Exports::Thunk(id);
    }
  }
  return nullptr;
}

bool ProcessState::FreeLibrary(Hmodule module) {
  // Refuses once the count is zero, so the count never goes negative.
  if (module != kUser32 || libraryReferences_ == 0) {
    return false;
  }
  --libraryReferences_;
  return true;
}

}  // namespace ledbanner::platform
