/*
 * Keeps, for each staff, slot vectors that point into the document's frame map. They are built on
 * the first indexable find and then kept current through update. Keys outside the indexed measure
 * and layer ranges bypass the slots and search the map. clear drops the slots, so the next find
 * rebuilds them.
 */
#include "simhost/frame_index.h"

#include "simhost/document.h"

namespace simhost {

bool FrameIndex::indexable(const FrameKey& key) {
  // Measures 1..kMaxIndexedMeasure and layers 1..kLayers are indexable.
  return key.measure >= 1 && key.measure <= kMaxIndexedMeasure && key.layer >= 1 && key.layer <= kLayers;
}

size_t FrameIndex::slotOf(const FrameKey& key) {
  // Slots are measure-major, so measure 3, layer 2 is slot 2 * kLayers + 1.
  return size_t(key.measure - 1) * kLayers + size_t(key.layer - 1);
}

void FrameIndex::clear() {
  built_ = false;
  byStaff_.clear();
}

void FrameIndex::build(const std::map<FrameKey, Bytes>& frames) {
  byStaff_.clear();
  built_ = true;
  for (const auto& [key, bytes] : frames) update(key, &bytes);
}

const Bytes* FrameIndex::find(const std::map<FrameKey, Bytes>& frames, const FrameKey& key) {
  if (!indexable(key)) {
    auto it = frames.find(key);
    return it == frames.end() ? nullptr : &it->second;
  }
  // The first lookup after a clear builds the whole index from the map.
  if (!built_) build(frames);
  auto staff = byStaff_.find(key.staff);
  if (staff == byStaff_.end()) return nullptr;
  const size_t slot = slotOf(key);
  return slot < staff->second.size() ? staff->second[slot] : nullptr;
}

void FrameIndex::update(const FrameKey& key, const Bytes* bytes) {
  // Before a build there is nothing to keep current, since the build reads the map itself.
  if (!built_ || !indexable(key)) return;
  const size_t slot = slotOf(key);
  if (!bytes) {
    auto staff = byStaff_.find(key.staff);
    if (staff != byStaff_.end() && slot < staff->second.size()) staff->second[slot] = nullptr;
    return;
  }
  std::vector<const Bytes*>& slots = byStaff_[key.staff];
  // Growing fills the new slots with null, and a removal nulls its slot without shrinking the
  // vector.
  if (slot >= slots.size()) slots.resize(slot + 1, nullptr);
  slots[slot] = bytes;
}

}  // namespace simhost
