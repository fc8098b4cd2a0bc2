#pragma once
// A lookup aid for a document's entry frames: per staff, one slot per measure and
// layer holding where the stored frame and its bytes are. Commands walk frames
// measure by measure and staff by staff; in that order a search tree over every
// frame costs a dozen scattered reads per lookup, the index two: the staff's
// slots, found by staff id in a plain vector, and the slot. The slot holds the
// bytes' address and size too, so reading or overwriting a frame's bytes needs no
// visit to the map's node, a third scattered read.
//
// The index points into the document's own frame map, so a copied or moved index
// (and the one moved from) starts empty and is rebuilt on its first use.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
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

  struct Entry {
    const Bytes* frame = nullptr;    // the stored frame, or null
    std::span<const uint8_t> bytes;  // its bytes; empty when there is none
  };
  // The frame stored under `key`.
  Entry find(const std::map<FrameKey, Bytes>& frames, const FrameKey& key);
  // Keeps a built index in step with the map: `frame` is the stored frame (also
  // after its bytes were replaced), or null when it was removed.
  void update(const FrameKey& key, const Bytes* frame);
  void clear();

 private:
  // Measures beyond the region record's range, and staff ids outside the range
  // documents use, are looked up in the map.
  static constexpr int32_t kMaxIndexedMeasure = 32767;
  static constexpr int32_t kMaxIndexedStaff = 4096;
  static bool indexable(const FrameKey& key);
  static size_t slotOf(const FrameKey& key);
  // The slots of an indexable staff id, or null when it has none yet.
  std::vector<Entry>* slotsOf(int32_t staff);
  void build(const std::map<FrameKey, Bytes>& frames);

  bool built_ = false;
  std::vector<std::vector<Entry>> byStaff_;  // [staff id - 1]
};

}  // namespace simhost
