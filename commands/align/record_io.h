#pragma once
// Small helpers for the records this command reads and writes: fixed-size loads
// into byte arrays, appending a record at the next free index, and clamping values
// into 16-bit record fields.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"

namespace commands::align {

// Loads exactly `size` bytes (at most the array's size) of a record; false when
// the host has no such record.
template <size_t N>
bool loadRecord(host::compat::RecordAccess& records, uint32_t tag, int32_t key1, int32_t key2,
                std::array<uint8_t, N>& bytes, uint16_t size = N, uint32_t version = fx::kInterfaceVersion) {
  static_assert(N > 0);
  uint32_t got = std::min<uint32_t>(size, N);
  return records.load(tag, key1, key2, bytes.data(), &got, version);
}

template <size_t N>
bool saveRecord(host::compat::RecordAccess& records, uint32_t tag, int32_t key1, int32_t key2,
                const std::array<uint8_t, N>& bytes, uint16_t size = N, uint32_t version = fx::kInterfaceVersion) {
  return records.save(tag, key1, key2, bytes.data(), std::min<uint32_t>(size, N), version);
}

// Creates a record under key1 at the next free second key; returns that key, or -1.
inline int32_t appendRecord(host::FinaleHost& fx, uint32_t tag, int32_t key1, const uint8_t* bytes, uint32_t size,
                            uint32_t version = fx::kInterfaceVersion) {
  int32_t newKey = -1;
  if (!fx.CreateEData(tag, key1, 0, 0, fx::kKey2, bytes, size, &newKey, version)) return -1;
  return newKey;
}

// A value for a 16-bit record field: out-of-range values stop at the field's limits
// instead of wrapping around.
constexpr int16_t toInt16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

}  // namespace commands::align
