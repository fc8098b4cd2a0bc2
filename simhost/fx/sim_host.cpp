/*
 * Implements the host that the exported FX_ functions forward to; one host at a time is registered
 * as active. Each call reads or changes the front document's records, entry frames, selection or
 * fonts, and logs the calls a test or transcript looks for. Record calls go through storedTagOf,
 * which can map an expression definition to its newer tag, and writes keep the two definition
 * forms together once the version year allows. Changes to records, frames, fonts and staves end in
 * changedDocument. Mass edits and working frames are delegated to their own helpers, and several
 * open documents are kept by swapping the front one with a waiting one.
 */
#include "simhost/fx/sim_host.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>
#include <optional>

#include "host/records/layouts.h"
#include "host/records/pitch.h"
#include "host/records/record_kinds.h"
#include "simhost/document/definition_forms.h"
#include "simhost/document/document_queries.h"
#include "simhost/document/entry_layout.h"
#include "simhost/document/stored_records.h"

namespace simhost {

namespace {

// Starts null and stays null until a host activates. The destructor deactivates, so it never
// points at a destroyed host.
SimHost* gActiveHost = nullptr;

// Finale's release years by host version number; numbers at or above the last
// step count their major byte from 1995.

int32_t keyInSlot(const RecordKey& key, int32_t slot) {
  // Any slot other than fx::kKey1 and fx::kKey2 selects inci, so CreateEData checks the slot
  // before using these helpers.
  return slot == fx::kKey1 ? key.key1 : slot == fx::kKey2 ? key.key2 : key.inci;
}

void setKeyInSlot(RecordKey& key, int32_t slot, int32_t value) {
  (slot == fx::kKey1 ? key.key1 : slot == fx::kKey2 ? key.key2 : key.inci) = value;
}

}  // namespace

SimHost::SimHost() = default;

SimHost::SimHost(Document document) : document_(std::move(document)) {}

SimHost::~SimHost() { deactivate(); }

// Replaces whichever host was active before.
void SimHost::activate() { gActiveHost = this; }

void SimHost::deactivate() {
  // Leaves another host active when this one is not the active host.
  if (gActiveHost == this) gActiveHost = nullptr;
}

SimHost* SimHost::active() { return gActiveHost; }

// The uint64_t initial value makes the sum accumulate in 64 bits.
uint64_t SimHost::totalCalls() const { return std::accumulate(calls_.begin(), calls_.end(), uint64_t(0)); }

void SimHost::changedDocument() {
  // A change made while the document is not recording drops the whole undo history.
  if (!document_.recording()) undo_.forget();
}

void SimHost::log(fx::FunctionId function, int32_t first, int32_t second, std::string text) {
  log_.push_back(LoggedCall{function, first, second, std::move(text)});
}

// --- view and selection

bool SimHost::select(const RegionRecord& region) {
  // A region that does not fit the document leaves the previous selection as it was.
  if (!regionFits(document_, region.data())) return false;
  selection_ = region;
  return true;
}

void SimHost::clearSelection() { selection_ = RegionRecord{}; }

RegionRecord SimHost::selection() const {
  RegionRecord region = selection_;
  // The view field always reports the current view indicator, whatever the stored selection held.
  records::region::view.set(region.data(), viewIndicator_);
  return region;
}

RegionRecord SimHost::documentRegion() const {
  namespace r = records::region;
  RegionRecord region{};
  // With no measures or no staves, the region stays zero apart from its view field.
  const bool hasContent = document_.measureCount() > 0 && !document_.staves().empty();
  r::view.set(region.data(), viewIndicator_);
  if (hasContent) {
    // Otherwise it spans slot 1 to the staff count and measure 1 to the measure count, ending at
    // the measure end.
    r::firstSlot.set(region.data(), 1);
    r::lastSlot.set(region.data(), int16_t(document_.staves().size()));
    r::firstMeasure.set(region.data(), 1);
    r::lastMeasure.set(region.data(), int16_t(document_.measureCount()));
    r::endPosition.set(region.data(), r::kToMeasureEnd);
  }
  return region;
}

void SimHost::setLayerShown(int32_t layer, bool shown) {
  // Layers outside 1..kLayers are ignored.
  if (layer >= 1 && layer <= kLayers) layerShown_[size_t(layer - 1)] = shown;
}

// --- records

std::set<SimHost::RecordForm> SimHost::recordFormsUsed(uint32_t tag) const {
  auto found = recordForms_.find(tag);
  // An unknown tag answers an empty set and adds no entry.
  return found == recordForms_.end() ? std::set<RecordForm>{} : found->second;
}

std::optional<uint32_t> SimHost::storedTagOf(uint32_t tag) const {
  // Only the expression definition tag is remapped, and only for a caller at or above
  // kNewerDefinitionVersion. In that case a version year before kNewerDefinitionYear has no stored
  // form, so the call fails.
  if (tag != records::expression_definition::kTag || callVersion_ < kNewerDefinitionVersion) return tag;
  if (versionYear() < kNewerDefinitionYear) return std::nullopt;
  return kNewerDefinitionTag;
}

int32_t SimHost::LoadEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, void* buffer, uint32_t* size) {
  // The form is noted before any check, so refused calls also show up in recordFormsUsed.
  if (buffer && size) noteRecordForm(tag, *size);
  const records::RecordKind* kind = records::findRecordKind(tag);
  const std::optional<uint32_t> storedTag = storedTagOf(tag);
  // Fails for unknown tags, a missing size pointer, a tag with no stored form or a missing record.
  if (!kind || !size || !storedTag) return 0;
  const Bytes* stored = document_.record(RecordKey{*storedTag, key1, key2, inci});
  if (!stored) return 0;
  if (kind->variableLength) {
    // A size query answers the stored length; a buffer must hold all of it.
    if (buffer) {
      if (*size < stored->size()) return 0;
      std::memcpy(buffer, stored->data(), stored->size());
    }
    *size = uint32_t(stored->size());
    return 1;
  }
  // A fixed-length size query answers the current layout's size, not the stored length.
  if (!buffer) {
    *size = kind->size;
    return 1;
  }
  uint32_t length;
  // Accepts a buffer of at least the current size, which is filled with exactly kind->size bytes,
  // or one of exactly the older size. For example, with sizes 40 and 32, a 36-byte buffer fails
  // while a 32-byte one gets the older prefix.
  if (*size >= kind->size)
    length = kind->size;
  else if (kind->olderSize != 0 && *size == kind->olderSize)
    length = kind->olderSize;
  else
    return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  // A stored record shorter than the layout is padded with zeros, so no leftover buffer bytes
  // remain.
  const size_t available = std::min<size_t>(stored->size(), length);
  std::memcpy(out, stored->data(), available);
  std::memset(out + available, 0, length - available);
  *size = length;
  // A tag set to fail still fills the buffer and the size, but reports failure.
  return failingLoads_.count(tag) ? 0 : 1;
}

int32_t SimHost::SaveEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, const void* buffer, uint32_t size) {
  if (buffer) noteRecordForm(tag, size);
  const records::RecordKind* kind = records::findRecordKind(tag);
  const std::optional<uint32_t> storedTag = storedTagOf(tag);
  // Refused when records are locked, for unknown tags, for a null buffer, and for a size the
  // stored tag does not take.
  if (!kind || !buffer || !storedTag || !isStoredSize(*storedTag, size) || recordsLocked_) return 0;
  const RecordKey key{*storedTag, key1, key2, inci};
  const Bytes* stored = document_.record(key);
  const auto* in = static_cast<const uint8_t*>(buffer);
  Bytes bytes;
  if (kind->variableLength) {
    bytes.assign(in, in + size);
  } else {
    // The older layout is a prefix: the rest of a stored record stays as it is.
    bytes = stored ? *stored : Bytes{};
    bytes.resize(kind->size, 0);
    std::memcpy(bytes.data(), buffer, size);
  }
  // Writing identical bytes succeeds without touching the document, so the undo history survives.
  if (stored && *stored == bytes) return 1;
  // The text block is read before the write, so the definition bookkeeping can see what the record
  // pointed at before.
  const std::optional<int32_t> previousBlock = definitionTextBlock(key);
  document_.setRecord(key, std::move(bytes));
  keepDefinitionFormsTogether(key, previousBlock);
  changedDocument();
  return 1;
}

std::optional<int32_t> SimHost::definitionTextBlock(const RecordKey& key) const {
  if (key.tag != kNewerDefinitionTag) return std::nullopt;
  const Bytes* stored = document_.record(key);
  // Only newer definition records long enough to hold the block field have a text block.
  if (!stored || stored->size() < records::expression_definition2004::kBlockSize) return std::nullopt;
  return records::expression_definition2004::textBlock.get(stored->data());
}

void SimHost::keepDefinitionFormsTogether(const RecordKey& written, std::optional<int32_t> previousBlock) {
  // Below kNewerDefinitionYear no write is mirrored into the other form. A block text record
  // counts only under key2 0 and inci 0.
  if (versionYear() < kNewerDefinitionYear) return;
  if (written.tag == records::expression_definition::kTag)
    olderDefinitionWritten(document_, written);
  else if (written.tag == kNewerDefinitionTag)
    newerDefinitionWritten(document_, written, previousBlock);
  else if (written.tag == records::block_text::kTag && written.key2 == 0 && written.inci == 0)
    blockTextWritten(document_, written.key1);
}

int32_t SimHost::CreateEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, int32_t newKeySlot,
                             const void* buffer, uint32_t size, int32_t* newKey) {
  if (buffer) noteRecordForm(tag, size);
  const records::RecordKind* kind = records::findRecordKind(tag);
  const std::optional<uint32_t> storedTag = storedTagOf(tag);
  if (!kind || !buffer || !newKey || !storedTag || !isStoredSize(*storedTag, size) || recordsLocked_) return 0;
  // The slot must be checked here, because the key helpers treat every other value as inci.
  if (newKeySlot != fx::kKey1 && newKeySlot != fx::kKey2 && newKeySlot != fx::kInci) return 0;

  // Records of the tag whose other two keys equal the given ones; the keys before
  // the chosen slot narrow the range, the ones after it are compared.
  RecordKey key{*storedTag, key1, key2, inci};
  // The walk starts at the smallest keys, fixing key1 for kKey2, and key1 and key2 for kInci. For
  // example, kInci with key1 5 and key2 3 visits the tag's records (5, 3, any) and stops at the
  // first record outside them.
  RecordKey from{*storedTag, INT32_MIN, INT32_MIN, INT32_MIN};
  if (newKeySlot != fx::kKey1) from.key1 = key1;
  if (newKeySlot == fx::kInci) from.key2 = key2;
  std::optional<int32_t> highest;
  for (auto it = document_.records().lower_bound(from); it != document_.records().end(); ++it) {
    const RecordKey& k = it->first;
    if (k.tag != *storedTag || (newKeySlot != fx::kKey1 && k.key1 != key1) ||
        (newKeySlot == fx::kInci && k.key2 != key2))
      break;
    RecordKey others = k;
    setKeyInSlot(others, newKeySlot, keyInSlot(key, newKeySlot));
    // Skips records whose keys outside the slot differ, for example those with another inci when
    // the slot is kKey2.
    if (others != key) continue;
    const int32_t value = keyInSlot(k, newKeySlot);
    highest = highest ? std::max(*highest, value) : value;
  }
  // The new key is the larger of the given key and one above the highest found. For example, given
  // inci 0 with incis 0, 1 and 2 stored, the record goes in at 3. A highest of INT32_MAX leaves no
  // room, so the call fails.
  int32_t chosen = keyInSlot(key, newKeySlot);
  if (highest) {
    if (*highest == INT32_MAX) return 0;
    chosen = std::max(chosen, *highest + 1);
  }
  setKeyInSlot(key, newKeySlot, chosen);

  const auto* in = static_cast<const uint8_t*>(buffer);
  Bytes bytes(in, in + size);
  // Fixed-length records are brought to the current size, with the rest zeroed.
  if (!kind->variableLength) bytes.resize(kind->size, 0);
  const std::optional<int32_t> previousBlock = definitionTextBlock(key);
  document_.setRecord(key, std::move(bytes));
  keepDefinitionFormsTogether(key, previousBlock);
  changedDocument();
  *newKey = chosen;
  return 1;
}

int32_t SimHost::DeleteEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci) {
  if (!records::findRecordKind(tag) || recordsLocked_) return 0;
  bool erased = document_.eraseRecord(RecordKey{tag, key1, key2, inci});
  // A definition goes in both its forms.
  if (tag == records::expression_definition::kTag)
    erased = document_.eraseRecord(RecordKey{kNewerDefinitionTag, key1, key2, inci}) || erased;
  // Nothing erased under either tag means there was no such record.
  if (!erased) return 0;
  // A text block's assignments to a measure stay dense: the later ones move down.
  if (tag == records::text_block_assignment::kTag) {
    // For example, deleting inci 1 of 0..3 moves 2 to 1 and 3 to 2, then stops at the missing 4.
    // The INT32_MAX bound keeps ++later from overflowing.
    for (int32_t later = inci; later < INT32_MAX;) {
      ++later;
      const Bytes* next = document_.record(RecordKey{tag, key1, key2, later});
      if (!next) break;
      Bytes moved = *next;
      document_.eraseRecord(RecordKey{tag, key1, key2, later});
      document_.setRecord(RecordKey{tag, key1, key2, later - 1}, std::move(moved));
    }
  }
  changedDocument();
  return 1;
}

int32_t SimHost::NextEData(uint32_t tag, int32_t* key1, int32_t* key2, int32_t* inci) {
  if (!records::findRecordKind(tag) || !key1 || !key2 || !inci) return 0;
  // upper_bound finds the first key after the given one, so passing back the last key found walks
  // the tag in order. The starting key need not exist.
  auto it = document_.records().upper_bound(RecordKey{tag, *key1, *key2, *inci});
  if (it == document_.records().end() || it->first.tag != tag) return 0;
  *key1 = it->first.key1;
  *key2 = it->first.key2;
  *inci = it->first.inci;
  return 1;
}

int32_t SimHost::PreviousEData(uint32_t tag, int32_t* key1, int32_t* key2, int32_t* inci) {
  if (!records::findRecordKind(tag) || !key1 || !key2 || !inci) return 0;
  // lower_bound followed by one step back gives the key just before the given one. At the start of
  // the map, or when that key has another tag, there is none.
  auto it = document_.records().lower_bound(RecordKey{tag, *key1, *key2, *inci});
  if (it == document_.records().begin()) return 0;
  --it;
  if (it->first.tag != tag) return 0;
  *key1 = it->first.key1;
  *key2 = it->first.key2;
  *inci = it->first.inci;
  return 1;
}

// --- entry frames

int32_t SimHost::LoadTGF(int32_t staff, int32_t measure, int32_t layer, fx::Frame* frame) {
  // The staff and measure must exist and the layer must lie in 1..kLayers before a frame is
  // loaded.
  if (!frame || !hasStaff(document_, staff) || !hasMeasure(document_, measure) || layer < 1 || layer > kLayers)
    return 0;
  return frames_.load(document_, FrameKey{staff, measure, layer}, *frame) != 0 ? 1 : 0;
}

int32_t SimHost::SaveTGF(fx::Frame* frame) {
  // Only a save that wrote something counts as a document change; an unchanged frame still
  // succeeds.
  switch (frames_.save(document_, frame)) {
    case WorkingFrames::SaveResult::Refused: return 0;
    case WorkingFrames::SaveResult::Unchanged: return 1;
    case WorkingFrames::SaveResult::Written: changedDocument(); return 1;
  }
  return 0;
}

int32_t SimHost::FreeTGF(fx::Frame* frame) { return frames_.release(frame) ? 1 : 0; }

int32_t SimHost::InsertEXENTRY(fx::Frame* frame, int32_t index, const void* entry) {
  // Answers the working frames' result as it is.
  return frames_.insert(document_, frame, index, entry);
}

int32_t SimHost::DeleteEXENTRY(fx::Frame* frame, int32_t index) { return frames_.erase(frame, index) ? 1 : 0; }

int32_t SimHost::GetTGFDuration(fx::Frame* frame) { return frames_.duration(frame); }

int32_t SimHost::GetEntryMetrics(int32_t entryNumber, int32_t staff, int32_t measure, void* metrics, uint32_t size) {
  // Entries left out of layout through leaveOutOfLayout have no metrics until UpdateLayout brings
  // them back.
  if (!metrics || size < records::entry_metrics::kSize || outOfLayout_.count(entryNumber)) return 0;
  const std::optional<EntryLayout> layout = layoutEntry(document_, entryNumber, staff, measure);
  if (!layout) return 0;
  writeEntryMetrics(*layout, static_cast<uint8_t*>(metrics));
  return 1;
}

// --- mass edit

int32_t SimHost::StartMassEdit(const void* region, int32_t measureCount) {
  const int32_t handle = massEdits_.start(region, measureCount);
  // A refused start (handle 0) is not logged.
  if (handle) log(fx::FunctionId::StartMassEdit, measureCount, handle);
  return handle;
}

int32_t SimHost::MassEditProgress(int32_t handle, int32_t current, int32_t) {
  // Read before reporting, so reports after a cancel are not logged again; a report with the wrong
  // handle is never logged either.
  const bool cancelledBefore = massEdits_.running() && massEdits_.last()->cancelled;
  const int32_t goOn = massEdits_.progress(handle, current);
  // Only the report at which the user cancels is logged; the others are many.
  if (!goOn && !cancelledBefore && massEdits_.running() && massEdits_.last()->handle == handle)
    log(fx::FunctionId::MassEditProgress, current, handle);
  return goOn;
}

int32_t SimHost::EndMassEdit(int32_t handle, int32_t failed) {
  const int32_t ended = massEdits_.end(handle, failed);
  // Logs the handle and whether the plug-in ended it as failed; a refused end is not logged.
  if (ended) log(fx::FunctionId::EndMassEdit, handle, failed != 0);
  return ended;
}

// --- undo blocks

int32_t SimHost::StartFinaleEdit(const char* name) {
  if (!name) return 0;
  // Starting always succeeds for a non-null name, and the depth open returns is logged with that
  // name.
  const int depth = undo_.open(name);
  log(fx::FunctionId::StartFinaleEdit, depth, 0, name);
  return 1;
}

int32_t SimHost::EndFinaleEdit() {
  // With no open block there is nothing to end; that is not an error.
  if (undo_.nesting() == 0) return 1;
  undo_.close();
  // Logs the nesting left after closing, which is 0 once the outermost block ends.
  log(fx::FunctionId::EndFinaleEdit, undo_.nesting());
  return 1;
}

// --- selection and view

int32_t SimHost::GetCurERegions(void* selection, void* document) {
  // Either pointer may be null, but not both; each non-null buffer must take a whole region
  // record.
  if (!selection && !document) return 0;
  if (selection) {
    const RegionRecord region = this->selection();
    std::memcpy(selection, region.data(), region.size());
  }
  if (document) {
    const RegionRecord region = documentRegion();
    std::memcpy(document, region.data(), region.size());
  }
  return 1;
}

int32_t SimHost::SetCurERegion(const void* region) {
  if (!region) return 0;
  RegionRecord record;
  // Reads a whole region record from the caller, so the pointer must cover its full size.
  std::memcpy(record.data(), region, record.size());
  // A region that does not fit fails without logging; on success the first and last measure are
  // logged.
  if (!select(record)) return 0;
  log(fx::FunctionId::SetCurERegion, records::region::firstMeasure.get(record.data()),
      records::region::lastMeasure.get(record.data()));
  return 1;
}

int32_t SimHost::RedrawMusic() {
  // Only logged; nothing is drawn.
  log(fx::FunctionId::RedrawMusic);
  return 1;
}

void SimHost::leaveOutOfLayout(int32_t entryNumber, bool untilLayoutUpdate) {
  // untilLayoutUpdate decides whether the next UpdateLayout brings the entry back; a later call
  // for the same entry replaces that choice.
  outOfLayout_[entryNumber] = untilLayoutUpdate;
}

int32_t SimHost::UpdateLayout(int32_t all, int32_t flags) {
  log(fx::FunctionId::UpdateLayout, all, flags);
  // Only entries marked to stay out until a layout update come back; the others stay out.
  std::erase_if(outOfLayout_, [](const auto& entry) { return entry.second; });
  return 1;
}

int32_t SimHost::ScrollTo(int32_t measure, int32_t flags) {
  // A missing measure fails without being logged.
  if (!hasMeasure(document_, measure)) return 0;
  log(fx::FunctionId::ScrollTo, measure, flags);
  return 1;
}

int32_t SimHost::GetShowLayer(int32_t layer) {
  return layer >= 1 && layer <= kLayers && layerShown_[size_t(layer - 1)] ? 1 : 0;
}

int32_t SimHost::GetMaxLayers() { return kLayers; }

int32_t SimHost::ExecuteMenuItem(int32_t command) {
  log(fx::FunctionId::ExecuteMenuItem, command);
  // Without a handler every menu command succeeds; the call is logged either way.
  return menuCommands_ ? menuCommands_(command) : 1;
}

int32_t SimHost::GetFinalePath(char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 0;
  // The path needs room for its terminator, so a 10-character path needs a size of 11. Too small a
  // buffer gets an empty string and failure.
  if (finalePath_.size() + 1 > size) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, finalePath_.c_str(), finalePath_.size() + 1);
  return 1;
}

// --- conversions

int32_t SimHost::SlotToInst(int32_t slot) { return document_.staffIdAtSlot(slot); }

int32_t SimHost::InstToSlot(int32_t staff) { return document_.slotOfStaff(staff); }

int32_t SimHost::GetKeySig(int32_t staff, int32_t measure) {
  if (!hasStaff(document_, staff) || !hasMeasure(document_, measure)) return 0;
  // Missing staves and measures answer 0, and so does a measure for which no key signature is
  // found.
  return measureKeySignature(document_, measure).value_or(0);
}

int32_t SimHost::GetMeasureDuration(int32_t measure) {
  if (!hasMeasure(document_, measure)) return 0;
  return measureDuration(document_, measure).value_or(0);
}

int32_t SimHost::AlertMessage(const char* text) {
  if (!text) return 0;
  log(fx::FunctionId::AlertMessage, 0, 0, text);
  return 1;
}

// --- pitches

int32_t SimHost::NoteToMidi(const void* note, int32_t key, int32_t* midiKey) {
  namespace p = records::pitch;
  if (!note || !midiKey) return 0;
  const auto* bytes = static_cast<const uint8_t*>(note);
  // The note's displacement and alteration are spelled in the given key. A spelling with no
  // playable key fails and leaves midiKey unchanged.
  const p::Spelling spelling = p::spellInKey(
      {records::exnote::displacement.get(bytes), records::exnote::alteration.get(bytes)}, key);
  if (!p::playable(spelling)) return 0;
  *midiKey = p::midiKey(spelling);
  return 1;
}

int32_t SimHost::MidiNoteToString(int32_t midiKey, char* name, uint32_t size) {
  if (!name || size == 0) return 0;
  // Emptied first, so a failure never leaves old text in the buffer.
  name[0] = '\0';
  const std::string text = records::pitch::midiKeyName(midiKey);
  // An empty name from midiKeyName counts as failure, as does a buffer without room for the
  // terminator.
  if (text.empty() || text.size() + 1 > size) return 0;
  std::memcpy(name, text.c_str(), text.size() + 1);
  return 1;
}

int32_t SimHost::StringToMidiNote(const char* name, int32_t* midiKey) {
  if (!name || !midiKey) return 0;
  const std::optional<int32_t> key = records::pitch::parseMidiKeyName(name);
  // An unparsable name fails and leaves midiKey unchanged.
  if (!key) return 0;
  *midiKey = *key;
  return 1;
}

// --- lyrics

namespace {

bool isLyricText(uint32_t tag) {
  // A text tag counts as lyric text only when one of the lyric types names it as its text tag.
  for (const records::LyricType& type : records::kLyricTypes)
    if (type.textTag == tag) return true;
  return false;
}

}  // namespace

std::vector<records::lyrics::Syllable> SimHost::lyricSyllables(uint32_t textTag, int32_t lyric) const {
  if (!isLyricText(textTag)) return {};
  const Bytes* text = document_.record({textTag, lyric, 0, 0});
  if (!text) return {};
  const auto* chars = reinterpret_cast<const char*>(text->data());
  // The stored text need not end in a zero, because strnlen stops at the end of the record.
  return records::lyrics::syllables(std::string_view(chars, strnlen(chars, text->size())));
}

void SimHost::fillSyllableInfo(const records::lyrics::Syllable& syllable, uint8_t* info) const {
  namespace si = records::syllable_info;
  // Zeroing first keeps the copied text terminated, since at most kMaxText - 1 bytes are copied.
  std::memset(info, 0, si::kSize);
  const size_t copied = std::min<size_t>(syllable.text.size(), si::kMaxText - 1);
  std::memcpy(info + si::kTextOffset, syllable.text.data(), copied);
  // The length field keeps the full length, up to INT16_MAX, even when the copied text was cut
  // short.
  si::length.set(info, int16_t(std::min<size_t>(syllable.text.size(), INT16_MAX)));
  si::number.set(info, int16_t(std::min<int32_t>(syllable.number, INT16_MAX)));
  si::offset.set(info, int32_t(syllable.offset));
  si::end.set(info, int32_t(syllable.end));
  // A named font overrides the number and is looked up in the document, giving 0 when unknown. A
  // negative number without a name also gives 0.
  int32_t font = syllable.font.fontNumber >= 0 ? syllable.font.fontNumber : 0;
  if (!syllable.font.fontName.empty()) font = document_.findFont(syllable.font.fontName).value_or(0);
  si::font.set(info, int16_t(font));
  si::fontSize.set(info, syllable.font.size);
  si::style.set(info, int16_t(syllable.font.style));
  si::width.set(info, int16_t(std::min<int32_t>(records::lyrics::syllableWidth(syllable.text, syllable.font.size),
                                                INT16_MAX)));
  si::hyphenated.set(info, syllable.hyphenated ? 1 : 0);
}

int32_t SimHost::GetSyllable(uint32_t textTag, int32_t lyric, int32_t* next, void* info, uint32_t size) {
  // *next is a byte offset into the lyric text, starting at 0; a negative offset fails.
  if (!next || !info || size < records::syllable_info::kSize || *next < 0) return 0;
  for (const records::lyrics::Syllable& syllable : lyricSyllables(textTag, lyric)) {
    // Takes the first syllable starting at or after *next and moves *next to its end, so repeated
    // calls walk the syllables. The call answers 0 once none is left, or when the text is not
    // lyric.
    if (syllable.offset < size_t(*next)) continue;
    fillSyllableInfo(syllable, static_cast<uint8_t*>(info));
    *next = int32_t(syllable.end);
    return 1;
  }
  return 0;
}

int32_t SimHost::SyllableInfo(uint32_t textTag, int32_t lyric, int32_t syllable, void* info, uint32_t size) {
  // Syllables are numbered from 1; any number past the last one fails.
  if (!info || size < records::syllable_info::kSize || syllable < 1) return 0;
  const std::vector<records::lyrics::Syllable> all = lyricSyllables(textTag, lyric);
  if (size_t(syllable) > all.size()) return 0;
  fillSyllableInfo(all[size_t(syllable - 1)], static_cast<uint8_t*>(info));
  return 1;
}

// --- fonts and parts

int32_t SimHost::FontNumToName(int32_t number, char* name, uint32_t size) {
  if (!name || size == 0) return 0;
  // Emptied first, so an unknown number or too small a buffer leaves an empty name.
  name[0] = '\0';
  auto found = document_.fonts().find(number);
  if (found == document_.fonts().end() || found->second.size() + 1 > size) return 0;
  std::memcpy(name, found->second.c_str(), found->second.size() + 1);
  return 1;
}

int32_t SimHost::FontNameToNum(const char* name, int32_t* number) {
  if (!name || !number) return 0;
  const size_t fontCount = document_.fonts().size();
  // With records locked a name is only looked up. Otherwise an unknown name is added, and the
  // count check below turns that into a document change.
  const std::optional<int32_t> found = recordsLocked_ ? document_.findFont(name) : document_.findOrAddFont(name);
  if (!found) return 0;
  if (document_.fonts().size() != fontCount) changedDocument();
  *number = *found;
  return 1;
}

int32_t SimHost::GetCurrentPartID() { return currentPart_; }

int32_t SimHost::GetCurrentPage() { return currentPage_; }

int32_t SimHost::CreateStaffCopy(int32_t staff, int32_t* newStaff) {
  namespace u = records::staff_usage;
  if (!newStaff || recordsLocked_) return 0;
  // Fails for a staff with no slot (0) or without a staff record.
  const int32_t slot = document_.slotOfStaff(staff);
  const Bytes* spec = document_.record({records::staff::kTag, staff, 0, 0});
  if (slot == 0 || !spec) return 0;
  // The new id is one above the highest staff record key and staff id, and at least 1. Ids above
  // INT16_MAX would not fit the usage record's int16_t field.
  int32_t id = 1;
  for (const auto& [key, bytes] : document_.records())
    if (key.tag == records::staff::kTag) id = std::max(id, key.key1 + 1);
  for (const Staff& s : document_.staves()) id = std::max(id, s.id + 1);
  if (id > INT16_MAX) return 0;

  // The global list from the copied staff's index down.
  std::vector<Bytes> list;
  // Reads the global staff list from index 0 up to the first missing index.
  for (int32_t index = 0; index <= u::kMaxIndex; ++index) {
    const Bytes* usage = document_.record({u::kTag, u::kGlobalSystem, index, 0});
    if (!usage) break;
    list.push_back(*usage);
  }
  size_t at = 0;
  while (at < list.size() && u::staff.get(list[at].data()) != staff) ++at;
  // Fails when the staff is not listed, or when the list is already longer than kMaxIndex, so that
  // the inserted copy still fits.
  if (at == list.size() || list.size() > size_t(u::kMaxIndex)) return 0;
  const int32_t position = u::position.get(list[at].data());
  // The copy is placed one gap on: the distance to the next staff, or the default distance after
  // the last staff. For example, positions 100 and 250 give a gap of 150, so the copy goes to 250
  // and the staff that was there moves to 400.
  const int32_t gap = at + 1 < list.size() ? u::position.get(list[at + 1].data()) - position
                                           : Document::kDefaultStaffDistance;
  Bytes copy = list[at];
  u::staff.set(copy.data(), int16_t(id));
  u::position.set(copy.data(), position + gap);
  for (size_t i = at + 1; i < list.size(); ++i) u::position.set(list[i].data(), u::position.get(list[i].data()) + gap);
  list.insert(list.begin() + std::ptrdiff_t(at) + 1, std::move(copy));

  document_.setRecord({records::staff::kTag, id, 0, 0}, Bytes(*spec));
  // Only entries from the copy on are rewritten; the ones before it keep their indexes.
  for (size_t i = at + 1; i < list.size(); ++i) document_.setRecord({u::kTag, u::kGlobalSystem, int32_t(i), 0}, list[i]);
  changedDocument();
  *newStaff = id;
  return 1;
}

}  // namespace simhost

namespace simhost {

// --- several open documents

bool SimHost::swapWithFront(WaitingDocument& waiting) {
  // Nothing is swapped unless the front may change and the undo stacks were swapped too, so each
  // document stays paired with its undo history.
  if (!mayChangeFront() || !undo_.swapStacks(waiting.undo)) return false;
  std::swap(document_, waiting.document);
  std::swap(selection_, waiting.selection);
  std::swap(front_, waiting.info);
  return true;
}

int32_t SimHost::openDocument(Document document, std::string title, std::string path) {
  if (!mayChangeFront()) return 0;
  // The new document comes in through a waiting holder, which afterwards holds the previous front.
  // When nothing was open, that holder has an empty document and is dropped.
  auto waiting = std::make_unique<WaitingDocument>(std::move(document));
  // Each open takes the next id.
  waiting->info = OpenDocumentInfo{nextDocumentId_++, std::move(title), std::move(path)};
  if (!swapWithFront(*waiting)) return 0;
  // The document that was in front (if any) now waits right behind the new one.
  if (frontOpen_) behind_.insert(behind_.begin(), std::move(waiting));
  frontOpen_ = true;
  if (frontChanged_) frontChanged_();
  return front_.id;
}

bool SimHost::closeFrontDocument() {
  if (!frontOpen_ || !mayChangeFront()) return false;
  // The closed document's undo history is dropped before another document's comes in.
  undo_.forget();
  if (behind_.empty()) {
    document_ = Document{};
    selection_ = RegionRecord{};
    front_ = OpenDocumentInfo{};
    frontOpen_ = false;
  } else {
    // The first waiting document comes to the front; the closed one ends up in `next` and is
    // destroyed with it.
    std::unique_ptr<WaitingDocument> next = std::move(behind_.front());
    behind_.erase(behind_.begin());
    swapWithFront(*next);
  }
  if (frontChanged_) frontChanged_();
  return true;
}

bool SimHost::bringDocumentToFront(int32_t id) {
  if (!frontOpen_ || !mayChangeFront()) return false;
  if (front_.id == id) return true;
  for (size_t i = 0; i < behind_.size(); ++i) {
    if (behind_[i]->info.id != id) continue;
    std::unique_ptr<WaitingDocument> chosen = std::move(behind_[i]);
    behind_.erase(behind_.begin() + std::ptrdiff_t(i));
    swapWithFront(*chosen);  // `chosen` now holds the previous front document
    // The previous front goes to the head of the waiting list, as it does on open, so the list
    // runs from the most recent front document onwards.
    behind_.insert(behind_.begin(), std::move(chosen));
    if (frontChanged_) frontChanged_();
    return true;
  }
  return false;
}

std::vector<SimHost::OpenDocumentInfo> SimHost::openDocuments() const {
  std::vector<OpenDocumentInfo> out;
  // Lists the front document first, then the waiting ones in order; the list is empty when nothing
  // is open.
  if (!frontOpen_) return out;
  out.push_back(front_);
  for (const auto& waiting : behind_) out.push_back(waiting->info);
  return out;
}

int32_t SimHost::OpenDocument(const char* path) {
  // A null path is logged as empty text. The call fails with an empty path or without an opener.
  const std::string text = path ? path : "";
  log(fx::FunctionId::OpenDocument, 0, 0, text);
  if (text.empty() || !opener_) return 0;
  return opener_(text) ? 1 : 0;
}

int32_t SimHost::GetWindowCount() { return documentCount(); }

}  // namespace simhost
