#include "toolkit/label.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/win_constants.h"
#include "toolkit/form.h"
#include "toolkit/runtime.h"

namespace ledbanner::toolkit {

namespace pf = platform;

namespace {
constexpr pf::ColorRef kBlack = pf::Rgb(0, 0, 0);
constexpr pf::ColorRef kWhite = pf::Rgb(255, 255, 255);
}  // namespace

// ---------------------------------------------------------------------------------------------
// Label

void Label::Create(pf::Hwnd parent) { CreateSystemControl(parent, u"STATIC", 0, 0); }

pf::LResult Label::OnMessage(pf::UInt message, pf::WParam wParam, pf::LParam lParam) {
  if (message == kFeedbackMessage) {
    // A disabled label still receives sent messages, so the notice arrives regardless.
    if (form_.RuntimeRef().EventsHeld() || !onFeedback) {
      return 0;
    }
    return onFeedback(static_cast<std::int32_t>(wParam), static_cast<std::int32_t>(lParam));
  }
  return Control::OnMessage(message, wParam, lParam);
}

void Label::PaintContent(pf::Hdc dc, const pf::Rect& rect, const pf::Rect& area) {
  Wm().FillRect(dc, area, BackgroundBrush());
  const SelectionGuard font(Wm(), dc, Font());
  Wm().SetTextColor(dc, TextColour());
  Wm().SetBkMode(dc, pf::TRANSPARENT);
  pf::Rect textRect = rect;
  Wm().DrawTextW(dc, Text(), &textRect, pf::DT_SINGLELINE | pf::DT_VCENTER | pf::DT_LEFT);
}

// ---------------------------------------------------------------------------------------------
// TransparentLabel

void TransparentLabel::Create(pf::Hwnd parent) {
  CreateSystemControl(parent, u"STATIC", 0, pf::WS_EX_TRANSPARENT);
}

void TransparentLabel::PaintContent(pf::Hdc dc, const pf::Rect& rect, const pf::Rect& area) {
  MakeMask(dc, rect.Width(), rect.Height());
  if (!mask_) {
    return;
  }
  // A monochrome source is copied as the destination's text colour where it is 0 and its
  // background colour where it is 1. Kept to two raster operations of the destination with the
  // source alone: one that also needs a brush costs several passes over the area on some
  // systems (Wine among them).
  const int x = area.left - rect.left;
  const int y = area.top - rect.top;
  Wm().SetTextColor(dc, kWhite);
  Wm().SetBkColor(dc, kBlack);
  Wm().BitBlt(dc, area.left, area.top, area.Width(), area.Height(), mask_.Dc(), x, y, pf::SRCAND);
  Wm().SetTextColor(dc, kBlack);
  Wm().SetBkColor(dc, TextColour());
  Wm().BitBlt(dc, area.left, area.top, area.Width(), area.Height(), mask_.Dc(), x, y, pf::SRCPAINT);
}

void TransparentLabel::MakeMask(pf::Hdc like, int width, int height) {
  if (mask_ && mask_.Width() == width && mask_.Height() == height) {
    return;
  }
  mask_ = MemoryBitmap::Monochrome(Wm(), like, width, height);
  if (!mask_) {
    return;  // tried again at the next drawing
  }
  // Drawn into one bit per pixel, the glyphs are never blended with what lies beneath them: a
  // pixel is either the glyph colour or what was there.
  const pf::Hdc dc = mask_.Dc();
  const pf::Rect area{0, 0, width, height};
  Wm().FillRect(dc, area, StockBrush(Wm(), pf::BLACK_BRUSH));
  Wm().SetTextColor(dc, kWhite);
  Wm().SetBkMode(dc, pf::TRANSPARENT);
  const SelectionGuard font(Wm(), dc, Font());
  DrawWrapped(dc, Text(), area);
}

void TransparentLabel::DrawWrapped(pf::Hdc dc, std::u16string_view text, const pf::Rect& area) {
  // Word wrapping as a multi-line edit control does it: at the last space that fits, or, for a
  // word wider than the area, at the last character that fits. Laid out here rather than by
  // DrawTextW, which not every window system breaks inside an over-long word.
  pf::Size line;
  Wm().GetTextExtentPoint32W(dc, u"\u25CF", &line);
  const int lineHeight = std::max(line.cy, 1);
  std::vector<int> extents;
  for (int y = area.top; !text.empty() && y < area.bottom; y += lineHeight) {
    extents.assign(text.size(), 0);
    pf::Size size;
    Wm().GetTextExtentExPointW(dc, text, extents.data(), &size);
    const auto fits = static_cast<std::size_t>(
        std::upper_bound(extents.begin(), extents.end(), area.Width()) - extents.begin());
    std::size_t length = std::max<std::size_t>(fits, 1);
    if (length < text.size()) {
      const std::size_t space = text.substr(0, length).find_last_of(u' ');
      if (space != std::u16string_view::npos && space > 0) {
        length = space + 1;
      }
    }
    Wm().ExtTextOutW(dc, area.left, y, pf::ETO_CLIPPED, &area, text.substr(0, length), nullptr);
    text.remove_prefix(length);
  }
}

}  // namespace ledbanner::toolkit
