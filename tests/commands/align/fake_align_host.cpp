/*
 * Implements the fake host's FX_ exports as static functions that reach the live instance through
 * the static current pointer. That pointer is set by the constructor and cleared by the
 * destructor, so the calls only work while a fake exists. findModule and findFunction hand these
 * functions to the align code by name. Records sit in a map keyed by tag, key1, key2 and inci.
 * Entry frames are copied into a per-handle working buffer on load, split back into entries on
 * save and dropped on free. Metrics, progress and layout calls obey the scripted sets in the
 * header and log what they see for the tests.
 */
#include "tests/commands/align/fake_align_host.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "host/records/layouts.h"

namespace aligntest {

// The only route by which the static FX_ functions find the fake's state.
FakeAlignHost* FakeAlignHost::current = nullptr;

FakeAlignHost::FakeAlignHost() { current = this; }
FakeAlignHost::~FakeAlignHost() { current = nullptr; }

platform::ModuleHandle FakeAlignHost::findModule(std::string_view fileName) {
  // The returned handle is the fake itself; findFunction ignores it.
  return fileName == "FINALE.EXE" ? this : nullptr;
}

void* FakeAlignHost::findFunction(platform::ModuleHandle, std::string_view name) {
  struct Export {
    std::string_view name;
    void* function;
  };
  // Each function is cast to its fx:: signature type before void*, so a static whose signature
  // drifts from the typedef fails to compile.
  const Export exports[] = {
      {"FX_LoadEData", reinterpret_cast<void*>(static_cast<fx::LoadEDataFn>(&loadEData))},
      {"FX_SaveEData", reinterpret_cast<void*>(static_cast<fx::SaveEDataFn>(&saveEData))},
      {"FX_CreateEData", reinterpret_cast<void*>(static_cast<fx::CreateEDataFn>(&createEData))},
      {"FX_DeleteEData", reinterpret_cast<void*>(static_cast<fx::DeleteEDataFn>(&deleteEData))},
      {"FX_NextEData", reinterpret_cast<void*>(static_cast<fx::NextEDataFn>(&nextEData))},
      {"FX_LoadTGF", reinterpret_cast<void*>(static_cast<fx::LoadTGFFn>(&loadTGF))},
      {"FX_SaveTGF", reinterpret_cast<void*>(static_cast<fx::SaveTGFFn>(&saveTGF))},
      {"FX_FreeTGF", reinterpret_cast<void*>(static_cast<fx::FreeTGFFn>(&freeTGF))},
      {"FX_GetEntryMetrics", reinterpret_cast<void*>(static_cast<fx::GetEntryMetricsFn>(&getEntryMetrics))},
      {"FX_StartMassEdit", reinterpret_cast<void*>(static_cast<fx::StartMassEditFn>(&startMassEdit))},
      {"FX_MassEditProgress", reinterpret_cast<void*>(static_cast<fx::MassEditProgressFn>(&massEditProgress))},
      {"FX_EndMassEdit", reinterpret_cast<void*>(static_cast<fx::EndMassEditFn>(&endMassEdit))},
      {"FX_UpdateLayout", reinterpret_cast<void*>(static_cast<fx::UpdateLayoutFn>(&updateLayout))},
      {"FX_SlotToInst", reinterpret_cast<void*>(static_cast<fx::SlotToInstFn>(&slotToInst))},
      {"FX_GetKeySig", reinterpret_cast<void*>(static_cast<fx::GetKeySigFn>(&getKeySig))},
      {"FX_GetMeasureDuration", reinterpret_cast<void*>(static_cast<fx::GetMeasureDurationFn>(&getMeasureDuration))},
  };
  // Linear search by export name; an unknown name gives null.
  for (const Export& e : exports)
    if (e.name == name) return e.function;
  return nullptr;
}

const Bytes* FakeAlignHost::record(uint32_t tag, int32_t key1, int32_t key2) const {
  auto found = records.find({tag, key1, key2, 0});
  return found == records.end() ? nullptr : &found->second;
}

// Scans only the saved frames in map order and returns the first entry with that number. Working
// copies that are loaded but not yet saved are not seen.
const Bytes* FakeAlignHost::findEntry(int32_t entryNumber) const {
  for (const auto& [key, entries] : frames)
    for (const Bytes& entry : entries)
      if (records::exentry::number.get(entry.data()) == entryNumber) return &entry;
  return nullptr;
}

// --- records: a shorter buffer reads and writes the record's first bytes

int32_t FakeAlignHost::loadEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, void* buffer,
                                 uint32_t* size, uint32_t version) {
  FakeAlignHost& h = *current;
  // Version and size are logged before the lookup, so misses are recorded too.
  h.versionsByTag[tag].insert(version);
  if (size) h.sizesByTag[tag].insert(*size);
  auto found = h.records.find({tag, key1, key2, inci});
  if (found == h.records.end() || !size) return 0;
  // A null buffer is a size query: it reports the record's full size.
  if (!buffer) {
    *size = uint32_t(found->second.size());
    return 1;
  }
  // Copies the smaller of the two sizes, so a 20-byte record read into a 16-byte buffer gives its
  // first 16 bytes and size 16.
  const uint32_t n = std::min<uint32_t>(*size, uint32_t(found->second.size()));
  std::memcpy(buffer, found->second.data(), n);
  *size = n;
  return 1;
}

int32_t FakeAlignHost::saveEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, const void* buffer,
                                 uint32_t size, uint32_t version) {
  FakeAlignHost& h = *current;
  h.versionsByTag[tag].insert(version);
  h.sizesByTag[tag].insert(size);
  if (!buffer) return 0;
  // operator[] creates a missing record.
  Bytes& stored = h.records[{tag, key1, key2, inci}];
  // The stored bytes grow but never shrink: saving 16 bytes over a 20-byte record replaces bytes 0
  // to 15 and keeps 16 to 19.
  if (stored.size() < size) stored.resize(size);
  std::memcpy(stored.data(), buffer, size);
  return 1;
}

int32_t FakeAlignHost::createEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, int32_t slot,
                                   const void* buffer, uint32_t size, int32_t* newKey, uint32_t version) {
  FakeAlignHost& h = *current;
  // Only new key2 numbers are supported.
  if (slot != fx::kKey2 || !newKey || !buffer) return 0;
  int32_t chosen = key2;
  for (const auto& [k, bytes] : h.records)
    if (k.tag == tag && k.key1 == key1 && k.inci == inci) chosen = std::max(chosen, k.key2 + 1);
  *newKey = chosen;
  return saveEData(tag, key1, chosen, inci, buffer, size, version);
}

int32_t FakeAlignHost::deleteEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, uint32_t) {
  return current->records.erase({tag, key1, key2, inci}) ? 1 : 0;
}

int32_t FakeAlignHost::nextEData(uint32_t tag, int32_t* key1, int32_t* key2, int32_t* inci, uint32_t) {
  FakeAlignHost& h = *current;
  // upper_bound yields the first key strictly after the one passed in (tag, key1, key2, inci)
  // order. The walk stops once the tag changes.
  auto it = h.records.upper_bound({tag, *key1, *key2, *inci});
  if (it == h.records.end() || it->first.tag != tag) return 0;
  *key1 = it->first.key1;
  *key2 = it->first.key2;
  *inci = it->first.inci;
  return 1;
}

// --- entry frames

int32_t FakeAlignHost::loadTGF(int32_t staff, int32_t measure, int32_t layer, fx::Frame* frame, uint32_t) {
  FakeAlignHost& h = *current;
  if (!frame) return 0;
  Working working;
  working.key = {staff, measure, layer};
  if (auto found = h.frames.find(working.key); found != h.frames.end())
    for (const Bytes& entry : found->second) working.bytes.insert(working.bytes.end(), entry.begin(), entry.end());
  const int32_t handle = h.nextHandle_++;
  // The working copy is moved into the map before data() is taken, so frame->entries points at the
  // stored buffer rather than the local one. Map nodes stay put while other frames open.
  Working& stored = h.working_[handle] = std::move(working);
  frame->handle = handle;
  frame->count = int32_t(stored.bytes.size() / records::exentry::kSize);
  // A frame with no entries still succeeds, with count 0 and null entries.
  frame->entries = stored.bytes.empty() ? nullptr : stored.bytes.data();
  return 1;
}

int32_t FakeAlignHost::saveTGF(fx::Frame* frame, uint32_t) {
  FakeAlignHost& h = *current;
  // Handles start at 1, so a null frame's 0 never matches.
  auto found = h.working_.find(frame ? frame->handle : 0);
  if (found == h.working_.end()) return 0;
  std::vector<Bytes> entries;
  const std::vector<uint8_t>& bytes = found->second.bytes;
  for (size_t at = 0; at < bytes.size(); at += records::exentry::kSize)
    entries.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at + records::exentry::kSize));
  // Replaces the stored frame, but the working copy stays open until freeTGF.
  h.frames[found->second.key] = std::move(entries);
  return 1;
}

int32_t FakeAlignHost::freeTGF(fx::Frame* frame, uint32_t) {
  if (!frame || !current->working_.erase(frame->handle)) return 0;
  *frame = fx::Frame{};
  return 1;
}

int32_t FakeAlignHost::getEntryMetrics(int32_t entryNumber, int32_t, int32_t, void* metrics, uint32_t size,
                                       uint32_t) {
  FakeAlignHost& h = *current;
  // Counted before any check, so failed calls are counted too.
  ++h.metricsCalls;
  namespace em = records::entry_metrics;
  const Bytes* entry = h.findEntry(entryNumber);
  if (!entry || !metrics || size < em::kSize || h.metricsNever.count(entryNumber)) return 0;
  // Such entries fail until updateLayout has been called once; the flag is never reset.
  if (h.metricsUntilLayout.count(entryNumber) && !h.layoutUpdated_) return 0;
  auto* out = static_cast<uint8_t*>(metrics);
  // Only the note count is filled in; every other metric reads 0.
  std::memset(out, 0, em::kSize);
  const int16_t notes = h.metricsTooManyNotes.count(entryNumber) ? 13 : records::exentry::noteCount.get(entry->data());
  em::noteCount.set(out, notes);
  return 1;
}

// --- mass edit, view and conversions

int32_t FakeAlignHost::startMassEdit(const void*, int32_t, uint32_t) { return 100 + ++current->massEditsStarted; }

int32_t FakeAlignHost::massEditProgress(int32_t, int32_t slot, int32_t, uint32_t) {
  FakeAlignHost& h = *current;
  h.progressSlots.push_back(slot);
  // Every slot is logged, including the one that cancels. With cancelAtSlot 2, slot 1 answers 1
  // and slots 2 and on answer 0.
  return h.cancelAtSlot != 0 && slot >= h.cancelAtSlot ? 0 : 1;
}

int32_t FakeAlignHost::endMassEdit(int32_t handle, int32_t failed, uint32_t) {
  current->massEditsEnded.emplace_back(handle, failed);
  return 1;
}

int32_t FakeAlignHost::updateLayout(int32_t, int32_t, uint32_t) {
  ++current->updateLayoutCalls;
  current->layoutUpdated_ = true;
  return 1;
}

int32_t FakeAlignHost::slotToInst(int32_t slot, uint32_t) {
  const auto& staves = current->staves;
  // Slots are 1-based indexes into staves; out of range gives 0.
  return slot >= 1 && slot <= int32_t(staves.size()) ? staves[size_t(slot - 1)] : 0;
}

int32_t FakeAlignHost::getKeySig(int32_t staff, int32_t measure, uint32_t) {
  auto found = current->keys.find({staff, measure});
  // A staff and measure with no entry reads key 0.
  return found == current->keys.end() ? 0 : found->second;
}

// Every measure has the same duration.
int32_t FakeAlignHost::getMeasureDuration(int32_t, uint32_t) { return current->measureDuration; }

}  // namespace aligntest
