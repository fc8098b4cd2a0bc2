#pragma once
// Types shared by the plug-in and the host across the FX_ call boundary.
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define NV_FXCALL __stdcall
#else
#define NV_FXCALL
#endif

namespace fx {

// Interface version passed as the last argument of every FX_ call.
inline constexpr uint32_t kInterfaceVersion = 0x0E000000;
// The older interface version some callers use for older record layouts.
inline constexpr uint32_t kInterfaceVersion2004 = 0x09000000;

// An entry frame: the entries of one staff, measure and layer, held by the host
// between FX_LoadTGF and FX_SaveTGF/FX_FreeTGF. `entries` points to `count`
// consecutive EXENTRY records owned by the host; the plug-in edits them in place.
// The pointer stays valid until the next insert, delete, save or free on the frame.
struct Frame {
  int32_t handle = 0;
  int32_t count = 0;
  uint8_t* entries = nullptr;
};

// Key slots for FX_CreateEData: which of the three keys the host chooses.
enum KeySlot : int32_t { kKey1 = 0, kKey2 = 1, kInci = 2 };

}  // namespace fx
