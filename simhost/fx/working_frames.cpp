/*
 * Keeps the entry frames the plug-in has loaded as working copies in reusable slots, addressed by
 * handles that pack the slot and a per-slot generation. load fills a slot and publishes its bytes,
 * count and handle into the plug-in's fx::Frame. insert and erase change the copy and republish
 * it, save validates it and writes it to the document, and release frees the slot. Every call
 * after load first checks that the frame's handle is live and, except in release, that its count
 * and pointer are still the ones last published.
 */
#include "simhost/fx/working_frames.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "host/records/layouts.h"
#include "simhost/document/document_queries.h"

namespace simhost {

namespace {
namespace e = records::exentry;

constexpr size_t kSlotBits = 16;
constexpr size_t kMaxSlots = (size_t(1) << kSlotBits) - 1;
// Slot+1 fills the low 16 bits, so there are at most 65535 slots, and a generation of at most
// 0x7FFF leaves the sign bit clear.
constexpr uint16_t kMaxGeneration = 0x7FFF;  // keeps handles positive

// Trailing bytes short of a whole entry are not counted; load refuses stored frames of such a
// size.
size_t entryCount(const Bytes& bytes) { return bytes.size() / e::kSize; }
const uint8_t* entryAt(const Bytes& bytes, size_t index) { return bytes.data() + index * e::kSize; }

// Entry details ('edED', 'edNH', 'edTU', ...) are keyed by entry number.
constexpr bool isEntryDetailTag(uint32_t tag) { return (tag >> 16) == ((uint32_t('e') << 8) | uint32_t('d')); }

// The numbers of the stored entries that the new bytes no longer hold.
std::vector<int32_t> removedNumbers(std::span<const uint8_t> stored, const Bytes& written) {
  std::vector<int32_t> removed;
  for (size_t at = 0; at + e::kSize <= stored.size(); at += e::kSize) {
    const int32_t number = e::number.get(stored.data() + at);
    bool kept = false;
    for (size_t i = 0; i < entryCount(written) && !kept; ++i) kept = e::number.get(entryAt(written, i)) == number;
    if (!kept) removed.push_back(number);
  }
  return removed;
}

// A deleted entry takes its details with it.
void eraseDetailsOf(Document& document, const std::vector<int32_t>& numbers) {
  std::vector<RecordKey> doomed;
  // Keys are collected first and erased afterwards, so the record map is not changed while it is
  // iterated; an entry detail's key1 is its entry number.
  for (const auto& [key, bytes] : document.records())
    if (isEntryDetailTag(key.tag) && std::find(numbers.begin(), numbers.end(), key.key1) != numbers.end())
      doomed.push_back(key);
  for (const RecordKey& key : doomed) document.eraseRecord(key);
}
}  // namespace

int32_t WorkingFrames::handleOf(size_t slot, uint16_t generation) {
  // Slot 0 at generation 1 gives 0x00010001; because slot+1 is at least 1, no handle is 0.
  return int32_t((uint32_t(generation) << kSlotBits) | uint32_t(slot + 1));
}

void WorkingFrames::publish(const Copy& copy, int32_t handle, fx::Frame& frame) {
  frame.handle = handle;
  frame.count = static_cast<int32_t>(entryCount(copy.bytes));
  frame.entries = const_cast<uint8_t*>(copy.bytes.data());
}

WorkingFrames::Copy* WorkingFrames::byHandle(int32_t handle) {
  return const_cast<Copy*>(static_cast<const WorkingFrames*>(this)->byHandle(handle));
}

const WorkingFrames::Copy* WorkingFrames::byHandle(int32_t handle) const {
  if (handle <= 0) return nullptr;
  const size_t slotPlusOne = uint32_t(handle) & kMaxSlots;
  if (slotPlusOne == 0 || slotPlusOne > copies_.size()) return nullptr;
  const Copy& copy = copies_[slotPlusOne - 1];
  // The full handle must match, so a stale handle whose slot was reused under a newer generation
  // is refused.
  if (!copy.open || handleOf(slotPlusOne - 1, copy.generation) != handle) return nullptr;
  return &copy;
}

WorkingFrames::Copy* WorkingFrames::matching(const fx::Frame* frame) {
  return const_cast<Copy*>(static_cast<const WorkingFrames*>(this)->matching(frame));
}

const WorkingFrames::Copy* WorkingFrames::matching(const fx::Frame* frame) const {
  if (!frame) return nullptr;
  const Copy* copy = byHandle(frame->handle);
  // The count and the pointer belong to the host: the plug-in changes them only
  // through insert and delete, which republish them.
  if (!copy || frame->count != static_cast<int32_t>(entryCount(copy->bytes)) || frame->entries != copy->bytes.data())
    return nullptr;
  return copy;
}

int32_t WorkingFrames::load(const Document& document, const FrameKey& key, fx::Frame& frame) {
  const std::span<const uint8_t> stored = document.frameBytes(key);
  // This is checked before a slot is taken, so a damaged frame takes no slot.
  if (stored.size() % e::kSize != 0) return 0;

  size_t slot;
  if (!freeSlots_.empty()) {
    // Freed slots are reused last-freed first, and their buffers keep their capacity.
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    if (copies_.size() >= kMaxSlots) return 0;
    slot = copies_.size();
    copies_.emplace_back();
  }
  Copy& copy = copies_[slot];
  copy.key = key;
  copy.bytes.assign(stored.begin(), stored.end());
  // The numbers handed out for this copy are the ones its stored entries hold, and save later
  // demands the same set.
  copy.numbers.resize(entryCount(copy.bytes));
  for (size_t i = 0; i < copy.numbers.size(); ++i) copy.numbers[i] = e::number.get(entryAt(copy.bytes, i));
  // The generation cycles through 1..0x7FFF and skips 0: a fresh slot starts at 1, and 0x7FFF
  // wraps back to 1.
  copy.generation = uint16_t(copy.generation % kMaxGeneration + 1);
  copy.open = true;
  copy.erased = false;

  const int32_t handle = handleOf(slot, copy.generation);
  publish(copy, handle, frame);
  return handle;
}

bool WorkingFrames::numbersMatch(const Copy& copy) {
  // The handed-out numbers are unique, so matching them also proves the copy's are.
  const size_t count = entryCount(copy.bytes);
  if (count != copy.numbers.size()) return false;
  size_t i = 0;
  while (i < count && e::number.get(entryAt(copy.bytes, i)) == copy.numbers[i]) ++i;
  if (i == count) return true;
  // The plug-in reordered entries: the same numbers in any order will do.
  scratch_.clear();
  for (i = 0; i < count; ++i) scratch_.push_back(e::number.get(entryAt(copy.bytes, i)));
  sortedNumbers_.assign(copy.numbers.begin(), copy.numbers.end());
  // Sorting into member buffers reuses their capacity across saves.
  std::sort(scratch_.begin(), scratch_.end());
  std::sort(sortedNumbers_.begin(), sortedNumbers_.end());
  return scratch_ == sortedNumbers_;
}

WorkingFrames::SaveResult WorkingFrames::save(Document& document, fx::Frame* frame) {
  Copy* copy = matching(frame);
  if (!copy) return SaveResult::Refused;

  const int32_t measureEnd = measureDuration(document, copy->key.measure).value_or(0);
  for (size_t i = 0; i < entryCount(copy->bytes); ++i) {
    const uint8_t* entry = entryAt(copy->bytes, i);
    if (e::noteCount.get(entry) > e::kMaxNotes) return SaveResult::Refused;
    const int32_t position = e::position.get(entry);
    // A measure without a time signature record gives no upper bound.
    if (position < 0 || (measureEnd > 0 && position >= measureEnd)) return SaveResult::Refused;
  }
  if (!numbersMatch(*copy)) return SaveResult::Refused;

  // This is computed before writing, because afterwards the stored frame equals the copy; only a
  // copy that has had an erase pays for the comparison.
  const std::vector<int32_t> removed =
      copy->erased ? removedNumbers(document.frameBytes(copy->key), copy->bytes) : std::vector<int32_t>{};
  // A write that changes nothing also leaves the details of removed entries alone.
  if (!document.writeFrame(copy->key, copy->bytes)) return SaveResult::Unchanged;
  if (!removed.empty()) eraseDetailsOf(document, removed);
  return SaveResult::Written;
}

int32_t WorkingFrames::insert(Document& document, fx::Frame* frame, int32_t index, const void* entry) {
  Copy* copy = matching(frame);
  // index may equal count, which appends.
  if (!copy || index < 0 || index > frame->count) return 0;

  const int32_t number = document.newEntryNumber();
  const auto at = copy->bytes.begin() + ptrdiff_t(index) * e::kSize;
  if (entry) {
    const auto* source = static_cast<const uint8_t*>(entry);
    copy->bytes.insert(at, source, source + e::kSize);
  } else {
    copy->bytes.insert(at, e::kSize, uint8_t(0));
  }
  // The fresh number overwrites whatever number the copied entry carried.
  e::number.set(copy->bytes.data() + size_t(index) * e::kSize, number);
  copy->numbers.insert(copy->numbers.begin() + index, number);
  // Inserting may reallocate the bytes, so the pointer and count are republished under the same
  // handle.
  publish(*copy, frame->handle, *frame);
  return number;
}

bool WorkingFrames::erase(fx::Frame* frame, int32_t index) {
  Copy* copy = matching(frame);
  // index must name an existing entry, so an empty frame refuses every erase.
  if (!copy || index < 0 || index >= frame->count) return false;

  const auto at = copy->bytes.begin() + ptrdiff_t(index) * e::kSize;
  const int32_t number = e::number.get(&*at);
  // A number the plug-in overwrote is not ours to forget; the save will notice.
  auto known = std::find(copy->numbers.begin(), copy->numbers.end(), number);
  if (known != copy->numbers.end()) copy->numbers.erase(known);
  copy->erased = true;
  copy->bytes.erase(at, at + e::kSize);
  publish(*copy, frame->handle, *frame);
  return true;
}

int32_t WorkingFrames::duration(const fx::Frame* frame) const {
  const Copy* copy = matching(frame);
  if (!copy) return 0;
  int64_t end = 0;
  for (size_t i = 0; i < entryCount(copy->bytes); ++i) {
    const uint8_t* entry = entryAt(copy->bytes, i);
    // The sum is taken in 64 bits, so a large position plus duration cannot overflow: an entry at
    // 1024 lasting 512 ends at 1536.
    end = std::max(end, int64_t(e::position.get(entry)) + e::actualDuration.get(entry));
  }
  // The result is clamped to 0..INT32_MAX, so no entries, or only negative ends, give 0.
  return static_cast<int32_t>(std::clamp<int64_t>(end, 0, INT32_MAX));
}

bool WorkingFrames::release(fx::Frame* frame) {
  if (!frame) return false;
  // This uses byHandle rather than matching, so a frame whose count or pointer the plug-in changed
  // can still be released; a second release finds the slot closed and returns false.
  Copy* copy = byHandle(frame->handle);
  if (!copy) return false;
  copy->open = false;
  // The slot index comes from the copy's position in copies_, and its buffers stay for the next
  // load.
  freeSlots_.push_back(uint32_t(copy - copies_.data()));
  *frame = fx::Frame{};
  return true;
}

}  // namespace simhost
