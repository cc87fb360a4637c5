// Windows, classes, styles, geometry and the window tree.
#include <algorithm>

#include "platform/in_memory/extra_constants.h"
#include "platform/in_memory/geometry.h"
#include "platform/in_memory/in_memory_window_manager.h"
#include "platform/in_memory/message_structs.h"
#include "platform/win_constants.h"

namespace ledbanner::platform {

using geometry::Offset;

// The manager that the calling thread's window procedures reach through Current(). It is
// thread_local, so managers on different threads do not see each other.
thread_local InMemoryWindowManager* InMemoryWindowManager::current_ = nullptr;

// Saves whichever manager was current and installs the given one; the destructor puts the saved
// one back, so nested scopes unwind in reverse order.
InMemoryWindowManager::CurrentScope::CurrentScope(InMemoryWindowManager* instance)
    : previous_(current_) {
  current_ = instance;
}

InMemoryWindowManager::CurrentScope::~CurrentScope() { current_ = previous_; }

// Throws SimulationStop instead of returning a null reference when no manager has been installed
// on this thread.
InMemoryWindowManager& InMemoryWindowManager::Current() {
  if (current_ == nullptr) {
    throw SimulationStop("no InMemoryWindowManager on this thread");
  }
  return *current_;
}

InMemoryWindowManager::InMemoryWindowManager()
    : InMemoryWindowManager(std::make_shared<HotkeyTable>()) {}

// A null table is replaced by a fresh one, so hotkeys_ is never null. Each manager takes its own
// owner id in the table, and the destructor drops only that owner, so managers can share one
// table.
InMemoryWindowManager::InMemoryWindowManager(std::shared_ptr<HotkeyTable> hotkeys)
    : hotkeys_(hotkeys ? std::move(hotkeys) : std::make_shared<HotkeyTable>()) {
  hotkeyOwner_ = hotkeys_->NewOwner();
  // Installs itself as current without a scope. The destructor restores the previous manager only
  // if this one is still current, so a newer current manager is not displaced by destroying an
  // older one.
  previousCurrent_ = current_;
  current_ = this;

  // The desktop is the first handle made and is marked foreign, which keeps it out of
  // LiveWindowCount and makes DestroyWindow refuse it. Its rect is the screen, which SetScreenSize
  // replaces and CW_USEDEFAULT sizes read.
  auto desktop = std::make_unique<Window>();
  desktop->handle = desktop_ = NewHandle();
  desktop->className = u"#32769";
  desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
  desktop->rect = {0, 0, 1920, 1080};
  desktop->foreign = true;
  windows_.emplace(desktop_, std::move(desktop));

  CreateStockObjects();
  // Windows reports the built-in classes in this spelling; lookups ignore case.
  // An edit box shows the I-beam, the others the arrow, as their system classes do.
  constexpr UInt kIBeam = 32513;
  struct BuiltIn {
    std::u16string name;
    WndProc proc;
    UInt cursor;
  };
  // The built-in classes go straight into classes_, so they are registered without the
  // RegisterClassExW failure switch.
  for (const BuiltIn& builtIn :
       {BuiltIn{u"Edit", &EditProc, kIBeam}, BuiltIn{u"Button", &ButtonProc, IDC_ARROW},
        BuiltIn{u"Static", &StaticProc, IDC_ARROW}}) {
    WindowClass windowClass;
    windowClass.className = builtIn.name;
    windowClass.wndProc = builtIn.proc;
    windowClass.cursor = LoadCursorW(builtIn.cursor);
    classes_.push_back({windowClass});
  }
}

InMemoryWindowManager::~InMemoryWindowManager() {
  hotkeys_->DropOwner(hotkeyOwner_);
  if (current_ == this) {
    current_ = previousCurrent_;
  }
}

// The counter only grows, in steps of 4, so a destroyed window's handle is not handed out again
// and a stale handle fails Find. Because windows_ is ordered by handle, map order is creation
// order, which puts every parent before the children created under it.
Hwnd InMemoryWindowManager::NewHandle() {
  const std::uintptr_t handle = nextHandle_;
  nextHandle_ += 4;
  return handle;
}

InMemoryWindowManager::Window* InMemoryWindowManager::Find(Hwnd hwnd) {
  const auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

const InMemoryWindowManager::Window* InMemoryWindowManager::Find(Hwnd hwnd) const {
  const auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

// A linear search comparing names without regard to case; the first match wins. For example,
// "EDIT" finds the built-in "Edit".
const InMemoryWindowManager::ClassRecord* InMemoryWindowManager::FindClass(
    std::u16string_view name) const {
  const auto it = std::find_if(classes_.begin(), classes_.end(), [&](const ClassRecord& record) {
    return geometry::EqualsIgnoringCase(std::u16string_view(record.windowClass.className), name);
  });
  return it == classes_.end() ? nullptr : &*it;
}

// Only this public entry consults the failure switch. Internal registrations, such as those for
// foreign classes, call RegisterClassImpl directly.
bool InMemoryWindowManager::RegisterClassExW(const WindowClass& windowClass) {
  if (IsFailing("RegisterClassExW")) {
    return false;
  }
  return RegisterClassImpl(windowClass);
}

// Rejects an empty name, a null procedure and a name already present in any case. Registering
// "button" therefore fails because the built-in "Button" exists.
bool InMemoryWindowManager::RegisterClassImpl(const WindowClass& windowClass) {
  if (windowClass.className.empty() || windowClass.wndProc == nullptr) {
    return false;
  }
  if (FindClass(windowClass.className) != nullptr) {
    return false;
  }
  classes_.push_back({windowClass});
  return true;
}

// Returns the client-area insets as left, top, right, bottom. The first test needs both bits of
// WS_CAPTION (WS_BORDER | WS_DLGFRAME), so a style with only one of them takes a later branch.
// Example: WS_CAPTION with WS_THICKFRAME and WS_EX_CLIENTEDGE gives edge 1+4+2 = 7 and top 7+23 =
// 30, so the result is {7, 30, 7, 7}.
Rect InMemoryWindowManager::ComputeFrame(UInt style, UInt exStyle) {
  int edge = 0;
  int caption = 0;
  if ((style & WS_CAPTION) == WS_CAPTION) {
    edge = 1;
    caption = 23;
  } else if ((style & WS_BORDER) != 0) {
    edge = 1;
  } else if ((style & WS_DLGFRAME) != 0) {
    edge = 3;
  }
  if ((style & WS_THICKFRAME) != 0) {
    edge += 4;
  }
  if ((exStyle & WS_EX_CLIENTEDGE) != 0) {
    edge += 2;
  }
  return {edge, edge + caption, edge, edge};
}

// The window size minus the frame, placed at 0,0 and clamped at zero. Example: a 100x50 window
// with frame {7, 30, 7, 7} gives {0, 0, 86, 13}; a 10x10 window with the same frame gives {0, 0,
// 0, 0} instead of negative sizes.
Rect InMemoryWindowManager::ClientSize(const Window& window) {
  const int width = window.rect.Width() - window.frame.left - window.frame.right;
  const int height = window.rect.Height() - window.frame.top - window.frame.bottom;
  return {0, 0, std::max(width, 0), std::max(height, 0)};
}

// Only this entry checks the failure switch. CreateForeignWindow calls CreateImpl directly with
// foreign set.
Hwnd InMemoryWindowManager::CreateWindowExW(UInt exStyle, std::u16string_view className,
                                            std::u16string_view windowName, UInt style, int x,
                                            int y, int width, int height, Hwnd parent,
                                            std::uintptr_t menuOrId, void* createParam) {
  if (IsFailing("CreateWindowExW")) {
    return 0;
  }
  return CreateImpl(exStyle, className, windowName, style, x, y, width, height, parent, menuOrId,
                    createParam, false);
}

// Links the record into the tree before WM_NCCREATE and WM_CREATE, so the procedure can already
// query and change it. WM_SIZE, WM_MOVE and the show follow. After each send the handle is checked
// again, and any step at which the window is gone makes the result 0.
Hwnd InMemoryWindowManager::CreateImpl(UInt exStyle, std::u16string_view className,
                                       std::u16string_view windowName, UInt style, int x, int y,
                                       int width, int height, Hwnd parent, std::uintptr_t menuOrId,
                                       void* createParam, bool foreign) {
  const ClassRecord* record = FindClass(className);
  if (record == nullptr) {
    return 0;
  }
  // A child needs an existing parent. A window that is not a child may name a parent, which
  // becomes the source of its owner, but that window must exist too.
  const bool child = (style & WS_CHILD) != 0;
  if (child && (parent == 0 || Find(parent) == nullptr)) {
    return 0;
  }
  if (!child && parent != 0 && Find(parent) == nullptr) {
    return 0;
  }
  // A window that is neither a child nor a popup gets a caption and WS_CLIPSIBLINGS forced on.
  // This also makes its frame include the caption.
  const bool overlapped = !child && (style & WS_POPUP) == 0;
  if (overlapped) {
    style |= WS_CAPTION | WS_CLIPSIBLINGS;
  }

  // When x is CW_USEDEFAULT, y is replaced as well, so the y argument is ignored. The same holds
  // for width and height below. On a 1920x1080 screen an overlapped window gets 26,26 and
  // 1440x810; any other window gets 0,0 and 0x0.
  if (x == extra::CW_USEDEFAULT) {
    x = overlapped ? 26 : 0;
    y = overlapped ? 26 : 0;
  }
  if (width == extra::CW_USEDEFAULT) {
    const Rect screen = Find(desktop_)->rect;
    width = overlapped ? screen.Width() * 3 / 4 : 0;
    height = overlapped ? screen.Height() * 3 / 4 : 0;
  }
  // Negative sizes become zero, so rect.right is never left of rect.left at creation.
  width = std::max(width, 0);
  height = std::max(height, 0);

  auto window = std::make_unique<Window>();
  const Hwnd hwnd = window->handle = NewHandle();
  // Classes are per process: another program's window keeps the spelling its own program
  // registered, even where this table holds the same name in another case.
  window->className = foreign ? std::u16string(className) : record->windowClass.className;
  window->proc = record->windowClass.wndProc;
  window->text = windowName;
  // Like Windows, the window is shown only once creation has succeeded.
  window->style = foreign ? style : (style & ~WS_VISIBLE);
  window->exStyle = exStyle;
  window->rect = {x, y, x + width, y + height};
  // The frame comes from the style after the overlapped additions, so forced captions count.
  window->frame = ComputeFrame(style, exStyle);
  window->parent = child ? parent : desktop_;
  // The owner is the top-level root of the named parent, so naming a child control makes its
  // top-level window the owner. Root gives 0 for the desktop, so naming the desktop gives no
  // owner.
  window->owner = (!child && parent != 0) ? Root(parent) : 0;
  // Only a child stores menuOrId as its id; for other windows the value is a menu and the id stays
  // 0.
  window->id = child ? static_cast<LongPtr>(menuOrId) : 0;
  window->foreign = foreign;
  windows_.emplace(hwnd, std::move(window));
  // The children list runs top first, so push_back puts the new child at the bottom. A top-level
  // window goes to the top of its band: the topmost band or the normal one.
  if (child) {
    Find(parent)->children.push_back(hwnd);  // a new child starts at the bottom
  } else {
    PlaceInBand(hwnd, true);
  }

  // The CreateStruct holds raw pointers into these strings, so they must outlive both sends. The
  // class name passed is the caller's spelling, not the registered one.
  const std::u16string name(windowName);
  const std::u16string classSpelling(className);
  CreateStruct create;
  create.createParams = createParam;
  create.instance = 0x400000;
  create.menu = menuOrId;
  create.parent = child ? parent : 0;
  create.cy = height;
  create.cx = width;
  create.y = y;
  create.x = x;
  create.style = static_cast<std::int32_t>(style);
  create.name = name.c_str();
  create.className = classSpelling.c_str();
  create.exStyle = exStyle;
  // WM_NCCREATE aborts creation on 0 and WM_CREATE only on -1. The IsWindow checks catch a
  // procedure that destroyed its own window during the message; DestroyImpl then returns false
  // without harm.
  if (Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LParam>(&create)) == 0 || !IsWindow(hwnd)) {
    DestroyImpl(hwnd);
    return 0;
  }
  if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LParam>(&create)) == -1 || !IsWindow(hwnd)) {
    DestroyImpl(hwnd);
    return 0;
  }
  // Fetched again after the creation messages, because the procedure may have moved or resized the
  // window. WM_SIZE carries the client width and height.
  const Window& created = *Find(hwnd);
  const Rect client = ClientSize(created);
  Send(hwnd, WM_SIZE, extra::SIZE_RESTORED, geometry::MakeLParam(client.right, client.bottom));
  if (!IsWindow(hwnd)) {
    return 0;
  }
  // WM_MOVE carries the client origin in the parent's client coordinates: rect plus frame.
  // Example: rect at 26,26 with a {1, 24, 1, 1} frame sends 27,50.
  const Window& moved = *Find(hwnd);
  Send(hwnd, WM_MOVE, 0,
       geometry::MakeLParam(moved.rect.left + moved.frame.left, moved.rect.top + moved.frame.top));
  if (!IsWindow(hwnd)) {
    return 0;
  }
  // This tests the style argument, not the stored style, whose WS_VISIBLE bit was removed above.
  if (!foreign && (style & WS_VISIBLE) != 0) {
    ShowImpl(hwnd, SW_SHOW);
  }
  // Showing can activate the window, and its procedure may destroy it in response.
  return IsWindow(hwnd) ? hwnd : 0;
}

// A depth-first walk that lists each parent before its children and visits children top first. An
// unknown handle adds nothing.
void InMemoryWindowManager::CollectSubtree(Hwnd hwnd, std::vector<Hwnd>& out) const {
  const Window* window = Find(hwnd);
  if (window == nullptr) {
    return;
  }
  out.push_back(hwnd);
  for (const Hwnd child : window->children) {
    CollectSubtree(child, out);
  }
}

// Walks up the parent links and is true when any link equals ancestor, so a window is not its own
// descendant. The walk ends at the first parent that is not found, past the desktop.
bool InMemoryWindowManager::IsDescendant(Hwnd ancestor, Hwnd hwnd) const {
  for (const Window* window = Find(hwnd); window != nullptr; window = Find(window->parent)) {
    if (window->parent == ancestor) {
      return true;
    }
  }
  return false;
}

// Climbs to the last window below the desktop. The result is 0 for the desktop itself or an
// unknown handle. If a parent link is not found, the climb stops and returns the highest window
// reached.
Hwnd InMemoryWindowManager::Root(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  if (window == nullptr || hwnd == desktop_) {
    return 0;
  }
  while (window->parent != desktop_) {
    const Window* parent = Find(window->parent);
    if (parent == nullptr) {
      break;
    }
    window = parent;
  }
  return window->handle;
}

// Tests destroy foreign windows through DestroyForeignWindow, which skips this check.
bool InMemoryWindowManager::DestroyWindow(Hwnd hwnd) {
  const Window* window = Find(hwnd);
  // Windows of other programs belong to other threads, which DestroyWindow refuses.
  if (window == nullptr || window->foreign) {
    return false;
  }
  return DestroyImpl(hwnd);
}

// The destroying flag makes a second call on the same window return false. This covers a procedure
// that calls DestroyWindow on itself during WM_DESTROY, and owner chains that lead back to this
// window.
bool InMemoryWindowManager::DestroyImpl(Hwnd hwnd) {
  Window* window = Find(hwnd);
  if (window == nullptr || window->destroying || hwnd == desktop_) {
    return false;
  }
  window->destroying = true;

  // Owned windows go first, as in Windows.
  std::vector<Hwnd> owned;
  // Owned windows are collected before any are destroyed, because destroying erases entries from
  // windows_, and erasing while iterating would break the loop.
  for (const auto& [handle, other] : windows_) {
    if (other->owner == hwnd && handle != hwnd) {
      owned.push_back(handle);
    }
  }
  for (const Hwnd handle : owned) {
    DestroyImpl(handle);
  }

  // The whole subtree is flagged before any message goes out, so a re-entrant destroy of a
  // descendant returns false instead of tearing down part of the tree twice.
  std::vector<Hwnd> subtree;
  CollectSubtree(hwnd, subtree);
  for (const Hwnd handle : subtree) {
    Find(handle)->destroying = true;
  }
  // Fetched again after the owned windows' procedures have run. The parent area is invalidated
  // while the rect and the links still hold.
  window = Find(hwnd);
  if (IsVisibleImpl(hwnd) && window->parent != desktop_) {
    InvalidateParentArea(*window, window->rect);
  }
  // Hiding a window that has the activation or the focus takes them away first.
  const auto inSubtree = [&](Hwnd handle) {
    return handle != 0 && std::find(subtree.begin(), subtree.end(), handle) != subtree.end();
  };
  // Activation and focus are taken away before WM_DESTROY, so every window in the subtree still
  // exists while those changes happen.
  if (inSubtree(active_)) {
    DeactivateImpl();
  }
  if (inSubtree(focus_)) {
    SetFocusImpl(0);
  }

  // WM_DESTROY goes to a parent before its children. The record is looked up again after each
  // send, and the children are copied because a procedure can change the list while it is being
  // walked.
  const std::function<void(Hwnd)> sendDestroy = [&](Hwnd handle) {
    const Window* target = Find(handle);
    if (target == nullptr) {
      return;
    }
    Send(handle, WM_DESTROY, 0, 0);
    target = Find(handle);
    if (target == nullptr) {
      return;
    }
    for (const Hwnd child : std::vector<Hwnd>(target->children)) {
      sendDestroy(child);
    }
  };
  // WM_NCDESTROY goes the opposite way: children first, the parent last.
  const std::function<void(Hwnd)> sendNcDestroy = [&](Hwnd handle) {
    const Window* target = Find(handle);
    if (target == nullptr) {
      return;
    }
    for (const Hwnd child : std::vector<Hwnd>(target->children)) {
      sendNcDestroy(child);
    }
    Send(handle, WM_NCDESTROY, 0, 0);
  };
  sendDestroy(hwnd);
  sendNcDestroy(hwnd);

  // Collected again because procedures may have created or destroyed children during the
  // destruction messages.
  subtree.clear();
  CollectSubtree(hwnd, subtree);
  if (Window* parent = Find(Find(hwnd)->parent)) {
    std::erase(parent->children, hwnd);
  }
  // For each window in the subtree, removes its timers, its posted messages and its hotkeys, and
  // clears focus_ and active_ if they still name it.
  for (const Hwnd handle : subtree) {
    std::erase_if(timers_, [&](const Timer& timer) { return timer.hwnd == handle; });
    std::erase_if(posted_, [&](const Msg& msg) { return msg.hwnd == handle; });
    hotkeys_->DropWindow(hotkeyOwner_, handle);
    if (focus_ == handle) {
      focus_ = 0;
    }
    if (active_ == handle) {
      active_ = 0;
    }
  }
  // The records are erased last, after every step that looks them up.
  for (const Hwnd handle : subtree) {
    windows_.erase(handle);
  }
  return true;
}

bool InMemoryWindowManager::IsWindow(Hwnd hwnd) { return Find(hwnd) != nullptr; }

// Makes this manager current for the call, so the procedure's calls through Current() reach it. A
// null procedure returns 0 without being called.
LResult InMemoryWindowManager::CallWindowProcW(WndProc proc, Hwnd hwnd, UInt message, WParam wParam,
                                               LParam lParam) {
  if (proc == nullptr) {
    return 0;
  }
  const CurrentScope scope(this);
  return proc(hwnd, message, wParam, lParam);
}

// An unknown handle or index gives 0. GWLP_HWNDPARENT gives the owner for a top-level window and
// the parent for a child. GWLP_HINSTANCE gives the same value that CreateImpl puts in
// CreateStruct.instance.
LongPtr InMemoryWindowManager::GetWindowLongPtrW(Hwnd hwnd, int index) {
  const Window* window = Find(hwnd);
  if (window == nullptr) {
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LongPtr>(window->proc);
    case GWL_STYLE:
      return static_cast<LongPtr>(window->style);
    case GWL_EXSTYLE:
      return static_cast<LongPtr>(window->exStyle);
    case GWLP_USERDATA:
      return window->userData;
    case GWLP_ID:
      return window->id;
    case extra::GWLP_HWNDPARENT:
      return static_cast<LongPtr>(IsTopLevel(*window) ? window->owner : window->parent);
    case extra::GWLP_HINSTANCE:
      return 0x400000;
    default:
      return 0;
  }
}

// The call is recorded before any check, so refused calls and calls on unknown handles appear in
// the log too.
LongPtr InMemoryWindowManager::SetWindowLongPtrW(Hwnd hwnd, int index, LongPtr value) {
  RecordCall("SetWindowLongPtrW", hwnd, {index, value});
  Window* window = Find(hwnd);
  if (window == nullptr) {
    return 0;
  }
  LongPtr previous = 0;
  switch (index) {
    case GWLP_WNDPROC:
      // Another process's window procedure cannot be replaced.
      if (value == 0 || window->foreign) {
        return 0;
      }
      previous = reinterpret_cast<LongPtr>(window->proc);
      window->proc = reinterpret_cast<WndProc>(value);  // NOLINT(performance-no-int-to-ptr)
      return previous;
    case GWL_STYLE:
      previous = static_cast<LongPtr>(window->style);
      // The frame stays as it was until SWP_FRAMECHANGED, as in Windows.
      window->style = static_cast<UInt>(value);
      return previous;
    case GWL_EXSTYLE:
      previous = static_cast<LongPtr>(window->exStyle);
      // Only SetWindowPos changes the topmost state.
      window->exStyle =
          (static_cast<UInt>(value) & ~WS_EX_TOPMOST) | (window->exStyle & WS_EX_TOPMOST);
      return previous;
    case GWLP_USERDATA:
      previous = window->userData;
      window->userData = value;
      return previous;
    case GWLP_ID:
      previous = window->id;
      window->id = value;
      return previous;
    case extra::GWLP_HWNDPARENT:
      if (!IsTopLevel(*window)) {
        return 0;
      }
      previous = static_cast<LongPtr>(window->owner);
      window->owner = static_cast<Hwnd>(value);
      return previous;
    default:
      return 0;
  }
}

// Visible only if every window from this one up to and including the desktop has WS_VISIBLE. A
// chain that never reaches the desktop counts as hidden.
bool InMemoryWindowManager::IsVisibleImpl(Hwnd hwnd) const {
  for (const Window* window = Find(hwnd); window != nullptr; window = Find(window->parent)) {
    if ((window->style & WS_VISIBLE) == 0) {
      return false;
    }
    if (window->handle == desktop_) {
      return true;
    }
  }
  return false;
}

bool InMemoryWindowManager::IsWindowVisible(Hwnd hwnd) { return IsVisibleImpl(hwnd); }

// Flips the bit and keeps the update regions right, without sending show messages. Showing
// invalidates the whole tree only if it is now on screen. Hiding invalidates the parent's area
// only if the window had been on screen and is not top-level, and deactivates it if it was active.
void InMemoryWindowManager::SetVisible(Hwnd hwnd, bool visible) {
  Window* window = Find(hwnd);
  if (window == nullptr) {
    return;
  }
  const bool was = (window->style & WS_VISIBLE) != 0;
  if (was == visible) {
    return;
  }
  if (visible) {
    window->style |= WS_VISIBLE;
    if (IsVisibleImpl(hwnd)) {
      InvalidateTree(hwnd);
    }
    return;
  }
  const bool wasShown = IsVisibleImpl(hwnd);
  window->style &= ~WS_VISIBLE;
  if (wasShown && window->parent != desktop_) {
    InvalidateParentArea(*window, window->rect);
  }
  if (hwnd == active_) {
    DeactivateImpl();
  }
}

bool InMemoryWindowManager::ShowWindow(Hwnd hwnd, int command) {
  RecordCall("ShowWindow", hwnd, {command});
  return ShowImpl(hwnd, command);
}

// Returns the earlier visibility. SW_HIDE on a hidden window returns false and sends nothing. A
// change sends WM_SHOWWINDOW, then WM_WINDOWPOSCHANGING, flips the bit, and then sends
// WM_WINDOWPOSCHANGED with a WindowPos that reports no move, size, z-order or client change.
bool InMemoryWindowManager::ShowImpl(Hwnd hwnd, int command) {
  const Window* window = Find(hwnd);
  if (window == nullptr || hwnd == desktop_) {
    return false;
  }
  const bool wasVisible = (window->style & WS_VISIBLE) != 0;
  const auto change = [&](bool show) {
    WindowPos pos{hwnd,
                  0,
                  window->rect.left,
                  window->rect.top,
                  window->rect.Width(),
                  window->rect.Height(),
                  SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | kSwpNoClientMove |
                      kSwpNoClientSize | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW)};
    Send(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    Send(hwnd, extra::WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LParam>(&pos));
    SetVisible(hwnd, show);
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LParam>(&pos));
  };
  if (command == SW_HIDE) {
    if (!wasVisible) {
      return false;
    }
    change(false);
    return true;
  }
  // A show command on a window that is already visible sends nothing, except for SW_SHOWNA.
  if (!wasVisible) {
    change(true);
  } else if (command == SW_SHOWNA) {
    Send(hwnd, WM_SHOWWINDOW, 1, 0);  // Windows sends it for SW_SHOWNA even then
  }
  // Only these commands activate, and only a top-level window. SW_SHOWNA and the other
  // non-activating commands leave activation alone. The record is fetched again because the show
  // messages may have destroyed the window.
  const bool activates = command == SW_SHOWNORMAL || command == SW_SHOW ||
                         command == extra::SW_SHOWMAXIMIZED || command == extra::SW_RESTORE ||
                         command == extra::SW_SHOWDEFAULT;
  window = Find(hwnd);
  if (activates && window != nullptr && IsTopLevel(*window)) {
    ActivateImpl(hwnd, WA_ACTIVE);
  }
  return wasVisible;
}

// Returns the earlier disabled state. A call that changes nothing returns at once and sends no
// WM_ENABLE.
bool InMemoryWindowManager::EnableWindow(Hwnd hwnd, bool enable) {
  Window* window = Find(hwnd);
  if (window == nullptr) {
    return false;
  }
  const bool wasDisabled = (window->style & WS_DISABLED) != 0;
  if (wasDisabled == !enable) {
    return wasDisabled;
  }
  // Focus is cleared before disabling when it is in the window or any of its descendants, so focus
  // never stays on a disabled window.
  if (!enable && focus_ != 0 && (focus_ == hwnd || IsDescendant(hwnd, focus_))) {
    SetFocusImpl(0);
  }
  window = Find(hwnd);
  if (window == nullptr) {
    return wasDisabled;
  }
  if (enable) {
    window->style &= ~WS_DISABLED;
  } else {
    window->style |= WS_DISABLED;
  }
  Send(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool InMemoryWindowManager::IsWindowEnabled(Hwnd hwnd) {
  const Window* window = Find(hwnd);
  return window != nullptr && (window->style & WS_DISABLED) == 0;
}

bool InMemoryWindowManager::SetWindowTextW(Hwnd hwnd, std::u16string_view text) {
  RecordCall("SetWindowTextW", hwnd, {}, std::u16string(text));
  return SetTextImpl(hwnd, text);
}

// WM_SETTEXT takes a pointer to terminated text, and a string_view need not be terminated, so the
// text is copied. Success is whatever nonzero value the procedure returns.
bool InMemoryWindowManager::SetTextImpl(Hwnd hwnd, std::u16string_view text) {
  if (Find(hwnd) == nullptr) {
    return false;
  }
  const std::u16string terminated(text);
  return Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LParam>(terminated.c_str())) != 0;
}

std::u16string InMemoryWindowManager::GetWindowTextW(Hwnd hwnd) { return GetTextImpl(hwnd); }

// The buffer holds the reported length plus one for the terminator, and its full size is passed as
// the limit. The result is trimmed to the copied count clamped to 0..length. Example: a length of
// 5 gives a 6-character buffer; a copied count of 5 keeps 5 characters, and a negative count gives
// an empty string.
std::u16string InMemoryWindowManager::GetTextImpl(Hwnd hwnd) {
  const Window* window = Find(hwnd);
  if (window == nullptr) {
    return {};
  }
  // Another process's text is read without a message, as Windows does.
  if (window->foreign) {
    return window->text;
  }
  const LResult length = Send(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) {
    return {};
  }
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  const LResult copied =
      Send(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LParam>(buffer.data()));
  buffer.resize(static_cast<std::size_t>(std::clamp<LResult>(copied, 0, length)));
  return buffer;
}

// Recursive: each ancestor adds its rect offset plus its frame, and the desktop adds nothing.
// Example: a top-level window at 100,50 with frame {7, 30, 7, 7} has its client origin at 107,80;
// a frameless child of it at 10,10 has its origin at 117,90.
Point InMemoryWindowManager::ClientOrigin(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  if (window == nullptr || hwnd == desktop_) {
    return {};
  }
  const Point parent = ClientOrigin(window->parent);
  return {parent.x + window->rect.left + window->frame.left,
          parent.y + window->rect.top + window->frame.top};
}

// The rect shifted by the parent's client origin. For a top-level window that origin is the
// desktop's 0,0, so its rect is already in screen coordinates.
Rect InMemoryWindowManager::ScreenRect(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  if (window == nullptr) {
    return {};
  }
  if (hwnd == desktop_) {
    return window->rect;
  }
  const Point parent = ClientOrigin(window->parent);
  return Offset(window->rect, parent.x, parent.y);
}

bool InMemoryWindowManager::GetWindowRect(Hwnd hwnd, Rect* rect) {
  if (Find(hwnd) == nullptr || rect == nullptr) {
    return false;
  }
  *rect = ScreenRect(hwnd);
  return true;
}

bool InMemoryWindowManager::GetClientRect(Hwnd hwnd, Rect* rect) {
  const Window* window = Find(hwnd);
  if (window == nullptr || rect == nullptr) {
    return false;
  }
  *rect = ClientSize(*window);
  return true;
}

// Subtracts the client origin. ClientToScreen below adds it, so the two undo each other.
bool InMemoryWindowManager::ScreenToClient(Hwnd hwnd, Point* point) {
  if (Find(hwnd) == nullptr || point == nullptr) {
    return false;
  }
  const Point origin = ClientOrigin(hwnd);
  point->x -= origin.x;
  point->y -= origin.y;
  return true;
}

bool InMemoryWindowManager::ClientToScreen(Hwnd hwnd, Point* point) {
  if (Find(hwnd) == nullptr || point == nullptr) {
    return false;
  }
  const Point origin = ClientOrigin(hwnd);
  point->x += origin.x;
  point->y += origin.y;
  return true;
}

// Never reorders or activates. A repaint of false becomes SWP_NOREDRAW, which skips the
// invalidation in SetPosImpl.
bool InMemoryWindowManager::MoveWindow(Hwnd hwnd, int x, int y, int width, int height,
                                       bool repaint) {
  RecordCall("MoveWindow", hwnd, {x, y, width, height, repaint ? 1 : 0});
  return SetPosImpl(hwnd, 0, x, y, width, height,
                    SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

bool InMemoryWindowManager::SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                                         UInt flags) {
  RecordCall(
      "SetWindowPos", hwnd,
      {static_cast<std::intptr_t>(insertAfter), x, y, cx, cy, static_cast<std::intptr_t>(flags)});
  return SetPosImpl(hwnd, insertAfter, x, y, cx, cy, flags);
}

// Removes the window and puts it back. A child simply goes to the front or the back. For a
// top-level window the band edge is found after the removal. A topmost window goes to the very
// top, or just above the first normal window. A normal window goes just below the topmost band, or
// to the very bottom. Example: [T1, N1, N2] with N2 raised gives [T1, N2, N1].
void InMemoryWindowManager::PlaceInBand(Hwnd hwnd, bool top) {
  Window& window = *Find(hwnd);
  std::vector<Hwnd>& siblings = Find(window.parent)->children;
  std::erase(siblings, hwnd);
  if (!IsTopLevel(window)) {
    siblings.insert(top ? siblings.begin() : siblings.end(), hwnd);
    return;
  }
  // Topmost windows always stay above the others.
  const auto firstNormal = std::find_if(siblings.begin(), siblings.end(), [&](Hwnd sibling) {
    return (Find(sibling)->exStyle & WS_EX_TOPMOST) == 0;
  });
  const bool topmost = (window.exStyle & WS_EX_TOPMOST) != 0;
  if (topmost) {
    siblings.insert(top ? siblings.begin() : firstNormal, hwnd);
  } else {
    siblings.insert(top ? firstNormal : siblings.end(), hwnd);
  }
}

// HWND_TOPMOST sets the flag only on a top-level window, though a child is still raised.
// HWND_BOTTOM clears the flag before placing the window last in its band.
void InMemoryWindowManager::Reorder(Hwnd hwnd, Hwnd insertAfter) {
  Window& window = *Find(hwnd);
  const bool topLevel = IsTopLevel(window);
  const bool topmost = (window.exStyle & WS_EX_TOPMOST) != 0;
  if (insertAfter == HWND_TOPMOST) {
    if (topLevel) {
      window.exStyle |= WS_EX_TOPMOST;
    }
    PlaceInBand(hwnd, true);
  } else if (insertAfter == HWND_NOTOPMOST) {
    // No effect on a window that is not topmost.
    if (topLevel && topmost) {
      window.exStyle &= ~WS_EX_TOPMOST;
      PlaceInBand(hwnd, true);
    }
  } else if (insertAfter == HWND_TOP) {
    PlaceInBand(hwnd, true);
  } else if (insertAfter == HWND_BOTTOM) {
    // A topmost window sent to the bottom loses its topmost state.
    window.exStyle &= ~WS_EX_TOPMOST;
    PlaceInBand(hwnd, false);
  } else {
    // An insertAfter that is the window itself or not a sibling leaves the order unchanged.
    // Otherwise the window goes just below insertAfter and is then kept inside its band. Example:
    // topmost T2 in [T1, T2, N1] placed after N1: removal gives [T1, N1], the target index 2 is
    // past firstNormal at index 1, so T2 lands at index 1 and the order stays [T1, T2, N1].
    std::vector<Hwnd>& siblings = Find(window.parent)->children;
    if (insertAfter == hwnd ||
        std::find(siblings.begin(), siblings.end(), insertAfter) == siblings.end()) {
      return;
    }
    std::erase(siblings, hwnd);
    auto position = std::find(siblings.begin(), siblings.end(), insertAfter) + 1;
    if (topLevel) {
      const auto firstNormal = std::find_if(siblings.begin(), siblings.end(), [&](Hwnd sibling) {
        return (Find(sibling)->exStyle & WS_EX_TOPMOST) == 0;
      });
      if (topmost && position > firstNormal) {
        position = firstNormal;
      }
      if (!topmost && position < firstNormal) {
        position = firstNormal;
      }
    }
    siblings.insert(position, hwnd);
  }
}

// WM_WINDOWPOSCHANGING goes out before anything changes. The record is looked up again because the
// procedure may destroy the window.
bool InMemoryWindowManager::SetPosImpl(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                                       UInt flags) {
  if (Find(hwnd) == nullptr || hwnd == desktop_) {
    return false;
  }
  WindowPos pos{hwnd, insertAfter, x, y, cx, cy, flags};
  Send(hwnd, extra::WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LParam>(&pos));
  Window* window = Find(hwnd);
  if (window == nullptr) {
    return false;
  }
  // The old state is saved so the code below can tell what actually changed and report only that.
  const Rect oldRect = window->rect;
  const Rect oldClient = ClientSize(*window);
  const Point oldOrigin = ClientOrigin(hwnd);
  const std::vector<Hwnd> oldOrder = Find(window->parent)->children;
  const UInt oldExStyle = window->exStyle;
  const bool wasVisible = (window->style & WS_VISIBLE) != 0;
  if ((flags & SWP_NOZORDER) == 0) {
    Reorder(hwnd, insertAfter);
  }
  if ((flags & SWP_NOMOVE) == 0) {
    // Moving shifts the whole rect, so the size stays the same.
    window->rect = Offset(window->rect, x - window->rect.left, y - window->rect.top);
  }
  if ((flags & SWP_NOSIZE) == 0) {
    window->rect.right = window->rect.left + std::max(cx, 0);
    window->rect.bottom = window->rect.top + std::max(cy, 0);
  }
  // The frame is recomputed only here and at creation, from the current style. A style set through
  // SetWindowLongPtrW changes the frame only with this flag.
  if ((flags & SWP_FRAMECHANGED) != 0) {
    window->frame = ComputeFrame(window->style, window->exStyle);
  }
  const bool moved = window->rect.left != oldRect.left || window->rect.top != oldRect.top;
  const bool sized =
      window->rect.Width() != oldRect.Width() || window->rect.Height() != oldRect.Height();
  const Rect newClient = ClientSize(*window);
  const Point newOrigin = ClientOrigin(hwnd);
  const bool clientMoved = newOrigin.x != oldOrigin.x || newOrigin.y != oldOrigin.y;
  const bool clientSized = newClient != oldClient;
  // A change in the extended style counts as a reorder, so setting the topmost flag on a window
  // already at the top still counts as a change.
  const bool reordered =
      Find(window->parent)->children != oldOrder || window->exStyle != oldExStyle;
  // Show and hide count only when they change the state.
  const bool shown = (flags & SWP_SHOWWINDOW) != 0 && !wasVisible;
  const bool hidden = (flags & SWP_HIDEWINDOW) != 0 && wasVisible;

  if (shown) {
    SetVisible(hwnd, true);
  }
  if (hidden) {
    SetVisible(hwnd, false);
  }
  // SetVisible can deactivate the window, and its procedure may destroy it in response; the move
  // itself still counts as done.
  window = Find(hwnd);
  if (window == nullptr) {
    return true;
  }
  // Invalidates the window and its visible descendants. For a child, the parent's area under both
  // the old and the new rect is invalidated too, so the uncovered part gets painted.
  if ((flags & SWP_NOREDRAW) == 0 && (moved || sized || (flags & SWP_FRAMECHANGED) != 0) &&
      IsVisibleImpl(hwnd)) {
    InvalidateTree(hwnd);
    if (window->parent != desktop_) {
      InvalidateParentArea(*window, oldRect);
      InvalidateParentArea(*window, window->rect);
    }
  }
  // The z-order is the one asked for, so activating does not raise the window here.
  if ((flags & SWP_NOACTIVATE) == 0 && IsTopLevel(*window) && IsVisibleImpl(hwnd)) {
    ActivateImpl(hwnd, WA_ACTIVE, false);
  }
  window = Find(hwnd);
  // Windows tells the window only when something changed; DefWindowProcW turns the news into
  // WM_MOVE and WM_SIZE.
  if (window == nullptr || !(moved || sized || clientMoved || clientSized || reordered || shown ||
                             hidden || (flags & SWP_FRAMECHANGED) != 0)) {
    return true;
  }
  pos.x = window->rect.left;
  pos.y = window->rect.top;
  pos.cx = window->rect.Width();
  pos.cy = window->rect.Height();
  pos.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE) |
              (reordered ? 0 : SWP_NOZORDER) | (clientMoved ? 0 : kSwpNoClientMove) |
              (clientSized ? 0 : kSwpNoClientSize);
  Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LParam>(&pos));
  return true;
}

// The change is refused when it would create a cycle: the new parent is the window itself or one
// of its descendants. For a top-level window the return value is the desktop's handle, not 0.
Hwnd InMemoryWindowManager::SetParent(Hwnd child, Hwnd newParent) {
  RecordCall("SetParent", child, {static_cast<std::intptr_t>(newParent)});
  if (IsFailing("SetParent")) {
    return 0;
  }
  Window* window = Find(child);
  const Hwnd target = newParent == 0 ? desktop_ : newParent;
  if (window == nullptr || child == desktop_ || Find(target) == nullptr) {
    return 0;
  }
  if (target == child || IsDescendant(child, target)) {
    return 0;
  }
  const Hwnd previous = window->parent;
  // The old parent's area is invalidated before the window is unlinked, while its rect is still in
  // the old parent's coordinates.
  if (IsVisibleImpl(child) && previous != desktop_) {
    InvalidateParentArea(*window, window->rect);
  }
  std::erase(Find(previous)->children, child);
  window->parent = target;
  // A window moved to the desktop goes to the top of its band; a window moved under another window
  // goes in front of its new siblings.
  if (target == desktop_) {
    Find(desktop_)->children.push_back(child);
    PlaceInBand(child, true);
  } else {
    std::vector<Hwnd>& siblings = Find(target)->children;
    siblings.insert(siblings.begin(), child);
  }
  if (IsVisibleImpl(child)) {
    InvalidateTree(child);
  }
  return previous;
}

// Decided by the WS_CHILD style, not by the tree: a child gives its parent, any other window gives
// its owner, which may be 0.
Hwnd InMemoryWindowManager::GetParent(Hwnd hwnd) {
  const Window* window = Find(hwnd);
  if (window == nullptr || hwnd == desktop_) {
    return 0;
  }
  return (window->style & WS_CHILD) != 0 ? window->parent : window->owner;
}

// GA_PARENT gives the desktop for a top-level window. GA_ROOTOWNER goes from root to owner's root
// until a root has no owner, or an owner that no longer exists.
Hwnd InMemoryWindowManager::GetAncestor(Hwnd hwnd, UInt flags) {
  const Window* window = Find(hwnd);
  if (window == nullptr || hwnd == desktop_) {
    return 0;
  }
  switch (flags) {
    case GA_PARENT:
      return window->parent;
    case GA_ROOT:
      return Root(hwnd);
    case extra::GA_ROOTOWNER: {
      Hwnd root = Root(hwnd);
      while (const Window* top = Find(root)) {
        if (top->owner == 0 || Find(top->owner) == nullptr) {
          break;
        }
        root = Root(top->owner);
      }
      return root;
    }
    default:
      return 0;
  }
}

// GW_CHILD gives the topmost child. The sibling commands read the parent's list, top first, so
// GW_HWNDNEXT is the window just below. The desktop has no parent record, so those commands give 0
// for it.
Hwnd InMemoryWindowManager::GetWindow(Hwnd hwnd, UInt command) {
  const Window* window = Find(hwnd);
  if (window == nullptr) {
    return 0;
  }
  if (command == GW_CHILD) {
    return window->children.empty() ? 0 : window->children.front();
  }
  if (command == GW_OWNER) {
    return window->owner;
  }
  const Window* parent = Find(window->parent);
  if (parent == nullptr) {
    return 0;
  }
  const std::vector<Hwnd>& siblings = parent->children;
  const auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (command) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return (it + 1 == siblings.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV:
      return it == siblings.begin() ? 0 : *(it - 1);
    default:
      return 0;
  }
}

// ---- Windows of other programs ----

Hwnd InMemoryWindowManager::CreateForeignWindow(std::u16string_view className,
                                                std::u16string_view title, Hwnd parent,
                                                bool visible, std::optional<Rect> rect) {
  // A class name seen for the first time is registered with ForeignProc, without the failure
  // switch. A name that already exists in any case keeps that class's procedure.
  if (FindClass(className) == nullptr) {
    WindowClass windowClass;
    windowClass.className = className;
    windowClass.wndProc = &ForeignProc;
    RegisterClassImpl(windowClass);
  }
  const Window* parentWindow = parent != 0 ? Find(parent) : nullptr;
  if (parent != 0 && parentWindow == nullptr) {
    return 0;
  }
  // With no rect given, a child fills its parent's client area and a top-level window fills the
  // screen.
  const Rect area =
      rect ? *rect : (parentWindow ? ClientSize(*parentWindow) : Find(desktop_)->rect);
  // A foreign top-level window is a popup, so CreateImpl adds no caption or frame to it.
  const UInt style = (parent != 0 ? WS_CHILD | WS_CLIPSIBLINGS : WS_POPUP | WS_CLIPCHILDREN) |
                     (visible ? WS_VISIBLE : 0);
  return CreateImpl(0, className, title, style, area.left, area.top, area.Width(), area.Height(),
                    parent, 0, nullptr, true);
}

std::vector<LoggedMessage> InMemoryWindowManager::ForeignMessages(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  // Returns a copy of the window's message log, or an empty list for an unknown handle.
  return window == nullptr ? std::vector<LoggedMessage>{} : window->foreignMessages;
}

void InMemoryWindowManager::SetClosesOnWmClose(Hwnd hwnd, bool closes) {
  if (Window* window = Find(hwnd)) {
    window->closesOnWmClose = closes;
  }
}

void InMemoryWindowManager::SetForeignHandler(
    Hwnd hwnd, std::function<std::optional<LResult>(UInt, WParam, LParam)> handler) {
  if (Window* window = Find(hwnd)) {
    window->foreignHandler = std::move(handler);
  }
}

// Skips the foreign check that DestroyWindow makes, and goes through the full destroy sequence
// with its messages.
bool InMemoryWindowManager::DestroyForeignWindow(Hwnd hwnd) { return DestroyImpl(hwnd); }

// ---- Queries ----

std::vector<Hwnd> InMemoryWindowManager::TopLevelWindows() const {
  // The desktop's children, top first, foreign windows included.
  return Find(desktop_)->children;
}

std::vector<Hwnd> InMemoryWindowManager::Children(Hwnd hwnd) const {
  // A handle of 0 stands for the desktop.
  const Window* window = Find(hwnd == 0 ? desktop_ : hwnd);
  return window == nullptr ? std::vector<Hwnd>{} : window->children;
}

std::u16string InMemoryWindowManager::ClassName(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  return window == nullptr ? std::u16string{} : window->className;
}

std::u16string InMemoryWindowManager::Text(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  return window == nullptr ? std::u16string{} : window->text;
}

UInt InMemoryWindowManager::Style(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  return window == nullptr ? 0 : window->style;
}

UInt InMemoryWindowManager::ExStyle(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  return window == nullptr ? 0 : window->exStyle;
}

bool InMemoryWindowManager::IsTopmost(Hwnd hwnd) const {
  return (ExStyle(hwnd) & WS_EX_TOPMOST) != 0;
}

// Both a top-level window and an unknown handle give 0.
Hwnd InMemoryWindowManager::ParentOf(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  return (window == nullptr || window->parent == desktop_) ? 0 : window->parent;
}

Hwnd InMemoryWindowManager::OwnerOf(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  return window == nullptr ? 0 : window->owner;
}

Rect InMemoryWindowManager::WindowRectOf(Hwnd hwnd) const { return ScreenRect(hwnd); }

bool InMemoryWindowManager::IsChecked(Hwnd button) const {
  const Window* window = Find(button);
  return window != nullptr && window->checked;
}

int InMemoryWindowManager::MoveLoopCount(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  return window == nullptr ? 0 : window->moveLoops;
}

// Counts the records not marked foreign. The desktop is marked foreign, so it never counts.
std::size_t InMemoryWindowManager::LiveWindowCount() const {
  return static_cast<std::size_t>(std::count_if(
      windows_.begin(), windows_.end(), [](const auto& entry) { return !entry.second->foreign; }));
}

// Replaces only the desktop's rect; nothing is invalidated or sent. Later CW_USEDEFAULT sizes are
// taken from the new size.
void InMemoryWindowManager::SetScreenSize(int width, int height) {
  Find(desktop_)->rect = {0, 0, width, height};
}

// These setters ignore unknown handles silently.
void InMemoryWindowManager::SetResponseDelay(Hwnd hwnd, UInt ms) {
  if (Window* window = Find(hwnd)) {
    window->responseDelay = ms;
  }
}

void InMemoryWindowManager::SetHung(Hwnd hwnd, bool hung) {
  if (Window* window = Find(hwnd)) {
    window->hung = hung;
  }
}

void InMemoryWindowManager::SetAnsiTitle(Hwnd hwnd, std::string bytes) {
  if (Window* window = Find(hwnd)) {
    window->ansiTitle = std::move(bytes);
  }
}

}  // namespace ledbanner::platform
