// Every control draws through its PaintContent: on its own (WM_PAINT), when asked to print itself
// (WM_PRINTCLIENT) and inside a picture box's frame, the drawing is the same.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "banner_fixture.h"
#include "toolkit/description.h"

namespace ledbanner::testing {
namespace {

using toolkit::Colour;
using toolkit::ControlDescription;
using toolkit::ControlKind;
using toolkit::Edge;
using toolkit::Enabled;
using toolkit::Shown;
using toolkit::TabStop;

constexpr pf::LParam kPrintClient = 0x0004;  // PRF_CLIENT

constexpr toolkit::FontDescription kTiny{
    .face = u"黑体", .height = -3, .weight = 400, .recordedCharSet = 0};
constexpr toolkit::FontDescription kBig{
    .face = u"黑体", .height = -20, .weight = 700, .recordedCharSet = 0};
constexpr std::u16string_view kStrip = u"strip";
constexpr Colour kDarkRed = Colour::Fixed(128, 0, 0);

// A strip like the banner's: a picture box holding glyphs on top, a label and an edit box, and a
// label of the same kind outside it.
// clang-format off
const std::array<ControlDescription, 5> kControls{{
    {.name = u"help", .kind = ControlKind::Label, .parent = {},
     .left = 10, .top = 70, .width = 120, .height = 16,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = u"help line", .textColour = Colour::Fixed(0, 0, 255),
     .background = Colour::ButtonFace(), .font = nullptr, .edge = Edge::None,
     .timerIntervalMs = 0},
    {.name = u"dots", .kind = ControlKind::TransparentLabel, .parent = kStrip,
     .left = 0, .top = 0, .width = 200, .height = 60,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = u"\u25CF\u25CF\u25CF \u25CF\u25CF", .textColour = Colour::Fixed(91, 0, 0),
     .background = Colour::None(), .font = &kTiny, .edge = Edge::None, .timerIntervalMs = 0},
    {.name = kStrip, .kind = ControlKind::PictureBox, .parent = {},
     .left = 0, .top = 0, .width = 200, .height = 60,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = u"", .textColour = Colour::None(), .background = kDarkRed, .font = nullptr,
     .edge = Edge::None, .timerIntervalMs = 0},
    {.name = u"tag", .kind = ControlKind::Label, .parent = kStrip,
     .left = 120, .top = 10, .width = 60, .height = 20,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = u"tag", .textColour = Colour::Fixed(255, 0, 0), .background = kDarkRed,
     .font = nullptr, .edge = Edge::None, .timerIntervalMs = 0},
    {.name = u"scroller", .kind = ControlKind::EditBox, .parent = kStrip,
     .left = 20, .top = 8, .width = 90, .height = 30,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = u"moving", .textColour = Colour::Fixed(255, 0, 0), .background = kDarkRed,
     .font = &kBig, .edge = Edge::None, .timerIntervalMs = 0},
}};
// clang-format on
const toolkit::WindowDescription kWindow{.className = u"Test.Window",
                                         .title = u"",
                                         .width = 300,
                                         .height = 100,
                                         .iconResource = u"DEFAULT_ICON",
                                         .background = Colour::ButtonFace(),
                                         .controls = kControls};

// The drawing of one operation, without the device context it went to.
struct Drawn {
  pf::DrawCall op = pf::DrawCall::kFillRect;
  pf::Rect rect;
  std::optional<pf::Rect> optionRect;
  pf::UInt flags = 0;
  pf::ColorRef color = 0;
  int bkMode = 0;
  std::int32_t fontHeight = 0;
  std::u16string text;
  pf::UInt rop = 0;
  pf::Rect sourceRect;
  pf::ColorRef brushColor = 0;
  friend bool operator==(const Drawn&, const Drawn&) = default;
  friend void PrintTo(const Drawn& d, std::ostream* out) {
    *out << static_cast<int>(d.op) << " (" << d.rect.left << "," << d.rect.top << ")-("
         << d.rect.right << "," << d.rect.bottom << ") flags " << d.flags << " colour " << d.color
         << " mode " << d.bkMode << " font " << d.fontHeight << " text " << d.text.size() << " rop "
         << d.rop << " brush " << d.brushColor;
  }
};

pf::Rect Offset(pf::Rect rect, int dx, int dy) {
  return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// What was drawn, moved by (dx, dy) as if the device context's origin lay there.
std::vector<Drawn> Drawing(const pf::Gdi& gdi, const std::vector<pf::DrawOp>& ops, int dx = 0,
                           int dy = 0) {
  std::vector<Drawn> drawn;
  for (const pf::DrawOp& op : ops) {
    Drawn d{op.op,        Offset(op.rect, dx, dy), op.optionRect, op.flags, op.color,
            op.bkMode,    op.fontHeight,           op.text,       op.rop,   op.sourceRect,
            op.brushColor};
    if (d.optionRect) {
      d.optionRect = Offset(*d.optionRect, dx, dy);
    }
    // Only a raster operation draws with the selected brush, only text with the mode, and a
    // copy takes the text colour only to turn a monochrome source into colours.
    if (op.op != pf::DrawCall::kBitBlt) {
      d.brushColor = 0;
    } else if (const auto source = gdi.GdiObject(op.sourceTarget.bitmap);
               op.sourceIsWindow || !source.has_value() || !source->monochrome) {
      d.color = 0;
    }
    if (op.op != pf::DrawCall::kDrawTextW && op.op != pf::DrawCall::kExtTextOutW) {
      d.bkMode = 0;
    }
    drawn.push_back(std::move(d));
  }
  return drawn;
}

class Painting : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Build();
    form.ShowAndActivate();
    Settle();
  }
  void Settle() {
    pf::Msg msg;
    while (wm.PeekMessageW(&msg, pf::Hwnd{}, 0, 0, pf::PM_REMOVE)) {
      runtime.ProcessMessage(form, msg);
    }
  }
  // What the control draws when asked to print itself into a memory device context.
  std::vector<pf::DrawOp> Print(const toolkit::Control& control) {
    const pf::Rect rect = control.RectInParent();
    const pf::Hdc dc = wm.CreateCompatibleDC(pf::Hdc{});
    const pf::Hbitmap bitmap = wm.CreateCompatibleBitmap(dc, rect.Width(), rect.Height());
    const pf::Hgdiobj original = wm.SelectObject(dc, pf::AsGdiObject(bitmap));
    wm.Graphics().ClearDrawLog();
    wm.SendMessageW(control.Handle(), pf::WM_PRINTCLIENT, pf::ToWParam(dc), kPrintClient);
    std::vector<pf::DrawOp> ops = wm.Graphics().DrawLog();
    wm.SelectObject(dc, original);
    wm.DeleteObject(pf::AsGdiObject(bitmap));
    wm.DeleteDC(dc);
    return ops;
  }
  // What the control draws for a WM_PAINT of its whole client area.
  std::vector<pf::DrawOp> Repaint(const toolkit::Control& control) {
    wm.Graphics().ClearDrawLog();
    wm.InvalidateRect(control.Handle(), nullptr, true);
    wm.UpdateWindow(control.Handle());
    return wm.Graphics().DrawLog();
  }
  toolkit::Control& Named(std::u16string_view name) { return form.Find(name); }

  pf::InMemoryWindowManager wm;
  toolkit::Runtime runtime{wm};
  toolkit::Form form{runtime, kWindow};
};

TEST_F(Painting, ALabelDrawsTheSameOnItsOwnAndWhenPrinted) {
  const toolkit::Control& help = Named(u"help");
  const std::vector<Drawn> painted = Drawing(wm.Graphics(), Repaint(help));
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(Drawing(wm.Graphics(), Print(help)), painted);
  // Its background, then its text on one line, centred vertically, in its own colour.
  EXPECT_EQ(painted.front().op, pf::DrawCall::kFillRect);
  EXPECT_EQ(painted.front().color, wm.GetSysColor(pf::COLOR_BTNFACE));
  EXPECT_EQ(painted.back().op, pf::DrawCall::kDrawTextW);
  EXPECT_EQ(painted.back().text, u"help line");
  EXPECT_EQ(painted.back().color, pf::Rgb(0, 0, 255));
  EXPECT_EQ(painted.back().flags, pf::DT_SINGLELINE | pf::DT_VCENTER | pf::DT_LEFT);
}

TEST_F(Painting, TheFrameIsTheBackgroundAndEachChildsOwnDrawingFromTheBottomUp) {
  const toolkit::Control& strip = Named(u"strip");
  // Bottom of the z-order first: the edit box, the label, the glyphs over both.
  std::vector<Drawn> expected;
  for (const std::u16string_view name : {u"scroller", u"tag", u"dots"}) {
    const toolkit::Control& child = Named(name);
    const pf::Rect rect = child.RectInParent();
    const std::vector<Drawn> printed = Drawing(wm.Graphics(), Print(child), rect.left, rect.top);
    ASSERT_FALSE(printed.empty());
    expected.insert(expected.end(), printed.begin(), printed.end());
  }
  const std::vector<Drawn> frame = Drawing(wm.Graphics(), Repaint(strip));
  ASSERT_EQ(frame.size(), expected.size() + 2);
  // The box's own background first, the copy to the screen last.
  EXPECT_EQ(frame.front().op, pf::DrawCall::kFillRect);
  EXPECT_EQ(frame.front().color, pf::Rgb(128, 0, 0));
  EXPECT_EQ(frame.front().rect, (pf::Rect{0, 0, 200, 60}));
  EXPECT_EQ(frame.back().op, pf::DrawCall::kBitBlt);
  EXPECT_EQ(frame.back().rop, pf::SRCCOPY);
  EXPECT_EQ(std::vector<Drawn>(frame.begin() + 1, frame.end() - 1), expected);
}

TEST_F(Painting, APrintedPictureBoxIsItsFrame) {
  const toolkit::Control& strip = Named(u"strip");
  const std::vector<Drawn> frame = Drawing(wm.Graphics(), Repaint(strip));
  EXPECT_EQ(Drawing(wm.Graphics(), Print(strip)), frame);
}

TEST_F(Painting, ChildrenOfAPictureBoxDrawNothingOfTheirOwn) {
  for (const std::u16string_view name : {u"scroller", u"tag", u"dots"}) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_TRUE(Repaint(Named(name)).empty());
    EXPECT_FALSE(wm.Tree().PendingUpdate(Named(name).Handle()).has_value());
  }
}

}  // namespace
}  // namespace ledbanner::testing
