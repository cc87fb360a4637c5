// The structures that some messages' lParam points at, laid out as Windows lays them out, so that
// a window procedure reads them the same way on both window managers.
#pragma once

#include <cstdint>

#include "platform/window_manager.h"

namespace ledbanner::platform {

// CREATESTRUCTW: WM_NCCREATE and WM_CREATE. createParams comes first, as lpCreateParams does.
struct CreateStruct {
  void* createParams = nullptr;
  std::uintptr_t instance = 0;
  std::uintptr_t menu = 0;
  Hwnd parent{};
  std::int32_t cy = 0;
  std::int32_t cx = 0;
  std::int32_t y = 0;
  std::int32_t x = 0;
  std::int32_t style = 0;
  const char16_t* name = nullptr;
  const char16_t* className = nullptr;
  std::uint32_t exStyle = 0;
};

// WINDOWPOS: WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED.
struct WindowPos {
  Hwnd hwnd{};
  Hwnd insertAfter{};
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  UInt flags = 0;
};

// Flags that only the system sets in WINDOWPOS: the client area kept its size or its place.
inline constexpr UInt kSwpNoClientSize = 0x0800;
inline constexpr UInt kSwpNoClientMove = 0x1000;

}  // namespace ledbanner::platform
