/*
 * Lookups whose keys fall in the indexed ranges read a per-staff vector of slots, built from the
 * whole frame map on the first such lookup; after that, update mirrors each map change into it,
 * and all other keys always search the map.
 */
#include "simhost/document/frame_index.h"

#include "simhost/document/document.h"

namespace simhost {

bool FrameIndex::indexable(const FrameKey& key) {
  return key.staff >= 1 && key.staff <= kMaxIndexedStaff && key.measure >= 1 && key.measure <= kMaxIndexedMeasure &&
         key.layer >= 1 && key.layer <= kLayers;
}

size_t FrameIndex::slotOf(const FrameKey& key) {
  return size_t(key.measure - 1) * kLayers + size_t(key.layer - 1);
}

std::vector<FrameIndex::Entry>* FrameIndex::slotsOf(int32_t staff) {
  return size_t(staff) <= byStaff_.size() ? &byStaff_[size_t(staff) - 1] : nullptr;
}

void FrameIndex::clear() {
  built_ = false;
  byStaff_.clear();
}

void FrameIndex::build(const std::map<FrameKey, Bytes>& frames) {
  byStaff_.clear();
  // Set before the loop, since update ignores calls while the index is unbuilt.
  built_ = true;
  for (const auto& [key, bytes] : frames) update(key, &bytes);
}

FrameIndex::Entry FrameIndex::find(const std::map<FrameKey, Bytes>& frames, const FrameKey& key) {
  if (!indexable(key)) {
    auto it = frames.find(key);
    return it == frames.end() ? Entry{} : Entry{&it->second, it->second};
  }
  if (!built_) build(frames);
  const std::vector<Entry>* slots = slotsOf(key.staff);
  const size_t slot = slotOf(key);
  // A staff with no slots, or a measure past its last slot, has no frame.
  return slots && slot < slots->size() ? (*slots)[slot] : Entry{};
}

void FrameIndex::update(const FrameKey& key, const Bytes* frame) {
  if (!built_ || !indexable(key)) return;
  const size_t slot = slotOf(key);
  if (!frame) {
    std::vector<Entry>* slots = slotsOf(key.staff);
    if (slots && slot < slots->size()) (*slots)[slot] = Entry{};
    return;
  }
  if (size_t(key.staff) > byStaff_.size()) byStaff_.resize(size_t(key.staff));
  std::vector<Entry>& slots = *slotsOf(key.staff);
  if (slot >= slots.size()) slots.resize(slot + 1);
  // The span records the data pointer and size now, so it goes stale after any resize of the
  // stored bytes until update runs again.
  slots[slot] = Entry{frame, *frame};
}

}  // namespace simhost
