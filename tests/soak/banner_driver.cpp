/*
 * Runs a copy of the banner program inside an in-memory window manager and feeds it events decoded
 * from fuzz bytes, checking after each event that the program's state still fits together.
 * StartCopy builds a fresh window manager and banner, counts windows before and after, and hooks
 * EnumWindows so that every enumerated window is logged. Apply runs one event through Run or
 * PressHotkey, replaces the copy when the banner's window has gone, and otherwise calls
 * CheckInvariants. CheckInvariants compares the snapshot list with that log, checks WM_CLOSE
 * targets and resource counts, then clears the logs so the next event starts fresh. Settle drives
 * the copy to one fixed state before heap use is measured, and the text helpers and DecodeEvent
 * turn bytes into UTF-16 texts and events.
 */
#include "banner_driver.h"

#include <algorithm>
#include <utility>

#include "banner_fixture.h"
#include "marquee/text_length.h"
#include "placement/desktop_embedding.h"
#include "placement/topmost.h"
#include "placement/window_snapshot.h"
#include "platform/win_constants.h"
#include "toolkit/form.h"

#if defined(LEDBANNER_SOAK_ASAN)
// From the sanitizers' allocator interface (declared here: not every compiler installs the header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>

#endif

namespace ledbanner::soak {

namespace {

// The left edge a tick may reset the scroller to, and the largest left edge CheckInvariants
// allows.
constexpr int kStripWidth = 440;
constexpr int kScrollerPoints = 48;
// Class names logged by OnEnumerated are cut to this many chars before they are compared with the
// snapshot's entries.
constexpr std::size_t kClassNameLimit = 63;
// What one node of a std::map<Hwnd, int> takes from malloc on a 64-bit system.
constexpr std::size_t kCloseRecordBytes = 64;

std::string Ansi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char16_t unit : text) {
    out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  return out;
}

std::string Num(std::int64_t value) { return std::to_string(value); }

// What the program must have made the scroller's width for a text of `bytes` GBK bytes.
int ExpectedWidth(std::size_t bytes) {
  // For 10 GBK bytes: 48 * 10 * 0.67 = 321.6, truncated to 321; any product at or above
  // toolkit::kMaxSize gives kMaxSize instead.
  const double width = static_cast<double>(kScrollerPoints) * static_cast<double>(bytes) * 0.67;
  return width >= static_cast<double>(toolkit::kMaxSize) ? toolkit::kMaxSize
                                                         : static_cast<int>(width);
}

// Once the input is used up it yields 0 without moving, so decoding never reads past the end and a
// short input still decodes to whole events.
std::uint8_t Byte(const std::uint8_t*& data, std::size_t& size) {
  if (size == 0) {
    return 0;
  }
  const std::uint8_t value = *data;
  ++data;
  --size;
  return value;
}

// Each character takes three bytes: one for the class and two that form a 16-bit pick. The loop
// stops when no bytes are left, so the text can be shorter than length. A character begun with
// fewer than three bytes left gets 0 for the missing ones.
std::u16string DecodeText(const std::uint8_t*& data, std::size_t& size, std::size_t length) {
  std::u16string out;
  for (std::size_t i = 0; i < length && size > 0; ++i) {
    const unsigned characterClass = Byte(data, size);
    const std::uint32_t pick =
        Byte(data, size) | (static_cast<std::uint32_t>(Byte(data, size)) << 8);
    text::AppendCharacter(out, characterClass, pick);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Texts.

namespace text {

void AppendCharacter(std::u16string& out, unsigned characterClass, std::uint32_t pick) {
  // The class is taken mod 8, so any byte is valid: 0 printable ASCII (pick 65 gives 0x20 + 65 =
  // 'a'), 1 a CJK ideograph from 0x4E00 to 0x9FA5, 2 a supplementary code point as a surrogate
  // pair, 3 Hangul or Thai, 4 a lone surrogate, 5 a control char, 6 the euro sign, 7 any other
  // basic-plane unit.
  switch (characterClass % 8) {
    case 0:
      out.push_back(static_cast<char16_t>(0x20 + pick % 95));
      break;
    case 1:
      out.push_back(static_cast<char16_t>(0x4E00 + pick % (0x9FA5 - 0x4E00 + 1)));
      break;
    case 2: {
      // Pick 0 gives code 0x1F300 - 0x10000 = 0xF300, written as high 0xD800 + 0x3C = 0xD83C and
      // low 0xDC00 + 0x300 = 0xDF00. The largest pick, 0x6FF, still stays below 0x1FA00.
      const std::uint32_t code = 0x1F300 + pick % 0x700 - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
      break;
    }
    case 3:
      // Hangul syllables and Thai letters: GBK has neither.
      out.push_back(static_cast<char16_t>((pick & 1) != 0 ? 0xAC00 + (pick >> 1) % 11172
                                                          : 0x0E01 + (pick >> 1) % 0x2E));
      break;
    case 4:
      // An odd pick gives a high half and an even pick a low half, each pushed alone with no
      // partner.
      out.push_back(
          static_cast<char16_t>(((pick & 1) != 0 ? 0xD800 : 0xDC00) + (pick >> 1) % 0x400));
      break;
    case 5:
      // Units 1 to 31, never NUL.
      out.push_back(static_cast<char16_t>(1 + pick % 31));
      break;
    case 6:
      out.push_back(u'\u20AC');
      break;
    default: {
      // Anything in the basic plane but NUL and the surrogates.
      std::uint32_t unit = 1 + pick % 0xFFFE;
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        unit += 0x800;
      }
      out.push_back(static_cast<char16_t>(unit));
      break;
    }
  }
}

// Repeats pattern and cuts the last copy short so the size is exactly length: u"ab" with length 5
// gives u"ababa". An empty pattern returns empty at once, since the loop could never grow the
// string.
std::u16string Repeat(std::u16string_view pattern, std::size_t length) {
  std::u16string out;
  if (pattern.empty()) {
    return out;
  }
  out.reserve(length);
  while (out.size() < length) {
    out.append(pattern.substr(0, length - out.size()));
  }
  return out;
}

// Picks each character's class by weight among the classes whose bit is set in classMask, and
// returns an empty string when no allowed class has weight. The extra reserved unit is for class
// 2, whose pair can overshoot length by one.
std::u16string Random(std::mt19937_64& rng, std::size_t length, unsigned classMask) {
  // Weights of the classes when allowed: mostly ASCII and Chinese.
  static constexpr unsigned kWeights[8] = {50, 25, 8, 6, 3, 2, 2, 4};
  unsigned total = 0;
  for (unsigned c = 0; c < 8; ++c) {
    total += ((classMask >> c) & 1U) != 0 ? kWeights[c] : 0;
  }
  std::u16string out;
  if (total == 0) {
    return out;
  }
  out.reserve(length + 1);
  while (out.size() < length) {
    const std::uint64_t draw = rng();
    // The low bits choose the class and the high 32 bits become the pick. With every class
    // allowed, total is 100; a roll of 60 passes class 0 (60 - 50 = 10) and stops at class 1,
    // because 10 < 25.
    unsigned roll = static_cast<unsigned>(draw % total);
    unsigned chosen = 0;
    for (unsigned c = 0; c < 8; ++c) {
      const unsigned weight = ((classMask >> c) & 1U) != 0 ? kWeights[c] : 0;
      if (roll < weight) {
        chosen = c;
        break;
      }
      roll -= weight;
    }
    AppendCharacter(out, chosen, static_cast<std::uint32_t>(draw >> 32));
  }
  return out;
}

}  // namespace text

// Under AddressSanitizer this is the sanitizer's count of live bytes. Otherwise it is glibc's
// uordblks (bytes in use in the arenas) plus hblkhd (bytes in mmapped blocks).
std::size_t HeapInUse() {
#if defined(LEDBANNER_SOAK_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// ---------------------------------------------------------------------------------------------
// The driver.

BannerDriver::BannerDriver() { StartCopy(); }

// banner_ was built on *wm_, so it is released before the window manager it refers to.
BannerDriver::~BannerDriver() {
  if (banner_) {
    // The verdict was already given (or the run stopped early); just end the copy.
    banner_.reset();
  }
  wm_.reset();
  // The snapshot list is a global outside the copy, so it is emptied here or it would carry over
  // to the next driver.
  placement::windowList.Clear();
}

// The enumeration hook goes in before Start, so even the banner's first enumeration is logged.
// emptyWindows_ is counted before the banner exists; copyWindows_, counted after start-up has been
// pumped, is the count every later CheckInvariants demands. Logs are cleared so start-up traffic
// is not judged as an event's.
void BannerDriver::StartCopy() {
  wm_ = std::make_unique<pf::InMemoryWindowManager>();
  wm_->Desktop().SetEnumWindowsHook([this](pf::Hwnd hwnd) { OnEnumerated(hwnd); });
  emptyWindows_ = wm_->Tree().LiveWindowCount();
  banner_ = std::make_unique<testing::Banner>(*wm_);
  banner_->Start();
  Pump();
  copyWindows_ = wm_->Tree().LiveWindowCount();
  ClearLogs();
}

// Runs the program's exit routines, destroys the banner and reports the first leak found: snapshot
// entries first, then windows beyond the empty count, or any GDI object, DC or timer. All per-copy
// bookkeeping is then dropped with the window manager.
std::string BannerDriver::EndCopy() {
  std::string error;
  banner_->Runtime().RunExitRoutines();
  banner_.reset();
  if (placement::windowList.Count() != 0) {
    error = "the exit routine left " +
            Num(static_cast<std::int64_t>(placement::windowList.Count())) + " snapshot entries";
  }
  const Counters left = Current();
  // error.empty() keeps a snapshot failure from being overwritten by the counter failure.
  if (error.empty() && (left.windows != emptyWindows_ || left.gdiObjects != 0 || left.dcs != 0 ||
                        left.timers != 0)) {
    error = "a copy that ended left windows " + Num(static_cast<std::int64_t>(left.windows)) +
            " (of " + Num(static_cast<std::int64_t>(emptyWindows_)) + " before it), GDI objects " +
            Num(static_cast<std::int64_t>(left.gdiObjects)) + ", DCs " +
            Num(static_cast<std::int64_t>(left.dcs)) + ", timers " +
            Num(static_cast<std::int64_t>(left.timers));
  }
  wm_.reset();
  foreign_.clear();
  classOf_.clear();
  spawned_.clear();
  neverSpawns_.clear();
  lastEnumeration_.clear();
  closedInCopy_.clear();
  closedInCopy_.shrink_to_fit();
  armedDestroy_.reset();
  return error;
}

// With no copy running (after a previous Stop) there is nothing to end and no verdict to give.
std::string BannerDriver::Stop() {
  if (!banner_) {
    return {};
  }
  return EndCopy();
}

// Needs a banner_; every caller in this file runs while a copy exists.
bool BannerDriver::CopyGone() const { return !banner_->Form().Exists(); }

void BannerDriver::Pump() { banner_->Pump(); }

// Zero counts when no window manager exists, for example after EndCopy.
Counters BannerDriver::Current() const {
  Counters counters;
  if (wm_) {
    counters.windows = wm_->Tree().LiveWindowCount();
    counters.gdiObjects = wm_->Graphics().LiveGdiObjectCount();
    counters.dcs = wm_->Graphics().LiveDcCount();
    counters.timers = wm_->Queue().TimerCount();
  }
  return counters;
}

void BannerDriver::ClearLogs() {
  wm_->Queue().ClearMessageLog();
  wm_->ClearCallLog();
  wm_->Graphics().ClearDrawLog();
}

// Every event counts, even one that fails. A SimulationStop thrown by the window manager becomes
// the event's error. When the banner's window went, the returned verdict is EndCopy's, and the
// fresh copy's invariants are checked only after the next event.
std::string BannerDriver::Apply(const Event& event) {
  ++stats_.events;
  std::string error;
  try {
    error = Run(event);
    if (error.empty() && CopyGone()) {
      // The window went (its parent was destroyed, or Esc closed it): like the process, this copy
      // ends, and a fresh one takes its place.
      error = EndCopy();
      ++stats_.restarts;
      StartCopy();
      return error;
    }
  } catch (const pf::SimulationStop& stop) {
    return std::string("the simulation stopped: ") + stop.what();
  }
  if (!error.empty()) {
    return error;
  }
  return CheckInvariants();
}

std::string BannerDriver::Run(const Event& event) {
  const app::BannerWindow& w = banner_->Window();
  switch (event.kind) {
    case EventKind::kTicks: {
      // At least one tick. Each tick must move the scroller 4 left, clamped at kMinPosition, or
      // wrap it to kStripWidth; a scroller at 100 must be at 96 or 440 afterwards.
      const std::uint32_t count = std::max<std::uint32_t>(event.a, 1);
      toolkit::EditBox& scroller = w.编辑框2;
      for (std::uint32_t i = 0; i < count; ++i) {
        const int before = scroller.Left();
        wm_->Queue().AdvanceClock(pf::USER_TIMER_MINIMUM);
        Pump();
        ++stats_.ticks;
        const int after = scroller.Left();
        const int stepped = std::max(before - 4, toolkit::kMinPosition);
        if (after != stepped && after != kStripWidth) {
          return "a tick moved the scroller from " + Num(before) + " to " + Num(after);
        }
      }
      // The draw log is cleared so the drawing from many ticks does not pile up before
      // CheckInvariants clears the logs.
      wm_->Graphics().ClearDrawLog();
      return {};
    }
    case EventKind::kType:
      wm_->Desktop().TypeText(event.text);
      Pump();
      ++stats_.edits;
      stats_.editUnits += event.text.size();
      return {};
    case EventKind::kPaste: {
      wm_->Desktop().Paste(w.编辑框1.Handle(), event.text);
      Pump();
      ++stats_.edits;
      stats_.editUnits += event.text.size();
      stats_.largestEdit = std::max<std::uint64_t>(stats_.largestEdit, event.text.size());
      // A paste must land in the input box unchanged, whatever the text holds, lone surrogates and
      // control chars included.
      if (wm_->Tree().Text(w.编辑框1.Handle()) != event.text) {
        return "the input box does not hold the pasted text of " +
               Num(static_cast<std::int64_t>(event.text.size())) + " units";
      }
      return {};
    }
    case EventKind::kHotkey:
      return PressHotkey(event.a, event.b);
    case EventKind::kClickTopmost: {
      const std::u16string before = w.选择框1.Caption();
      wm_->SendMessageW(w.选择框1.Handle(), pf::BM_CLICK, 0, 0);
      Pump();
      ++stats_.topmostClicks;
      // The click must swap the caption between kCaptionNormal and kCaptionOnTop; a caption that
      // was neither expects kCaptionNormal.
      const std::u16string expected = before == placement::kCaptionNormal
                                          ? std::u16string(placement::kCaptionOnTop)
                                          : std::u16string(placement::kCaptionNormal);
      if (w.选择框1.Caption() != expected) {
        return "a click on the check box did not toggle its caption";
      }
      return {};
    }
    case EventKind::kCreateShellWindow:
      CreateShellPiece(event.a, event.b);
      ++stats_.shellChanges;
      Pump();
      return {};
    case EventKind::kDestroyShellWindow: {
      const pf::Hwnd victim = Pick(event.b, false);
      // The banner's ancestors are spared here; only kProgmanVanish destroys the banner's parent.
      if (victim != pf::Hwnd{} && !IsBannerAncestor(victim)) {
        wm_->Desktop().DestroyForeignWindow(victim);
        ++stats_.shellChanges;
      }
      Pump();
      return {};
    }
    case EventKind::kArmEnumDestroy:
      // Arms OnEnumerated to destroy a window during the next enumeration: after position a % 16
      // (0 to 15), the window Pick chooses with b.
      armedDestroy_ = std::make_pair(event.a % 16, event.b);
      return {};
    case EventKind::kProgmanVanish: {
      // A locked banner is a child of a Progman; once that parent is destroyed, the banner's
      // window must have gone too, and Apply then replaces the copy.
      const pf::Hwnd parent = wm_->Tree().ParentOf(banner_->Form().Handle());
      if (parent != pf::Hwnd{}) {
        wm_->Desktop().DestroyForeignWindow(parent);
        ++stats_.progmanVanishes;
        Pump();
        if (!CopyGone()) {
          return "the banner's window outlived the Progman it was a child of";
        }
        return {};
      }
      // Not locked: the shell restarts its desktop window, a change of layout.
      PruneForeign();
      // Destroys the first live Progman in creation order, if there is one.
      for (const pf::Hwnd hwnd : foreign_) {
        if (wm_->Tree().ClassName(hwnd) == u"Progman") {
          wm_->Desktop().DestroyForeignWindow(hwnd);
          ++stats_.shellChanges;
          break;
        }
      }
      Pump();
      return {};
    }
    case EventKind::kShellMood: {
      PruneForeign();
      std::vector<pf::Hwnd> progmans;
      for (const pf::Hwnd hwnd : foreign_) {
        if (wm_->Tree().ClassName(hwnd) == u"Progman") {
          progmans.push_back(hwnd);
        }
      }
      if (progmans.empty()) {
        return {};
      }
      const pf::Hwnd progman = progmans[event.b % progmans.size()];
      // a % 4 chooses: 0 answers promptly and spawns again when asked, 1 hangs, 2 delays replies
      // by up to 1499 ms, 3 never spawns workers.
      switch (event.a % 4) {
        case 0:
          wm_->Desktop().SetHung(progman, false);
          wm_->Desktop().SetResponseDelay(progman, 0);
          neverSpawns_[progman] = false;
          break;
        case 1:
          wm_->Desktop().SetHung(progman, true);
          break;
        case 2:
          wm_->Desktop().SetResponseDelay(progman, event.b % 1500);
          break;
        default:
          neverSpawns_[progman] = true;
          break;
      }
      return {};
    }
    case EventKind::kActivate:
      wm_->Desktop().Activate(banner_->Form().Handle());
      Pump();
      return {};
    case EventKind::kDeactivate:
      wm_->Desktop().DeactivateApp();
      Pump();
      return {};
    case EventKind::kEscape: {
      const pf::Hwnd focus = wm_->GetFocus();
      // Judged before the key press, since afterwards the focus may have gone with the window.
      const bool ours = focus != pf::Hwnd{} && banner_->Form().Contains(focus);
      wm_->Desktop().PressKey(pf::VK_ESCAPE);
      Pump();
      if (ours && !CopyGone()) {
        return "Esc with the keyboard in the banner did not close it";
      }
      return {};
    }
    case EventKind::kCount:
      break;
  }
  return {};
}

// Holds F1, F2 or F3 (which % 3) for repeat presses, clamped to 1..64, then checks the outcome
// against state captured before the press.
std::string BannerDriver::PressHotkey(std::uint32_t which, std::uint32_t repeat) {
  static constexpr int kKeys[3] = {pf::VK_F1, pf::VK_F2, pf::VK_F3};
  const int key = kKeys[which % 3];
  repeat = std::clamp<std::uint32_t>(repeat, 1, 64);
  const app::BannerWindow& w = banner_->Window();
  const pf::Hwnd form = banner_->Form().Handle();
  const std::u16string captionBefore = w.选择框1.Caption();
  const bool armed = armedDestroy_.has_value();
  // Whether a desktop window can be found before the press; F1 is only required to lock when one
  // can.
  const bool desktopThere =
      wm_->Exports().FindWindowA(placement::kDesktopClass, placement::kDesktopTitle) != pf::Hwnd{};
  wm_->Desktop().PressKey(key, 0, static_cast<int>(repeat));
  Pump();
  ++stats_.hotkeyPresses;
  // A copy that went needs no checks here; Apply will end it and start another.
  if (CopyGone()) {
    return {};
  }
  const pf::Hwnd parent = wm_->Tree().ParentOf(form);
  const int height = banner_->Form().Height();
  if (key == pf::VK_F1) {
    if (height != placement::kCompactHeight) {
      return "after F1 the window is " + Num(height) + " high";
    }
    if (parent != pf::Hwnd{}) {
      ++stats_.locks;
    } else if (desktopThere && !armed) {
      return "F1 with a desktop window there left the banner top-level";
    }
  } else if (key == pf::VK_F2) {
    if (height != placement::kFullHeight || parent != pf::Hwnd{}) {
      return "after F2 the window is " + Num(height) + " high with parent " +
             Num(static_cast<std::int64_t>(parent));
    }
    if (!banner_->Form().Contains(wm_->GetFocus())) {
      return "after F2 the keyboard focus is not in the banner";
    }
  } else {
    // Each press toggles the caption, so an odd count toggles it: 3 presses swap it, 4 leave it as
    // it was. The height must follow the resulting caption, and topmost is only checked while the
    // banner is top-level.
    const bool toggled = (repeat % 2) == 1;
    const std::u16string other = captionBefore == placement::kCaptionNormal
                                     ? std::u16string(placement::kCaptionOnTop)
                                     : std::u16string(placement::kCaptionNormal);
    const std::u16string expected = toggled ? other : captionBefore;
    if (w.选择框1.Caption() != expected) {
      return "F3 held for " + Num(repeat) + " presses left the wrong caption";
    }
    const bool onTop = expected == placement::kCaptionOnTop;
    if (height != (onTop ? placement::kCompactHeight : placement::kFullHeight)) {
      return "after F3 the window is " + Num(height) + " high";
    }
    if (parent == pf::Hwnd{} && wm_->Tree().IsTopmost(form) != onTop) {
      return "after F3 the topmost state does not match the caption";
    }
  }
  return {};
}

// A window that could not be created is not recorded. classOf_ keeps the class after the window is
// destroyed, so CheckCloses can still name it.
pf::Hwnd BannerDriver::MakeForeign(std::u16string_view className, std::u16string_view title,
                                   pf::Hwnd parent) {
  const pf::Hwnd hwnd = wm_->Desktop().CreateForeignWindow(className, title, parent);
  if (hwnd != pf::Hwnd{}) {
    foreign_.push_back(hwnd);
    classOf_[hwnd] = std::u16string(className);
  }
  return hwnd;
}

// A Progman with a view child, whose handler answers kSpawnWorkerMessage with 0 and gives no
// answer for other messages. The first such message (unless neverSpawns_ is set) adds an empty
// WorkerW that closes on WM_CLOSE, then a host WorkerW with a view.
void BannerDriver::MakeProgman(std::u16string_view title) {
  const pf::Hwnd progman = MakeForeign(u"Progman", title);
  if (progman == pf::Hwnd{}) {
    return;
  }
  MakeForeign(u"SHELLDLL_DefView", u"", progman);
  spawned_[progman] = false;
  // As the shell does on the first 0x052C: a worker hosting the view, with an empty one after it.
  wm_->Desktop().SetForeignHandler(
      progman,
      [this, progman](pf::UInt message, pf::WParam, pf::LParam) -> std::optional<pf::LResult> {
        if (message != placement::kSpawnWorkerMessage) {
          return std::nullopt;
        }
        // operator[] inserts false for a Progman not yet in the map, so an unset neverSpawns_
        // entry means the Progman spawns.
        if (!spawned_[progman] && !neverSpawns_[progman]) {
          spawned_[progman] = true;
          const pf::Hwnd empty = MakeForeign(u"WorkerW", u"");
          wm_->Desktop().SetClosesOnWmClose(empty, true);
          const pf::Hwnd host = MakeForeign(u"WorkerW", u"");
          MakeForeign(u"SHELLDLL_DefView", u"", host);
        }
        return 0;
      });
}

void BannerDriver::CreateShellPiece(std::uint32_t what, std::uint32_t pick) {
  // what % kCount chooses the piece, so any value is valid.
  switch (static_cast<ShellPiece>(what % static_cast<std::uint32_t>(ShellPiece::kCount))) {
    case ShellPiece::kProgman:
      MakeProgman(u"Program Manager");
      break;
    case ShellPiece::kImpostor:
      MakeForeign(u"Progman", u"Someone else");
      break;
    case ShellPiece::kEmptyWorker:
      wm_->Desktop().SetClosesOnWmClose(MakeForeign(u"WorkerW", u""), true);
      break;
    case ShellPiece::kHostWorker:
      MakeForeign(u"SHELLDLL_DefView", u"", MakeForeign(u"WorkerW", u""));
      break;
    case ShellPiece::kView:
      if (const pf::Hwnd parent = Pick(pick, false); parent != pf::Hwnd{}) {
        MakeForeign(u"SHELLDLL_DefView", u"", parent);
      }
      break;
    case ShellPiece::kOtherTopLevel:
      MakeForeign(u"Notepad", u"unsaved work");
      break;
    case ShellPiece::kOtherChild:
      if (const pf::Hwnd parent = Pick(pick, false); parent != pf::Hwnd{}) {
        MakeForeign(u"Other", u"", parent);
      }
      break;
    case ShellPiece::kUsualLayout: {
      // Built from the bottom of the enumeration up: host, empty worker, Progman.
      MakeProgman(u"Program Manager");
      // MakeProgman pushed the Progman and then its view, so the Progman is second from last.
      // Setting spawned_ stops its handler from adding another worker pair, since the pair is made
      // here.
      const pf::Hwnd progman = foreign_.size() >= 2 ? foreign_[foreign_.size() - 2] : pf::Hwnd{};
      spawned_[progman] = true;
      wm_->Desktop().SetClosesOnWmClose(MakeForeign(u"WorkerW", u""), true);
      MakeForeign(u"SHELLDLL_DefView", u"", MakeForeign(u"WorkerW", u""));
      break;
    }
    case ShellPiece::kCount:
      break;
  }
}

// Only foreign_ is pruned; classOf_ keeps dead handles for CheckCloses.
void BannerDriver::PruneForeign() {
  std::erase_if(foreign_, [this](pf::Hwnd hwnd) { return !wm_->IsWindow(hwnd); });
}

// Chooses among live recorded windows by pick modulo their count: with 3 live and pick 7, index 1.
// Null when none is live.
pf::Hwnd BannerDriver::Pick(std::uint32_t pick, bool topLevelOnly) const {
  std::vector<pf::Hwnd> live;
  for (const pf::Hwnd hwnd : foreign_) {
    if (wm_->IsWindow(hwnd) && (!topLevelOnly || wm_->Tree().ParentOf(hwnd) == pf::Hwnd{})) {
      live.push_back(hwnd);
    }
  }
  return live.empty() ? pf::Hwnd{} : live[pick % live.size()];
}

// Walks up from the banner's parent, so the banner's own window is never reported as its ancestor.
bool BannerDriver::IsBannerAncestor(pf::Hwnd hwnd) const {
  for (pf::Hwnd at = wm_->Tree().ParentOf(banner_->Form().Handle()); at != pf::Hwnd{};
       at = wm_->Tree().ParentOf(at)) {
    if (at == hwnd) {
      return true;
    }
  }
  return false;
}

void BannerDriver::OnEnumerated(pf::Hwnd hwnd) {
  // The hook runs right after the program's callback stored the window: a list of one entry
  // means a new enumeration began.
  if (placement::windowList.Count() == 1) {
    lastEnumeration_.clear();
    enumPosition_ = 0;
    ++stats_.enumerations;
  }
  EnumeratedWindow seen;
  seen.hwnd = hwnd;
  seen.alive = wm_->IsWindow(hwnd);
  if (seen.alive) {
    // Windows already dead keep an empty class, and CheckInvariants skips the class comparison for
    // them.
    seen.className = Ansi(wm_->Tree().ClassName(hwnd)).substr(0, kClassNameLimit);
  }
  lastEnumeration_.push_back(std::move(seen));
  // enumPosition_ counts from 0, so an armed position of 0 destroys right after the first window
  // is stored.
  if (armedDestroy_ && enumPosition_ == armedDestroy_->first) {
    const pf::Hwnd victim = Pick(armedDestroy_->second, false);
    if (victim != pf::Hwnd{} && !IsBannerAncestor(victim)) {
      // The shell rearranges its windows after the snapshot was taken, before the scan.
      wm_->Desktop().DestroyForeignWindow(victim);
      ++stats_.enumDestroys;
    }
    armedDestroy_.reset();
  }
  ++enumPosition_;
}

// Scans the messages logged since the last ClearLogs. closedInCopy_ stays sorted and free of
// duplicates through the lower_bound insert, so its size is the number of distinct windows that
// got WM_CLOSE in this copy, which Settle subtracts. Closes of windows this driver never made are
// skipped.
std::string BannerDriver::CheckCloses() {
  for (const pf::LoggedMessage& message : wm_->Queue().MessageLog()) {
    if (message.message != pf::WM_CLOSE) {
      continue;
    }
    // The window manager keeps a record for every window that ever got WM_CLOSE.
    if (const auto at = std::lower_bound(closedInCopy_.begin(), closedInCopy_.end(), message.hwnd);
        at == closedInCopy_.end() || *at != message.hwnd) {
      closedInCopy_.insert(at, message.hwnd);
    }
    const auto found = classOf_.find(message.hwnd);
    if (found == classOf_.end()) {
      continue;  // the banner's own window (Esc), not another program's
    }
    if (found->second != u"WorkerW") {
      return "WM_CLOSE was sent to a window of class " + Ansi(found->second);
    }
    ++stats_.workerCloses;
  }
  return {};
}

std::string BannerDriver::CheckInvariants() {
  const app::BannerWindow& w = banner_->Window();
  const pf::Hwnd form = banner_->Form().Handle();

  const std::u16string caption = w.选择框1.Caption();
  if (caption != placement::kCaptionNormal && caption != placement::kCaptionOnTop) {
    return "the check box's caption is " + Ansi(caption);
  }
  if (wm_->Tree().Text(w.选择框1.Handle()) != caption) {
    return "the check box shows another text than its caption";
  }
  const int height = banner_->Form().Height();
  if (height != placement::kCompactHeight && height != placement::kFullHeight) {
    return "the window is " + Num(height) + " high";
  }
  const pf::Hwnd parent = wm_->Tree().ParentOf(form);
  // A banner with a parent may only sit under a Progman.
  if (parent != pf::Hwnd{} && wm_->Tree().ClassName(parent) != u"Progman") {
    return "the banner's parent is of class " + Ansi(wm_->Tree().ClassName(parent));
  }

  const int left = w.编辑框2.Left();
  if (left < toolkit::kMinPosition || left > kStripWidth) {
    return "the scroller's left edge is at " + Num(left);
  }
  {
    const std::u16string shown = wm_->Tree().Text(w.编辑框2.Handle());
    if (shown != wm_->Tree().Text(w.编辑框1.Handle())) {
      return "the scroller does not show the input box's text";
    }
    const std::size_t bytes = marquee::GbkByteLength(shown);
    const int width = w.编辑框2.Width();
    // The scroller shows the input box's text, and its width must match ExpectedWidth for that
    // text's GBK length.
    if (width != ExpectedWidth(bytes)) {
      return "the scroller is " + Num(width) + " wide for a text of " +
             Num(static_cast<std::int64_t>(bytes)) + " GBK bytes (expected " +
             Num(ExpectedWidth(bytes)) + ")";
    }
  }

  // The snapshot is exactly what the last enumeration reported, in its order.
  const std::size_t count = placement::windowList.Count();
  if (count != lastEnumeration_.size()) {
    return "the window snapshot holds " + Num(static_cast<std::int64_t>(count)) +
           " entries, the last enumeration reported " +
           Num(static_cast<std::int64_t>(lastEnumeration_.size()));
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Entries are numbered from 1, so the check below demands that both 0 and count + 1 give null.
    const placement::WindowEntry* entry = placement::windowList.Entry(i + 1);
    const EnumeratedWindow& seen = lastEnumeration_[i];
    if (entry == nullptr || entry->hwnd != seen.hwnd) {
      return "snapshot entry " + Num(static_cast<std::int64_t>(i + 1)) +
             " is not the enumeration's window";
    }
    if (seen.alive && entry->className != seen.className) {
      return "snapshot entry " + Num(static_cast<std::int64_t>(i + 1)) + " has class '" +
             entry->className.value_or("(none)") + "', the window's is '" + seen.className + "'";
    }
  }
  if (placement::windowList.Entry(count + 1) != nullptr ||
      placement::windowList.Entry(0) != nullptr) {
    return "the snapshot gives an entry outside 1 .. Count()";
  }

  if (std::string error = CheckCloses(); !error.empty()) {
    return error;
  }
  if (!wm_->Process().MessageBoxes().empty()) {
    return "a message box appeared: " + Ansi(wm_->Process().MessageBoxes().front().text);
  }

  const Counters now = Current();
  if (now.windows != copyWindows_) {
    return "the program has " + Num(static_cast<std::int64_t>(now.windows)) + " windows, not " +
           Num(static_cast<std::int64_t>(copyWindows_));
  }
  // Exactly one timer must be running.
  if (now.timers != 1) {
    return Num(static_cast<std::int64_t>(now.timers)) + " timers run, not 1";
  }
  // Peaks are raised only once every check above has held.
  stats_.peak.windows = std::max(stats_.peak.windows, now.windows);
  stats_.peak.gdiObjects = std::max(stats_.peak.gdiObjects, now.gdiObjects);
  stats_.peak.dcs = std::max(stats_.peak.dcs, now.dcs);
  stats_.peak.timers = std::max(stats_.peak.timers, now.timers);
  // The logs are cleared so the next check sees only the next event's messages and drawing.
  ClearLogs();
  return {};
}

// Drives the copy to one fixed state (unlocked, full height, not on top, no recorded top-level
// foreign windows, text u"soak"), then measures counts and heap, so checkpoints can be compared.
std::string BannerDriver::Settle(Counters& counters) {
  ++stats_.checkpoints;
  // Disarmed so none of the settling enumerations destroys a window.
  armedDestroy_.reset();
  try {
    const app::BannerWindow& w = banner_->Window();
    const pf::Hwnd input = w.编辑框1.Handle();
    const auto ticks = [this](int count) {
      for (int i = 0; i < count; ++i) {
        wm_->Queue().AdvanceClock(pf::USER_TIMER_MINIMUM);
        Pump();
      }
    };
    wm_->Desktop().Activate(banner_->Form().Handle());
    wm_->Desktop().PressKey(pf::VK_F2);
    Pump();
    if (w.选择框1.Caption() == placement::kCaptionOnTop) {
      wm_->Desktop().PressKey(pf::VK_F3);
      Pump();
    }
    PruneForeign();
    // Iterates over a copy of foreign_, so the loop is unaffected if MakeForeign appends to it
    // meanwhile.
    for (const pf::Hwnd hwnd : std::vector<pf::Hwnd>(foreign_)) {
      if (wm_->IsWindow(hwnd) && wm_->Tree().ParentOf(hwnd) == pf::Hwnd{}) {
        wm_->Desktop().DestroyForeignWindow(hwnd);
      }
    }
    // Every buffer that holds the text grows to what the largest edit needs, so that what the
    // heap holds at a checkpoint does not depend on which edits came before it.
    wm_->Desktop().Paste(input, std::u16string(kLargestEdit, u'x'));
    Pump();
    ticks(1);
    wm_->SetFocus(input);
    wm_->Desktop().TypeText(u"y");
    Pump();
    ticks(1);
    wm_->Desktop().Paste(input, u"soak");
    Pump();
    ticks(3);
    // The snapshot of a one-window desktop, so that its size does not depend on the last lock.
    const pf::Hwnd progman = wm_->Desktop().CreateForeignWindow(u"Progman", u"Program Manager");
    wm_->Desktop().PressKey(pf::VK_F1);
    Pump();
    wm_->Desktop().PressKey(pf::VK_F2);
    Pump();
    wm_->Desktop().DestroyForeignWindow(progman);
    ticks(1);
  } catch (const pf::SimulationStop& stop) {
    return std::string("the simulation stopped: ") + stop.what();
  }
  if (CopyGone()) {
    return "the banner's window went while it was being settled";
  }
  std::string error = CheckInvariants();
  // Cleared only after CheckInvariants, whose CheckCloses still looks up classOf_.
  foreign_.clear();
  foreign_.shrink_to_fit();
  classOf_.clear();
  spawned_.clear();
  neverSpawns_.clear();
  counters = Current();
  counters.heapBytes = HeapInUse();
  // Less the window manager's close records (one map node each), which stay as long as the copy
  // runs.
  const std::size_t records = closedInCopy_.size();
  // Takes 64 bytes off for each close record; std::min keeps the difference from wrapping. With
  // 1000 bytes and 20 records, 1000 - 1280 would wrap, so the result is 0.
  counters.heapBytes =
      counters.heapBytes - std::min(counters.heapBytes, records * kCloseRecordBytes);
  // A negative LiveAllocations is kept as -1 instead of having the records subtracted from it.
  counters.allocations =
      LiveAllocations() < 0 ? -1 : LiveAllocations() - static_cast<std::int64_t>(records);
  stats_.peak.heapBytes = std::max(stats_.peak.heapBytes, counters.heapBytes);
  stats_.peak.allocations = std::max(stats_.peak.allocations, counters.allocations);
  return error;
}

// ---------------------------------------------------------------------------------------------
// Fuzz input.

Event DecodeEvent(const std::uint8_t*& data, std::size_t& size, std::size_t maxPaste) {
  Event event;
  // The first byte, mod kCount, picks the kind; the bytes after it, as far as they last, fill that
  // kind's fields.
  event.kind = static_cast<EventKind>(Byte(data, size) % static_cast<unsigned>(EventKind::kCount));
  switch (event.kind) {
    case EventKind::kTicks:
      // 1 to 64 ticks.
      event.a = 1 + Byte(data, size) % 64;
      break;
    case EventKind::kType:
      // 0 to 15 characters.
      event.text = DecodeText(data, size, Byte(data, size) % 16);
      break;
    case EventKind::kPaste: {
      const std::uint8_t mode = Byte(data, size);
      // mode % 8 == 7 makes a long paste; mode 71 is long, with a pattern of 1 + 71 / 8 % 8 = 1
      // character. Its length is a 16-bit value from two bytes times 16, capped at maxPaste; a
      // value of 300 gives 4800 units. Any other mode gives mode / 4 % 32 characters, so mode 20
      // gives 5.
      if (mode % 8 == 7) {
        // A long paste: a short pattern repeated to a length of up to maxPaste units.
        const std::size_t length =
            std::min<std::size_t>((static_cast<std::size_t>(Byte(data, size)) |
                                   (static_cast<std::size_t>(Byte(data, size)) << 8)) *
                                      16,
                                  maxPaste);
        const std::u16string pattern = DecodeText(data, size, 1 + mode / 8 % 8);
        event.text = text::Repeat(pattern, length);
      } else {
        event.text = DecodeText(data, size, mode / 4 % 32);
      }
      break;
    }
    case EventKind::kHotkey: {
      event.a = Byte(data, size) % 3;
      const std::uint8_t repeat = Byte(data, size);
      // Bytes below 240 give 1 to 4 presses; 240 to 255 give 1 + repeat % 32, from 17 up to 32.
      event.b = repeat < 240 ? 1 + repeat % 4 : 1 + repeat % 32;
      break;
    }
    default:
      // Each other kind takes its a and b from one byte each.
      event.a = Byte(data, size);
      event.b = Byte(data, size);
      break;
  }
  return event;
}

}  // namespace ledbanner::soak
