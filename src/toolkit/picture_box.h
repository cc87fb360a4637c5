// The picture box: a solid-colour container that draws itself and its children as one picture.
//
// Its children (edit boxes, labels, transparent labels) never draw on the screen themselves.
// Each frame is composed in an off-screen bitmap, the box's background and then every child's
// PaintContent from the bottom of the z-order up, and copied to the screen in one step, so no
// frame ever shows a child without the transparent glyphs that lie over it.
//
// A frame asks the window system for nothing it already knows: the box draws through a device
// context of its own (class style CS_OWNDC), and keeps its children's order, visibility and
// places, which the children's own messages tell it when they change.
#pragma once

#include <string_view>
#include <vector>

#include "toolkit/control.h"

namespace ledbanner::toolkit {

class PictureBox : public Control {
 public:
  using Control::Control;

  static constexpr std::u16string_view kClassName = u"LEDBanner.PictureBox";

  // A child moved, changed size or changed its looks: it lay at `before` and lies at `after`
  // (client coordinates). Draws both places at once while the box is visible.
  void ChildAreaChanged(const Control& child, const platform::Rect& before,
                        const platform::Rect& after);
  // The set of children, their z-order or their visibility changed.
  void ChildrenChanged() { layersKnown_ = false; }
  // A child moved or changed size; it now lies at `rect` (client coordinates).
  void ChildMoved(const Control& child, const platform::Rect& rect);
  // Where a child lies: as its last move told the box, or else as read from its window.
  [[nodiscard]] platform::Rect PlaceOf(const Control& child) const;

  // Composes the frame for `area` off screen and copies it into dc in one step.
  void PaintContent(platform::Hdc dc, const platform::Rect& rect,
                    const platform::Rect& area) override;

 protected:
  void Create(platform::Hwnd parent) override;
  [[nodiscard]] bool DrawsItself() const override { return true; }
  platform::LResult OnMessage(platform::UInt message, platform::WParam wParam,
                              platform::LParam lParam) override;

 private:
  // A shown child of the box, bottom of the z-order first.
  struct Layer {
    Control* control = nullptr;
    platform::Rect rect;  // client coordinates of the box
    bool rectKnown = false;
  };

  // The box's device context, taken once: a CS_OWNDC window keeps it for its lifetime.
  platform::Hdc OwnDc();
  [[nodiscard]] const platform::Rect& Client();
  std::vector<Layer>& Layers();
  // An off-screen bitmap of the given size; false when there is no memory for one.
  bool EnsureFrame(int width, int height);
  // The background and the children over it, in the frame's area (client coordinates).
  void ComposeFrame(const platform::Rect& area);

  MemoryBitmap frame_;
  platform::Hdc ownDc_{};
  platform::Rect client_;
  bool clientKnown_ = false;
  std::vector<Layer> layers_;
  bool layersKnown_ = false;
};

}  // namespace ledbanner::toolkit
