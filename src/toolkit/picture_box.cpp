#include "toolkit/picture_box.h"

#include <algorithm>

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
  switch (message) {
    case pf::WM_LBUTTONDOWN: {
      pf::Point point{SignedLowWord(lParam), SignedHighWord(lParam)};
      Wm().ClientToScreen(hwnd_, &point);
      form_.StartDragMove(point);
      return 0;  // the press moves the window and goes no further
    }
    case pf::WM_SIZE:
      clientKnown_ = false;
      break;
    case pf::WM_NCDESTROY:
      ownDc_ = pf::Hdc{};  // it goes with the window
      frame_.Reset();
      break;
    default:
      break;
  }
  return Control::OnMessage(message, wParam, lParam);
}

pf::Hdc PictureBox::OwnDc() {
  if (ownDc_ == pf::Hdc{}) {
    ownDc_ = Wm().GetDC(hwnd_);
  }
  return ownDc_;
}

const pf::Rect& PictureBox::Client() {
  if (!clientKnown_) {
    Wm().GetClientRect(hwnd_, &client_);
    clientKnown_ = true;
  }
  return client_;
}

std::vector<PictureBox::Layer>& PictureBox::Layers() {
  if (layersKnown_) {
    return layers_;
  }
  layers_.clear();
  for (pf::Hwnd child = Wm().GetWindow(hwnd_, pf::GW_CHILD); child != pf::Hwnd{};
       child = Wm().GetWindow(child, pf::GW_HWNDNEXT)) {
    // The child's own visibility: the box draws only while it is visible itself.
    const auto style = static_cast<pf::UInt>(Wm().GetWindowLongPtrW(child, pf::GWL_STYLE));
    Control* control = form_.ControlByHandle(child);
    if (control != nullptr && (style & pf::WS_VISIBLE) != 0) {
      layers_.push_back({control, {}, false});
    }
  }
  // Bottom of the z-order first, so that each child lies over the ones beneath it.
  std::reverse(layers_.begin(), layers_.end());
  layersKnown_ = true;
  return layers_;
}

void PictureBox::ChildMoved(const Control& child, const pf::Rect& rect) {
  for (Layer& layer : layers_) {
    if (layer.control == &child) {
      layer.rect = rect;
      layer.rectKnown = true;
    }
  }
}

pf::Rect PictureBox::PlaceOf(const Control& child) const {
  for (const Layer& layer : layers_) {
    if (layer.control == &child && layer.rectKnown && layersKnown_) {
      return layer.rect;
    }
  }
  return child.RectInParent();
}

void PictureBox::ChildAreaChanged(const Control& child, const pf::Rect& before,
                                  const pf::Rect& after) {
  ChildMoved(child, after);
  const pf::Rect client = Client();
  const pf::Rect dirty = Intersect(Union(before, after), client);
  if (IsEmpty(dirty)) {
    return;
  }
  if (Wm().IsWindowVisible(hwnd_)) {
    // Drawn at once through the window's DC. Invalidating would also invalidate every child
    // (the box has no WS_CLIPCHILDREN), and each would then get a WM_PAINT of its own that paints
    // nothing but still costs the window system a round of calls.
    if (const pf::Hdc dc = OwnDc(); dc != pf::Hdc{}) {
      PaintContent(dc, client, dirty);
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
  frame_ = MemoryBitmap::Compatible(Wm(), OwnDc(), width, height);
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
  std::vector<Layer>& layers = Layers();
  const Layer* bottom = nullptr;  // the lowest child in the area
  for (Layer& layer : layers) {
    if (!layer.rectKnown) {
      layer.rect = layer.control->RectInParent();
      layer.rectKnown = true;
    }
    if (bottom == nullptr && !IsEmpty(Intersect(layer.rect, area))) {
      bottom = &layer;
    }
  }
  // The background shows only where no child covers it. An opaque lowest child as high as the
  // area (a moving scroller, whose old and new place make the area) leaves at most a column on
  // each side; otherwise the whole area is filled.
  if (bottom != nullptr && bottom->control->IsOpaque() && bottom->rect.top <= area.top &&
      bottom->rect.bottom >= area.bottom) {
    const pf::Rect left{area.left, area.top, std::min(area.right, bottom->rect.left), area.bottom};
    const pf::Rect right{std::max(area.left, bottom->rect.right), area.top, area.right,
                         area.bottom};
    for (const pf::Rect& part : {left, right}) {
      if (!IsEmpty(part)) {
        Wm().FillRect(dc, part, BackgroundBrush());
      }
    }
  } else {
    Wm().FillRect(dc, area, BackgroundBrush());
  }
  for (const Layer& layer : layers) {
    const pf::Rect visible = Intersect(layer.rect, area);
    if (!IsEmpty(visible)) {
      layer.control->PaintContent(dc, layer.rect, visible);
    }
  }
}

}  // namespace ledbanner::toolkit
