// The window operations that change the tree and tell the windows about it: creating,
// destroying, showing, enabling, naming, moving and re-parenting, with the messages that Windows
// sends for each, in its order.
#include <algorithm>

#include "platform/in_memory/extra_constants.h"
#include "platform/in_memory/geometry.h"
#include "platform/in_memory/in_memory_window_manager.h"
#include "platform/in_memory/message_structs.h"
#include "platform/win_constants.h"

namespace ledbanner::platform {

using geometry::MakeLParam;

// ---- Creating and destroying ----

Hwnd InMemoryWindowManager::CreateWindowExW(UInt exStyle, std::u16string_view className,
                                            std::u16string_view windowName, UInt style, int x,
                                            int y, int width, int height, Hwnd parent,
                                            std::uintptr_t menuOrId, void* createParam) {
  // A set createWindowFails switch returns a null handle before any message is sent. A negative
  // width or height is clamped to 0, so x 10 with width -5 gives a rectangle whose left and right
  // are both 10.
  if (faults_.createWindowFails) {
    return {};
  }
  return CreateWindowInTree(exStyle, className, windowName, style,
                            {x, y, x + std::max(width, 0), y + std::max(height, 0)}, parent,
                            menuOrId, createParam, false);
}

// A foreign window keeps the class spelling and the WS_VISIBLE it was created with, and is never
// shown through Show. The checks below reject an unknown class, an unknown parent and a child
// without a parent, returning null before any record exists.
Hwnd InMemoryWindowManager::CreateWindowInTree(UInt exStyle, std::u16string_view className,
                                               std::u16string_view windowName, UInt style,
                                               Rect rect, Hwnd parent, std::uintptr_t menuOrId,
                                               void* createParam, bool foreign) {
  const WindowClass* windowClass = tree_.FindClass(className);
  const bool child = (style & WS_CHILD) != 0;
  if (windowClass == nullptr || (parent != Hwnd{} && tree_.Find(parent) == nullptr) ||
      (child && parent == Hwnd{})) {
    return {};
  }
  if (!child && parent != Hwnd{}) {
    throw NotSimulated("owned windows are not simulated");
  }
  // The added caption makes FrameFor below give an overlapped window a title bar and an edge.
  if (!child && (style & WS_POPUP) == 0) {
    style |= WS_CAPTION | WS_CLIPSIBLINGS;  // an overlapped window
  }
  Window window;
  // Classes are per process: another program's window keeps the spelling its own program
  // registered, even where this table holds the same name in another case.
  window.className = foreign ? std::u16string(className) : windowClass->className;
  window.proc = windowClass->wndProc;
  window.text = windowName;
  // Like Windows, the program's window is shown only once creation has succeeded.
  window.style = foreign ? style : (style & ~WS_VISIBLE);
  window.exStyle = exStyle;
  window.rect = rect;
  window.frame = WindowTree::FrameFor(style, exStyle);
  // Top-level windows hang under the desktop, and only children keep the id passed in menuOrId.
  window.parent = child ? parent : tree_.Desktop();
  window.id = child ? static_cast<LongPtr>(menuOrId) : 0;
  window.foreign = foreign;
  const Hwnd hwnd = tree_.Insert(std::move(window));

  // CreateStruct holds raw pointers to these strings, so they must outlive both WM_NCCREATE and
  // WM_CREATE.
  const std::u16string name(windowName);
  const std::u16string classSpelling(className);
  CreateStruct create;
  create.createParams = createParam;
  create.instance = 0x400000;
  create.menu = menuOrId;
  create.parent = parent;
  create.cy = rect.Height();
  create.cx = rect.Width();
  create.y = rect.top;
  create.x = rect.left;
  create.style = static_cast<std::int32_t>(style);
  create.name = name.c_str();
  create.className = classSpelling.c_str();
  create.exStyle = exStyle;
  const auto createLParam = reinterpret_cast<LParam>(&create);
  // WM_CREATE is sent only if WM_NCCREATE answered nonzero. A 0 from WM_NCCREATE, a -1 from
  // WM_CREATE, or a handler that destroyed the window ends in teardown and a null handle.
  if (queue_.Send(hwnd, WM_NCCREATE, 0, createLParam) == 0 || !IsWindow(hwnd) ||
      queue_.Send(hwnd, WM_CREATE, 0, createLParam) == -1 || !IsWindow(hwnd)) {
    DestroyWindowTree(hwnd);
    return {};
  }
  const Rect client = WindowTree::ClientSize(*tree_.Find(hwnd));
  // WM_SIZE carries the client size, and WM_MOVE the client origin in parent coordinates; for
  // example, rect.left 100 with frame.left 1 gives x 101. The window is looked up again before
  // WM_MOVE because a WM_SIZE handler may have destroyed it.
  queue_.Send(hwnd, WM_SIZE, extra::SIZE_RESTORED, MakeLParam(client.right, client.bottom));
  if (const Window* created = tree_.Find(hwnd)) {
    queue_.Send(hwnd, WM_MOVE, 0,
                MakeLParam(created->rect.left + created->frame.left,
                           created->rect.top + created->frame.top));
  }
  // Show sends the show and position messages and activates a top-level window. The final IsWindow
  // check covers a handler that destroyed the window during any of this.
  if (IsWindow(hwnd) && !foreign && (style & WS_VISIBLE) != 0) {
    Show(hwnd, SW_SHOW);
  }
  return IsWindow(hwnd) ? hwnd : Hwnd{};
}

bool InMemoryWindowManager::DestroyWindow(Hwnd hwnd) {
  const Window* window = tree_.Find(hwnd);
  // Windows of other programs belong to other threads, which DestroyWindow refuses.
  return window != nullptr && !window->foreign && DestroyWindowTree(hwnd);
}

// Setting destroying on the whole subtree makes a nested DestroyWindow on any of these windows
// return false instead of tearing it down twice. The desktop is never destroyed.
bool InMemoryWindowManager::DestroyWindowTree(Hwnd hwnd) {
  Window* window = tree_.Find(hwnd);
  if (window == nullptr || window->destroying || hwnd == tree_.Desktop()) {
    return false;
  }
  const std::vector<Hwnd> subtree = tree_.Subtree(hwnd);
  for (const Hwnd handle : subtree) {
    tree_.Find(handle)->destroying = true;
  }
  // This must happen while the window still has its rectangle and visibility. It does nothing for
  // a top-level window, whose parent is the desktop.
  if (tree_.IsVisible(hwnd)) {
    tree_.InvalidateParentArea(*window, window->rect);
  }
  // Hiding a window that has the activation or the focus takes them away first.
  const auto inSubtree = [&](Hwnd handle) {
    return handle != Hwnd{} && std::find(subtree.begin(), subtree.end(), handle) != subtree.end();
  };
  if (inSubtree(queue_.Active())) {
    queue_.Deactivate();
  }
  if (inSubtree(queue_.Focus())) {
    queue_.SetFocus(Hwnd{});
  }
  // WM_DESTROY from the top down, then WM_NCDESTROY from the bottom up.
  const std::function<void(Hwnd)> sendDestroy = [&](Hwnd handle) {
    if (tree_.Find(handle) == nullptr) {
      return;
    }
    // After its own message a window is looked up again and its child list copied, since a handler
    // may destroy windows or change the list mid-recursion. WM_NCDESTROY below takes the same care
    // in reverse order.
    queue_.Send(handle, WM_DESTROY, 0, 0);
    if (const Window* target = tree_.Find(handle)) {
      for (const Hwnd child : std::vector<Hwnd>(target->children)) {
        sendDestroy(child);
      }
    }
  };
  const std::function<void(Hwnd)> sendNcDestroy = [&](Hwnd handle) {
    const Window* target = tree_.Find(handle);
    if (target == nullptr) {
      return;
    }
    for (const Hwnd child : std::vector<Hwnd>(target->children)) {
      sendNcDestroy(child);
    }
    queue_.Send(handle, WM_NCDESTROY, 0, 0);
  };
  sendDestroy(hwnd);
  sendNcDestroy(hwnd);
  // The subtree is collected again after all messages, so windows created by handlers during
  // destruction are cleaned up too. Own DCs are deleted before Remove erases the records that hold
  // their handles.
  for (const Hwnd handle : tree_.Subtree(hwnd)) {
    queue_.Forget(handle);
    if (const Window* gone = tree_.Find(handle); gone != nullptr && gone->ownDc != Hdc{}) {
      gdi_.DeleteOwnDc(gone->ownDc);
    }
  }
  tree_.Remove(hwnd);
  return true;
}

// ---- Showing and enabling ----

bool InMemoryWindowManager::ShowWindow(Hwnd hwnd, int command) {
  Record(ProgramCall::kShowWindow, hwnd, {command});
  return Show(hwnd, command);
}

// Returns whether the window was visible before. A change sends WM_SHOWWINDOW,
// WM_WINDOWPOSCHANGING, flips the style bit, then sends WM_WINDOWPOSCHANGED, all with one
// WINDOWPOS that asks for no move, size, z-order or activation. Only SW_SHOW and SW_SHOWNORMAL
// activate, and only a top-level window, even if it was already visible.
bool InMemoryWindowManager::Show(Hwnd hwnd, int command) {
  const Window* window = tree_.Find(hwnd);
  if (window == nullptr || hwnd == tree_.Desktop()) {
    return false;
  }
  const bool wasVisible = (window->style & WS_VISIBLE) != 0;
  const bool show = command != SW_HIDE;
  if (wasVisible != show) {
    WindowPos position{hwnd,
                       Hwnd{},
                       window->rect.left,
                       window->rect.top,
                       window->rect.Width(),
                       window->rect.Height(),
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | kSwpNoClientMove |
                           kSwpNoClientSize | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW)};
    const auto positionLParam = reinterpret_cast<LParam>(&position);
    queue_.Send(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    queue_.Send(hwnd, extra::WM_WINDOWPOSCHANGING, 0, positionLParam);
    SetVisible(hwnd, show);
    queue_.Send(hwnd, WM_WINDOWPOSCHANGED, 0, positionLParam);
  } else if (command == SW_SHOWNA) {
    queue_.Send(hwnd, WM_SHOWWINDOW, 1, 0);  // Windows sends it for SW_SHOWNA even then
  }
  // Looked up again because the handlers above may have destroyed the window.
  window = tree_.Find(hwnd);
  if ((command == SW_SHOWNORMAL || command == SW_SHOW) && window != nullptr &&
      tree_.IsTopLevel(*window)) {
    queue_.Activate(hwnd, WA_ACTIVE);
  }
  return wasVisible;
}

// Showing invalidates the subtree only when every ancestor is visible too. Hiding invalidates the
// parent area before clearing the bit, because IsVisible would report false afterwards. It drops
// the activation only if this very window is active.
void InMemoryWindowManager::SetVisible(Hwnd hwnd, bool visible) {
  Window* window = tree_.Find(hwnd);
  if (window == nullptr || ((window->style & WS_VISIBLE) != 0) == visible) {
    return;
  }
  if (visible) {
    window->style |= WS_VISIBLE;
    if (tree_.IsVisible(hwnd)) {
      tree_.InvalidateTree(hwnd);
    }
    return;
  }
  if (tree_.IsVisible(hwnd)) {
    tree_.InvalidateParentArea(*window, window->rect);
  }
  window->style &= ~WS_VISIBLE;
  if (hwnd == queue_.Active()) {
    queue_.Deactivate();
  }
}

bool InMemoryWindowManager::EnableWindow(Hwnd hwnd, bool enable) {
  Window* window = tree_.Find(hwnd);
  if (window == nullptr) {
    return false;
  }
  // Returns the previous disabled state; a call that changes nothing sends no WM_ENABLE.
  const bool wasDisabled = (window->style & WS_DISABLED) != 0;
  if (wasDisabled == !enable) {
    return wasDisabled;
  }
  // A disabled window cannot keep the focus.
  const Hwnd focus = queue_.Focus();
  // The focus is taken before the style changes, and the window is looked up again afterwards in
  // case it has gone away meanwhile.
  if (!enable && focus != Hwnd{} && (focus == hwnd || tree_.IsDescendant(hwnd, focus))) {
    queue_.SetFocus(Hwnd{});
  }
  window = tree_.Find(hwnd);
  if (window == nullptr) {
    return wasDisabled;
  }
  window->style = enable ? (window->style & ~WS_DISABLED) : (window->style | WS_DISABLED);
  queue_.Send(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

// ---- Texts ----

bool InMemoryWindowManager::SetWindowTextW(Hwnd hwnd, std::u16string_view text) {
  Record(ProgramCall::kSetWindowTextW, hwnd, {}, std::u16string(text));
  if (tree_.Find(hwnd) == nullptr) {
    return false;
  }
  // The copy makes the text handed over in lParam null-terminated. The result is whether
  // WM_SETTEXT answered nonzero.
  const std::u16string terminated(text);
  return queue_.Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LParam>(terminated.c_str())) != 0;
}

std::u16string InMemoryWindowManager::GetWindowTextW(Hwnd hwnd) {
  const Window* window = tree_.Find(hwnd);
  if (window == nullptr) {
    return {};
  }
  // Another process's text is read without a message, as Windows does.
  if (window->foreign) {
    return window->text;
  }
  // The buffer holds length units plus a terminator, and the WM_GETTEXT answer is clamped into
  // 0..length. A handler claiming 7 units after a length of 5 yields 5 units, and one answering -1
  // yields an empty string.
  const LResult length = queue_.Send(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) {
    return {};
  }
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  const LResult copied =
      queue_.Send(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LParam>(buffer.data()));
  buffer.resize(static_cast<std::size_t>(std::clamp<LResult>(copied, 0, length)));
  return buffer;
}

// ---- Moving and re-parenting ----

bool InMemoryWindowManager::MoveWindow(Hwnd hwnd, int x, int y, int width, int height,
                                       bool repaint) {
  // A repaint of false becomes SWP_NOREDRAW, and the window keeps its z-order and activation
  // either way.
  Record(ProgramCall::kMoveWindow, hwnd, {x, y, width, height, repaint ? 1 : 0});
  return SetPosition(hwnd, Hwnd{}, x, y, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

bool InMemoryWindowManager::SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                                         UInt flags) {
  Record(ProgramCall::kSetWindowPos, hwnd,
         {static_cast<std::intptr_t>(HandleValue(insertAfter)), x, y, cx, cy,
          static_cast<std::intptr_t>(flags)});
  return SetPosition(hwnd, insertAfter, x, y, cx, cy, flags);
}

// The old state is snapshotted before any change, so that every kind of change can be detected
// afterwards and reported in one WM_WINDOWPOSCHANGED. The desktop cannot be positioned, and
// SWP_NOSENDCHANGING suppresses WM_WINDOWPOSCHANGING.
bool InMemoryWindowManager::SetPosition(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                                        UInt flags) {
  if (tree_.Find(hwnd) == nullptr || hwnd == tree_.Desktop()) {
    return false;
  }
  WindowPos position{hwnd, insertAfter, x, y, cx, cy, flags};
  if ((flags & SWP_NOSENDCHANGING) == 0) {
    queue_.Send(hwnd, extra::WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LParam>(&position));
  }
  Window* window = tree_.Find(hwnd);
  if (window == nullptr) {
    return false;
  }
  const Rect oldRect = window->rect;
  const Rect oldClient = WindowTree::ClientSize(*window);
  const Point oldOrigin = tree_.ClientOrigin(hwnd);
  const std::vector<Hwnd> oldOrder = tree_.Find(window->parent)->children;
  const UInt oldExStyle = window->exStyle;
  const bool wasVisible = (window->style & WS_VISIBLE) != 0;
  if ((flags & SWP_NOZORDER) == 0) {
    tree_.Reorder(hwnd, insertAfter);
  }
  if ((flags & SWP_NOMOVE) == 0) {
    window->rect = geometry::Offset(window->rect, x - window->rect.left, y - window->rect.top);
  }
  if ((flags & SWP_NOSIZE) == 0) {
    window->rect.right = window->rect.left + std::max(cx, 0);
    window->rect.bottom = window->rect.top + std::max(cy, 0);
  }
  if ((flags & SWP_FRAMECHANGED) != 0) {
    window->frame = WindowTree::FrameFor(window->style, window->exStyle);
  }
  const bool moved = window->rect.left != oldRect.left || window->rect.top != oldRect.top;
  const bool sized =
      window->rect.Width() != oldRect.Width() || window->rect.Height() != oldRect.Height();
  const Point newOrigin = tree_.ClientOrigin(hwnd);
  const bool clientMoved = newOrigin.x != oldOrigin.x || newOrigin.y != oldOrigin.y;
  const bool clientSized = WindowTree::ClientSize(*window) != oldClient;
  // An exStyle change counts as a reorder, since Reorder toggles WS_EX_TOPMOST. For example,
  // HWND_TOPMOST on a normal window that is already first among its siblings changes no order, yet
  // it is still reported.
  const bool reordered =
      tree_.Find(window->parent)->children != oldOrder || window->exStyle != oldExStyle;
  if (clientSized && window->ownDc != Hdc{}) {
    gdi_.SetWindowDcClip(window->ownDc, WindowTree::ClientSize(*window));
  }
  // SWP_SHOWWINDOW counts only for a hidden window, and SWP_HIDEWINDOW only for a visible one.
  const bool shown = (flags & SWP_SHOWWINDOW) != 0 && !wasVisible;
  const bool hidden = (flags & SWP_HIDEWINDOW) != 0 && wasVisible;
  if (shown || hidden) {
    SetVisible(hwnd, shown);
  }
  window = tree_.Find(hwnd);
  if (window == nullptr) {
    return true;
  }
  // The window's own tree is invalidated, then the parent area at both the old and the new place,
  // so both what it uncovered and what it now covers get repainted.
  if ((flags & SWP_NOREDRAW) == 0 && (moved || sized || (flags & SWP_FRAMECHANGED) != 0) &&
      tree_.IsVisible(hwnd)) {
    tree_.InvalidateTree(hwnd);
    tree_.InvalidateParentArea(*window, oldRect);
    tree_.InvalidateParentArea(*window, window->rect);
  }
  // The z-order is the one asked for, so activating does not raise the window here.
  if ((flags & SWP_NOACTIVATE) == 0 && tree_.IsTopLevel(*window) && tree_.IsVisible(hwnd)) {
    queue_.Activate(hwnd, WA_ACTIVE, false);
  }
  window = tree_.Find(hwnd);
  // Windows tells the window only when something changed; DefWindowProcW turns the news into
  // WM_MOVE and WM_SIZE.
  if (window == nullptr || !(moved || sized || clientMoved || clientSized || reordered || shown ||
                             hidden || (flags & SWP_FRAMECHANGED) != 0)) {
    return true;
  }
  // The reported WINDOWPOS holds the resulting rectangle and adds a NO flag for each part that did
  // not change. A pure move of 5 pixels adds SWP_NOSIZE, SWP_NOZORDER and kSwpNoClientSize, while
  // the client origin moves with it.
  position.x = window->rect.left;
  position.y = window->rect.top;
  position.cx = window->rect.Width();
  position.cy = window->rect.Height();
  position.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE) |
                   (reordered ? 0 : SWP_NOZORDER) | (clientMoved ? 0 : kSwpNoClientMove) |
                   (clientSized ? 0 : kSwpNoClientSize);
  queue_.Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LParam>(&position));
  return true;
}

// Returns the previous parent, which for a top-level window is the desktop's handle rather than
// null. A null newParent means the desktop, and making a window its own parent fails with null.
Hwnd InMemoryWindowManager::SetParent(Hwnd child, Hwnd newParent) {
  Record(ProgramCall::kSetParent, child, {static_cast<std::intptr_t>(HandleValue(newParent))});
  if (faults_.setParentFails) {
    return {};
  }
  Window* window = tree_.Find(child);
  const Hwnd target = newParent == Hwnd{} ? tree_.Desktop() : newParent;
  if (window == nullptr || child == tree_.Desktop() || tree_.Find(target) == nullptr ||
      target == child || tree_.IsDescendant(child, target)) {
    return {};  // no window becomes a child of its own descendant
  }
  const Hwnd previous = window->parent;
  // The old area is invalidated before the move and the whole subtree after it, each only while
  // the window is visible on screen.
  if (tree_.IsVisible(child)) {
    tree_.InvalidateParentArea(*window, window->rect);
  }
  tree_.Reparent(child, newParent);
  if (tree_.IsVisible(child)) {
    tree_.InvalidateTree(child);
  }
  return previous;
}

}  // namespace ledbanner::platform
