#pragma once
// One entry frame (staff x measure x layer) held from FX_LoadTGF until it goes out
// of scope, when it is freed.
#include <array>
#include <cstdint>
#include <optional>

#include "host/fx/finale_host.h"
#include "host/records/layouts.h"

namespace commands::align {

inline constexpr int kLayers = 4;

class EntryFrame {
 public:
  EntryFrame(host::FinaleHost& fx, int32_t staff, int32_t measure, int32_t layer);
  ~EntryFrame();
  EntryFrame(const EntryFrame&) = delete;
  EntryFrame& operator=(const EntryFrame&) = delete;

  bool loaded() const { return loaded_; }
  int32_t count() const { return loaded_ ? frame_.count : 0; }
  // The EXENTRY record at that index, edited in place.
  uint8_t* entry(int32_t index) { return frame_.entries + size_t(index) * records::exentry::kSize; }
  bool save();
  // A copy of `entry` inserted before `index`; the host gives it a new entry
  // number, which is returned (0 when refused).
  int32_t insert(int32_t index, const uint8_t* entry);
  // Removes the entry at `index`; the host drops its details when the frame is saved.
  bool erase(int32_t index);

 private:
  host::FinaleHost& fx_;
  fx::Frame frame_{};
  bool loaded_ = false;
};

using EntryRecord = std::array<uint8_t, records::exentry::kSize>;

// A copy of the entry with that number in the staff's measure (any layer), or nothing.
std::optional<EntryRecord> findEntry(host::FinaleHost& fx, int32_t staff, int32_t measure, int32_t entryNumber);

}  // namespace commands::align
