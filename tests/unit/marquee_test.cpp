// The scrolling text: the scroller's width from its text, the ticks, and the painted frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "banner_fixture.h"
#include "counting/counting_window_manager.h"
#include "marquee/text_length.h"

namespace ledbanner::testing {
namespace {

std::u16string Repeat(std::u16string_view unit, std::size_t count) {
  std::u16string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += unit;
  }
  return text;
}

TEST(GbkLength, CountsBytesAsTheCodePageStoresThem) {
  struct Case {
    std::u16string text;
    std::size_t bytes;
  };
  const Case cases[] = {
      {u"", 0},
      {u"abc", 3},
      {u"原创", 4},
      {u"Quorlin原创", 11},
      {u"\u20AC", 1},        // the euro sign is one byte in code page 936
      {u"\U0001F600", 2},    // an emoji: one wide glyph
      {u"\xD800", 2},        // a lone surrogate
      {u"\u00E9\u0416", 4},  // characters GBK has as two bytes
      {u"a\U0001F600b", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(marquee::GbkByteLength(c.text), c.bytes);
  }
}

class ScrollerWidth : public BannerTest {};

TEST_F(ScrollerWidth, IsTheEstimateOfTheTextAtNinetySixDpi) {
  struct Case {
    std::u16string text;
    int width;
  };
  const std::vector<Case> cases = {
      {u"", 0},
      {u"A", 32},
      {u"AB", 64},
      {u"abc", 96},
      {u"原创", 128},
      {Repeat(u"x", 10), 321},
      {Repeat(u"x", 100), 3216},
      {Repeat(u"x", 1014), 32610},
      {Repeat(u"x", 1015), 32627},
      {Repeat(u"原", 600), 32627},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    W().编辑框1.SetText(c.text);
    EXPECT_EQ(W().编辑框2.Text(), c.text);
    EXPECT_EQ(W().编辑框2.Width(), c.width);
    EXPECT_EQ(W().编辑框2.Height(), 68);
    EXPECT_EQ(W().编辑框2.Top(), 8);
  }
}

TEST(ScrollerWidthDpi, ShrinksPerByteAtHigherResolutions) {
  struct Case {
    int dpi;
    std::u16string text;
    int width;
  };
  const Case cases[] = {
      {120, u"abc", 76},    // 38 x 3 x 0.67 = 76.38
      {120, u"原创", 101},  // 38 x 4 x 0.67 = 101.84
      {144, u"abc", 64},    // 32 x 3 x 0.67 = 64.32
      {192, u"abc", 48},    // 24 x 3 x 0.67 = 48.24
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    pf::InMemoryWindowManager wm;
    wm.Graphics().SetDpi(c.dpi);
    Banner banner(wm);
    banner.Start();
    banner.Window().编辑框1.SetText(c.text);
    EXPECT_EQ(banner.Window().编辑框2.Width(), c.width);
  }
}

TEST_F(ScrollerWidth, TypingAppendsThirtyTwoPixelsPerAsciiByte) {
  W().编辑框1.SetText(u"");
  wm.Desktop().TypeText(u"ab");
  banner.Pump();
  EXPECT_EQ(W().编辑框2.Text(), u"ab");
  EXPECT_EQ(W().编辑框2.Width(), 64);
  wm.Desktop().TypeText(u"原");
  banner.Pump();
  EXPECT_EQ(W().编辑框2.Width(), 128);  // 4 bytes
}

TEST_F(ScrollerWidth, AHugePasteStopsAtTheLimit) {
  const std::u16string huge = Repeat(u"原创abc", 150000);  // about 1 MB
  wm.Desktop().Paste(W().编辑框1.Handle(), huge);
  banner.Pump();
  EXPECT_EQ(W().编辑框2.Text().size(), huge.size());
  EXPECT_EQ(W().编辑框2.Width(), 32627);
  banner.Ticks(3);
  EXPECT_EQ(W().编辑框2.Left(), 440 - 3 * 4);  // scrolling goes on
}

class Scrolling : public BannerTest {};

TEST_F(Scrolling, TheDefaultTextIsInPlaceBeforeTheFirstTick) {
  EXPECT_EQ(W().编辑框2.Text(), u"Quorlin原创");
  EXPECT_EQ(W().编辑框2.Left(), 440);
  banner.Ticks(1);
  EXPECT_EQ(W().编辑框2.Left(), 436);
}

TEST_F(Scrolling, AHundredPixelScrollerWrapsOnTick136) {
  W().编辑框2.SetWidth(100);
  banner.Ticks(135);
  EXPECT_EQ(W().编辑框2.Left(), -100);  // right edge exactly on the strip's left edge
  banner.Ticks(1);
  EXPECT_EQ(W().编辑框2.Left(), 440);
}

TEST_F(Scrolling, AnEmptyTextWrapsOnTick111) {
  W().编辑框1.SetText(u"");
  banner.Ticks(110);
  EXPECT_EQ(W().编辑框2.Left(), 0);
  banner.Ticks(1);
  EXPECT_EQ(W().编辑框2.Left(), 440);
}

TEST_F(Scrolling, ALongTextCrossesTheWholeStripBeforeItWraps) {
  W().编辑框1.SetText(Repeat(u"x", 30));  // 964 pixels
  const int width = W().编辑框2.Width();
  ASSERT_EQ(width, 964);
  // From 440 it wraps on tick (440 + 964) / 4 + 1 = 352.
  banner.Ticks(351);
  EXPECT_EQ(W().编辑框2.Left(), 440 - 351 * 4);
  EXPECT_GT(W().编辑框2.Left() + width, -4);
  banner.Ticks(1);
  EXPECT_EQ(W().编辑框2.Left(), 440);
}

TEST_F(Scrolling, TheWrapTargetIsTheStripsWidthAtThatMoment) {
  W().编辑框2.SetWidth(0);
  W().编辑框2.SetLeft(0);
  W().图片框1.SetWidth(300);
  banner.Ticks(1);
  EXPECT_EQ(W().编辑框2.Left(), 300);
}

TEST_F(Scrolling, TypingWhileItScrollsKeepsThePosition) {
  banner.Ticks(20);
  ASSERT_EQ(W().编辑框2.Left(), 360);
  wm.Desktop().TypeText(u"!");
  banner.Pump();
  EXPECT_EQ(W().编辑框2.Left(), 360);
  EXPECT_EQ(W().编辑框2.Width(), 385);  // 12 bytes
}

TEST_F(Scrolling, AScrollerAtTheWidthLimitStillWraps) {
  W().编辑框1.SetText(Repeat(u"x", 2000));
  ASSERT_EQ(W().编辑框2.Width(), 32627);
  // Its left edge stops at -32627, where its right edge is still on the strip's left edge.
  const int ticks = (440 + 32627) / 4 + 2;
  int lowest = W().编辑框2.Left();
  bool wrapped = false;
  for (int i = 0; i < ticks && !wrapped; ++i) {
    const int before = W().编辑框2.Left();
    banner.Ticks(1);
    lowest = std::min(lowest, W().编辑框2.Left());
    wrapped = W().编辑框2.Left() > before;
  }
  EXPECT_TRUE(wrapped);
  EXPECT_LE(lowest, -32627 + 4);  // it went as far left as the limit lets it
  EXPECT_EQ(W().编辑框2.Left(), 440);
}

TEST_F(Scrolling, MissedTicksAreDroppedNotMadeUp) {
  wm.Queue().AdvanceClock(1000);  // the thread was busy for a second
  banner.Pump();
  EXPECT_EQ(W().编辑框2.Left(), 436);
}

// ------------------------------------------------------------------------------------------
// Painting of the strip.

class StripPainting : public BannerTest {
 protected:
  // The drawing calls of the frames painted during one tick; `before` gets everything drawn
  // until then (the pictures that a frame copies from are made there).
  std::vector<pf::DrawOp> TickAndRecord(std::vector<pf::DrawOp>* before = nullptr) {
    banner.Ticks(5);  // settle the first frames
    if (before != nullptr) {
      *before = wm.Graphics().DrawLog();
    }
    wm.Graphics().ClearDrawLog();
    banner.Ticks(1);
    return wm.Graphics().DrawLog();
  }
  pf::Hwnd strip() const { return W().图片框1.Handle(); }
};

// The calls that drew into the bitmap `target`.
std::vector<const pf::DrawOp*> DrawnInto(const std::vector<pf::DrawOp>& ops, pf::Hbitmap target) {
  std::vector<const pf::DrawOp*> into;
  for (const pf::DrawOp& op : ops) {
    if (!op.targetIsWindow && op.target == target) {
      into.push_back(&op);
    }
  }
  return into;
}

TEST_F(StripPainting, EveryFrameReachesTheScreenWholeInOneCopy) {
  const std::vector<pf::DrawOp> ops = TickAndRecord();
  std::vector<const pf::DrawOp*> onScreen;
  for (const pf::DrawOp& op : ops) {
    if (op.targetIsWindow) {
      onScreen.push_back(&op);
    }
  }
  // Nothing but one copy from the off-screen frame touches the screen, inside the strip.
  ASSERT_EQ(onScreen.size(), 1U);
  EXPECT_EQ(onScreen[0]->op, pf::DrawCall::kBitBlt);
  EXPECT_EQ(onScreen[0]->target, strip());
  EXPECT_EQ(onScreen[0]->rop, pf::SRCCOPY);
  EXPECT_FALSE(onScreen[0]->sourceIsWindow);
}

TEST_F(StripPainting, DotsAreLaidOverTheTextInEveryFrame) {
  std::vector<pf::DrawOp> made;
  const std::vector<pf::DrawOp> ops = TickAndRecord(&made);
  const auto copy = std::find_if(ops.begin(), ops.end(), [](const pf::DrawOp& op) {
    return op.op == pf::DrawCall::kBitBlt && op.targetIsWindow;
  });
  ASSERT_NE(copy, ops.end());
  const pf::Hbitmap frame = copy->sourceTarget.bitmap;
  const auto intoFrame = [&](pf::UInt rop) {
    return std::find_if(ops.begin(), ops.end(), [&](const pf::DrawOp& op) {
      return op.op == pf::DrawCall::kBitBlt && !op.targetIsWindow && op.target == frame &&
             op.rop == rop;
    });
  };
  // The text, copied from the scroller's line, then the dots: their pixels cleared, then
  // painted; then the copy to the screen.
  const auto text = intoFrame(pf::SRCCOPY);
  const auto clear = intoFrame(pf::SRCAND);
  const auto paint = intoFrame(pf::SRCPAINT);
  ASSERT_NE(text, ops.end());
  ASSERT_NE(clear, ops.end());
  ASSERT_NE(paint, ops.end());
  EXPECT_LT(text, clear);
  EXPECT_LT(clear, paint);
  EXPECT_LT(paint, copy);
  // The dots cover the whole area that the frame copies to the screen.
  EXPECT_EQ(clear->rect, copy->rect);
  EXPECT_EQ(paint->rect, copy->rect);
  EXPECT_GE(text->rect.left, 0);
  EXPECT_LE(text->rect.right, 440);

  // The line holds the scroller's text in red.
  const std::vector<const pf::DrawOp*> line = DrawnInto(made, text->sourceTarget.bitmap);
  ASSERT_FALSE(line.empty());
  const pf::DrawOp* lineText = line.back();
  EXPECT_EQ(lineText->op, pf::DrawCall::kExtTextOutW);
  EXPECT_EQ(lineText->color, pf::Rgb(255, 0, 0));
  EXPECT_EQ(lineText->fontHeight, -64);
  // The dots come from one monochrome mask, ANDed in as white with black glyphs (the glyphs'
  // pixels cleared, the text kept elsewhere), then ORed in as black with glyphs in the dots'
  // colour (the glyphs painted, the text kept elsewhere).
  EXPECT_EQ(clear->sourceTarget, paint->sourceTarget);
  const auto mask = wm.Graphics().GdiObject(paint->sourceTarget.bitmap);
  ASSERT_TRUE(mask.has_value());
  EXPECT_TRUE(mask->monochrome);
  EXPECT_EQ(clear->color, pf::Rgb(255, 255, 255));
  EXPECT_EQ(clear->bkColor, pf::Rgb(0, 0, 0));
  EXPECT_EQ(paint->color, pf::Rgb(0, 0, 0));
  EXPECT_EQ(paint->bkColor, pf::Rgb(91, 0, 0));
  // The mask: the dots' glyphs in white (1) on black (0).
  const std::vector<const pf::DrawOp*> glyphs = DrawnInto(made, paint->sourceTarget.bitmap);
  ASSERT_GE(glyphs.size(), 2U);
  EXPECT_EQ(glyphs.front()->op, pf::DrawCall::kFillRect);
  EXPECT_EQ(glyphs.front()->color, pf::Rgb(0, 0, 0));
  EXPECT_EQ(glyphs.back()->op, pf::DrawCall::kExtTextOutW);
  EXPECT_EQ(glyphs.back()->fontHeight, -3);
  EXPECT_EQ(glyphs.back()->color, pf::Rgb(255, 255, 255));
}

TEST_F(StripPainting, TheDotMaskIsMadeOnce) {
  banner.Ticks(3);
  wm.Graphics().ClearDrawLog();
  banner.Ticks(50);
  // The mask is the dots' glyphs drawn once, in the dots' font, into a bitmap of its own; after
  // that every frame lays that same bitmap over the text and draws no dot as text.
  const std::int32_t dotFontHeight = wm.Graphics().GdiObject(W().透明标签1.Font())->font.height;
  std::set<pf::Hbitmap> masks;
  for (const pf::DrawOp& op : wm.Graphics().DrawLog()) {
    if (op.op == pf::DrawCall::kBitBlt && (op.rop == pf::SRCAND || op.rop == pf::SRCPAINT)) {
      masks.insert(op.sourceTarget.bitmap);
    }
    if (op.op == pf::DrawCall::kExtTextOutW || op.op == pf::DrawCall::kDrawTextW) {
      EXPECT_NE(op.fontHeight, dotFontHeight) << "the dots were drawn again";
    }
  }
  EXPECT_EQ(masks.size(), 1U);
}

TEST_F(StripPainting, AHugeTextIsDrawnOnlyAroundWhatIsInView) {
  W().编辑框1.SetText(Repeat(u"x", 100000));  // 32-pixel glyphs
  wm.Graphics().ClearDrawLog();
  constexpr int kTicks = 600;  // 2400 pixels of scrolling
  banner.Ticks(kTicks);
  int drawings = 0;
  for (const pf::DrawOp& op : wm.Graphics().DrawLog()) {
    if (op.op == pf::DrawCall::kExtTextOutW && op.fontHeight == -64) {
      ++drawings;
      // The line holds 1024 pixels of text: 32 glyphs and a part of one on each side.
      EXPECT_LE(op.text.size(), 34U);
    }
  }
  // Drawn when it first came into view, then again each time the view has moved past the
  // line's end: after 1024 pixels, then every 1024 - 440 pixels.
  EXPECT_EQ(drawings, 1 + 1 + (kTicks * 4 - 1024) / (1024 - 440));
}

// What a tick asks of the window manager: the test's loop (PeekMessageW twice, TranslateMessage,
// DispatchMessageW) and the timer's window procedure finding its control (1); the scroller's
// place read from the live window (2), its move (1, from the place that the box keeps) and its
// WM_WINDOWPOSCHANGED finding the control (1), its width (1) and place (2) read again; the
// frame: whether the box shows (1), the background where no child lies (at most 1), the text
// copied from its line (1), the dots laid over it (two copies with their colours, 6), the copy
// to the screen (1).
constexpr std::size_t kCallsPerTick = 22;

// The calls made between two readings of the counts, by name.
std::map<std::string_view, std::uint64_t> CallsBetween(const bench::Counts& before,
                                                       const bench::Counts& after) {
  std::map<std::string_view, std::uint64_t> calls;
  for (std::size_t i = 0; i < bench::kCallCount; ++i) {
    if (after.calls[i] != before.calls[i]) {
      calls[bench::CallName(i)] = after.calls[i] - before.calls[i];
    }
  }
  return calls;
}

TEST(TickCost, ATickAsksTheSameOfTheSystemForAnyTextAndMakesNothing) {
  std::map<std::size_t, std::map<std::string_view, std::uint64_t>> callsFor;
  constexpr int kTicks = 100;
  for (const std::size_t bytes : {std::size_t{3}, std::size_t{1000}, std::size_t{100000}}) {
    SCOPED_TRACE(bytes);
    pf::InMemoryWindowManager wm;
    bench::CountingWindowManager counting(wm, bench::CountingWindowManager::Inner::kModel);
    Banner banner(wm, counting);
    banner.Start();
    banner.Window().编辑框1.SetText(Repeat(u"x", bytes));
    banner.Ticks(5);  // the first frames make what is kept for later ones
    const bench::Counts before = counting.Snapshot();
    banner.Ticks(kTicks);
    const bench::Counts after = counting.Snapshot();
    EXPECT_EQ(after.ticks - before.ticks, static_cast<std::uint64_t>(kTicks));
    EXPECT_LE(after.TotalCalls() - before.TotalCalls(), kCallsPerTick * kTicks);
    callsFor[bytes] = CallsBetween(before, after);
    for (const auto& [function, count] : callsFor[bytes]) {
      EXPECT_FALSE(function.starts_with("Create") || function == "DeleteObject" ||
                   function == "DeleteDC")
          << function << " on a tick";
    }
    // A text narrower than the strip leaves the column that it has just left to the box's
    // background; a wider one covers it.
    EXPECT_LE(callsFor[bytes]["FillRect"], static_cast<std::uint64_t>(kTicks));
    callsFor[bytes].erase("FillRect");
  }
  EXPECT_EQ(callsFor[3], callsFor[1000]);
  EXPECT_EQ(callsFor[3], callsFor[100000]);
}

TEST_F(StripPainting, LeavesNoGdiObjectsBehindPerFrame) {
  banner.Ticks(5);
  const std::size_t objects = wm.Graphics().LiveGdiObjectCount();
  const std::size_t dcs = wm.Graphics().LiveDcCount();
  banner.Ticks(200);
  W().编辑框1.SetText(u"again");
  banner.Ticks(200);
  EXPECT_EQ(wm.Graphics().LiveGdiObjectCount(), objects);
  EXPECT_EQ(wm.Graphics().LiveDcCount(), dcs);
}

}  // namespace
}  // namespace ledbanner::testing
