/*
 * The in-memory GDI keeps device contexts and GDI objects in maps keyed by handles, and records
 * each drawing call as a DrawOp in a log instead of drawing pixels. Objects and DCs take their
 * handles from one counter, so the two never collide and no handle is reused. The constructor
 * makes the stock objects first, because every new DC starts with the white stock brush and the
 * system font selected. Drawing calls copy the DC's state into the DrawOp at the time of the call,
 * so later SetTextColor or SelectObject calls leave the log unchanged. DeleteObject refuses stock
 * objects and any object still selected into a DC.
 */
#include "platform/in_memory/gdi.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/in_memory/extra_constants.h"
#include "platform/win_constants.h"

namespace ledbanner::platform {

namespace {

constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kButtonFace = Rgb(240, 240, 240);
constexpr int kDefaultTextHeight = 16;  // a font of height 0 gets the system font's size

// Marking the brush stock keeps it out of LiveGdiObjectCount and makes DeleteObject refuse it.
GdiObjectInfo StockBrush(ColorRef color, bool hollow = false) {
  GdiObjectInfo info;
  info.kind = GdiKind::kBrush;
  info.stock = true;
  info.color = color;
  info.hollow = hollow;
  return info;
}

// textHeight is what the text measurer uses; it is kept apart from the LogFont height, which may
// be a negative em height.
GdiObjectInfo StockFont(std::int32_t height, std::int32_t weight, std::u16string face,
                        int textHeight) {
  GdiObjectInfo info;
  info.kind = GdiKind::kFont;
  info.stock = true;
  info.font.height = height;
  info.font.weight = weight;
  info.font.charSet = DEFAULT_CHARSET;
  info.font.faceName = std::move(face);
  info.textHeight = textHeight;
  return info;
}

}  // namespace

// stock_ is keyed by the GetStockObject index. The 1x1 monochrome default bitmap is what each
// fresh memory DC holds. The two WM_CTLCOLOR brushes are marked stock, so they cannot be deleted,
// but GetStockObject does not return them.
Gdi::Gdi() {
  stock_[extra::WHITE_BRUSH] = Add(StockBrush(kWhite));
  stock_[BLACK_BRUSH] = Add(StockBrush(0));
  stock_[NULL_BRUSH] = Add(StockBrush(0, true));
  stock_[extra::SYSTEM_FONT] = Add(StockFont(16, FW_BOLD, u"System", 16));
  // 8 pt at 96 dpi: an em of 11 px in a character cell of 13 px.
  stock_[DEFAULT_GUI_FONT] = Add(StockFont(-11, FW_NORMAL, u"MS Shell Dlg", 13));
  GdiObjectInfo bitmap;
  bitmap.kind = GdiKind::kBitmap;
  bitmap.stock = true;
  bitmap.width = 1;
  bitmap.height = 1;
  bitmap.monochrome = true;
  defaultBitmap_ = Add(bitmap);
  windowBrush_ = AddAs<Hbrush>(StockBrush(kWhite));
  buttonFaceBrush_ = AddAs<Hbrush>(StockBrush(kButtonFace));
}

// Handles step by 4 from 0x40000010: the first is 0x40000010, the next 0x40000014. AddDc shares
// the counter.
Hgdiobj Gdi::Add(GdiObjectInfo info) {
  const auto handle = MakeHandle<Hgdiobj>(nextHandle_);
  nextHandle_ += 4;
  objects_.emplace(handle, std::move(info));
  return handle;
}

std::size_t Gdi::LiveGdiObjectCount() const {
  return static_cast<std::size_t>(std::count_if(
      objects_.begin(), objects_.end(), [](const auto& entry) { return !entry.second.stock; }));
}

std::optional<GdiObjectInfo> Gdi::GdiObject(Hgdiobj object) const {
  const auto it = objects_.find(object);
  return it == objects_.end() ? std::nullopt : std::optional<GdiObjectInfo>(it->second);
}

// Handle values 1 to 31 are a system colour index plus one: value 6 resolves to GetSysColor(5),
// COLOR_WINDOW, which is white. A hollow brush is valid with colour 0; an unknown or non-brush
// handle gives valid false.
Gdi::BrushColor Gdi::ResolveBrush(Hbrush brush) const {
  const std::uintptr_t value = HandleValue(brush);
  if (value >= 1 && value <= 31) {
    return {true, false, GetSysColor(static_cast<int>(value) - 1)};
  }
  const auto it = objects_.find(AsGdiObject(brush));
  if (it == objects_.end() || it->second.kind != GdiKind::kBrush) {
    return {};
  }
  return {true, it->second.hollow, it->second.hollow ? 0 : it->second.color};
}

// ---- Device contexts ----

Hdc Gdi::AddDc(Dc dc) {
  // These selections overwrite whatever the caller put in dc, so every new DC starts with the same
  // brush and font; the colours and mode come from Dc's defaults.
  dc.brush = stock_[extra::WHITE_BRUSH];
  dc.font = stock_[extra::SYSTEM_FONT];
  const auto handle = MakeHandle<Hdc>(nextHandle_);
  nextHandle_ += 4;
  dcs_.emplace(handle, dc);
  return handle;
}

Gdi::Dc* Gdi::FindDc(Hdc hdc) {
  const auto it = dcs_.find(hdc);
  return it == dcs_.end() ? nullptr : &it->second;
}

Hdc Gdi::NewWindowDc(Hwnd hwnd, Rect clip) {
  Dc dc;
  dc.window = hwnd;
  dc.clip = clip;
  return AddDc(dc);
}

// Memory DCs are refused here; they go through DeleteDC. An own DC reports success but stays
// alive.
bool Gdi::ReleaseWindowDc(Hdc hdc) {
  const Dc* dc = FindDc(hdc);
  if (dc == nullptr || dc->memory) {
    return false;
  }
  if (!dc->own) {
    dcs_.erase(hdc);
  }
  return true;
}

Hdc Gdi::NewOwnDc(Hwnd hwnd, Rect clip) {
  Dc dc;
  dc.own = true;
  dc.window = hwnd;
  dc.clip = clip;
  return AddDc(dc);
}

// Memory DCs are skipped because their clip comes from the selected bitmap, not from a window.
void Gdi::SetWindowDcClip(Hdc hdc, Rect clip) {
  if (Dc* dc = FindDc(hdc); dc != nullptr && !dc->memory) {
    dc->clip = clip;
  }
}

// Only own DCs are erased; any other handle is ignored.
void Gdi::DeleteOwnDc(Hdc hdc) {
  if (const Dc* dc = FindDc(hdc); dc != nullptr && dc->own) {
    dcs_.erase(hdc);
  }
}

// A null hdc is accepted, but an unknown non-null one fails.
Hdc Gdi::CreateCompatibleDC(Hdc hdc) {
  if (hdc != Hdc{} && FindDc(hdc) == nullptr) {
    return {};
  }
  Dc dc;
  dc.memory = true;
  dc.bitmap = defaultBitmap_;
  return AddDc(dc);
}

// Only memory DCs can be deleted here. Erasing the DC unselects its objects, so DeleteObject can
// then free them.
bool Gdi::DeleteDC(Hdc hdc) {
  const Dc* dc = FindDc(hdc);
  if (dc == nullptr || !dc->memory) {
    return false;
  }
  dcs_.erase(hdc);
  return true;
}

// ---- Objects ----

Hbitmap Gdi::CreateCompatibleBitmap(Hdc hdc, int width, int height) {
  // Negative sizes fail; a null hdc is allowed and gives a colour bitmap.
  if (width < 0 || height < 0) {
    return {};
  }
  const Dc* dc = hdc == Hdc{} ? nullptr : FindDc(hdc);
  if (hdc != Hdc{} && dc == nullptr) {
    return {};
  }
  GdiObjectInfo info;
  info.kind = GdiKind::kBitmap;
  info.width = width;
  info.height = height;
  // Compatible with a fresh memory DC means monochrome, a classic trap that Windows sets too.
  info.monochrome = dc != nullptr && dc->memory && objects_.at(dc->bitmap).monochrome;
  // Zero in either dimension gives a 1x1 monochrome bitmap, so (hdc, 0, 50) yields 1x1.
  if (width == 0 || height == 0) {
    info.width = info.height = 1;
    info.monochrome = true;
  }
  return AddAs<Hbitmap>(info);
}

Hbitmap Gdi::CreateBitmap(int width, int height, UInt planes, UInt bitsPerPixel) {
  if (width < 0 || height < 0) {
    return {};
  }
  GdiObjectInfo info;
  info.kind = GdiKind::kBitmap;
  info.width = width;
  info.height = height;
  // Only 1 plane at 1 bit per pixel counts as monochrome, and zero sizes are kept as given.
  info.monochrome = planes == 1 && bitsPerPixel == 1;
  return AddAs<Hbitmap>(info);
}

Hbrush Gdi::CreateSolidBrush(ColorRef color) {
  GdiObjectInfo info;
  info.kind = GdiKind::kBrush;
  info.color = color;
  return AddAs<Hbrush>(info);
}

Hfont Gdi::CreateFontIndirectW(const LogFont& font) {
  GdiObjectInfo info;
  info.kind = GdiKind::kFont;
  info.font = font;
  // The face is cut to 31 units, as LOGFONT's 32-unit buffer allows. Height 0 measures as 16 and
  // -11 as 11, without the stock font's 13-pixel cell.
  info.font.faceName = info.font.faceName.substr(0, 31);
  info.textHeight = font.height == 0 ? kDefaultTextHeight : std::abs(font.height);
  return AddAs<Hfont>(info);
}

// An unknown index gives a null handle.
Hgdiobj Gdi::GetStockObject(int object) const {
  const auto it = stock_.find(object);
  return it == stock_.end() ? Hgdiobj{} : it->second;
}

// Scans every DC, memory, window and own alike, for the bitmap, brush or font.
bool Gdi::IsSelected(Hgdiobj object) const {
  return std::any_of(dcs_.begin(), dcs_.end(), [&](const auto& entry) {
    const Dc& dc = entry.second;
    return dc.bitmap == object || dc.brush == object || dc.font == object;
  });
}

// Returns the previously selected object, or null if the DC or object is unknown. The default
// bitmap may sit in many memory DCs at once; reselecting a DC's current bitmap is allowed. Brushes
// and fonts may be selected into any number of DCs.
Hgdiobj Gdi::SelectObject(Hdc hdc, Hgdiobj object) {
  Dc* dc = FindDc(hdc);
  const auto it = objects_.find(object);
  if (dc == nullptr || it == objects_.end()) {
    return {};
  }
  switch (it->second.kind) {
    case GdiKind::kBitmap:
      // A bitmap goes only into a memory DC, and into one DC at a time.
      if (!dc->memory || (dc->bitmap != object && IsSelected(object) && object != defaultBitmap_)) {
        return {};
      }
      return std::exchange(dc->bitmap, object);
    case GdiKind::kBrush:
      return std::exchange(dc->brush, object);
    case GdiKind::kFont:
      return std::exchange(dc->font, object);
  }
  // Reached only for a kind outside the enum.
  return {};
}

// A bitmap selected into a memory DC must be swapped out, or its DC deleted, before this succeeds.
bool Gdi::DeleteObject(Hgdiobj object) {
  const auto it = objects_.find(object);
  if (it == objects_.end() || it->second.stock || IsSelected(object)) {
    return false;
  }
  objects_.erase(it);
  return true;
}

// ---- Drawing ----

DrawTarget Gdi::TargetOf(const Dc& dc) {
  // A window DC targets its window and a memory DC targets its selected bitmap.
  return dc.memory ? DrawTarget{{}, NarrowGdiObject<Hbitmap>(dc.bitmap)}
                   : DrawTarget{dc.window, {}};
}

// A memory DC's clip is its bitmap's bounds: a 100x40 bitmap gives {0, 0, 100, 40}. brushColor is
// 0 for a hollow or unresolvable brush. The font fields stay empty if the selected font is gone.
DrawOp Gdi::NewOp(DrawCall op, Hdc hdc, const Dc& dc) const {
  DrawOp draw;
  draw.op = op;
  draw.dc = hdc;
  draw.targetIsWindow = !dc.memory;
  draw.target = TargetOf(dc);
  if (dc.memory) {
    const auto bitmap = objects_.find(dc.bitmap);
    draw.clip =
        bitmap == objects_.end() ? Rect{} : Rect{0, 0, bitmap->second.width, bitmap->second.height};
  } else {
    draw.clip = dc.clip;
  }
  draw.color = dc.textColor;
  draw.bkColor = dc.bkColor;
  draw.bkMode = dc.bkMode;
  if (const GdiObjectInfo* font = FontOf(dc)) {
    draw.font = NarrowGdiObject<Hfont>(dc.font);
    draw.fontHeight = font->font.height;
    draw.fontWeight = font->font.weight;
    draw.fontFace = font->font.faceName;
  }
  draw.brushColor = ResolveBrush(NarrowGdiObject<Hbrush>(dc.brush)).color;
  return draw;
}

// Uses the brush passed in, not the selected one. An invalid brush returns 0 and a hollow one
// returns 1, and in both cases nothing is logged.
int Gdi::FillRect(Hdc hdc, const Rect& rect, Hbrush brush) {
  const Dc* dc = FindDc(hdc);
  const BrushColor color = ResolveBrush(brush);
  if (dc == nullptr || !color.valid) {
    return 0;
  }
  if (color.hollow) {
    return 1;  // a hollow brush paints nothing
  }
  DrawOp draw = NewOp(DrawCall::kFillRect, hdc, *dc);
  draw.rect = rect;
  draw.color = color.color;
  drawLog_.push_back(std::move(draw));
  return 1;
}

ColorRef Gdi::SetTextColor(Hdc hdc, ColorRef color) {
  Dc* dc = FindDc(hdc);
  return dc == nullptr ? 0xFFFFFFFF : std::exchange(dc->textColor, color);  // CLR_INVALID
}

ColorRef Gdi::SetBkColor(Hdc hdc, ColorRef color) {
  Dc* dc = FindDc(hdc);
  return dc == nullptr ? 0xFFFFFFFF : std::exchange(dc->bkColor, color);
}

int Gdi::SetBkMode(Hdc hdc, int mode) {
  Dc* dc = FindDc(hdc);
  // Returns the previous mode, so 0 signals failure.
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
    return 0;
  }
  return std::exchange(dc->bkMode, mode);
}

const GdiObjectInfo* Gdi::FontOf(const Dc& dc) const {
  const auto it = objects_.find(dc.font);
  return it == objects_.end() ? nullptr : &it->second;
}

// A DC whose font is gone measures at 16 pixels.
int Gdi::TextHeight(const Dc& dc) const {
  const GdiObjectInfo* font = FontOf(dc);
  return font == nullptr ? kDefaultTextHeight : font->textHeight;
}

// An ASCII unit takes half the height rounded up: at 13, 'A' is 7 wide and any other unit 13.
int Gdi::Advance(const Dc& dc, char16_t unit) const {
  const int height = TextHeight(dc);
  return unit < 0x80 ? (height + 1) / 2 : height;
}

int Gdi::TextWidth(const Dc& dc, std::u16string_view text) const {
  int width = 0;
  for (const char16_t unit : text) {
    width += Advance(dc, unit);
  }
  return width;
}

// DT_SINGLELINE keeps the text whole, line breaks included. Otherwise it splits at each \n and
// drops \r; without DT_WORDBREAK each paragraph is one line. Empty text gives one empty line.
std::vector<std::u16string> Gdi::LayoutLines(const Dc& dc, std::u16string_view text, int width,
                                             UInt format) const {
  if ((format & DT_SINGLELINE) != 0) {
    return {std::u16string(text)};
  }
  std::vector<std::u16string> paragraphs(1);
  for (const char16_t unit : text) {
    if (unit == u'\n') {
      paragraphs.emplace_back();
    } else if (unit != u'\r') {
      paragraphs.back().push_back(unit);
    }
  }
  if ((format & DT_WORDBREAK) == 0) {
    return paragraphs;
  }
  std::vector<std::u16string> lines;
  for (const std::u16string& paragraph : paragraphs) {
    std::u16string line;
    std::size_t start = 0;
    // The <= bound reads the word after the last space. Runs of spaces yield empty words, which
    // are skipped, so they collapse to single spaces.
    while (start <= paragraph.size()) {
      std::size_t end = paragraph.find(u' ', start);
      if (end == std::u16string::npos) {
        end = paragraph.size();
      }
      const std::u16string word = paragraph.substr(start, end - start);
      start = end + 1;
      if (word.empty()) {
        continue;
      }
      std::u16string candidate = line;
      if (!candidate.empty()) {
        candidate += u' ';
      }
      candidate += word;
      // A word wider than the rectangle keeps a line of its own.
      if (line.empty() || TextWidth(dc, candidate) <= width) {
        line = candidate;
      } else {
        lines.push_back(line);
        line = word;
      }
    }
    // Each paragraph keeps its last line, even if it is empty, so a blank paragraph still counts
    // toward the height.
    lines.push_back(line);
  }
  return lines;
}

// The height is the line count times the text height: two lines at 13 give 26. DT_CALCRECT sets
// the rect to the widest line and that height and logs nothing.
int Gdi::DrawTextW(Hdc hdc, std::u16string_view text, Rect* rect, UInt format) {
  const Dc* dc = FindDc(hdc);
  if (dc == nullptr || rect == nullptr) {
    return 0;
  }
  const std::vector<std::u16string> lines = LayoutLines(*dc, text, rect->Width(), format);
  int width = 0;
  for (const std::u16string& line : lines) {
    width = std::max(width, TextWidth(*dc, line));
  }
  const int height = static_cast<int>(lines.size()) * TextHeight(*dc);
  if ((format & DT_CALCRECT) != 0) {
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
    return height;
  }
  DrawOp draw = NewOp(DrawCall::kDrawTextW, hdc, *dc);
  draw.rect = *rect;
  draw.flags = format;
  // The log holds the whole text, not the laid-out lines.
  draw.text = text;
  drawLog_.push_back(std::move(draw));
  return height;
}

// When dx is given it must hold text.size() advances, and their sum is the width. The options and
// clip rectangle are recorded but not applied.
bool Gdi::ExtTextOutW(Hdc hdc, int x, int y, UInt options, const Rect* clip,
                      std::u16string_view text, const int* dx) {
  const Dc* dc = FindDc(hdc);
  if (dc == nullptr) {
    return false;
  }
  int width = 0;
  if (dx != nullptr) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      width += dx[i];
    }
  } else {
    width = TextWidth(*dc, text);
  }
  DrawOp draw = NewOp(DrawCall::kExtTextOutW, hdc, *dc);
  draw.rect = {x, y, x + width, y + TextHeight(*dc)};
  if (clip != nullptr) {
    draw.optionRect = *clip;
  }
  draw.flags = options;
  draw.text = text;
  drawLog_.push_back(std::move(draw));
  return true;
}

bool Gdi::GetTextExtentPoint32W(Hdc hdc, std::u16string_view text, Size* size) {
  const Dc* dc = FindDc(hdc);
  if (dc == nullptr || size == nullptr) {
    return false;
  }
  *size = {TextWidth(*dc, text), TextHeight(*dc)};
  return true;
}

// partialExtents, if given, must hold text.size() ints and receives running totals: "ab" at height
// 13 gives {7, 14}.
bool Gdi::GetTextExtentExPointW(Hdc hdc, std::u16string_view text, int* partialExtents,
                                Size* size) {
  const Dc* dc = FindDc(hdc);
  if (dc == nullptr) {
    return false;
  }
  int extent = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    extent += Advance(*dc, text[i]);
    if (partialExtents != nullptr) {
      partialExtents[i] = extent;
    }
  }
  if (size != nullptr) {
    *size = {extent, TextHeight(*dc)};
  }
  return true;
}

bool Gdi::BitBlt(Hdc destination, int x, int y, int width, int height, Hdc source, int sourceX,
                 int sourceY, UInt rasterOperation) {
  const Dc* dc = FindDc(destination);
  if (dc == nullptr) {
    return false;
  }
  // The operation reads the source when its result depends on the source bits.
  const bool usesSource = (((rasterOperation >> 2) ^ rasterOperation) & 0x00330000U) != 0;
  // In the ternary raster code's truth table, shifting by 2 pairs each entry with the one that
  // differs only in the source bit. SRCCOPY, 0x00CC0020, leaves 0x330000 and needs a source;
  // PATCOPY, 0x00F00021, leaves 0, so a null source is accepted.
  const Dc* sourceDc = source == Hdc{} ? nullptr : FindDc(source);
  if (usesSource && sourceDc == nullptr) {
    return false;
  }
  DrawOp draw = NewOp(DrawCall::kBitBlt, destination, *dc);
  draw.rect = {x, y, x + width, y + height};
  draw.rop = rasterOperation;
  // The source fields are filled whenever a source DC is given, even if the operation ignores it.
  if (sourceDc != nullptr) {
    draw.sourceIsWindow = !sourceDc->memory;
    draw.sourceTarget = TargetOf(*sourceDc);
    draw.sourceRect = {sourceX, sourceY, sourceX + width, sourceY + height};
  }
  drawLog_.push_back(std::move(draw));
  return true;
}

// ---- Device and system values ----

int Gdi::GetDeviceCaps(int index) const { return index == LOGPIXELSY ? dpi_ : 0; }

// ResolveBrush also uses this table, for brushes given as a colour index plus one.
ColorRef Gdi::GetSysColor(int index) {
  switch (index) {
    case COLOR_BTNFACE:
      return kButtonFace;
    case extra::COLOR_WINDOW:
      return kWhite;
    case extra::COLOR_GRAYTEXT:
      return Rgb(109, 109, 109);
    default:
      return 0;  // window text, button text and the rest: black
  }
}

// The 64-bit product cannot overflow. MulDiv(8, 96, 72) is 768/72, 10 remainder 48; 96 >= 72
// rounds it to 11. MulDiv(-3, 1, 2) rounds to -2. A zero denominator or a result outside 32 bits
// gives -1.
int Gdi::MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) {
    return -1;
  }
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  std::int64_t quotient = product / denominator;
  const std::int64_t remainder = product % denominator;
  // Halves round away from zero.
  if (2 * std::llabs(remainder) >= std::llabs(static_cast<std::int64_t>(denominator))) {
    quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
  }
  if (quotient > INT32_MAX || quotient < INT32_MIN) {
    return -1;
  }
  return static_cast<int>(quotient);
}

}  // namespace ledbanner::platform
