/*
 * Keeps the document's records, entry frames, measure count and font table in memory, and routes
 * every change through mutators that can log what they replace. While recording is on, each
 * mutator appends a Change holding the old value to journal_. revert replays a list of changes
 * backwards through the same mutators and returns the new journal as the redo list. Reads go
 * through caches: the last record found, a FrameIndex for frames, and a staff list rebuilt lazily
 * after records that feed it change. recycle and blockHolding pass memory from discarded changes
 * to later frame writes.
 */
#include "simhost/document/document.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "host/records/layouts.h"
#include "host/records/text_inserts.h"
#include "simhost/encoding/cp1252.h"

namespace simhost {

// A hit on the cached key returns the stored pointer without searching the map; a miss that finds
// the key caches the new pointer, and a miss that finds nothing leaves the cache as it was.
const Bytes* Document::record(const RecordKey& key) const {
  if (lastRecord_.bytes && lastRecord_.key == key) return lastRecord_.bytes;
  auto it = records_.find(key);
  if (it == records_.end()) return nullptr;
  lastRecord_.bytes = &it->second;
  lastRecord_.key = key;
  return lastRecord_.bytes;
}

void Document::setRecord(const RecordKey& key, Bytes bytes) {
  lastRecord_.bytes = nullptr;
  // The staves are marked stale even when the new bytes equal the old ones; only the tag and key1
  // decide.
  noteRecordChange(key.tag, key.key1);
  auto it = records_.find(key);
  // The Change is logged before the map is touched; for a new key `before` stays empty, which
  // revert reads as "erase this record".
  if (recording_) {
    Change change;
    change.kind = Change::Kind::Record;
    change.record = key;
    if (it != records_.end()) change.before = std::move(it->second);  // replaced below
    journal_.push_back(std::move(change));
  }
  if (it != records_.end())
    it->second = std::move(bytes);
  else
    records_.emplace(key, std::move(bytes));
}

bool Document::eraseRecord(const RecordKey& key) {
  lastRecord_.bytes = nullptr;
  auto it = records_.find(key);
  // Erasing a key that is not stored returns false, logs nothing and leaves the staves as they
  // are.
  if (it == records_.end()) return false;
  noteRecordChange(key.tag, key.key1);
  if (recording_) {
    Change change;
    change.kind = Change::Kind::Record;
    change.record = key;
    change.before = std::move(it->second);  // erased below
    journal_.push_back(std::move(change));
  }
  records_.erase(it);
  return true;
}

// Both frame lookups ask frameIndex_, which returns the frame's Bytes pointer and a span over its
// bytes for the same key.
const Bytes* Document::frame(const FrameKey& key) const { return frameIndex_.find(frames_, key).frame; }

std::span<const uint8_t> Document::frameBytes(const FrameKey& key) const { return frameIndex_.find(frames_, key).bytes; }

void Document::setFrame(const FrameKey& key, Bytes entries) {
  // The index only points into frames_, which this non-const document owns.
  Bytes* stored = const_cast<Bytes*>(frameIndex_.find(frames_, key).frame);
  if (recording_) {
    Change change;
    change.kind = Change::Kind::Frame;
    change.frame = key;
    // When no frame was stored, `before` stays empty, so revert later calls setFrame with empty
    // bytes and the frame is removed again.
    if (stored) change.before = std::move(*stored);  // replaced or erased below
    journal_.push_back(std::move(change));
  }
  noteEntryNumbers(entries);
  // Empty entries mean "no frame": a stored frame is erased and the index is cleared so it keeps
  // no pointer into the erased node; with nothing stored nothing changes, although a Change may
  // already have been logged.
  if (entries.empty()) {
    if (stored) {
      frames_.erase(key);
      frameIndex_.update(key, nullptr);
    }
  } else if (stored) {
    *stored = std::move(entries);
    // The block is the same std::map node, so the pointer does not move; the index is told again
    // anyway.
    frameIndex_.update(key, stored);
  } else {
    // std::map nodes do not move, so the emplaced value's address stays valid for the index until
    // that frame is erased.
    frameIndex_.update(key, &frames_.emplace(key, std::move(entries)).first->second);
  }
}

bool Document::writeFrame(const FrameKey& key, std::span<const uint8_t> entries) {
  // Stored frames are never empty, so empty bytes are an absent frame.
  const std::span<const uint8_t> stored = frameBytes(key);
  // Equal bytes, including both empty, count as no change: nothing is logged and false is
  // returned.
  if (std::ranges::equal(stored, entries)) return false;
  // An undo block keeps the replaced block itself; a frame of another size needs
  // a block of that size.
  if (recording_ || stored.size() != entries.size()) {
    setFrame(key, blockHolding(entries));
    return true;
  }
  // This path needs a stored frame of the same size and no recording: the bytes are overwritten in
  // place, so no Change is logged and the index needs no update.
  noteEntryNumbers(entries);
  // The bytes belong to frames_, which this non-const document owns.
  std::memcpy(const_cast<uint8_t*>(stored.data()), entries.data(), entries.size());
  return true;
}

// Only whole entries are read; trailing bytes shorter than one entry are ignored.
void Document::noteEntryNumbers(std::span<const uint8_t> entries) {
  // Whoever fills a frame, its numbers are taken, so fresh numbers never repeat them.
  for (size_t offset = 0; offset + records::exentry::kSize <= entries.size(); offset += records::exentry::kSize)
    noteEntryNumber(records::exentry::number.get(entries.data() + offset));
}

// Hands out the current value and then increments it, so numbers start at 1 and rise unless
// noteEntryNumber pushes the counter higher.
int32_t Document::newEntryNumber() { return nextEntryNumber_++; }

void Document::noteEntryNumber(int32_t number) {
  // Only raises the counter: with next at 3, noting 7 makes the next number 8, while noting 2
  // changes nothing.
  if (number >= nextEntryNumber_) nextEntryNumber_ = number + 1;
}

void Document::noteRecordChange(uint32_t tag, int32_t key1) {
  // The staff list is read from the global-system usage records and the staff records, and its
  // names from block text, so only these tags make it stale.
  if ((tag == records::staff_usage::kTag && key1 == records::staff_usage::kGlobalSystem) ||
      tag == records::staff::kTag || tag == records::block_text::kTag)
    stavesStale_ = true;
}


std::string Document::blockPlainText(int32_t block) const {
  // Block 0 names no block and yields empty text; otherwise the text ends at its first zero byte,
  // or at the end of the bytes when there is none.
  if (block == 0) return {};
  const Bytes* text = record({records::block_text::kTag, block, 0, 0});
  if (!text) return {};
  const auto end = std::find(text->begin(), text->end(), uint8_t(0));
  return records::withoutTextInserts(std::string(text->begin(), end));
}

int32_t Document::addTextBlock(std::string_view text) {
  // The number must be free under both the header tag and the text tag: with headers 1 and 2 and
  // text 3, the new block is 4.
  int32_t block = 1;
  while (record({records::text_block::kTag, block, 0, 0}) || record({records::block_text::kTag, block, 0, 0})) ++block;
  setRecord({records::text_block::kTag, block, 0, 0}, Bytes(records::text_block::kSize, 0));
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  setRecord({records::block_text::kTag, block, 0, 0}, std::move(bytes));
  return block;
}

// The cache members are mutable, so a const read can rebuild them when a record change has marked
// them stale.
const std::vector<Staff>& Document::staves() const {
  if (stavesStale_) rebuildStaves();
  return staves_;
}

void Document::rebuildStaves() const {
  namespace u = records::staff_usage;
  staves_.clear();
  staffIds_.clear();
  for (int32_t index = 0; index <= u::kMaxIndex; ++index) {
    const Bytes* usage = record({u::kTag, u::kGlobalSystem, index, 0});
    // The list ends at the first missing or too-short usage record; ids below 1 and repeated ids
    // are skipped, so a staff keeps its first place.
    if (!usage || usage->size() < u::kSize) break;
    const int32_t id = u::staff.get(usage->data());
    if (id < 1 || std::find(staffIds_.begin(), staffIds_.end(), id) != staffIds_.end()) continue;
    Staff staff{id, {}};
    if (const Bytes* spec = record({records::staff::kTag, id, 0, 0}); spec && spec->size() >= records::staff::kOlderSize) {
      staff.name = blockPlainText(records::staff::fullNameText.get(spec->data()));
      // The abbreviated name is used only when the full-name block gives empty text.
      if (staff.name.empty()) staff.name = blockPlainText(records::staff::shortNameText.get(spec->data()));
    }
    staves_.push_back(std::move(staff));
    staffIds_.push_back(id);
  }
  stavesStale_ = false;
}

void Document::setStaves(std::vector<Staff> staves) {
  namespace u = records::staff_usage;
  // The global list as it is, by staff id.
  std::map<int32_t, Bytes> listed;
  for (int32_t index = 0; index <= u::kMaxIndex; ++index) {
    const Bytes* usage = record({u::kTag, u::kGlobalSystem, index, 0});
    // Reading stops at the first missing index; a short record is skipped, and emplace keeps the
    // first record listed for a repeated id.
    if (!usage) break;
    if (usage->size() >= u::kSize) listed.emplace(u::staff.get(usage->data()), *usage);
  }
  int32_t position = 0;
  for (size_t i = 0; i < staves.size(); ++i) {
    const int32_t id = staves[i].id;
    Bytes usage;
    if (auto it = listed.find(id); it != listed.end()) {
      usage = it->second;
    } else {
      usage.assign(u::kSize, 0);
      u::staff.set(usage.data(), int16_t(id));
      // A new staff goes below the previous staff's position: after a staff at -300, a new one
      // gets -600; the first slot of a fresh list gets 0.
      u::position.set(usage.data(), i == 0 ? 0 : position + kDefaultStaffDistance);
    }
    // The next new staff is placed relative to the record just written, so a staff that was
    // already listed keeps its own stored position as the base.
    position = u::position.get(usage.data());
    const RecordKey key{u::kTag, u::kGlobalSystem, int32_t(i), 0};
    // A slot is rewritten only when its bytes differ, which keeps the journal and the stale flag
    // untouched for unchanged slots.
    if (const Bytes* stored = record(key); !stored || *stored != usage) setRecord(key, std::move(usage));
  }
  // Leftover indices are erased up to the first one that is already absent.
  for (int32_t index = int32_t(staves.size()); index <= u::kMaxIndex; ++index)
    if (!eraseRecord({u::kTag, u::kGlobalSystem, index, 0})) break;

  for (const Staff& staff : staves) {
    if (staff.name.empty()) continue;
    const RecordKey specKey{records::staff::kTag, staff.id, 0, 0};
    Bytes spec = record(specKey) ? *record(specKey) : Bytes(records::staff::kSize, 0);
    // A short record keeps its leading bytes and is padded with zeros to the full size.
    if (spec.size() < records::staff::kOlderSize) spec.resize(records::staff::kSize, 0);
    const int32_t block = records::staff::fullNameText.get(spec.data());
    // When the full-name block already shows this name, only a missing staff record is created.
    if (block != 0 && blockPlainText(block) == staff.name) {
      if (!record(specKey)) setRecord(specKey, std::move(spec));
      continue;
    }
    // An existing block gets the plain name as its whole text, so any text inserts it had are
    // dropped.
    if (block != 0 && record({records::block_text::kTag, block, 0, 0})) {
      Bytes text(staff.name.begin(), staff.name.end());
      text.push_back(0);
      setRecord({records::block_text::kTag, block, 0, 0}, std::move(text));
      if (!record(specKey)) setRecord(specKey, std::move(spec));
      continue;
    }
    // Otherwise the name goes into a new block, whose number is stored in the staff's 16-bit
    // field.
    records::staff::fullNameText.set(spec.data(), int16_t(addTextBlock(staff.name)));
    setRecord(specKey, std::move(spec));
  }
}

int32_t Document::staffIdAtSlot(int32_t slot) const {
  const std::vector<Staff>& list = staves();
  // Slots are 1-based, so slot 1 is list[0]; 0 or anything past the list size gives 0.
  if (slot < 1 || slot > static_cast<int32_t>(list.size())) return 0;
  return list[slot - 1].id;
}

int32_t Document::slotOfStaff(int32_t staffId) const {
  // Called only for its side effect, so staffIds_ is rebuilt before it is searched.
  staves();
  const auto it = std::find(staffIds_.begin(), staffIds_.end(), staffId);
  return it == staffIds_.end() ? 0 : static_cast<int32_t>(it - staffIds_.begin() + 1);
}

void Document::setMeasureCount(int32_t count) {
  // The old count is logged even when the new count equals it.
  if (recording_) {
    Change change;
    change.kind = Change::Kind::MeasureCount;
    change.measureCountBefore = measureCount_;
    journal_.push_back(std::move(change));
  }
  measureCount_ = count;
}

void Document::setFont(int32_t number, std::string name) {
  auto it = fonts_.find(number);
  // A new number logs an empty fontBefore, so revert erases the font instead of restoring a name.
  if (recording_) {
    Change change;
    change.kind = Change::Kind::Font;
    change.fontNumber = number;
    if (it != fonts_.end()) change.fontBefore = it->second;
    journal_.push_back(std::move(change));
  }
  fonts_[number] = std::move(name);
}

void Document::eraseFont(int32_t number) {
  auto it = fonts_.find(number);
  // An absent number logs nothing.
  if (it == fonts_.end()) return;
  if (recording_) {
    Change change;
    change.kind = Change::Kind::Font;
    change.fontNumber = number;
    change.fontBefore = it->second;
    journal_.push_back(std::move(change));
  }
  fonts_.erase(it);
}

std::optional<int32_t> Document::findFont(std::string_view name) const {
  const std::string wanted = cp1252::toUpper(name);
  for (const auto& [number, fontName] : fonts_)
    if (fontName.size() == name.size() && cp1252::toUpper(fontName) == wanted) return number;
  return std::nullopt;
}

std::optional<int32_t> Document::findOrAddFont(std::string_view name) {
  if (std::optional<int32_t> found = findFont(name)) return found;
  // Empty names, names over kMaxFontNameLength and names with a zero byte are refused, as is a
  // name no font has when the table has no free number.
  if (name.empty() || name.size() > kMaxFontNameLength || name.find('\0') != std::string_view::npos)
    return std::nullopt;
  // One above the highest number, e.g. {0, 3} gives 4; only when the highest number is
  // kMaxFontNumber does a scan from 0 look for the first gap.
  int32_t number = fonts_.empty() ? 0 : fonts_.rbegin()->first + 1;
  if (number > kMaxFontNumber) {
    number = 0;
    while (number <= kMaxFontNumber && fonts_.count(number)) ++number;
    if (number > kMaxFontNumber) return std::nullopt;
  }
  setFont(number, std::string(name));
  return number;
}

void Document::startRecording() {
  recording_ = true;
  // The spare journal's capacity is reused for the new block, and then cleared.
  journal_ = std::move(spareJournal_);
  journal_.clear();
  spareJournal_ = {};
}

std::vector<Change> Document::stopRecording() {
  recording_ = false;
  // Recording stops and the journal is handed out, leaving journal_ empty.
  return std::exchange(journal_, {});
}

std::vector<Change> Document::revert(const std::vector<Change>& changes) {
  // Reverting records its own changes, which are exactly what redoes the block.
  const bool wasRecording = recording_;
  // A journal being recorded by the caller is set aside and restored afterwards, so a revert
  // inside a block does not mix its entries into that block.
  std::vector<Change> saved = std::exchange(journal_, {});
  recording_ = true;
  // Going backwards restores the oldest value last: for a record set from A to B to C, the logged
  // befores are A then B, and replaying B then A leaves A.
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    switch (it->kind) {
      case Change::Kind::Record:
        if (it->before)
          setRecord(it->record, *it->before);
        else
          eraseRecord(it->record);
        break;
      case Change::Kind::Frame: setFrame(it->frame, it->before ? *it->before : Bytes{}); break;
      case Change::Kind::MeasureCount: setMeasureCount(it->measureCountBefore); break;
      case Change::Kind::Font:
        if (it->fontBefore)
          setFont(it->fontNumber, *it->fontBefore);
        else
          eraseFont(it->fontNumber);
        break;
    }
  }
  std::vector<Change> redo = std::exchange(journal_, std::move(saved));
  recording_ = wasRecording;
  return redo;
}

void Document::recycle(std::vector<Change> changes) {
  for (Change& change : changes) {
    // Only frame Changes that held old bytes give up memory; collection stops at the first block
    // that would push the total past kMaxSpareBytes.
    if (change.kind != Change::Kind::Frame || !change.before) continue;
    const size_t size = change.before->capacity();
    if (spareBytes_ + size > kMaxSpareBytes) break;
    spareBytes_ += size;
    spareBlocks_.push_back(std::move(*change.before));
  }
  // The largest journal so far is kept for the next block, which then grows no
  // vector of its own.
  if (changes.capacity() > spareJournal_.capacity()) {
    // clear keeps the vector's capacity, and that capacity is what the next startRecording reuses.
    changes.clear();
    spareJournal_ = std::move(changes);
  }
}

Bytes Document::blockHolding(std::span<const uint8_t> entries) {
  if (spareBlocks_.empty()) return Bytes(entries.begin(), entries.end());
  Bytes block = std::move(spareBlocks_.back());
  spareBlocks_.pop_back();
  // Subtracts exactly what recycle added for this block, because capacity is read before assign,
  // which may grow it.
  spareBytes_ -= block.capacity();
  block.assign(entries.begin(), entries.end());
  return block;
}

bool Document::operator==(const Document& other) const {
  // The staves are read from the records.
  return records_ == other.records_ && frames_ == other.frames_ &&
         measureCount_ == other.measureCount_ && fonts_ == other.fonts_;
}

}  // namespace simhost
