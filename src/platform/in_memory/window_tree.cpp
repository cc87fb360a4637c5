/*
 * Holds every window record keyed by handle, with the desktop as a root that exists from
 * construction. Each window's children vector is the z-order of its children, front first, and
 * PlaceInBand and Reorder keep WS_EX_TOPMOST top-level windows ahead of the others. A window's
 * rectangle is stored in its parent's client coordinates, plus a frame of border thicknesses, from
 * which client size, client origin and screen rectangle are derived. Invalidation merges areas
 * into one update rectangle per window, which NextToPaint uses to choose a window to paint.
 */
#include "platform/in_memory/window_tree.h"

#include <algorithm>

#include "platform/in_memory/geometry.h"
#include "platform/win_constants.h"

namespace ledbanner::platform {

WindowTree::WindowTree() {
  Window desktop;
  desktop.className = u"#32769";
  desktop.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
  desktop.rect = {0, 0, 1920, 1080};
  desktop.foreign = true;
  // Handles advance by four, so the desktop takes the first value and each inserted window the
  // next.
  desktop_ = MakeHandle<Hwnd>(nextHandle_);
  nextHandle_ += 4;
  desktop.handle = desktop_;
  windows_.emplace(desktop_, std::move(desktop));
}

// ---- Records ----

Window* WindowTree::Find(Hwnd hwnd) {
  const auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

const Window* WindowTree::Find(Hwnd hwnd) const {
  const auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

// A new top-level window goes to the top of its band, topmost or normal.
Hwnd WindowTree::Insert(Window window) {
  const auto hwnd = MakeHandle<Hwnd>(nextHandle_);
  nextHandle_ += 4;
  window.handle = hwnd;
  const Hwnd parent = window.parent;
  windows_.emplace(hwnd, std::move(window));
  if (parent == desktop_) {
    Find(desktop_)->children.push_back(hwnd);
    PlaceInBand(hwnd, true);
  } else {
    Find(parent)->children.push_back(hwnd);  // a new child starts at the bottom
  }
  return hwnd;
}

// Only the root is unlinked from its parent's list, and its descendants vanish with their records.
// An unknown handle does nothing.
void WindowTree::Remove(Hwnd hwnd) {
  const std::vector<Hwnd> subtree = Subtree(hwnd);
  if (subtree.empty()) {
    return;
  }
  if (Window* parent = Find(Find(hwnd)->parent)) {
    std::erase(parent->children, hwnd);
  }
  for (const Hwnd handle : subtree) {
    windows_.erase(handle);
  }
}

// Breadth-first, so each parent comes before its descendants. The vector grows while it is walked,
// which is why an index is used rather than an iterator.
std::vector<Hwnd> WindowTree::Subtree(Hwnd hwnd) const {
  std::vector<Hwnd> subtree;
  if (Find(hwnd) == nullptr) {
    return subtree;
  }
  subtree.push_back(hwnd);
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    const std::vector<Hwnd>& children = Find(subtree[i])->children;
    subtree.insert(subtree.end(), children.begin(), children.end());
  }
  return subtree;
}

// ---- Classes ----

bool WindowTree::RegisterClass(const WindowClass& windowClass) {
  // A class with an empty name, a null procedure, or a name already registered apart from case is
  // refused.
  if (windowClass.className.empty() || windowClass.wndProc == nullptr ||
      FindClass(windowClass.className) != nullptr) {
    return false;
  }
  classes_.push_back(windowClass);
  return true;
}

const WindowClass* WindowTree::FindClass(std::u16string_view name) const {
  const auto it = std::find_if(classes_.begin(), classes_.end(), [&](const WindowClass& entry) {
    return geometry::EqualsIgnoringCase(std::u16string_view(entry.className), name);
  });
  return it == classes_.end() ? nullptr : &*it;
}

// ---- Relations ----

Hwnd WindowTree::Root(Hwnd hwnd) const {
  // Walks up to the ancestor whose parent is the desktop, so a top-level window returns itself.
  // The desktop and unknown handles give null, and a broken parent chain stops at the last window
  // found.
  const Window* window = Find(hwnd);
  if (window == nullptr || hwnd == desktop_) {
    return {};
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

// Checks every ancestor above hwnd but not hwnd itself, so a window is not its own descendant.
bool WindowTree::IsDescendant(Hwnd ancestor, Hwnd hwnd) const {
  for (const Window* window = Find(hwnd); window != nullptr; window = Find(window->parent)) {
    if (window->parent == ancestor) {
      return true;
    }
  }
  return false;
}

// True only when hwnd and every ancestor up to the desktop carry WS_VISIBLE; a chain that ends
// before the desktop gives false.
bool WindowTree::IsVisible(Hwnd hwnd) const {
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

// GW_CHILD answers with the frontmost child. The other commands look among hwnd's siblings in
// z-order, with null past either end.
Hwnd WindowTree::Neighbour(Hwnd hwnd, UInt command) const {
  const Window* window = Find(hwnd);
  if (window == nullptr) {
    return {};
  }
  if (command == GW_CHILD) {
    return window->children.empty() ? Hwnd{} : window->children.front();
  }
  const Window* parent = Find(window->parent);
  if (parent == nullptr) {
    return {};
  }
  const std::vector<Hwnd>& siblings = parent->children;
  const auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (command) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return (it + 1 == siblings.end()) ? Hwnd{} : *(it + 1);
    case GW_HWNDPREV:
      return it == siblings.begin() ? Hwnd{} : *(it - 1);
    default:
      return {};  // GW_OWNER among them: no window has an owner here
  }
}

// ---- Geometry ----

Rect WindowTree::FrameFor(UInt style, UInt exStyle) {
  // Returns the frame thicknesses as left, top, right, bottom, and both WS_CAPTION bits must be
  // set. WS_CAPTION with WS_THICKFRAME and WS_EX_CLIENTEDGE gives edge 1 + 4 + 2 = 7 and frame {7,
  // 30, 7, 7}.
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

// A 200 x 100 rectangle with frame {7, 30, 7, 7} gives a client area of 186 x 63. A frame larger
// than the rectangle gives 0, not a negative size.
Rect WindowTree::ClientSize(const Window& window) {
  const int width = window.rect.Width() - window.frame.left - window.frame.right;
  const int height = window.rect.Height() - window.frame.top - window.frame.bottom;
  return {0, 0, std::max(width, 0), std::max(height, 0)};
}

// Recurses up to the desktop, whose client origin is 0,0. A frameless child at 10,20 in a window
// at 100,50 with frame {7, 30, 7, 7} gets client origin 117,100.
Point WindowTree::ClientOrigin(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  if (window == nullptr || hwnd == desktop_) {
    return {};
  }
  const Point parent = ClientOrigin(window->parent);
  return {parent.x + window->rect.left + window->frame.left,
          parent.y + window->rect.top + window->frame.top};
}

// The desktop's rectangle is already in screen coordinates, and any other is offset by its
// parent's client origin.
Rect WindowTree::ScreenRect(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  if (window == nullptr) {
    return {};
  }
  if (hwnd == desktop_) {
    return window->rect;
  }
  const Point parent = ClientOrigin(window->parent);
  return geometry::Offset(window->rect, parent.x, parent.y);
}

Rect WindowTree::Screen() const { return Find(desktop_)->rect; }

void WindowTree::SetScreenSize(int width, int height) {
  Find(desktop_)->rect = {0, 0, width, height};
}

int WindowTree::SystemMetric(int index) const {
  switch (index) {
    case SM_CXSCREEN:
      return Screen().Width();
    case SM_CYSCREEN:
      return Screen().Height();
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;  // as FrameFor's client edge
    default:
      // Every other index answers 0.
      return 0;
  }
}

// ---- Z-order ----

void WindowTree::PlaceInBand(Hwnd hwnd, bool top) {
  // Non-top-level windows have no bands and go to the front or the end. With top-level siblings
  // [T1, T2, N1], where the T are topmost, a normal window goes before N1 for top and after it for
  // bottom. A topmost window sent to the bottom goes just before N1.
  Window& window = *Find(hwnd);
  std::vector<Hwnd>& siblings = Find(window.parent)->children;
  std::erase(siblings, hwnd);
  if (!IsTopLevel(window)) {
    siblings.insert(top ? siblings.begin() : siblings.end(), hwnd);
    return;
  }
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

// HWND_TOPMOST and HWND_NOTOPMOST change WS_EX_TOPMOST only on top-level windows, while
// HWND_BOTTOM clears it on any window.
void WindowTree::Reorder(Hwnd hwnd, Hwnd insertAfter) {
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
    // An insertAfter that is hwnd itself or not a sibling leaves the order alone. Otherwise hwnd
    // follows insertAfter but stays in its band: a topmost window asked to follow a normal one
    // ends the topmost band, and a normal one asked to follow a topmost one starts the normal
    // band.
    std::vector<Hwnd>& siblings = Find(window.parent)->children;
    if (insertAfter == hwnd ||
        std::find(siblings.begin(), siblings.end(), insertAfter) == siblings.end()) {
      return;
    }
    std::erase(siblings, hwnd);
    auto position = std::find(siblings.begin(), siblings.end(), insertAfter) + 1;
    if (topLevel) {
      // It stays in its band.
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

// The window goes to the front of the new parent's children, and under the desktop PlaceInBand
// then puts it at the top of its band. Its style, WS_CHILD included, is left as it was.
void WindowTree::Reparent(Hwnd hwnd, Hwnd newParent) {
  Window& window = *Find(hwnd);
  const Hwnd target = newParent == Hwnd{} ? desktop_ : newParent;
  std::erase(Find(window.parent)->children, hwnd);
  window.parent = target;
  std::vector<Hwnd>& siblings = Find(target)->children;
  siblings.insert(siblings.begin(), hwnd);
  if (target == desktop_) {
    PlaceInBand(hwnd, true);
  }
}

// ---- Update regions ----

void WindowTree::Invalidate(Hwnd hwnd, const Rect* rect, bool erase) {
  // The area is in client coordinates and clipped to the client area, so an empty result records
  // nothing. Once set, erasePending stays set through later calls that pass false.
  Window* window = Find(hwnd);
  if (window == nullptr || hwnd == desktop_) {
    return;
  }
  const Rect client = ClientSize(*window);
  const Rect area = rect == nullptr ? client : geometry::Intersect(*rect, client);
  if (geometry::IsEmpty(area)) {
    return;
  }
  window->update = window->hasUpdate ? geometry::Union(window->update, area) : area;
  window->hasUpdate = true;
  window->erasePending = window->erasePending || erase;
  // Without WS_CLIPCHILDREN the parent paints over its children, so they are invalidated too.
  if ((window->style & WS_CLIPCHILDREN) != 0) {
    return;
  }
  for (const Hwnd childHandle : std::vector<Hwnd>(window->children)) {
    const Window* child = Find(childHandle);
    if (child == nullptr || (child->style & WS_VISIBLE) == 0) {
      continue;
    }
    const Rect overlap = geometry::Intersect(area, child->rect);
    if (geometry::IsEmpty(overlap)) {
      continue;
    }
    // A child's rectangle is in this window's client coordinates, so subtracting its corner and
    // frame maps the overlap into the child's client area. An overlap at 50,40 on a child at 40,30
    // with frame {1, 1, 1, 1} becomes 9,9.
    const Rect inChild = geometry::Offset(overlap, -(child->rect.left + child->frame.left),
                                          -(child->rect.top + child->frame.top));
    Invalidate(childHandle, &inChild, erase);
  }
}

// Invalidates the whole client area of the window and of each visible descendant with erase,
// regardless of WS_CLIPCHILDREN.
void WindowTree::InvalidateTree(Hwnd hwnd) {
  const Window* window = Find(hwnd);
  if (window == nullptr) {
    return;
  }
  Invalidate(hwnd, nullptr, true);
  for (const Hwnd child : window->children) {
    const Window* childWindow = Find(child);
    if (childWindow != nullptr && (childWindow->style & WS_VISIBLE) != 0) {
      InvalidateTree(child);
    }
  }
}

// The rectangle is in the parent's client coordinates. Top-level windows invalidate nothing,
// because their parent is the desktop.
void WindowTree::InvalidateParentArea(const Window& window, const Rect& rectInParent) {
  if (window.parent != desktop_) {
    Invalidate(window.parent, &rectInParent, true);
  }
}

// Returns the first window in windows_ order that has a pending update, is not foreign, is visible
// on screen and passes filter, or null when none does.
Hwnd WindowTree::NextToPaint(const std::function<bool(Hwnd)>& filter) const {
  for (const auto& [handle, window] : windows_) {
    if (window.hasUpdate && !window.foreign && IsVisible(handle) && filter(handle)) {
      return handle;
    }
  }
  return {};
}

// ---- For the tests ----

std::vector<Hwnd> WindowTree::TopLevelWindows() const { return Find(desktop_)->children; }

std::vector<Hwnd> WindowTree::Children(Hwnd hwnd) const {
  const Window* window = Find(hwnd == Hwnd{} ? desktop_ : hwnd);
  return window == nullptr ? std::vector<Hwnd>{} : window->children;
}

std::u16string WindowTree::ClassName(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  return window == nullptr ? std::u16string{} : window->className;
}

std::u16string WindowTree::Text(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  return window == nullptr ? std::u16string{} : window->text;
}

UInt WindowTree::Style(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  return window == nullptr ? 0 : window->style;
}

UInt WindowTree::ExStyle(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  return window == nullptr ? 0 : window->exStyle;
}

bool WindowTree::IsTopmost(Hwnd hwnd) const { return (ExStyle(hwnd) & WS_EX_TOPMOST) != 0; }

// A top-level window reports null here, unlike SetParent, which returns the desktop's handle.
Hwnd WindowTree::ParentOf(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  return (window == nullptr || window->parent == desktop_) ? Hwnd{} : window->parent;
}

std::optional<Rect> WindowTree::PendingUpdate(Hwnd hwnd) const {
  const Window* window = Find(hwnd);
  if (window == nullptr || !window->hasUpdate) {
    return std::nullopt;
  }
  return window->update;
}

// Foreign windows, the desktop among them, are not counted.
std::size_t WindowTree::LiveWindowCount() const {
  return static_cast<std::size_t>(std::count_if(
      windows_.begin(), windows_.end(), [](const auto& entry) { return !entry.second.foreign; }));
}

}  // namespace ledbanner::platform
