#include "toolkit/picture_box.h"

#include "platform/win_constants.h"
#include "toolkit/form.h"
#include "toolkit/geometry.h"

namespace ledbanner::toolkit {

namespace pf = platform;

void PictureBox::Create(pf::Hwnd parent) {
  CreateOwnWindow(parent, kClassName, 0);  // no WS_CLIPCHILDREN: the frame covers the children
}

pf::LResult PictureBox::OnMessage(pf::UInt message, pf::WParam wParam, pf::LParam lParam) {
  pf::LResult routed = 0;
  if (RouteToChild(form_, message, wParam, lParam, routed)) {
    return routed;
  }
  if (message == pf::WM_LBUTTONDOWN) {
    pf::Point point{SignedLowWord(lParam), SignedHighWord(lParam)};
    Wm().ClientToScreen(hwnd_, &point);
    form_.StartDragMove(point);
    return 0;  // the press moves the window and goes no further
  }
  return Control::OnMessage(message, wParam, lParam);
}

void PictureBox::ChildAreaChanged(const pf::Rect& before, const pf::Rect& after) {
  pf::Rect client;
  Wm().GetClientRect(hwnd_, &client);
  const pf::Rect dirty = Intersect(Union(before, after), client);
  if (IsEmpty(dirty)) {
    return;
  }
  if (Wm().IsWindowVisible(hwnd_) && EnsureFrame(client.Width(), client.Height())) {
    // Drawn at once through the window's DC. Invalidating would also invalidate every child
    // (the box has no WS_CLIPCHILDREN), and each would then get a WM_PAINT of its own that paints
    // nothing but still costs the window system a round of calls.
    const WindowDcScope screen(Wm(), hwnd_);
    if (screen.Dc() != pf::Hdc{}) {
      PaintContent(screen.Dc(), client, dirty);
      return;
    }
  }
  Wm().InvalidateRect(hwnd_, &dirty, false);
}

bool PictureBox::EnsureFrame(int width, int height) {
  if (frame_ && frame_.Width() == width && frame_.Height() == height) {
    return true;
  }
  frame_.Reset();
  const WindowDcScope screen(Wm(), hwnd_);
  frame_ = MemoryBitmap::Compatible(Wm(), screen.Dc(), width, height);
  return static_cast<bool>(frame_);
}

void PictureBox::PaintContent(pf::Hdc dc, const pf::Rect& rect, const pf::Rect& area) {
  if (IsEmpty(area) || !EnsureFrame(rect.Width(), rect.Height())) {
    return;  // no memory for a frame: skip it rather than show a half-drawn one
  }
  const pf::Rect inFrame{area.left - rect.left, area.top - rect.top, area.right - rect.left,
                         area.bottom - rect.top};
  ComposeFrame(inFrame);
  Wm().BitBlt(dc, area.left, area.top, area.Width(), area.Height(), frame_.Dc(), inFrame.left,
              inFrame.top, pf::SRCCOPY);
}

void PictureBox::ComposeFrame(const pf::Rect& area) {
  const pf::Hdc dc = frame_.Dc();
  Wm().FillRect(dc, area, BackgroundBrush());

  childOrder_.clear();
  for (pf::Hwnd child = Wm().GetWindow(hwnd_, pf::GW_CHILD); child != pf::Hwnd{};
       child = Wm().GetWindow(child, pf::GW_HWNDNEXT)) {
    childOrder_.push_back(child);
  }
  // Bottom of the z-order first, so that each child lies over the ones beneath it.
  for (auto it = childOrder_.rbegin(); it != childOrder_.rend(); ++it) {
    Control* child = form_.ControlByHandle(*it);
    if (child == nullptr || !Wm().IsWindowVisible(*it)) {
      continue;
    }
    const pf::Rect rect = child->RectInParent();
    const pf::Rect visible = Intersect(rect, area);
    if (!IsEmpty(visible)) {
      child->PaintContent(dc, rect, visible);
    }
  }
}

}  // namespace ledbanner::toolkit
