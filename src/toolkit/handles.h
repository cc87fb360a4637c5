// Owners for the window manager's handles: each releases its handle exactly once.
//
// An owner and the plain handle it holds are different types: a plain platform::Hwnd, say, names
// a window that someone else destroys, a UniqueWindow one that goes with its owner.
#pragma once

#include <utility>

#include "platform/window_manager.h"

namespace ledbanner::toolkit {

using platform::WindowManager;

// A handle of type H owned together with the window manager that releases it.
template <platform::Handle H, auto Releaser>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  UniqueHandle(WindowManager& windowManager, H handle)
      : windowManager_(&windowManager), handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept
      : windowManager_(other.windowManager_), handle_(std::exchange(other.handle_, H{})) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      windowManager_ = other.windowManager_;
      handle_ = std::exchange(other.handle_, H{});
    }
    return *this;
  }
  ~UniqueHandle() { Reset(); }

  [[nodiscard]] H Get() const { return handle_; }
  explicit operator bool() const { return handle_ != H{}; }
  // Gives up ownership without releasing, for a handle the system has already freed.
  H Abandon() { return std::exchange(handle_, H{}); }
  void Reset() {
    if (handle_ != H{}) {
      Releaser(*windowManager_, std::exchange(handle_, H{}));
    }
  }

 private:
  WindowManager* windowManager_ = nullptr;
  H handle_{};
};

namespace release {
template <platform::GdiObjectHandle H>
void GdiObject(WindowManager& wm, H object) {
  wm.DeleteObject(platform::AsGdiObject(object));
}
inline void MemoryDc(WindowManager& wm, platform::Hdc dc) { wm.DeleteDC(dc); }
inline void Window(WindowManager& wm, platform::Hwnd hwnd) {
  if (wm.IsWindow(hwnd)) {
    wm.DestroyWindow(hwnd);
  }
}
}  // namespace release

using UniqueFont = UniqueHandle<platform::Hfont, &release::GdiObject<platform::Hfont>>;
using UniqueBitmap = UniqueHandle<platform::Hbitmap, &release::GdiObject<platform::Hbitmap>>;
using UniqueBrush = UniqueHandle<platform::Hbrush, &release::GdiObject<platform::Hbrush>>;
using UniqueMemoryDc = UniqueHandle<platform::Hdc, &release::MemoryDc>;
using UniqueWindow = UniqueHandle<platform::Hwnd, &release::Window>;

// Stock objects come back as plain GDI objects; the index says what kind each is.
inline platform::Hfont StockFont(WindowManager& wm, int index) {
  return platform::NarrowGdiObject<platform::Hfont>(wm.GetStockObject(index));
}
inline platform::Hbrush StockBrush(WindowManager& wm, int index) {
  return platform::NarrowGdiObject<platform::Hbrush>(wm.GetStockObject(index));
}

// A memory device context with a bitmap of its own selected into it: the frame of a picture box,
// the glyph mask of a transparent label. The bitmap is deselected before either is deleted,
// since a bitmap that is still selected cannot be deleted.
class MemoryBitmap {
 public:
  MemoryBitmap() = default;
  // A colour bitmap like the one of the given device context; empty when either cannot be had.
  static MemoryBitmap Compatible(WindowManager& windowManager, platform::Hdc like, int width,
                                 int height) {
    MemoryBitmap made(windowManager, like, width, height);
    made.Select(windowManager.CreateCompatibleBitmap(like, width, height));
    return made;
  }
  // A bitmap of one bit per pixel, whose content is left to the caller.
  static MemoryBitmap Monochrome(WindowManager& windowManager, platform::Hdc like, int width,
                                 int height) {
    MemoryBitmap made(windowManager, like, width, height);
    made.Select(windowManager.CreateBitmap(width, height, 1, 1, nullptr));
    return made;
  }
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;
  MemoryBitmap(MemoryBitmap&& other) noexcept
      : windowManager_(other.windowManager_),
        dc_(std::move(other.dc_)),
        bitmap_(std::move(other.bitmap_)),
        original_(std::exchange(other.original_, platform::Hgdiobj{})),
        width_(std::exchange(other.width_, 0)),
        height_(std::exchange(other.height_, 0)) {}
  MemoryBitmap& operator=(MemoryBitmap&& other) noexcept {
    if (this != &other) {
      Reset();
      windowManager_ = other.windowManager_;
      dc_ = std::move(other.dc_);
      bitmap_ = std::move(other.bitmap_);
      original_ = std::exchange(other.original_, platform::Hgdiobj{});
      width_ = std::exchange(other.width_, 0);
      height_ = std::exchange(other.height_, 0);
    }
    return *this;
  }
  ~MemoryBitmap() { Reset(); }

  explicit operator bool() const { return original_ != platform::Hgdiobj{}; }
  [[nodiscard]] platform::Hdc Dc() const { return dc_.Get(); }
  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }

  void Reset() {
    if (original_ != platform::Hgdiobj{}) {
      windowManager_->SelectObject(dc_.Get(), std::exchange(original_, platform::Hgdiobj{}));
    }
    bitmap_.Reset();
    dc_.Reset();
    width_ = 0;
    height_ = 0;
  }

 private:
  MemoryBitmap(WindowManager& windowManager, platform::Hdc like, int width, int height)
      : windowManager_(&windowManager),
        dc_(windowManager, windowManager.CreateCompatibleDC(like)),
        width_(width),
        height_(height) {}
  void Select(platform::Hbitmap bitmap) {
    bitmap_ = UniqueBitmap(*windowManager_, bitmap);
    if (!dc_ || !bitmap_) {
      Reset();
      return;
    }
    original_ = windowManager_->SelectObject(dc_.Get(), platform::AsGdiObject(bitmap_.Get()));
  }

  WindowManager* windowManager_ = nullptr;
  UniqueMemoryDc dc_;
  UniqueBitmap bitmap_;
  platform::Hgdiobj original_{};  // what the new DC had selected; set while the bitmap is in it
  int width_ = 0;
  int height_ = 0;
};

// Selects a font, bitmap or brush into a device context and puts the previous one back.
class SelectionGuard {
 public:
  template <platform::GdiObjectHandle H>
  SelectionGuard(WindowManager& windowManager, platform::Hdc dc, H object)
      : windowManager_(windowManager),
        dc_(dc),
        previous_(windowManager.SelectObject(dc, platform::AsGdiObject(object))) {}
  SelectionGuard(const SelectionGuard&) = delete;
  SelectionGuard& operator=(const SelectionGuard&) = delete;
  SelectionGuard(SelectionGuard&&) = delete;
  SelectionGuard& operator=(SelectionGuard&&) = delete;
  ~SelectionGuard() {
    if (previous_ != platform::Hgdiobj{}) {
      windowManager_.SelectObject(dc_, previous_);
    }
  }

 private:
  WindowManager& windowManager_;
  platform::Hdc dc_;
  platform::Hgdiobj previous_;
};

// BeginPaint and EndPaint as one scope.
class PaintScope {
 public:
  PaintScope(WindowManager& windowManager, platform::Hwnd hwnd)
      : windowManager_(windowManager), hwnd_(hwnd) {
    windowManager_.BeginPaint(hwnd_, &paint_);
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  PaintScope(PaintScope&&) = delete;
  PaintScope& operator=(PaintScope&&) = delete;
  ~PaintScope() { windowManager_.EndPaint(hwnd_, paint_); }

  [[nodiscard]] platform::Hdc Dc() const { return paint_.hdc; }
  [[nodiscard]] const platform::Rect& Area() const { return paint_.rcPaint; }

 private:
  WindowManager& windowManager_;
  platform::Hwnd hwnd_;
  platform::PaintStruct paint_;
};

// GetDC and ReleaseDC as one scope; a null window gives the screen's device context.
class WindowDcScope {
 public:
  WindowDcScope(WindowManager& windowManager, platform::Hwnd hwnd)
      : windowManager_(windowManager), hwnd_(hwnd), dc_(windowManager.GetDC(hwnd)) {}
  WindowDcScope(const WindowDcScope&) = delete;
  WindowDcScope& operator=(const WindowDcScope&) = delete;
  WindowDcScope(WindowDcScope&&) = delete;
  WindowDcScope& operator=(WindowDcScope&&) = delete;
  ~WindowDcScope() {
    if (dc_ != platform::Hdc{}) {
      windowManager_.ReleaseDC(hwnd_, dc_);
    }
  }

  [[nodiscard]] platform::Hdc Dc() const { return dc_; }

 private:
  WindowManager& windowManager_;
  platform::Hwnd hwnd_;
  platform::Hdc dc_;
};

}  // namespace ledbanner::toolkit
