#include "placement/window_snapshot.h"

#include <algorithm>
#include <cstring>

namespace ledbanner::placement {

thread_local WindowList windowList;

namespace {

constexpr int kClassBufferLength = 64;

// A buffer of `length` spaces and a NUL: what the window manager does not write stays spaces.
std::string SpaceFilled(std::size_t length) {
  std::string buffer(length + 1, ' ');
  buffer[length] = '\0';
  return buffer;
}

// The stored text is what the window manager wrote, up to its first NUL.
std::string UpToFirstNul(const std::string& buffer) {
  return {buffer.c_str(), std::strlen(buffer.c_str())};
}

}  // namespace

const WindowEntry* WindowList::Entry(std::size_t index) const {
  if (index < 1 || index > entries_.size()) {
    return nullptr;
  }
  return entries_[index - 1].get();
}

void WindowList::Clear() {
  entries_.clear();
  entries_.shrink_to_fit();
}

void WindowList::Rebuild(platform::DeclaredFunctions& user32) {
  Clear();
  // Forgotten also when a fatal error leaves the enumeration early.
  class Collecting {
   public:
    Collecting(WindowList& list, platform::DeclaredFunctions& path) : list_(list) {
      list_.collecting_ = &path;
    }
    Collecting(const Collecting&) = delete;
    Collecting& operator=(const Collecting&) = delete;
    Collecting(Collecting&&) = delete;
    Collecting& operator=(Collecting&&) = delete;
    ~Collecting() { list_.collecting_ = nullptr; }

   private:
    WindowList& list_;
  };
  const Collecting collecting(*this, user32);
  user32.EnumWindows(&CollectWindow, 0);
}

int LEDBANNER_CALLBACK CollectWindow(platform::Hwnd hwnd, platform::LParam /*unused*/) {
  if (windowList.collecting_ == nullptr) {
    return 1;  // called outside a rebuild
  }
  platform::DeclaredFunctions& user32 = *windowList.collecting_;
  auto entry = std::make_unique<WindowEntry>();
  entry->hwnd = hwnd;

  // A negative length from a failing call counts as 0, so the buffer is never sized from it.
  const int length = std::max(user32.GetWindowTextLengthA(hwnd), 0);
  const int titleCapacity = length + 1;
  std::string title = SpaceFilled(static_cast<std::size_t>(titleCapacity));
  user32.GetWindowTextA(hwnd, title.data(), titleCapacity);
  entry->title = UpToFirstNul(title);

  std::string className = SpaceFilled(kClassBufferLength);
  user32.GetClassNameA(hwnd, className.data(), kClassBufferLength);
  entry->className = UpToFirstNul(className);

  windowList.Append(std::move(entry));
  return 1;
}

void RebuildWindowList(platform::DeclaredFunctions& user32) { windowList.Rebuild(user32); }

}  // namespace ledbanner::placement
