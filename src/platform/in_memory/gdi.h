// The graphics device interface: device contexts, the objects selected into them, a record of
// every drawing call instead of pixels, and a text measurer that guesses sizes from the font's
// height (half of it for an ASCII character, all of it for any other).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window_manager.h"

namespace ledbanner::platform {

enum class DrawCall { kFillRect, kDrawTextW, kExtTextOutW, kBitBlt };

// What a drawing lands on or reads from: a window, through a window DC, or the bitmap selected
// into a memory DC.
struct DrawTarget {
  Hwnd window{};
  Hbitmap bitmap{};

  friend bool operator==(const DrawTarget&, const DrawTarget&) = default;
  friend bool operator==(const DrawTarget& target, Hwnd hwnd) {
    return target == DrawTarget{hwnd, {}};
  }
  friend bool operator==(const DrawTarget& target, Hbitmap selected) {
    return target == DrawTarget{{}, selected};
  }
};

// One drawing call. Coordinates are those of the DC (client coordinates for a window DC).
struct DrawOp {
  DrawCall op = DrawCall::kFillRect;
  Hdc dc{};
  DrawTarget target;
  bool targetIsWindow = false;
  Rect rect;  // FillRect: the rect; DrawTextW: the formatting rect; ExtTextOutW: the text box at
              // (x, y) with the measured extent; BitBlt: the destination rect
  std::optional<Rect> optionRect;  // ExtTextOutW's clip/opaque rectangle when given
  UInt flags = 0;                  // DrawTextW format, ExtTextOutW options
  ColorRef color = 0;              // FillRect: brush colour; text: text colour
  ColorRef bkColor = 0;
  int bkMode = 0;
  Hfont font{};
  std::int32_t fontHeight = 0;  // the font's LogFont height
  std::int32_t fontWeight = 0;
  std::u16string fontFace;
  std::u16string text;
  Rect clip;  // what the DC may draw on: the paint update rect, the client, or the bitmap
  UInt rop = 0;
  DrawTarget sourceTarget;
  bool sourceIsWindow = false;
  Rect sourceRect;
  ColorRef brushColor = 0;  // brush selected into the destination DC (the pattern of a BitBlt)
};

enum class GdiKind { kBrush, kBitmap, kFont };

struct GdiObjectInfo {
  GdiKind kind = GdiKind::kBrush;
  bool stock = false;
  ColorRef color = 0;  // brushes
  bool hollow = false;
  int width = 0;  // bitmaps
  int height = 0;
  bool monochrome = false;
  LogFont font;        // fonts
  int textHeight = 0;  // fonts: the height the text measurer uses
};

class Gdi {
 public:
  Gdi();

  // ---- Device contexts ----
  Hdc NewWindowDc(Hwnd hwnd, Rect clip);  // for BeginPaint and GetDC
  bool ReleaseWindowDc(Hdc hdc);          // for EndPaint and ReleaseDC
  // The one device context of a window of a CS_OWNDC class: ReleaseWindowDc leaves it, its clip
  // follows the window, and only DeleteOwnDc (the window's destruction) frees it.
  Hdc NewOwnDc(Hwnd hwnd, Rect clip);
  void SetWindowDcClip(Hdc hdc, Rect clip);
  void DeleteOwnDc(Hdc hdc);
  Hdc CreateCompatibleDC(Hdc hdc);
  bool DeleteDC(Hdc hdc);

  // ---- Objects ----
  Hbitmap CreateCompatibleBitmap(Hdc hdc, int width, int height);
  Hbitmap CreateBitmap(int width, int height, UInt planes, UInt bitsPerPixel);
  Hbrush CreateSolidBrush(ColorRef color);
  Hfont CreateFontIndirectW(const LogFont& font);
  Hgdiobj GetStockObject(int object) const;
  Hgdiobj SelectObject(Hdc hdc, Hgdiobj object);
  bool DeleteObject(Hgdiobj object);
  // A brush's colour; a system colour index + 1 also stands for a brush, as in Windows.
  struct BrushColor {
    bool valid = false;
    bool hollow = false;
    ColorRef color = 0;
  };
  [[nodiscard]] BrushColor ResolveBrush(Hbrush brush) const;
  // The brushes that WM_CTLCOLOR* answers with by default.
  [[nodiscard]] Hbrush WindowBrush() const { return windowBrush_; }
  [[nodiscard]] Hbrush ButtonFaceBrush() const { return buttonFaceBrush_; }

  // ---- Drawing ----
  int FillRect(Hdc hdc, const Rect& rect, Hbrush brush);
  ColorRef SetTextColor(Hdc hdc, ColorRef color);
  ColorRef SetBkColor(Hdc hdc, ColorRef color);
  int SetBkMode(Hdc hdc, int mode);
  int DrawTextW(Hdc hdc, std::u16string_view text, Rect* rect, UInt format);
  bool ExtTextOutW(Hdc hdc, int x, int y, UInt options, const Rect* clip, std::u16string_view text,
                   const int* dx);
  bool GetTextExtentPoint32W(Hdc hdc, std::u16string_view text, Size* size);
  bool GetTextExtentExPointW(Hdc hdc, std::u16string_view text, int* partialExtents, Size* size);
  bool BitBlt(Hdc destination, int x, int y, int width, int height, Hdc source, int sourceX,
              int sourceY, UInt rasterOperation);

  // ---- Device and system values ----
  [[nodiscard]] int GetDeviceCaps(int index) const;
  [[nodiscard]] static ColorRef GetSysColor(int index);
  [[nodiscard]] static int MulDiv(int number, int numerator, int denominator);

  // ---- For the tests ----
  void SetDpi(int dpi) { dpi_ = dpi; }
  [[nodiscard]] const std::vector<DrawOp>& DrawLog() const { return drawLog_; }
  void ClearDrawLog() { drawLog_.clear(); }
  [[nodiscard]] std::size_t LiveGdiObjectCount() const;  // stock objects excluded
  [[nodiscard]] std::size_t LiveDcCount() const { return dcs_.size(); }
  [[nodiscard]] std::optional<GdiObjectInfo> GdiObject(Hgdiobj object) const;
  template <GdiObjectHandle H>
  [[nodiscard]] std::optional<GdiObjectInfo> GdiObject(H object) const {
    return GdiObject(AsGdiObject(object));
  }

 private:
  struct Dc {
    bool memory = false;
    bool own = false;  // a CS_OWNDC window's: outlives ReleaseDC and EndPaint
    Hwnd window{};
    Rect clip;
    Hgdiobj bitmap{};
    Hgdiobj brush{};
    Hgdiobj font{};
    ColorRef textColor = 0;
    ColorRef bkColor = 0xFFFFFF;
    int bkMode = 2;  // OPAQUE
  };

  Hgdiobj Add(GdiObjectInfo info);
  template <GdiObjectHandle H>
  H AddAs(GdiObjectInfo info) {
    return NarrowGdiObject<H>(Add(std::move(info)));
  }
  Hdc AddDc(Dc dc);
  Dc* FindDc(Hdc hdc);
  [[nodiscard]] const GdiObjectInfo* FontOf(const Dc& dc) const;
  [[nodiscard]] int TextHeight(const Dc& dc) const;
  [[nodiscard]] int Advance(const Dc& dc, char16_t unit) const;
  [[nodiscard]] int TextWidth(const Dc& dc, std::u16string_view text) const;
  [[nodiscard]] std::vector<std::u16string> LayoutLines(const Dc& dc, std::u16string_view text,
                                                        int width, UInt format) const;
  [[nodiscard]] DrawOp NewOp(DrawCall op, Hdc hdc, const Dc& dc) const;
  [[nodiscard]] static DrawTarget TargetOf(const Dc& dc);
  [[nodiscard]] bool IsSelected(Hgdiobj object) const;

  std::uintptr_t nextHandle_ = 0x40000010;  // apart from window handles, as in Windows
  std::map<Hgdiobj, GdiObjectInfo> objects_;
  std::map<int, Hgdiobj> stock_;
  Hgdiobj defaultBitmap_{};
  Hbrush windowBrush_{};
  Hbrush buttonFaceBrush_{};
  std::map<Hdc, Dc> dcs_;
  std::vector<DrawOp> drawLog_;
  int dpi_ = 96;
};

}  // namespace ledbanner::platform
