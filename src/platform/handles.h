// The handles of the window-manager interface: one type for each kind of thing a handle names.
//
// A window, a device context, a font, a bitmap, a brush, an icon, a cursor and a module are
// different types, so a device context passed where a window is meant does not compile. None
// converts to another or to an integer by itself; the few conversions there are have names:
// HandleValue and MakeHandle for the backends, which number handles or hand them to the system;
// AsGdiObject and NarrowGdiObject between a font, bitmap or brush and the GDI object that
// SelectObject, DeleteObject and GetStockObject deal in; and, in window_manager.h, the helpers for
// handles that travel in a message's parameters.
//
// Each is a scoped enumeration over std::uintptr_t, not a class. The system calls code of ours
// with handles (window procedures, the EnumWindows callback) and our code calls the functions it
// binds by address with them, so they must be passed and returned exactly as Windows' own
// pointer-sized handles are. An enumeration is passed and returned as its underlying integer, and
// that integer as a pointer, on 64-bit Windows and on 32-bit stdcall, by GCC, Clang and MSVC
// alike. A class need not be: MSVC returns a class that is not an aggregate (one with a
// constructor, say) through a hidden pointer argument, which would unbalance the stack of every
// such call. The null handle of each type is its value-initialised one: Hwnd{}.
#pragma once

#include <concepts>
#include <cstdint>

namespace ledbanner::platform {

enum class Hwnd : std::uintptr_t {};
enum class Hdc : std::uintptr_t {};
enum class Hfont : std::uintptr_t {};
enum class Hbitmap : std::uintptr_t {};
enum class Hbrush : std::uintptr_t {};
// Any GDI object, as SelectObject, DeleteObject and GetStockObject take or give it (HGDIOBJ).
enum class Hgdiobj : std::uintptr_t {};
enum class Hicon : std::uintptr_t {};
enum class Hcursor : std::uintptr_t {};
enum class Hmodule : std::uintptr_t {};

// The kinds of GDI object that the program makes.
template <typename H>
concept GdiObjectHandle =
    std::same_as<H, Hfont> || std::same_as<H, Hbitmap> || std::same_as<H, Hbrush>;

template <typename H>
concept Handle = GdiObjectHandle<H> || std::same_as<H, Hwnd> || std::same_as<H, Hdc> ||
    std::same_as<H, Hgdiobj> || std::same_as<H, Hicon> || std::same_as<H, Hcursor> ||
    std::same_as<H, Hmodule>;

// The handle as the integer the system knows it by.
template <Handle H>
[[nodiscard]] constexpr std::uintptr_t HandleValue(H handle) {
  return static_cast<std::uintptr_t>(handle);
}

// A handle from the integer that the system gave, or that a window manager numbers its own by.
template <Handle H>
[[nodiscard]] constexpr H MakeHandle(std::uintptr_t value) {
  return static_cast<H>(value);
}

// A font, a bitmap or a brush is a GDI object; the way there is always safe.
template <GdiObjectHandle H>
[[nodiscard]] constexpr Hgdiobj AsGdiObject(H object) {
  return static_cast<Hgdiobj>(static_cast<std::uintptr_t>(object));
}

// A GDI object taken as the kind it is known to be: a stock object named by its index, or what
// a window manager made as that kind. Nothing checks the kind, as with Windows' casts.
template <GdiObjectHandle H>
[[nodiscard]] constexpr H NarrowGdiObject(Hgdiobj object) {
  return static_cast<H>(static_cast<std::uintptr_t>(object));
}

}  // namespace ledbanner::platform
