// The handle types: each kind a type of its own, passed as Windows passes its handles, and
// converted only through the named helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/declared_functions.h"
#include "platform/handles.h"
#include "platform/win_constants.h"
#include "platform/window_manager.h"
#include "toolkit/handles.h"

namespace ledbanner::platform {
namespace {

template <typename... H>
struct TypeList {};
using AllHandles = TypeList<Hwnd, Hdc, Hfont, Hbitmap, Hbrush, Hgdiobj, Hicon, Hcursor, Hmodule>;

// ---- The same size, alignment and passing as a pointer-sized integer ----

template <typename H>
constexpr bool PassedAsAPointerSizedInteger() {
  return std::is_enum_v<H> && std::is_same_v<std::underlying_type_t<H>, std::uintptr_t> &&
         sizeof(H) == sizeof(void*) && alignof(H) == alignof(void*) &&
         std::is_trivially_copyable_v<H> && std::is_standard_layout_v<H>;
}
template <typename... H>
constexpr bool AllPassedAsPointerSizedIntegers(TypeList<H...> /*unused*/) {
  return (PassedAsAPointerSizedInteger<H>() && ...);
}
static_assert(AllPassedAsPointerSizedIntegers(AllHandles{}));

// ---- No handle becomes another kind, or an integer, or comes from one, by itself ----

template <typename From, typename To>
constexpr bool Apart() {
  return std::is_same_v<From, To> ||
         (!std::is_convertible_v<From, To> && !std::is_constructible_v<To, From>);
}
template <typename From, typename... To>
constexpr bool ApartFromAll() {
  return (Apart<From, To>() && ...) && !std::is_convertible_v<From, std::uintptr_t> &&
         !std::is_convertible_v<std::uintptr_t, From> && !std::is_convertible_v<int, From> &&
         !std::is_convertible_v<From, bool>;
}
template <typename... H>
constexpr bool AllApart(TypeList<H...> /*unused*/) {
  return (ApartFromAll<H, H...>() && ...);
}
static_assert(AllApart(AllHandles{}));

// ---- A handle of the wrong kind where the interface means another does not compile ----

template <typename H>
concept ShowWindowTakes = requires(WindowManager& wm, H handle) {
  wm.ShowWindow(handle, 0);
};
template <typename H>
concept DeleteDcTakes = requires(WindowManager& wm, H handle) {
  wm.DeleteDC(handle);
};
template <typename H>
concept FillRectTakes = requires(WindowManager& wm, H brush) {
  wm.FillRect(Hdc{}, Rect{}, brush);
};
template <typename H>
concept DeleteObjectTakes = requires(WindowManager& wm, H object) {
  wm.DeleteObject(object);
};
template <typename H>
concept SetParentTakes = requires(DeclaredFunctions& user32, H child) {
  user32.SetParent(child, Hwnd{});
};

static_assert(ShowWindowTakes<Hwnd>);
static_assert(!ShowWindowTakes<Hdc>);  // a device context where a window is meant
static_assert(!ShowWindowTakes<std::uintptr_t>);
static_assert(DeleteDcTakes<Hdc>);
static_assert(!DeleteDcTakes<Hwnd>);
static_assert(FillRectTakes<Hbrush>);
static_assert(!FillRectTakes<Hfont>);
static_assert(!FillRectTakes<Hgdiobj>);  // a GDI object is a brush only where that is known
static_assert(DeleteObjectTakes<Hgdiobj>);
static_assert(!DeleteObjectTakes<Hfont>);  // one way to a GDI object, and it is named
static_assert(!DeleteObjectTakes<Hdc>);
static_assert(SetParentTakes<Hwnd>);
static_assert(!SetParentTakes<Hdc>);  // the functions bound by address too

// A callback that takes a device context is not an EnumWindows callback.
static_assert(!std::is_convertible_v<int(LEDBANNER_CALLBACK*)(Hdc, LParam), EnumWindowsProc>);

// Only fonts, bitmaps and brushes are GDI objects.
template <typename H>
concept HasGdiObject = requires(H handle) {
  AsGdiObject(handle);
};
static_assert(HasGdiObject<Hfont> && HasGdiObject<Hbitmap> && HasGdiObject<Hbrush>);
static_assert(!HasGdiObject<Hwnd> && !HasGdiObject<Hdc> && !HasGdiObject<Hgdiobj>);

// ---- Owners and plain handles are different types ----

static_assert(!std::is_copy_constructible_v<toolkit::UniqueWindow>);
static_assert(!std::is_convertible_v<toolkit::UniqueWindow, Hwnd>);
static_assert(!std::is_convertible_v<Hwnd, toolkit::UniqueWindow>);
static_assert(std::is_constructible_v<toolkit::UniqueFont, WindowManager&, Hfont>);
static_assert(!std::is_constructible_v<toolkit::UniqueFont, WindowManager&, Hbrush>);
static_assert(!std::is_constructible_v<toolkit::UniqueBrush, WindowManager&, Hgdiobj>);
static_assert(std::is_constructible_v<toolkit::SelectionGuard, WindowManager&, Hdc, Hfont>);
static_assert(!std::is_constructible_v<toolkit::SelectionGuard, WindowManager&, Hdc, Hwnd>);
static_assert(!std::is_constructible_v<toolkit::SelectionGuard, WindowManager&, Hwnd, Hfont>);

// ---- What the conversions give ----

TEST(HandleTypes, TheNullHandleIsZero) {
  EXPECT_EQ(HandleValue(Hwnd{}), 0U);
  EXPECT_EQ(HandleValue(Msg{}.hwnd), 0U);
  EXPECT_EQ(HandleValue(PaintStruct{}.hdc), 0U);
  EXPECT_EQ(HandleValue(WindowClass{}.background), 0U);
  EXPECT_EQ(HWND_TOP, Hwnd{});
}

TEST(HandleTypes, MessageParametersCarryTheHandlesBitsBothWays) {
  constexpr std::uintptr_t kAllBits = std::numeric_limits<std::uintptr_t>::max();
  for (const std::uintptr_t value : {std::uintptr_t{0}, std::uintptr_t{0x10014},
                                     std::uintptr_t{0x8000'0000U}, kAllBits, kAllBits - 1}) {
    SCOPED_TRACE(value);
    const auto hwnd = MakeHandle<Hwnd>(value);
    EXPECT_EQ(HandleValue(hwnd), value);
    EXPECT_EQ(ToWParam(hwnd), value);
    EXPECT_EQ(static_cast<std::uintptr_t>(ToLParam(hwnd)), value);
    EXPECT_EQ(static_cast<std::uintptr_t>(ToLResult(hwnd)), value);
    EXPECT_EQ(HandleFromWParam<Hwnd>(ToWParam(hwnd)), hwnd);
    EXPECT_EQ(HandleFromLParam<Hwnd>(ToLParam(hwnd)), hwnd);
    const auto brush = MakeHandle<Hbrush>(value);
    EXPECT_EQ(HandleFromLResult<Hbrush>(ToLResult(brush)), brush);
    EXPECT_EQ(HandleValue(AsGdiObject(brush)), value);
    EXPECT_EQ(NarrowGdiObject<Hbrush>(AsGdiObject(brush)), brush);
  }
  // As (LPARAM)HWND_TOPMOST is in Windows: the handle's bits, read as a signed number.
  EXPECT_EQ(ToLParam(HWND_TOPMOST), -1);
  EXPECT_EQ(ToLParam(HWND_NOTOPMOST), -2);
}

}  // namespace
}  // namespace ledbanner::platform
