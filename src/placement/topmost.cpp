#include "placement/topmost.h"

namespace ledbanner::placement {

void TopmostToggle(toolkit::Form& window, toolkit::CheckBox& toggle) {
  if (toggle.Caption() == kCaptionNormal) {
    // Going compact, the window shrinks before it enters the topmost band.
    window.SetHeight(kCompactHeight);
    window.SetAlwaysOnTop(true);
    toggle.SetCaption(kCaptionOnTop);
    return;
  }
  if (toggle.Caption() == kCaptionOnTop) {
    // Going back, it leaves the topmost band before it grows.
    window.SetAlwaysOnTop(false);
    window.SetHeight(kFullHeight);
    toggle.SetCaption(kCaptionNormal);
  }
}

}  // namespace ledbanner::placement
