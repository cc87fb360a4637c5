// A thin pass-through: each method converts its arguments to the native types, makes the call of
// the same name and converts the result back. Nothing is cached and nothing is added.
#include "platform/win32/win32_window_manager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win32/windows_api.h"

namespace ledbanner::platform {
namespace {

// Texts travel as UTF-16 in char16_t; Windows' wchar_t has the same representation.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
// Every place that reinterprets a char16_t buffer as wchar_t, in both directions, relies on this
// size check. A toolchain whose wchar_t is 4 bytes stops here at compile time rather than passing
// mangled text.
static_assert(sizeof(wchar_t) == 2);
// These checks let message parameters, results, window longs and colours pass between the two type
// sets with plain assignment or reinterpretation. A size mismatch fails the build instead of
// silently truncating a value.
static_assert(sizeof(WParam) == sizeof(WPARAM));
static_assert(sizeof(LParam) == sizeof(LPARAM));
static_assert(sizeof(LResult) == sizeof(LRESULT));
static_assert(sizeof(LongPtr) == sizeof(LONG_PTR));
static_assert(sizeof(ColorRef) == sizeof(COLORREF));
static_assert(sizeof(WndProc) == sizeof(WNDPROC));

// The native handle type that each of ours stands for.
template <Handle H>
struct NativeHandle;
// The primary template is only declared, so calling ToNative or FromNative with a handle type that
// has no specialization here fails to compile.
template <>
struct NativeHandle<Hwnd> {
  using Type = HWND;
};
template <>
struct NativeHandle<Hdc> {
  using Type = HDC;
};
template <>
struct NativeHandle<Hfont> {
  using Type = HFONT;
};
template <>
struct NativeHandle<Hbitmap> {
  using Type = HBITMAP;
};
template <>
struct NativeHandle<Hbrush> {
  using Type = HBRUSH;
};
template <>
struct NativeHandle<Hgdiobj> {
  using Type = HGDIOBJ;
};
template <>
struct NativeHandle<Hicon> {
  using Type = HICON;
};
template <>
struct NativeHandle<Hcursor> {
  using Type = HCURSOR;
};
template <>
struct NativeHandle<Hmodule> {
  using Type = HMODULE;
};

// Each of our handles and its native one are the same size and passed alike (see
// platform/handles.h): converting is copying the bits.
template <Handle H>
typename NativeHandle<H>::Type ToNative(H handle) {
  using Native = typename NativeHandle<H>::Type;
  // Size and alignment are checked per handle type at the point each ToNative is first used.
  // Adding a handle type whose layout differs breaks the build.
  static_assert(sizeof(H) == sizeof(Native) && alignof(H) == alignof(Native));
  return reinterpret_cast<Native>(HandleValue(handle));  // NOLINT(performance-no-int-to-ptr)
}

// H sits in a non-deduced context, so callers must name it, as in FromNative<Hwnd>(...). Sentinel
// values such as a null handle, or HWND_TOPMOST as (HWND)-1, keep their bits in both directions.
template <Handle H>
H FromNative(typename NativeHandle<H>::Type handle) {
  return MakeHandle<H>(reinterpret_cast<std::uintptr_t>(handle));
}

// WndProc and WNDPROC differ only in types that are passed alike (Hwnd and HWND, integers of equal
// size), so they share the ABI; the detour through a parameterless function type tells the
// compiler the cast is meant.
WNDPROC ToNativeProc(WndProc proc) {
  return reinterpret_cast<WNDPROC>(reinterpret_cast<void (*)()>(proc));
}

// A view is not NUL-terminated, so calls that take a C string get a copy; an empty view may have
// no storage at all, and the counted calls still need a valid pointer.
const wchar_t* Wide(std::u16string_view text) {
  return text.empty() ? L"" : reinterpret_cast<const wchar_t*>(text.data());
}

// c_str() is always NUL-terminated, so the callers below copy a view into a local u16string first.
// The pointer is used only while that local lives.
const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// Counts UTF-16 code units, not characters: a surrogate pair counts as two, which matches what the
// counted Win32 text calls expect.
int Length(std::u16string_view text) { return static_cast<int>(text.size()); }

RECT ToNative(const Rect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

Rect FromNative(const RECT& rect) {
  return Rect{static_cast<std::int32_t>(rect.left), static_cast<std::int32_t>(rect.top),
              static_cast<std::int32_t>(rect.right), static_cast<std::int32_t>(rect.bottom)};
}

POINT ToNative(const Point& point) { return POINT{point.x, point.y}; }

Point FromNative(const POINT& point) {
  return Point{static_cast<std::int32_t>(point.x), static_cast<std::int32_t>(point.y)};
}

// The struct is value-initialized first, so any MSG field that Msg does not carry reaches
// TranslateMessage and DispatchMessageW as zero.
MSG ToNative(const Msg& msg) {
  MSG native{};
  native.hwnd = ToNative(msg.hwnd);
  native.message = msg.message;
  native.wParam = msg.wParam;
  native.lParam = msg.lParam;
  native.time = msg.time;
  native.pt = ToNative(msg.pt);
  return native;
}

Msg FromNative(const MSG& native) {
  Msg msg;
  msg.hwnd = FromNative<Hwnd>(native.hwnd);
  msg.message = native.message;
  msg.wParam = native.wParam;
  msg.lParam = native.lParam;
  msg.time = static_cast<UInt>(native.time);
  msg.pt = FromNative(native.pt);
  return msg;
}

// Win32 BOOL results may be any nonzero value for true, so this compares against FALSE rather than
// TRUE.
bool Succeeded(BOOL result) { return result != FALSE; }

BOOL ToNative(bool value) { return value ? TRUE : FALSE; }

// A null module name yields the executable that started the process. Class registration, window
// creation and icon loading below all use that module.
HINSTANCE ThisModule() { return ::GetModuleHandleW(nullptr); }

}  // namespace

// cbSize must be set or registration fails. Fields not filled here, such as the extra class and
// window bytes and the menu name, stay zero from the value-initialization. The returned atom is
// reduced to a success flag.
bool Win32WindowManager::RegisterClassExW(const WindowClass& windowClass) {
  WNDCLASSEXW native{};
  native.cbSize = sizeof(native);
  native.style = windowClass.style;
  native.lpfnWndProc = ToNativeProc(windowClass.wndProc);
  native.hInstance = ThisModule();
  native.hIcon = ToNative(windowClass.icon);
  native.hCursor = ToNative(windowClass.cursor);
  native.hbrBackground = ToNative(windowClass.background);
  native.lpszClassName = Wide(windowClass.className);
  native.hIconSm = ToNative(windowClass.iconSmall);
  return ::RegisterClassExW(&native) != 0;
}

// Both views are copied so the C-string parameters are NUL-terminated. Failure comes back as
// whatever FromNative makes of a null HWND.
Hwnd Win32WindowManager::CreateWindowExW(UInt exStyle, std::u16string_view className,
                                         std::u16string_view windowName, UInt style, int x, int y,
                                         int width, int height, Hwnd parent,
                                         std::uintptr_t menuOrId, void* createParam) {
  const std::u16string classNameCopy(className);
  const std::u16string windowNameCopy(windowName);
  // A child window's identifier travels where a top-level window's menu would.
  const auto menu = reinterpret_cast<HMENU>(menuOrId);  // NOLINT(performance-no-int-to-ptr)
  return FromNative<Hwnd>(::CreateWindowExW(exStyle, Wide(classNameCopy), Wide(windowNameCopy),
                                            style, x, y, width, height, ToNative(parent), menu,
                                            ThisModule(), createParam));
}

bool Win32WindowManager::DestroyWindow(Hwnd hwnd) {
  return Succeeded(::DestroyWindow(ToNative(hwnd)));
}

// The answer can go stale at once, since another thread may destroy the window right after the
// check.
bool Win32WindowManager::IsWindow(Hwnd hwnd) { return Succeeded(::IsWindow(ToNative(hwnd))); }

LResult Win32WindowManager::DefWindowProcW(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) {
  return ::DefWindowProcW(ToNative(hwnd), message, wParam, lParam);
}

// The window procedure converts back to WNDPROC by the same bit-level route as in
// RegisterClassExW, so a procedure taken from GetWindowLongPtrW can be chained to here.
LResult Win32WindowManager::CallWindowProcW(WndProc proc, Hwnd hwnd, UInt message, WParam wParam,
                                            LParam lParam) {
  return ::CallWindowProcW(ToNativeProc(proc), ToNative(hwnd), message, wParam, lParam);
}

// 32-bit Windows has no ...LongPtr functions: its window longs are already pointer-sized.
LongPtr Win32WindowManager::GetWindowLongPtrW(Hwnd hwnd, int index) {
#ifdef _WIN64
  // GWLP_USERDATA, GWLP_WNDPROC and similar indexes pass through unchanged.
  return ::GetWindowLongPtrW(ToNative(hwnd), index);
#else
  return ::GetWindowLongW(ToNative(hwnd), index);
#endif
}

// The return value is the previous value at that index, not a success flag.
LongPtr Win32WindowManager::SetWindowLongPtrW(Hwnd hwnd, int index, LongPtr value) {
#ifdef _WIN64
  return ::SetWindowLongPtrW(ToNative(hwnd), index, value);
#else
  return ::SetWindowLongW(ToNative(hwnd), index, value);
#endif
}

// ShowWindow reports whether the window was visible before the call, so true means "was visible"
// rather than "succeeded".
bool Win32WindowManager::ShowWindow(Hwnd hwnd, int command) {
  return Succeeded(::ShowWindow(ToNative(hwnd), command));
}

bool Win32WindowManager::IsWindowVisible(Hwnd hwnd) {
  return Succeeded(::IsWindowVisible(ToNative(hwnd)));
}

// EnableWindow returns nonzero when the window was previously disabled, so the result describes
// the old state, not success.
bool Win32WindowManager::EnableWindow(Hwnd hwnd, bool enable) {
  return Succeeded(::EnableWindow(ToNative(hwnd), ToNative(enable)));
}

bool Win32WindowManager::IsWindowEnabled(Hwnd hwnd) {
  return Succeeded(::IsWindowEnabled(ToNative(hwnd)));
}

// The text is copied to obtain a terminating NUL before the call.
bool Win32WindowManager::SetWindowTextW(Hwnd hwnd, std::u16string_view text) {
  const std::u16string copy(text);
  return Succeeded(::SetWindowTextW(ToNative(hwnd), Wide(copy)));
}

std::u16string Win32WindowManager::GetWindowTextW(Hwnd hwnd) {
  const int length = ::GetWindowTextLengthW(ToNative(hwnd));
  if (length <= 0) {
    return {};
  }
  // One more for the terminating NUL; the text may have shrunk in between, so keep what came.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int copied =
      ::GetWindowTextW(ToNative(hwnd), reinterpret_cast<wchar_t*>(text.data()), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

// A null rect still runs the query and reports its success; only the copy-out is skipped. The same
// pattern applies in GetClientRect.
bool Win32WindowManager::GetWindowRect(Hwnd hwnd, Rect* rect) {
  RECT native{};
  const bool ok = Succeeded(::GetWindowRect(ToNative(hwnd), &native));
  if (ok && rect != nullptr) {
    *rect = FromNative(native);
  }
  return ok;
}

bool Win32WindowManager::GetClientRect(Hwnd hwnd, Rect* rect) {
  RECT native{};
  const bool ok = Succeeded(::GetClientRect(ToNative(hwnd), &native));
  if (ok && rect != nullptr) {
    *rect = FromNative(native);
  }
  return ok;
}

// A null point returns false without calling Windows, because the point is both input and output.
bool Win32WindowManager::ScreenToClient(Hwnd hwnd, Point* point) {
  if (point == nullptr) {
    return false;
  }
  POINT native = ToNative(*point);
  const bool ok = Succeeded(::ScreenToClient(ToNative(hwnd), &native));
  if (ok) {
    *point = FromNative(native);
  }
  return ok;
}

bool Win32WindowManager::ClientToScreen(Hwnd hwnd, Point* point) {
  if (point == nullptr) {
    return false;
  }
  POINT native = ToNative(*point);
  const bool ok = Succeeded(::ClientToScreen(ToNative(hwnd), &native));
  if (ok) {
    *point = FromNative(native);
  }
  return ok;
}

bool Win32WindowManager::MoveWindow(Hwnd hwnd, int x, int y, int width, int height, bool repaint) {
  return Succeeded(::MoveWindow(ToNative(hwnd), x, y, width, height, ToNative(repaint)));
}

// insertAfter may be a sentinel such as HWND_TOPMOST; the bit-level handle conversion preserves
// it. The flags decide which of position, size and z-order actually apply.
bool Win32WindowManager::SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy,
                                      UInt flags) {
  return Succeeded(::SetWindowPos(ToNative(hwnd), ToNative(insertAfter), x, y, cx, cy, flags));
}

// Returns the previous parent, or a null handle on failure.
Hwnd Win32WindowManager::SetParent(Hwnd child, Hwnd newParent) {
  return FromNative<Hwnd>(::SetParent(ToNative(child), ToNative(newParent)));
}

Hwnd Win32WindowManager::GetParent(Hwnd hwnd) {
  return FromNative<Hwnd>(::GetParent(ToNative(hwnd)));
}

Hwnd Win32WindowManager::GetAncestor(Hwnd hwnd, UInt flags) {
  return FromNative<Hwnd>(::GetAncestor(ToNative(hwnd), flags));
}

Hwnd Win32WindowManager::GetWindow(Hwnd hwnd, UInt command) {
  return FromNative<Hwnd>(::GetWindow(ToNative(hwnd), command));
}

LResult Win32WindowManager::SendMessageW(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) {
  return ::SendMessageW(ToNative(hwnd), message, wParam, lParam);
}

bool Win32WindowManager::PostMessageW(Hwnd hwnd, UInt message, WParam wParam, LParam lParam) {
  return Succeeded(::PostMessageW(ToNative(hwnd), message, wParam, lParam));
}

// GetMessageW returns a positive value for an ordinary message, 0 for WM_QUIT (which is still
// copied out) and -1 on error. A loop therefore needs result > 0, not just a nonzero result.
int Win32WindowManager::GetMessageW(Msg* msg, Hwnd hwnd, UInt filterMin, UInt filterMax) {
  MSG native{};
  const BOOL result = ::GetMessageW(&native, ToNative(hwnd), filterMin, filterMax);
  if (result != -1 && msg != nullptr) {
    *msg = FromNative(native);
  }
  return result;
}

// removeFlags such as PM_REMOVE decide whether the message leaves the queue; false only means
// nothing matched.
bool Win32WindowManager::PeekMessageW(Msg* msg, Hwnd hwnd, UInt filterMin, UInt filterMax,
                                      UInt removeFlags) {
  MSG native{};
  const bool got =
      Succeeded(::PeekMessageW(&native, ToNative(hwnd), filterMin, filterMax, removeFlags));
  if (got && msg != nullptr) {
    *msg = FromNative(native);
  }
  return got;
}

// TranslateMessage returns nonzero when it posted a character message for a key message, so false
// does not signal an error.
bool Win32WindowManager::TranslateMessage(const Msg& msg) {
  const MSG native = ToNative(msg);
  return Succeeded(::TranslateMessage(&native));
}

// The result is whatever the target window procedure returned for this message.
LResult Win32WindowManager::DispatchMessageW(const Msg& msg) {
  const MSG native = ToNative(msg);
  return ::DispatchMessageW(&native);
}

void Win32WindowManager::PostQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

Hwnd Win32WindowManager::SetFocus(Hwnd hwnd) {
  return FromNative<Hwnd>(::SetFocus(ToNative(hwnd)));
}

Hwnd Win32WindowManager::GetFocus() { return FromNative<Hwnd>(::GetFocus()); }

Hwnd Win32WindowManager::GetActiveWindow() { return FromNative<Hwnd>(::GetActiveWindow()); }

bool Win32WindowManager::SetForegroundWindow(Hwnd hwnd) {
  return Succeeded(::SetForegroundWindow(ToNative(hwnd)));
}

// The sign bit is set while the key is down, and the low bit holds toggle state such as Caps Lock.
std::int16_t Win32WindowManager::GetKeyState(int virtualKey) { return ::GetKeyState(virtualKey); }

bool Win32WindowManager::RegisterHotKey(Hwnd hwnd, int id, UInt modifiers, UInt virtualKey) {
  return Succeeded(::RegisterHotKey(ToNative(hwnd), id, modifiers, virtualKey));
}

bool Win32WindowManager::UnregisterHotKey(Hwnd hwnd, int id) {
  return Succeeded(::UnregisterHotKey(ToNative(hwnd), id));
}

// With no callback, WM_TIMER is posted to hwnd. For a non-null hwnd the returned value is the id
// on success and 0 on failure; for a null hwnd the id argument is ignored and the system chooses
// one.
std::uintptr_t Win32WindowManager::SetTimer(Hwnd hwnd, std::uintptr_t id, UInt elapseMs) {
  return ::SetTimer(ToNative(hwnd), id, elapseMs, nullptr);
}

bool Win32WindowManager::KillTimer(Hwnd hwnd, std::uintptr_t id) {
  return Succeeded(::KillTimer(ToNative(hwnd), id));
}

bool Win32WindowManager::InvalidateRect(Hwnd hwnd, const Rect* rect, bool erase) {
  const RECT native = rect != nullptr ? ToNative(*rect) : RECT{};
  return Succeeded(
      ::InvalidateRect(ToNative(hwnd), rect != nullptr ? &native : nullptr, ToNative(erase)));
}

bool Win32WindowManager::UpdateWindow(Hwnd hwnd) {
  return Succeeded(::UpdateWindow(ToNative(hwnd)));
}

// PaintStruct keeps only hdc, erase and rcPaint. The returned hdc equals paint->hdc, and the pair
// must be ended with EndPaint on the same window.
Hdc Win32WindowManager::BeginPaint(Hwnd hwnd, PaintStruct* paint) {
  PAINTSTRUCT native{};
  const HDC hdc = ::BeginPaint(ToNative(hwnd), &native);
  if (paint != nullptr) {
    paint->hdc = FromNative<Hdc>(native.hdc);
    paint->erase = Succeeded(native.fErase);
    paint->rcPaint = FromNative(native.rcPaint);
  }
  return FromNative<Hdc>(hdc);
}

// EndPaint only reads the device context back, so the fields we keep are enough to rebuild it.
bool Win32WindowManager::EndPaint(Hwnd hwnd, const PaintStruct& paint) {
  // The native struct is rebuilt from the three kept fields; everything else stays zero.
  PAINTSTRUCT native{};
  native.hdc = ToNative(paint.hdc);
  native.fErase = ToNative(paint.erase);
  native.rcPaint = ToNative(paint.rcPaint);
  return Succeeded(::EndPaint(ToNative(hwnd), &native));
}

// Each DC from GetDC must go back through ReleaseDC with the same window; ReleaseDC returns 1 when
// it released the DC.
Hdc Win32WindowManager::GetDC(Hwnd hwnd) { return FromNative<Hdc>(::GetDC(ToNative(hwnd))); }

int Win32WindowManager::ReleaseDC(Hwnd hwnd, Hdc hdc) {
  return ::ReleaseDC(ToNative(hwnd), ToNative(hdc));
}

// A null hdc makes a memory DC compatible with the screen. Free it with DeleteDC, not ReleaseDC.
Hdc Win32WindowManager::CreateCompatibleDC(Hdc hdc) {
  return FromNative<Hdc>(::CreateCompatibleDC(ToNative(hdc)));
}

bool Win32WindowManager::DeleteDC(Hdc hdc) { return Succeeded(::DeleteDC(ToNative(hdc))); }

// Passing a freshly made memory DC gives a monochrome bitmap, since such a DC starts with a 1×1
// monochrome bitmap selected. Passing a window or screen DC gives one in that device's format.
Hbitmap Win32WindowManager::CreateCompatibleBitmap(Hdc hdc, int width, int height) {
  return FromNative<Hbitmap>(::CreateCompatibleBitmap(ToNative(hdc), width, height));
}

Hbitmap Win32WindowManager::CreateBitmap(int width, int height, UInt planes, UInt bitsPerPixel,
                                         const void* bits) {
  return FromNative<Hbitmap>(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

// The brush is owned by the caller and must be released with DeleteObject once it is no longer
// selected.
Hbrush Win32WindowManager::CreateSolidBrush(ColorRef color) {
  return FromNative<Hbrush>(::CreateSolidBrush(color));
}

// Each field is copied one by one because LogFont and LOGFONTW share no layout.
Hfont Win32WindowManager::CreateFontIndirectW(const LogFont& font) {
  LOGFONTW native{};
  native.lfHeight = font.height;
  native.lfWidth = font.width;
  native.lfEscapement = font.escapement;
  native.lfOrientation = font.orientation;
  native.lfWeight = font.weight;
  native.lfItalic = font.italic;
  native.lfUnderline = font.underline;
  native.lfStrikeOut = font.strikeOut;
  native.lfCharSet = font.charSet;
  native.lfOutPrecision = font.outPrecision;
  native.lfClipPrecision = font.clipPrecision;
  native.lfQuality = font.quality;
  native.lfPitchAndFamily = font.pitchAndFamily;
  // The face name field holds 31 characters and a NUL (already there: the struct starts zeroed);
  // a longer name is cut.
  const std::size_t count = std::min<std::size_t>(font.faceName.size(), LF_FACESIZE - 1);
  // Each char16_t is stored into a wchar_t slot. For example, a 40-unit name copies 31 units, and
  // element 31 keeps its zero as the terminator.
  std::copy_n(font.faceName.begin(), count, std::begin(native.lfFaceName));
  return FromNative<Hfont>(::CreateFontIndirectW(&native));
}

// Stock objects belong to the system; DeleteObject on them has no effect.
Hgdiobj Win32WindowManager::GetStockObject(int object) {
  return FromNative<Hgdiobj>(::GetStockObject(object));
}

// Returns the object previously selected. Reselect it before deleting the DC or the object you
// selected.
Hgdiobj Win32WindowManager::SelectObject(Hdc hdc, Hgdiobj object) {
  return FromNative<Hgdiobj>(::SelectObject(ToNative(hdc), ToNative(object)));
}

bool Win32WindowManager::DeleteObject(Hgdiobj object) {
  return Succeeded(::DeleteObject(ToNative(object)));
}

// The right and bottom edges are not filled. The int result is nonzero on success.
int Win32WindowManager::FillRect(Hdc hdc, const Rect& rect, Hbrush brush) {
  const RECT native = ToNative(rect);
  return ::FillRect(ToNative(hdc), &native, ToNative(brush));
}

// Both colour setters return the previous colour, or CLR_INVALID on failure.
ColorRef Win32WindowManager::SetTextColor(Hdc hdc, ColorRef color) {
  return ::SetTextColor(ToNative(hdc), color);
}

ColorRef Win32WindowManager::SetBkColor(Hdc hdc, ColorRef color) {
  return ::SetBkColor(ToNative(hdc), color);
}

// Returns the previous mode, or 0 on failure.
int Win32WindowManager::SetBkMode(Hdc hdc, int mode) { return ::SetBkMode(ToNative(hdc), mode); }

int Win32WindowManager::DrawTextW(Hdc hdc, std::u16string_view text, Rect* rect, UInt format) {
  // DrawTextW always gets a real RECT, a zeroed one when rect is null, because it draws into or
  // measures against it.
  RECT native = rect != nullptr ? ToNative(*rect) : RECT{};
  // The count is passed explicitly, so the view needs no terminator. The result is the text height
  // in logical units, or 0 on failure.
  const int result = ::DrawTextW(ToNative(hdc), Wide(text), Length(text), &native, format);
  // Only DT_CALCRECT changes the rectangle; copying it back otherwise is a no-op.
  if (rect != nullptr) {
    *rect = FromNative(native);
  }
  return result;
}

// The count is given, so the text needs no NUL. A non-null dx must hold text.size() advance
// widths.
bool Win32WindowManager::ExtTextOutW(Hdc hdc, int x, int y, UInt options, const Rect* clip,
                                     std::u16string_view text, const int* dx) {
  const RECT native = clip != nullptr ? ToNative(*clip) : RECT{};
  return Succeeded(::ExtTextOutW(ToNative(hdc), x, y, options, clip != nullptr ? &native : nullptr,
                                 Wide(text), static_cast<UINT>(text.size()), dx));
}

// The size is in logical units of the DC's currently selected font.
bool Win32WindowManager::GetTextExtentPoint32W(Hdc hdc, std::u16string_view text, Size* size) {
  SIZE native{};
  const bool ok =
      Succeeded(::GetTextExtentPoint32W(ToNative(hdc), Wide(text), Length(text), &native));
  if (ok && size != nullptr) {
    *size = Size{static_cast<std::int32_t>(native.cx), static_cast<std::int32_t>(native.cy)};
  }
  return ok;
}

// partialExtents, when non-null, must have room for text.size() ints; entry i is the width of the
// first i+1 units.
bool Win32WindowManager::GetTextExtentExPointW(Hdc hdc, std::u16string_view text,
                                               int* partialExtents, Size* size) {
  SIZE native{};
  // With no fit count requested the maximum extent is ignored.
  const bool ok = Succeeded(::GetTextExtentExPointW(ToNative(hdc), Wide(text), Length(text), 0,
                                                    nullptr, partialExtents, &native));
  if (ok && size != nullptr) {
    *size = Size{static_cast<std::int32_t>(native.cx), static_cast<std::int32_t>(native.cy)};
  }
  return ok;
}

// rasterOperation is a ROP code such as SRCCOPY, and source may be a memory DC from
// CreateCompatibleDC.
bool Win32WindowManager::BitBlt(Hdc destination, int x, int y, int width, int height, Hdc source,
                                int sourceX, int sourceY, UInt rasterOperation) {
  return Succeeded(::BitBlt(ToNative(destination), x, y, width, height, ToNative(source), sourceX,
                            sourceY, rasterOperation));
}

int Win32WindowManager::GetDeviceCaps(Hdc hdc, int index) {
  return ::GetDeviceCaps(ToNative(hdc), index);
}

ColorRef Win32WindowManager::GetSysColor(int index) { return ::GetSysColor(index); }

int Win32WindowManager::GetSystemMetrics(int index) { return ::GetSystemMetrics(index); }

// Computes number*numerator/denominator with a 64-bit intermediate and rounds. For example,
// MulDiv(12, 96, 72) gives 16, and overflow or a zero denominator gives -1.
int Win32WindowManager::MulDiv(int number, int numerator, int denominator) {
  return ::MulDiv(number, numerator, denominator);
}

// The icon is read from this executable's resources, and the LoadImageW HANDLE is narrowed to
// HICON. With LR_SHARED the system owns the icon, so the caller does not destroy it.
Hicon Win32WindowManager::LoadImageW(std::u16string_view resourceName, int width, int height) {
  const std::u16string name(resourceName);
  return FromNative<Hicon>(static_cast<HICON>(::LoadImageW(
      ThisModule(), Wide(name), IMAGE_ICON, width, height, LR_DEFAULTCOLOR | LR_SHARED)));
}

Hcursor Win32WindowManager::SetCursor(Hcursor cursor) {
  return FromNative<Hcursor>(::SetCursor(ToNative(cursor)));
}

// A null instance selects system cursors, and MAKEINTRESOURCEW turns the numeric id into the
// pointer-shaped name LoadCursorW expects.
Hcursor Win32WindowManager::LoadCursorW(UInt systemCursorId) {
  return FromNative<Hcursor>(::LoadCursorW(nullptr, MAKEINTRESOURCEW(systemCursorId)));
}

// Returns the id of the button pressed, or 0 on failure.
int Win32WindowManager::MessageBoxW(Hwnd owner, std::u16string_view text,
                                    std::u16string_view caption, UInt type) {
  const std::u16string textCopy(text);
  const std::u16string captionCopy(caption);
  return ::MessageBoxW(ToNative(owner), Wide(textCopy), Wide(captionCopy), type);
}

std::u16string Win32WindowManager::GetModuleFileNameW() {
  // A full buffer means the path may have been cut: grow it up to the longest path Windows has.
  constexpr DWORD kLongestPath = 32768;
  // Capacities run 260, 520, 1040, … up to 33280, which first exceeds 32768. The next doubling,
  // 66560, passes 2 * kLongestPath and ends the loop.
  for (DWORD capacity = MAX_PATH; capacity <= 2 * kLongestPath; capacity *= 2) {
    std::u16string path(capacity, u'\0');
    const DWORD copied =
        ::GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()), capacity);
    if (copied == 0) {
      return {};
    }
    // A truncated path makes the call return capacity exactly, so only a strictly smaller count is
    // a complete path.
    if (copied < capacity) {
      path.resize(copied);
      return path;
    }
  }
  return {};
}

// The path is copied to obtain a NUL terminator. The current directory is process-wide, so this
// affects relative paths on every thread.
bool Win32WindowManager::SetCurrentDirectoryW(std::u16string_view path) {
  const std::u16string copy(path);
  return Succeeded(::SetCurrentDirectoryW(Wide(copy)));
}

// The name is narrow text in the ANSI code page, not UTF-16. A null handle means failure, and each
// successful load must be balanced by FreeLibrary.
Hmodule Win32WindowManager::LoadLibraryA(const char* name) {
  return FromNative<Hmodule>(::LoadLibraryA(name));
}

// The caller must cast FarProc to the function's real signature before calling it, and may use it
// only until FreeLibrary.
FarProc Win32WindowManager::GetProcAddress(Hmodule module, const char* name) {
  return reinterpret_cast<FarProc>(::GetProcAddress(ToNative(module), name));
}

bool Win32WindowManager::FreeLibrary(Hmodule module) {
  return Succeeded(::FreeLibrary(ToNative(module)));
}

// ExitProcess does not return; destructors of objects still on the stack never run.
void Win32WindowManager::ExitProcess(UInt exitCode) { ::ExitProcess(exitCode); }

}  // namespace ledbanner::platform
