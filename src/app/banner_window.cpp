#include "app/banner_window.h"

#include <array>
#include <string>
#include <string_view>

namespace ledbanner::app {

namespace {

using toolkit::Colour;
using toolkit::ControlDescription;
using toolkit::ControlKind;
using toolkit::Edge;
using toolkit::Enabled;
using toolkit::FontDescription;
using toolkit::Shown;
using toolkit::TabStop;

constexpr int kWindowWidth = 439;
constexpr int kWindowHeight = 129;
constexpr std::size_t kDotCount = 2750;

constexpr FontDescription kBannerFont{
    .face = u"黑体", .height = -64, .weight = 700, .recordedCharSet = 134};
constexpr FontDescription kDotFont{
    .face = u"黑体", .height = -3, .weight = 400, .recordedCharSet = 0};

constexpr Colour kBlack = Colour::Fixed(0, 0, 0);
constexpr Colour kRed = Colour::Fixed(255, 0, 0);
constexpr Colour kBlue = Colour::Fixed(0, 0, 255);
constexpr Colour kWhite = Colour::Fixed(255, 255, 255);
constexpr Colour kDarkRed = Colour::Fixed(128, 0, 0);
constexpr Colour kDotRed = Colour::Fixed(91, 0, 0);
constexpr Colour kFace = Colour::ButtonFace();
constexpr Colour kNone = Colour::None();

constexpr std::u16string_view kWindow{};  // the parent of a control that lies on the window itself
constexpr std::u16string_view kStrip = u"图片框1";
constexpr const FontDescription* kGuiFont = nullptr;  // the system's default GUI font

// 2750 dot glyphs, no spaces or line breaks: word wrapping breaks them at the strip's width.
const std::u16string& DotText() {
  static const std::u16string dots(kDotCount, u'\u25CF');
  return dots;
}

std::array<ControlDescription, 9> MakeControls() {
  // In layout order, which is also the order of creation and decides the z-order among siblings.
  // clang-format off
  return {{
    // The topmost toggle. Its state lives in its caption, and F3 does what a click does, so the
    // box lies wholly right of the window (left 472, the window 439 wide) and is never seen; Tab
    // still reaches it, and Space clicks it.
    {.name = u"选择框1", .kind = ControlKind::CheckBox, .parent = kWindow,
     .left = 472, .top = 112, .width = 80, .height = 24,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::Yes,
     .text = u"置顶", .textColour = kBlack, .background = kFace, .font = kGuiFont,
     .edge = Edge::None, .timerIntervalMs = 0},
    {.name = u"标签3", .kind = ControlKind::Label, .parent = kWindow,
     .left = 41, .top = 104, .width = 48, .height = 24,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = u"输入文字", .textColour = kRed, .background = kFace, .font = kGuiFont,
     .edge = Edge::None, .timerIntervalMs = 0},
    {.name = u"标签2", .kind = ControlKind::Label, .parent = kWindow,
     .left = 98, .top = 82, .width = 278, .height = 16,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = u"F1锁定 F2解除锁定 F3置顶/取消置顶 Esc退出程序", .textColour = kBlue,
     .background = kFace, .font = kGuiFont, .edge = Edge::None, .timerIntervalMs = 0},
    {.name = u"编辑框1", .kind = ControlKind::EditBox, .parent = kWindow,
     .left = 96, .top = 104, .width = 272, .height = 20,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::Yes,
     .text = u"", .textColour = kBlack, .background = kWhite, .font = kGuiFont,
     .edge = Edge::Sunken, .timerIntervalMs = 0},
    // The dot overlay, on top of everything in the strip.
    {.name = u"透明标签1", .kind = ControlKind::TransparentLabel, .parent = kStrip,
     .left = 0, .top = 0, .width = 440, .height = 80,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = DotText(), .textColour = kDotRed, .background = kNone, .font = &kDotFont,
     .edge = Edge::None, .timerIntervalMs = 0},
    // A timer is never shown; its place and size have no effect.
    {.name = u"时钟1", .kind = ControlKind::Timer, .parent = kWindow,
     .left = 48, .top = 160, .width = 26, .height = 26,
     .shown = Shown::No, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = u"", .textColour = kNone, .background = kNone, .font = kGuiFont,
     .edge = Edge::None, .timerIntervalMs = 1},
    // The strip, one pixel wider than the window.
    {.name = kStrip, .kind = ControlKind::PictureBox, .parent = kWindow,
     .left = 0, .top = 0, .width = 440, .height = 80,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = u"", .textColour = kNone, .background = kDarkRed, .font = kGuiFont,
     .edge = Edge::None, .timerIntervalMs = 0},
    // The hotkey receiver: it exists only to get the hotkey facility's notices, so it is
    // disabled and lies below the strip's bottom edge (top 296, the strip 80 high), out of view
    // at any height of the window.
    {.name = u"标签1", .kind = ControlKind::Label, .parent = kStrip,
     .left = 256, .top = 296, .width = 104, .height = 64,
     .shown = Shown::Yes, .enabled = Enabled::No, .tabStop = TabStop::No,
     .text = u" ", .textColour = kRed, .background = kDarkRed, .font = &kBannerFont,
     .edge = Edge::None, .timerIntervalMs = 0},
    // The scroller, just right of the strip until the first tick moves it in.
    {.name = u"编辑框2", .kind = ControlKind::EditBox, .parent = kStrip,
     .left = 440, .top = 8, .width = 104, .height = 68,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = u"666", .textColour = kRed, .background = kDarkRed, .font = &kBannerFont,
     .edge = Edge::None, .timerIntervalMs = 0},
  }};
  // clang-format on
}

}  // namespace

const toolkit::WindowDescription& BannerWindowDescription() {
  static const std::array<ControlDescription, 9> controls = MakeControls();
  static const toolkit::WindowDescription window{.className = u"LEDBanner.Window",
                                                 .title = u"",
                                                 .width = kWindowWidth,
                                                 .height = kWindowHeight,
                                                 .iconResource = u"DEFAULT_ICON",
                                                 .background = kFace,
                                                 .controls = controls};
  return window;
}

BannerWindow::BannerWindow(toolkit::Form& builtForm)
    : form(builtForm),
      选择框1(builtForm.Get<toolkit::CheckBox>(u"选择框1")),
      标签3(builtForm.Get<toolkit::Label>(u"标签3")),
      标签2(builtForm.Get<toolkit::Label>(u"标签2")),
      编辑框1(builtForm.Get<toolkit::EditBox>(u"编辑框1")),
      透明标签1(builtForm.Get<toolkit::TransparentLabel>(u"透明标签1")),
      时钟1(builtForm.Get<toolkit::Timer>(u"时钟1")),
      图片框1(builtForm.Get<toolkit::PictureBox>(u"图片框1")),
      标签1(builtForm.Get<toolkit::Label>(u"标签1")),
      编辑框2(builtForm.Get<toolkit::EditBox>(u"编辑框2")) {}

}  // namespace ledbanner::app
