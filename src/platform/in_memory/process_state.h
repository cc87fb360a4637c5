// The process around the program: its module path and current directory, the libraries it loads
// and what they export, its icon resource, the system cursors, and the message boxes it shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_manager.h"

namespace ledbanner::platform {

class InMemoryWindowManager;

struct MessageBoxRecord {
  Hwnd owner{};
  std::u16string text;
  std::u16string caption;
  UInt type = 0;
};

class ProcessState {
 public:
  explicit ProcessState(InMemoryWindowManager& system) : system_(system) {}

  Hicon LoadImageW(std::u16string_view resourceName);  // only "DEFAULT_ICON" is there
  static Hcursor LoadCursorW(UInt systemCursorId);
  int MessageBoxW(Hwnd owner, std::u16string_view text, std::u16string_view caption, UInt type);
  [[nodiscard]] std::u16string GetModuleFileNameW() const { return moduleFileName_; }
  bool SetCurrentDirectoryW(std::u16string_view path);
  // Only user32 is there; it exports the declared functions (see User32Exports).
  Hmodule LoadLibraryA(const char* name);
  FarProc GetProcAddress(Hmodule module, const char* name);
  bool FreeLibrary(Hmodule module);

  // ---- For the tests ----
  [[nodiscard]] const std::vector<MessageBoxRecord>& MessageBoxes() const { return messageBoxes_; }
  [[nodiscard]] const std::u16string& CurrentDirectory() const { return currentDirectory_; }
  [[nodiscard]] int LoadedLibraryReferences() const { return libraryReferences_; }

 private:
  InMemoryWindowManager& system_;
  std::u16string moduleFileName_ = u"C:\\Program Files\\LED Banner\\ledbanner.exe";
  std::u16string currentDirectory_;
  std::vector<MessageBoxRecord> messageBoxes_;
  int libraryReferences_ = 0;
  std::uintptr_t nextIcon_ = 0x60010;
};

}  // namespace ledbanner::platform
