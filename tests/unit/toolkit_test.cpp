// The toolkit's own rules: held events, text writes, geometry limits, font sizes.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "banner_fixture.h"
#include "toolkit/description.h"

namespace ledbanner::testing {
namespace {

using toolkit::ControlDescription;
using toolkit::ControlKind;

using toolkit::Colour;
using toolkit::Edge;
using toolkit::Enabled;
using toolkit::Shown;
using toolkit::TabStop;

constexpr toolkit::FontDescription kBig{
    .face = u"黑体", .height = -64, .weight = 700, .recordedCharSet = 0};

// clang-format off
const std::array<ControlDescription, 2> kControls{{
    {.name = u"edit", .kind = ControlKind::EditBox, .parent = {},
     .left = 10, .top = 10, .width = 100, .height = 20,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::Yes,
     .text = u"start", .textColour = Colour::Fixed(0, 0, 0),
     .background = Colour::Fixed(255, 255, 255), .font = nullptr, .edge = Edge::Sunken,
     .timerIntervalMs = 0},
    // Lower than one line of its font: made higher when it is created.
    {.name = u"big", .kind = ControlKind::EditBox, .parent = {},
     .left = 10, .top = 40, .width = 100, .height = 10,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = u"", .textColour = Colour::Fixed(255, 0, 0),
     .background = Colour::Fixed(128, 0, 0), .font = &kBig, .edge = Edge::None,
     .timerIntervalMs = 0},
}};
// clang-format on
const toolkit::WindowDescription kWindow{.className = u"Test.Window",
                                         .title = u"",
                                         .width = 300,
                                         .height = 100,
                                         .iconResource = u"DEFAULT_ICON",
                                         .background = Colour::ButtonFace(),
                                         .controls = kControls};

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Build();
    edit().onTextChanged = [this] { ++changes; };
  }
  toolkit::EditBox& edit() { return form.Get<toolkit::EditBox>(u"edit"); }

  pf::InMemoryWindowManager wm;
  toolkit::Runtime runtime{wm};
  toolkit::Form form{runtime, kWindow};
  int changes = 0;
};

TEST_F(ToolkitTest, AProgramWriteRaisesTheEventOnceEvenForTheSameText) {
  edit().SetText(u"abc");
  EXPECT_EQ(changes, 1);
  edit().SetText(u"abc");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(edit().Text(), u"abc");
}

TEST_F(ToolkitTest, TypingRaisesTheEventPerChange) {
  wm.SetFocus(edit().Handle());
  wm.Desktop().TypeText(u"xy");
  pf::Msg msg;
  while (wm.PeekMessageW(&msg, pf::Hwnd{}, 0, 0, pf::PM_REMOVE)) {
    runtime.ProcessMessage(form, msg);
  }
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(edit().Text(), u"startxy");
}

TEST_F(ToolkitTest, HeldEventsAreDroppedNotQueued) {
  runtime.HoldEvents();
  edit().SetText(u"held");
  runtime.ReleaseEvents();
  EXPECT_EQ(changes, 0);
  runtime.ReleaseEvents();  // never below zero
  EXPECT_FALSE(runtime.EventsHeld());
  edit().SetText(u"free");
  EXPECT_EQ(changes, 1);
}

TEST_F(ToolkitTest, GeometryWritesAreClampedAndKeepTheOtherValues) {
  struct Case {
    const char* name;
    void (toolkit::Control::*write)(int);
    int value;
    pf::Rect expected;
  };
  const Case cases[] = {
      {"left far right", &toolkit::Control::SetLeft, 40000, {32627, 10, 32727, 30}},
      {"left far left", &toolkit::Control::SetLeft, -40000, {-32627, 10, -32527, 30}},
      {"width huge", &toolkit::Control::SetWidth, 99999, {10, 10, 10 + 32627, 30}},
      {"width negative", &toolkit::Control::SetWidth, -5, {10, 10, 10, 30}},
      {"height", &toolkit::Control::SetHeight, 33, {10, 10, 110, 43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit().SetLeft(10);
    edit().SetWidth(100);
    edit().SetHeight(20);
    (edit().*c.write)(c.value);
    EXPECT_EQ(edit().RectInParent(), c.expected);
  }
}

TEST_F(ToolkitTest, SingleLineBoxesAreAtLeastOneLineHigh) {
  // 64-pixel characters and two 2-pixel edges.
  EXPECT_EQ(form.Find(u"big").Height(), 68);
  EXPECT_EQ(edit().Height(), 20);
}

TEST(ToolkitFontSize, PointsFollowTheScreensResolution) {
  struct Case {
    int dpi;
    int points;
  };
  for (const Case c : {Case{96, 48}, Case{120, 38}, Case{144, 32}, Case{192, 24}}) {
    SCOPED_TRACE(c.dpi);
    pf::InMemoryWindowManager wm;
    wm.Graphics().SetDpi(c.dpi);
    toolkit::Runtime runtime(wm);
    toolkit::Form form(runtime, kWindow);
    form.Build();
    EXPECT_EQ(form.Find(u"big").FontSizePoints(), c.points);
  }
}

TEST_F(ToolkitTest, WindowHeightAndTopmostWrites) {
  form.SetHeight(79);
  EXPECT_EQ(form.Height(), 79);
  EXPECT_EQ(form.Width(), 300);
  form.SetAlwaysOnTop(true);
  EXPECT_TRUE(wm.Tree().IsTopmost(form.Handle()));
  form.SetAlwaysOnTop(false);
  EXPECT_FALSE(wm.Tree().IsTopmost(form.Handle()));
  form.SetHeight(-3);
  EXPECT_EQ(form.Height(), 0);
}

// A window of each of the toolkit's own classes: the form's, a picture box's and a timer's.
// clang-format off
const std::array<ControlDescription, 2> kOwnClassControls{{
    {.name = u"box", .kind = ControlKind::PictureBox, .parent = {},
     .left = 0, .top = 0, .width = 50, .height = 20,
     .shown = Shown::Yes, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = u"", .textColour = Colour::None(),
     .background = Colour::Fixed(1, 2, 3), .font = nullptr, .edge = Edge::None,
     .timerIntervalMs = 0},
    {.name = u"clock", .kind = ControlKind::Timer, .parent = {},
     .left = 0, .top = 0, .width = 0, .height = 0,
     .shown = Shown::No, .enabled = Enabled::Yes, .tabStop = TabStop::No,
     .text = u"", .textColour = Colour::None(),
     .background = Colour::None(), .font = nullptr, .edge = Edge::None,
     .timerIntervalMs = 15},
}};
// clang-format on

TEST(ToolkitCreation, OwnWindowsHoldTheirObjectFromTheMessageAfterWmNcCreate) {
  pf::InMemoryWindowManager wm;
  toolkit::Runtime runtime(wm);
  toolkit::WindowDescription description = kWindow;
  description.controls = kOwnClassControls;
  toolkit::Form form(runtime, description);

  // What each window's user data held as each of its messages arrived.
  struct Arrival {
    pf::UInt message;
    pf::LongPtr userData;
  };
  std::map<pf::Hwnd, std::vector<Arrival>> arrivals;
  wm.Queue().SetArrivalHook([&](pf::Hwnd hwnd, pf::UInt message) {
    arrivals[hwnd].push_back({message, wm.GetWindowLongPtrW(hwnd, pf::GWLP_USERDATA)});
  });
  form.Build();
  wm.Queue().SetArrivalHook({});

  const toolkit::Control& box = form.Find(u"box");
  const toolkit::Control& clock = form.Find(u"clock");
  const struct {
    const char* name;
    pf::Hwnd hwnd;
    const void* object;
  } windows[] = {{"form", form.Handle(), &form},
                 {"box", box.Handle(), &box},
                 {"clock", clock.Handle(), &clock}};
  for (const auto& window : windows) {
    SCOPED_TRACE(window.name);
    const auto object = reinterpret_cast<pf::LongPtr>(window.object);
    const std::vector<Arrival>& seen = arrivals[window.hwnd];
    // WM_NCCREATE, WM_CREATE and what creation sends after them, at the least.
    ASSERT_GE(seen.size(), 3U);
    EXPECT_EQ(seen[0].message, pf::WM_NCCREATE);
    EXPECT_EQ(seen[1].message, pf::WM_CREATE);
    for (std::size_t i = 1; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].userData, object) << "message " << seen[i].message;
    }
  }
}

}  // namespace
}  // namespace ledbanner::testing
