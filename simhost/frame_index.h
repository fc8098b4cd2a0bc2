#pragma once
// A lookup aid for a document's entry frames: per staff, one slot per measure and
// layer pointing at the stored frame. Commands walk frames measure by measure and
// staff by staff; in that order a search tree over every frame costs a dozen
// scattered reads per lookup, the index two: the staff's slots, found by staff id
// in a plain vector, and the slot.
//
// The index points into the document's own frame map, so a copied or moved index
// (and the one moved from) starts empty and is rebuilt on its first use.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace simhost {

// Declared in document.h, which holds an index.
struct FrameKey;
using Bytes = std::vector<uint8_t>;

class FrameIndex {
 public:
  FrameIndex() = default;
  FrameIndex(const FrameIndex&) {}
  FrameIndex(FrameIndex&& other) noexcept { other.clear(); }
  FrameIndex& operator=(const FrameIndex&) {
    clear();
    return *this;
  }
  FrameIndex& operator=(FrameIndex&& other) noexcept {
    clear();
    other.clear();
    return *this;
  }

  // The frame stored under `key`, or null.
  const Bytes* find(const std::map<FrameKey, Bytes>& frames, const FrameKey& key);
  // Keeps a built index in step with the map: `bytes` is the stored frame, or
  // null when it was removed.
  void update(const FrameKey& key, const Bytes* bytes);
  void clear();

 private:
  // Measures beyond the region record's range, and staff ids outside the range
  // documents use, are looked up in the map.
  static constexpr int32_t kMaxIndexedMeasure = 32767;
  static constexpr int32_t kMaxIndexedStaff = 4096;
  static bool indexable(const FrameKey& key);
  static size_t slotOf(const FrameKey& key);
  // The slots of an indexable staff id, or null when it has none yet.
  std::vector<const Bytes*>* slotsOf(int32_t staff);
  void build(const std::map<FrameKey, Bytes>& frames);

  bool built_ = false;
  std::vector<std::vector<const Bytes*>> byStaff_;  // [staff id - 1]
};

}  // namespace simhost
