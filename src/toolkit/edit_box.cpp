#include "toolkit/edit_box.h"

#include <algorithm>

#include "platform/win_constants.h"
#include "toolkit/form.h"
#include "toolkit/geometry.h"
#include "toolkit/picture_box.h"
#include "toolkit/runtime.h"

namespace ledbanner::toolkit {

namespace pf = platform;

namespace {
constexpr std::u16string_view kDoubleByteSample = u"\u56FD";
// The narrowest line kept for a text wider than the box's view: a scrolling text is drawn into
// it again once every (kLineWidth - view) / step frames.
constexpr int kLineWidth = 1024;
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

void EditBox::Create(pf::Hwnd parent) {
  CreateSystemControl(parent, u"EDIT", pf::ES_AUTOHSCROLL,
                      description_.edge == Edge::Sunken ? pf::WS_EX_CLIENTEDGE : 0);
  if (hwnd_ == pf::Hwnd{}) {
    return;
  }
  Wm().SendMessageW(hwnd_, pf::EM_LIMITTEXT, 0, 0);  // 0: as long as the system allows
  // A single-line box is at least one line of its font high, plus its edges.
  pf::Size line;
  {
    const WindowDcScope dc(Wm(), hwnd_);
    const SelectionGuard font(Wm(), dc.Dc(), Font());
    Wm().GetTextExtentPoint32W(dc.Dc(), kDoubleByteSample, &line);
  }
  const int minimum = line.cy + 2 * Wm().GetSystemMetrics(pf::SM_CYEDGE);
  if (description_.height < minimum) {
    Wm().SetWindowPos(hwnd_, pf::Hwnd{}, 0, 0, description_.width, minimum,
                      pf::SWP_NOACTIVATE | pf::SWP_NOZORDER | pf::SWP_NOMOVE);
  }
}

void EditBox::SetText(std::u16string_view text) {
  ignoreOwnChange_ = true;
  Wm().SetWindowTextW(hwnd_, text);
  ignoreOwnChange_ = false;
  // One notification of our own, so the event runs exactly once even for an unchanged text.
  Wm().SendMessageW(Wm().GetAncestor(hwnd_, pf::GA_PARENT), pf::WM_COMMAND,
                    MakeLong(id_, static_cast<int>(pf::EN_CHANGE)), pf::ToLParam(hwnd_));
}

void EditBox::OnNotify(pf::UInt code) {
  if (code != pf::EN_CHANGE || ignoreOwnChange_) {
    return;
  }
  textChanged_ = true;
  if (PictureBox* composer = Composer()) {
    const pf::Rect rect = RectInParent();
    composer->ChildAreaChanged(*this, rect, rect);
  }
  form_.RuntimeRef().Raise(onTextChanged);
}

void EditBox::MeasureIfChanged(pf::Hdc dc) {
  if (!textChanged_) {
    return;
  }
  text_ = Text();
  extents_.assign(text_.size(), 0);
  if (!text_.empty()) {
    const SelectionGuard font(Wm(), dc, Font());
    pf::Size size;
    Wm().GetTextExtentExPointW(dc, text_, extents_.data(), &size);
  }
  textChanged_ = false;
  lineDrawn_ = false;
}

void EditBox::PaintContent(pf::Hdc dc, const pf::Rect& rect, const pf::Rect& area) {
  MeasureIfChanged(dc);
  const int from = area.left - rect.left;
  const int to = area.right - rect.left;
  if (!PrepareLine(dc, rect.Width(), rect.Height(), from, to)) {
    DrawTextInto(dc, rect.left, rect.top, area);  // no memory for a line: drawn in place
    return;
  }
  Wm().BitBlt(dc, area.left, area.top, area.Width(), area.Height(), line_.Dc(), from - lineStart_,
              area.top - rect.top, pf::SRCCOPY);
}

bool EditBox::PrepareLine(pf::Hdc like, int width, int height, int from, int to) {
  // A text that fits the line is drawn once whole; a longer one as twice the part asked for at
  // least, so that a scrolling text is drawn again only after it has moved by the part's width.
  const int wanted = std::min(width, std::max(2 * (to - from), kLineWidth));
  if (!line_ || line_.Height() != height || line_.Width() < wanted) {
    line_ = MemoryBitmap::Compatible(Wm(), like, std::max(wanted, 1), height);
    lineDrawn_ = false;
    if (!line_) {
      return false;
    }
  }
  const pf::ColorRef text = TextColour();
  const pf::ColorRef background = BackgroundColour();
  if (lineDrawn_ && text == lineText_ && background == lineBackground_ && from >= lineStart_ &&
      to <= lineStart_ + line_.Width()) {
    return true;
  }
  lineText_ = text;
  lineBackground_ = background;
  lineStart_ = std::clamp(from, 0, std::max(0, width - line_.Width()));
  DrawTextInto(line_.Dc(), -lineStart_, 0, {0, 0, line_.Width(), line_.Height()});
  lineDrawn_ = true;
  return true;
}

void EditBox::DrawTextInto(pf::Hdc dc, int left, int top, const pf::Rect& area) {
  Wm().FillRect(dc, area, BackgroundBrush());
  if (text_.empty()) {
    return;
  }
  const int edge = description_.edge == Edge::Sunken ? Wm().GetSystemMetrics(pf::SM_CXEDGE) : 0;
  const int originX = left + edge;
  const int originY = top + edge;
  // Only the units that reach into the area are drawn, found by binary search in the measured
  // advances: the cost of a drawing does not depend on the length of the text.
  std::size_t first = static_cast<std::size_t>(
      std::upper_bound(extents_.begin(), extents_.end(), area.left - originX) - extents_.begin());
  std::size_t end = static_cast<std::size_t>(
      std::lower_bound(extents_.begin(), extents_.end(), area.right - originX) - extents_.begin());
  end = std::min(end + 1, extents_.size());
  if (first >= end) {
    return;
  }
  if (first > 0 && IsLowSurrogate(text_[first])) {
    --first;  // never split a surrogate pair
  }
  if (end < text_.size() && IsLowSurrogate(text_[end])) {
    ++end;
  }
  const int startX = originX + (first > 0 ? extents_[first - 1] : 0);
  const std::u16string_view visibleText = std::u16string_view(text_).substr(first, end - first);

  const SelectionGuard font(Wm(), dc, Font());
  Wm().SetTextColor(dc, TextColour());
  Wm().SetBkMode(dc, pf::TRANSPARENT);
  Wm().ExtTextOutW(dc, startX, originY, pf::ETO_CLIPPED, &area, visibleText, nullptr);
}

}  // namespace ledbanner::toolkit
