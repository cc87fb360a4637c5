// A snapshot of every top-level window: handle, title and class name, in enumeration order.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/declared_functions.h"

namespace ledbanner::placement {

struct WindowEntry {
  platform::Hwnd hwnd{};
  std::optional<std::string> title;      // ANSI bytes as the window manager gave them
  std::optional<std::string> className;  // at most 63 bytes
};

// The EnumWindows callback: appends one entry for hwnd to windowList; always goes on.
int LEDBANNER_CALLBACK CollectWindow(platform::Hwnd hwnd, platform::LParam unused);

// The 1-based list of the snapshot's entries, in the order the enumeration reported them.
class WindowList {
 public:
  [[nodiscard]] std::size_t Count() const { return entries_.size(); }
  // Entry i, 1-based; null outside 1 .. Count(), so a read past the end finds nothing.
  [[nodiscard]] const WindowEntry* Entry(std::size_t index) const;
  void Append(std::unique_ptr<WindowEntry> entry) { entries_.push_back(std::move(entry)); }
  // Frees every entry and the list's storage.
  void Clear();
  // Clears the list and fills it again with every top-level window: EnumWindows(CollectWindow, 0).
  void Rebuild(platform::DeclaredFunctions& user32);

 private:
  friend int LEDBANNER_CALLBACK CollectWindow(platform::Hwnd hwnd, platform::LParam unused);

  std::vector<std::unique_ptr<WindowEntry>> entries_;
  // The call path of the rebuild under way: CollectWindow's own argument is always 0.
  platform::DeclaredFunctions* collecting_ = nullptr;
};

// The program's one snapshot. Thread-local, not process-wide, only so that tests can run two
// copies of the program side by side on two threads, as two processes would.
extern thread_local WindowList windowList;

// Clears windowList and fills it again with every top-level window.
void RebuildWindowList(platform::DeclaredFunctions& user32);

}  // namespace ledbanner::placement
