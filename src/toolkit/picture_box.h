// The picture box: a solid-colour container that draws itself and its children as one picture.
//
// Its children (edit boxes, labels, transparent labels) never draw on the screen themselves.
// Each frame is composed in an off-screen bitmap, the box's background and then every child's
// PaintContent from the bottom of the z-order up, and copied to the screen in one step, so no
// frame ever shows a child without the transparent glyphs that lie over it.
#pragma once

#include <string_view>
#include <vector>

#include "toolkit/control.h"

namespace ledbanner::toolkit {

class PictureBox : public Control {
 public:
  using Control::Control;

  static constexpr std::u16string_view kClassName = u"LEDBanner.PictureBox";

  // A child moved, changed size or changed its looks: draws where it was and where it is
  // (client coordinates) at once while the box is visible.
  void ChildAreaChanged(const platform::Rect& before, const platform::Rect& after);

  // Composes the frame for `area` off screen and copies it into dc in one step.
  void PaintContent(platform::Hdc dc, const platform::Rect& rect,
                    const platform::Rect& area) override;

 protected:
  void Create(platform::Hwnd parent) override;
  [[nodiscard]] bool DrawsItself() const override { return true; }
  platform::LResult OnMessage(platform::UInt message, platform::WParam wParam,
                              platform::LParam lParam) override;

 private:
  // An off-screen bitmap of the given size; false when there is no memory for one.
  bool EnsureFrame(int width, int height);
  // The background and the children over it, in the frame's area (client coordinates).
  void ComposeFrame(const platform::Rect& area);

  MemoryBitmap frame_;
  std::vector<platform::Hwnd> childOrder_;  // reused on every frame
};

}  // namespace ledbanner::toolkit
