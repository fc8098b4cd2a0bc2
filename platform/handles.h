#pragma once
// Opaque handles of the operating system's windows and menus. On Windows they
// carry HWND and HMENU values; the replacement host numbers its own objects.
#include <cstdint>

namespace platform {

using WindowHandle = std::uintptr_t;  // 0 = no window
using MenuHandle = std::uintptr_t;    // 0 = no menu

}  // namespace platform
