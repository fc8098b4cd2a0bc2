#pragma once
// Command codes. Codes 1 to 99 open a dedicated form; a code of 100 or more is a
// kernel command: family = code / 100 picks the preset of option values (1 or 2),
// variant = code % 100 indexes every per-command table (0 to 89).
#include <cstdint>

namespace host::catalogue {

inline constexpr int32_t kFirstKernelCode = 100;
inline constexpr int kVariantCount = 90;  // variants 0..89
inline constexpr int kFamilyCount = 3;    // families 1 and 2; index 0 stays unused
inline constexpr int32_t kFirstFamily = 1;
inline constexpr int32_t kLastFamily = 2;

constexpr bool isFormCode(int32_t code) { return code >= 1 && code < kFirstKernelCode; }

constexpr int32_t familyOf(int32_t code) { return code / 100; }
constexpr int32_t variantOf(int32_t code) { return code % 100; }

constexpr bool isKernelCode(int32_t code) {
  return code >= kFirstKernelCode && familyOf(code) <= kLastFamily && variantOf(code) < kVariantCount;
}

constexpr int32_t kernelCode(int32_t family, int32_t variant) { return family * 100 + variant; }

// Every code the dispatcher can act on lies below this bound.
inline constexpr int32_t kCodeLimit = kernelCode(kLastFamily + 1, 0);

}  // namespace host::catalogue
