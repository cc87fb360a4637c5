#include "toolkit/control.h"

#include <cstdlib>
#include <cstring>

#include "platform/win_constants.h"
#include "toolkit/form.h"
#include "toolkit/geometry.h"
#include "toolkit/picture_box.h"
#include "toolkit/runtime.h"

namespace ledbanner::toolkit {

namespace pf = platform;

namespace {
constexpr int kDefaultGuiFontHeight = 11;  // MS Shell Dlg at 8 points, 96 dots per inch
}  // namespace

pf::ColorRef ResolveColour(WindowManager& windowManager, const Colour& colour) {
  switch (colour.source) {
    case Colour::Source::Fixed:
      return colour.rgb;
    case Colour::Source::ButtonFace:
      return windowManager.GetSysColor(pf::COLOR_BTNFACE);
    case Colour::Source::None:
      break;
  }
  return 0;
}

WindowPosition ReadWindowPosition(pf::LParam lParam) {
  if (lParam == 0) {
    return {};
  }
  // WINDOWPOS, as Windows lays it out; copied out for the same reason as the creation record.
  struct {
    pf::Hwnd hwnd;
    pf::Hwnd insertAfter;
    std::int32_t x;
    std::int32_t y;
    std::int32_t cx;
    std::int32_t cy;
    pf::UInt flags;
  } position{};
  std::memcpy(&position, reinterpret_cast<const void*>(lParam), sizeof position);
  return {position.flags,
          {position.x, position.y, position.x + position.cx, position.y + position.cy}};
}

void* CreationParam(pf::LParam lParam) {
  if (lParam == 0) {
    return nullptr;
  }
  // Copied out rather than read through a pointer to a struct of ours: the toolkit does not see
  // the system's CREATESTRUCTW, only that its first field is this pointer.
  void* param = nullptr;
  std::memcpy(&param, reinterpret_cast<const void*>(lParam), sizeof param);
  return param;
}

Control::Control(Form& form, const ControlDescription& description, int id)
    : form_(form), description_(description), id_(id) {}

WindowManager& Control::Wm() const { return form_.Wm(); }

pf::Rect Control::OuterRect() const {
  pf::Rect rect;
  Wm().GetWindowRect(hwnd_, &rect);
  return rect;
}

pf::Rect Control::RectInParent() const {
  const pf::Rect rect = OuterRect();
  // One corner is enough: the parent's client coordinates differ from the screen's by an offset.
  pf::Point topLeft{rect.left, rect.top};
  const pf::Hwnd parent =
      composer_ != nullptr ? composer_->Handle() : Wm().GetAncestor(hwnd_, pf::GA_PARENT);
  Wm().ScreenToClient(parent, &topLeft);
  return {topLeft.x, topLeft.y, topLeft.x + rect.Width(), topLeft.y + rect.Height()};
}

pf::Rect Control::PlaceBeforeChange() const {
  return composer_ != nullptr ? composer_->PlaceOf(*this) : RectInParent();
}

void Control::MoveTo(const pf::Rect& current, int left, int top, int width, int height) {
  if (PictureBox* composer = Composer()) {
    // The picture box paints this control: copying its old pixels to the new place would put a
    // frame on the screen with the overlay's glyphs shifted, so move it silently and let the
    // picture box repaint both places.
    // Nothing in a control has a say in where it goes (WM_WINDOWPOSCHANGING), and nothing but
    // its size concerns the control itself (see TellComposer).
    const bool sameSize = width == current.Width() && height == current.Height();
    Wm().SetWindowPos(hwnd_, pf::Hwnd{}, left, top, width, height,
                      pf::SWP_NOZORDER | pf::SWP_NOACTIVATE | pf::SWP_NOCOPYBITS |
                          pf::SWP_NOREDRAW | pf::SWP_NOSENDCHANGING |
                          (sameSize ? pf::SWP_NOSIZE : 0));
    composer->ChildAreaChanged(*this, current, composer->PlaceOf(*this));
    return;
  }
  Wm().MoveWindow(hwnd_, left, top, width, height, true);
}

void Control::SetLeft(int left) {
  const pf::Rect rect = PlaceBeforeChange();
  MoveTo(rect, Clamp(left, kMinPosition, kMaxPosition), rect.top, rect.Width(), rect.Height());
}

void Control::SetWidth(int width) {
  const pf::Rect rect = PlaceBeforeChange();
  const int clamped = Clamp(width, 0, kMaxSize);
  if (Composer() != nullptr) {
    MoveTo(rect, rect.left, rect.top, clamped, rect.Height());
    return;
  }
  Wm().SetWindowPos(hwnd_, pf::Hwnd{}, 0, 0, clamped, rect.Height(),
                    pf::SWP_NOACTIVATE | pf::SWP_NOZORDER | pf::SWP_NOMOVE);
}

void Control::SetHeight(int height) {
  const pf::Rect rect = PlaceBeforeChange();
  const int clamped = Clamp(height, 0, kMaxSize);
  if (Composer() != nullptr) {
    MoveTo(rect, rect.left, rect.top, rect.Width(), clamped);
    return;
  }
  Wm().SetWindowPos(hwnd_, pf::Hwnd{}, 0, 0, rect.Width(), clamped,
                    pf::SWP_NOACTIVATE | pf::SWP_NOZORDER | pf::SWP_NOMOVE);
}

std::u16string Control::Text() const { return Wm().GetWindowTextW(hwnd_); }

int Control::FontSizePoints() const {
  const int height =
      description_.font != nullptr ? description_.font->height : -kDefaultGuiFontHeight;
  const WindowDcScope screen(Wm(), pf::Hwnd{});
  const int dotsPerInch = Wm().GetDeviceCaps(screen.Dc(), pf::LOGPIXELSY);
  return Wm().MulDiv(std::abs(height), 72, dotsPerInch);
}

pf::Hfont Control::Font() const {
  return font_ ? font_.Get() : StockFont(Wm(), pf::DEFAULT_GUI_FONT);
}

pf::ColorRef Control::TextColour() const { return ResolveColour(Wm(), description_.textColour); }

pf::ColorRef Control::BackgroundColour() const {
  return ResolveColour(Wm(), description_.background);
}

bool Control::IsTabStop() const {
  return description_.tabStop == TabStop::Yes && Wm().IsWindowVisible(hwnd_) &&
         Wm().IsWindowEnabled(hwnd_);
}

void Control::Create(pf::Hwnd /*parent*/) {}

void Control::CreateSystemControl(pf::Hwnd parent, std::u16string_view className, pf::UInt style,
                                  pf::UInt exStyle) {
  style |= pf::WS_CHILD;
  if (description_.enabled == Enabled::No) {
    style |= pf::WS_DISABLED;
  }
  if (description_.tabStop == TabStop::Yes) {
    style |= pf::WS_TABSTOP;
  }
  hwnd_ = Wm().CreateWindowExW(exStyle, className, description_.text, style, description_.left,
                               description_.top, description_.width, description_.height, parent,
                               static_cast<std::uintptr_t>(id_), nullptr);
  if (hwnd_ == pf::Hwnd{}) {
    return;
  }
  Attach(hwnd_);
  originalProc_ = reinterpret_cast<pf::WndProc>(Wm().SetWindowLongPtrW(
      hwnd_, pf::GWLP_WNDPROC, reinterpret_cast<pf::LongPtr>(&Control::ControlProc)));
  if (const FontDescription* font = description_.font) {
    pf::LogFont logFont;
    logFont.height = font->height;
    logFont.weight = font->weight;
    // The recorded character set, precisions and pitch are not used: every font is made the
    // same way, so it matches on any system locale.
    logFont.charSet = pf::DEFAULT_CHARSET;
    logFont.outPrecision = pf::OUT_DEFAULT_PRECIS;
    logFont.clipPrecision = pf::CLIP_DEFAULT_PRECIS;
    logFont.quality = pf::PROOF_QUALITY;
    logFont.pitchAndFamily = pf::DEFAULT_PITCH;
    logFont.faceName = font->face;
    font_ = UniqueFont(Wm(), Wm().CreateFontIndirectW(logFont));
  }
  Wm().SendMessageW(hwnd_, pf::WM_SETFONT, pf::ToWParam(Font()), 0);
}

void Control::CreateOwnWindow(pf::Hwnd parent, std::u16string_view className, pf::UInt style) {
  if (description_.enabled == Enabled::No) {
    style |= pf::WS_DISABLED;
  }
  // The window takes this control at WM_NCCREATE (see ControlProc), which sets hwnd_.
  Wm().CreateWindowExW(0, className, u"", pf::WS_CHILD | style, description_.left, description_.top,
                       description_.width, description_.height, parent,
                       static_cast<std::uintptr_t>(id_), this);
}

void Control::Attach(pf::Hwnd hwnd) {
  hwnd_ = hwnd;
  Wm().SetWindowLongPtrW(hwnd_, pf::GWLP_USERDATA, reinterpret_cast<pf::LongPtr>(this));
}

pf::LResult Control::CallOriginal(pf::UInt message, pf::WParam wParam, pf::LParam lParam) {
  if (originalProc_ != nullptr) {
    return Wm().CallWindowProcW(originalProc_, hwnd_, message, wParam, lParam);
  }
  return Wm().DefWindowProcW(hwnd_, message, wParam, lParam);
}

void Control::PaintContent(pf::Hdc /*dc*/, const pf::Rect& /*rect*/, const pf::Rect& /*area*/) {}

pf::Rect Control::OuterRectInClient() const {
  pf::Rect rect;
  Wm().GetClientRect(hwnd_, &rect);
  if (description_.edge == Edge::Sunken) {
    const int edgeX = Wm().GetSystemMetrics(pf::SM_CXEDGE);
    const int edgeY = Wm().GetSystemMetrics(pf::SM_CYEDGE);
    rect = {rect.left - edgeX, rect.top - edgeY, rect.right + edgeX, rect.bottom + edgeY};
  }
  return rect;
}

bool Control::TellComposer(pf::UInt message, pf::LParam lParam) {
  switch (message) {
    case pf::WM_WINDOWPOSCHANGED: {
      const WindowPosition position = ReadWindowPosition(lParam);
      const pf::UInt flags = position.flags;
      if ((flags & pf::SWP_NOZORDER) == 0 ||
          (flags & (pf::SWP_SHOWWINDOW | pf::SWP_HIDEWINDOW)) != 0) {
        composer_->ChildrenChanged();
        return false;
      }
      composer_->ChildMoved(*this, position.rect);
      // A move alone changes nothing that the control itself draws or lays out; passed on, it
      // would only come back as a WM_MOVE.
      return (flags & pf::SWP_NOSIZE) != 0 && (flags & pf::SWP_FRAMECHANGED) == 0;
    }
    case pf::WM_SHOWWINDOW:
    case pf::WM_NCDESTROY:
      composer_->ChildrenChanged();
      return false;
    default:
      return false;
  }
}

pf::LResult Control::OnMessage(pf::UInt message, pf::WParam wParam, pf::LParam lParam) {
  if (composer_ != nullptr && TellComposer(message, lParam)) {
    return 0;
  }
  if (message != pf::WM_ERASEBKGND && message != pf::WM_PAINT && message != pf::WM_PRINTCLIENT) {
    return CallOriginal(message, wParam, lParam);
  }
  const bool composed = composer_ != nullptr;
  if (!composed && !DrawsItself()) {
    return CallOriginal(message, wParam, lParam);
  }
  switch (message) {
    case pf::WM_ERASEBKGND:
      return 1;  // PaintContent covers the background
    case pf::WM_PAINT: {
      const PaintScope paint(Wm(), hwnd_);
      // Inside a picture box only the box's frame may show the control: on its own it would
      // reach the screen without what the box lays over it.
      if (!composed && !IsEmpty(paint.Area())) {
        PaintContent(paint.Dc(), OuterRectInClient(), paint.Area());
      }
      return 0;
    }
    default: {
      const pf::Rect rect = OuterRectInClient();
      PaintContent(pf::HandleFromWParam<pf::Hdc>(wParam), rect, rect);
      return 0;
    }
  }
}

pf::Hbrush Control::BackgroundBrush() {
  switch (description_.background.source) {
    case Colour::Source::None:
      return StockBrush(Wm(), pf::NULL_BRUSH);
    case Colour::Source::ButtonFace:
      backgroundBrush_ = UniqueBrush(Wm(), Wm().CreateSolidBrush(BackgroundColour()));
      break;
    case Colour::Source::Fixed:
      if (!backgroundBrush_) {
        backgroundBrush_ = UniqueBrush(Wm(), Wm().CreateSolidBrush(BackgroundColour()));
      }
      break;
  }
  return backgroundBrush_.Get();
}

pf::LResult Control::OnControlColour(pf::Hdc dc) {
  Wm().SetTextColor(dc, TextColour());
  if (description_.background.source == Colour::Source::None) {
    Wm().SetBkMode(dc, pf::TRANSPARENT);
  } else {
    Wm().SetBkColor(dc, BackgroundColour());
  }
  return pf::ToLResult(BackgroundBrush());
}

pf::LResult LEDBANNER_CALLBACK Control::ControlProc(pf::Hwnd hwnd, pf::UInt message,
                                                    pf::WParam wParam, pf::LParam lParam) {
  WindowManager& wm = Runtime::Current().Wm();
  Control* control = nullptr;
  if (message == pf::WM_NCCREATE) {
    // A window of the toolkit's own classes is handed its control at creation.
    control = static_cast<Control*>(CreationParam(lParam));
    if (control != nullptr) {
      control->Attach(hwnd);
    }
  } else {
    control = reinterpret_cast<Control*>(wm.GetWindowLongPtrW(hwnd, pf::GWLP_USERDATA));
  }
  if (control == nullptr || control->hwnd_ != hwnd) {
    return wm.DefWindowProcW(hwnd, message, wParam, lParam);
  }
  const pf::LResult result = control->OnMessage(message, wParam, lParam);
  if (message == pf::WM_NCDESTROY) {
    control->hwnd_ = pf::Hwnd{};
  }
  return result;
}

bool RouteToChild(const Form& form, pf::UInt message, pf::WParam wParam, pf::LParam lParam,
                  pf::LResult& result) {
  switch (message) {
    case pf::WM_COMMAND:
      if (Control* child = form.ControlByHandle(pf::HandleFromLParam<pf::Hwnd>(lParam))) {
        child->OnNotify(static_cast<pf::UInt>(HighWord(wParam)));
        result = 0;
        return true;
      }
      return false;
    case pf::WM_CTLCOLOREDIT:
    case pf::WM_CTLCOLORSTATIC:
    case pf::WM_CTLCOLORBTN:
      if (Control* child = form.ControlByHandle(pf::HandleFromLParam<pf::Hwnd>(lParam))) {
        result = child->OnControlColour(pf::HandleFromWParam<pf::Hdc>(wParam));
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace ledbanner::toolkit
