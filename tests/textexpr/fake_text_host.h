/*
 * An in-memory fake host for the catalogue tests. Its exported functions are static and take no
 * host argument, so they all work through the one instance in current, which the constructor sets
 * and the destructor clears. Only one FakeTextHost should be alive at a time. Tests fill the
 * public document fields, then read loads, massEditEnds and alerts afterwards to see what the
 * catalogue asked for. Frames and mass edits get handles from counters starting at 1, so 0 always
 * means failure.
 */
#pragma once
// A small in-memory host for the catalogue tests: the FX_ functions the
// catalogue calls, exported by name over maps of records and entry frames.
// 'SODT' keeps its older and its newer form apart, chosen by the version
// argument, as a host of 2004 or later offers both.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/fx/fx_signatures.h"
#include "host/records/layouts.h"
#include "platform/module_loader.h"

namespace textexpr_test {

using Bytes = std::vector<uint8_t>;

// The defaulted comparison orders by all five fields. So a definition's older and newer forms are
// separate map entries under the same keys.
struct RecordKey {
  uint32_t tag = 0;
  int32_t key1 = 0;
  int32_t key2 = 0;
  int32_t inci = 0;
  bool newerForm = false;  // only 'SODT' read or written at 0x09000000 and above
  auto operator<=>(const RecordKey&) const = default;
};

class FakeTextHost : public platform::ModuleLoader {
 public:
  // A second host replaces current. Destroying either one then sets current to null, and any later
  // export call would dereference it.
  FakeTextHost() { current = this; }
  ~FakeTextHost() override { current = nullptr; }

  // --- the document
  std::map<RecordKey, Bytes> records;
  // Each entry is its own byte vector here; loadTGF joins them into one block when it opens a
  // frame.
  std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<Bytes>> frames;  // staff, measure, layer -> entries
  std::vector<int32_t> staves{1};
  int32_t measureCount = 1;
  std::vector<std::string> fonts;  // font names by number
  int16_t viewIndicator = 0;
  int32_t partId = 0;

  // --- the user and what happened
  int32_t cancelAtMeasure = 0;
  bool refuseSaves = false;     // every save and create fails  // the user cancels a mass edit when it reports this measure
  struct MassEditEnd {
    int32_t handle;
    bool failed;
  };
  // One element per accepted endMassEdit, in call order, with whether the caller reported failure.
  std::vector<MassEditEnd> massEditEnds;
  std::vector<RecordKey> loads;  // every record load asked for
  std::vector<std::string> alerts;

  // Only the expression-definition tag at version 0x09000000 or above maps to the newer entry. Any
  // other tag, or that tag at 0x08000000, maps to the older one.
  static RecordKey keyOf(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, uint32_t version) {
    const bool newer = tag == records::expression_definition::kTag && version >= 0x09000000;
    return {tag, key1, key2, inci, newer};
  }

  // Only "FINALE.EXE" resolves, and its handle is this host. findFunction ignores the handle. Its
  // table is built on the first call and holds pointers to static functions, so it still fits
  // later hosts.
  platform::ModuleHandle findModule(std::string_view fileName) override {
    return fileName == "FINALE.EXE" ? this : nullptr;
  }
  void* findFunction(platform::ModuleHandle, std::string_view name) override {
    static const std::map<std::string_view, void*> exports = {
        {"FX_LoadEData", reinterpret_cast<void*>(fx::LoadEDataFn(&loadEData))},
        {"FX_SaveEData", reinterpret_cast<void*>(fx::SaveEDataFn(&saveEData))},
        {"FX_CreateEData", reinterpret_cast<void*>(fx::CreateEDataFn(&createEData))},
        {"FX_DeleteEData", reinterpret_cast<void*>(fx::DeleteEDataFn(&deleteEData))},
        {"FX_LoadTGF", reinterpret_cast<void*>(fx::LoadTGFFn(&loadTGF))},
        {"FX_FreeTGF", reinterpret_cast<void*>(fx::FreeTGFFn(&freeTGF))},
        {"FX_StartMassEdit", reinterpret_cast<void*>(fx::StartMassEditFn(&startMassEdit))},
        {"FX_MassEditProgress", reinterpret_cast<void*>(fx::MassEditProgressFn(&massEditProgress))},
        {"FX_EndMassEdit", reinterpret_cast<void*>(fx::EndMassEditFn(&endMassEdit))},
        {"FX_GetCurERegions", reinterpret_cast<void*>(fx::GetCurERegionsFn(&getCurERegions))},
        {"FX_SlotToInst", reinterpret_cast<void*>(fx::SlotToInstFn(&slotToInst))},
        {"FX_FontNumToName", reinterpret_cast<void*>(fx::FontNumToNameFn(&fontNumToName))},
        {"FX_FontNameToNum", reinterpret_cast<void*>(fx::FontNameToNumFn(&fontNameToNum))},
        {"FX_GetCurrentPartID", reinterpret_cast<void*>(fx::GetCurrentPartIDFn(&getCurrentPartID))},
        {"FX_AlertMessage", reinterpret_cast<void*>(fx::AlertMessageFn(&alertMessage))},
    };
    auto found = exports.find(name);
    return found == exports.end() ? nullptr : found->second;
  }

 private:
  static inline FakeTextHost* current = nullptr;
  std::map<int32_t, std::vector<Bytes>> openFrames_;
  int32_t nextFrame_ = 1;
  int32_t massEdit_ = 0;
  int32_t nextMassEdit_ = 1;

  // Every request is logged, misses included. A missing record or a null size answers 0. A null
  // buffer is a size query: it sets *size to the stored length. Otherwise at most *size bytes are
  // copied: a 24-byte record read with 12 gives its first 12, and *size becomes 12.
  static int32_t NV_FXCALL loadEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, void* buffer,
                                     uint32_t* size, uint32_t version) {
    FakeTextHost& host = *current;
    const RecordKey key = keyOf(tag, key1, key2, inci, version);
    host.loads.push_back(key);
    auto found = host.records.find(key);
    if (found == host.records.end() || !size) return 0;
    const Bytes& stored = found->second;
    if (!buffer) {
      *size = uint32_t(stored.size());
      return 1;
    }
    // A shorter buffer reads the older layout: the stored record's first bytes.
    const uint32_t length = std::min<uint32_t>(*size, uint32_t(stored.size()));
    std::memcpy(buffer, stored.data(), length);
    *size = length;
    return 1;
  }
  // Replaces the stored record with exactly the bytes given. refuseSaves or a null buffer fails it
  // and leaves the map untouched.
  static int32_t NV_FXCALL saveEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, const void* buffer,
                                     uint32_t size, uint32_t version) {
    if (!buffer || current->refuseSaves) return 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    current->records[keyOf(tag, key1, key2, inci, version)] = Bytes(bytes, bytes + size);
    return 1;
  }
  // Only the key1 slot is supported. The new key1 is the larger of the one asked for and one past
  // the highest key1 stored under this tag, across both forms: with 1 and 2 stored, asking for 1
  // gives 3. *newKey is set before the save, so a refused save still leaves it written.
  static int32_t NV_FXCALL createEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, int32_t slot,
                                       const void* buffer, uint32_t size, int32_t* newKey, uint32_t version) {
    if (slot != fx::kKey1 || !newKey) return 0;
    int32_t chosen = key1;
    for (const auto& [key, bytes] : current->records)
      if (key.tag == tag) chosen = std::max(chosen, key.key1 + 1);
    *newKey = chosen;
    return saveEData(tag, chosen, key2, inci, buffer, size, version);
  }
  static int32_t NV_FXCALL deleteEData(uint32_t tag, int32_t key1, int32_t key2, int32_t inci, uint32_t) {
    // A definition goes in both its forms.
    int32_t erased = 0;
    for (bool newer : {false, true}) erased += int32_t(current->records.erase({tag, key1, key2, inci, newer}));
    return erased > 0;
  }
  // Each open frame gets its own handle and copy of the entries, joined into one block. count is
  // the number of entries. entries points into that copy, so it stays valid until freeTGF, and
  // writes through it never reach frames.
  static int32_t NV_FXCALL loadTGF(int32_t staff, int32_t measure, int32_t layer, fx::Frame* frame, uint32_t) {
    FakeTextHost& host = *current;
    auto found = host.frames.find({staff, measure, layer});
    if (!frame || found == host.frames.end()) return 0;
    const int32_t handle = host.nextFrame_++;
    std::vector<Bytes>& entries = host.openFrames_[handle];
    entries = found->second;
    // One contiguous block of entries, as the host hands it out.
    Bytes block;
    for (const Bytes& entry : entries) block.insert(block.end(), entry.begin(), entry.end());
    entries.assign(1, block);
    frame->handle = handle;
    frame->count = int32_t(found->second.size());
    frame->entries = entries.front().data();
    return 1;
  }
  // Drops the frame's copy and zeroes the caller's frame, so its handle and pointer are cleared.
  static int32_t NV_FXCALL freeTGF(fx::Frame* frame, uint32_t) {
    if (!frame) return 0;
    current->openFrames_.erase(frame->handle);
    *frame = fx::Frame{};
    return 1;
  }
  // Only one mass edit may be open. A null region or an open edit answers 0; otherwise the handle
  // is 1, 2 and so on.
  static int32_t NV_FXCALL startMassEdit(const void* region, int32_t, uint32_t) {
    if (!region || current->massEdit_) return 0;
    current->massEdit_ = current->nextMassEdit_++;
    return current->massEdit_;
  }
  // Cancelling means answering 0, which also happens for a stale handle. With cancelAtMeasure 3,
  // measures 1 and 2 go on and 3 cancels; 0 never cancels.
  static int32_t NV_FXCALL massEditProgress(int32_t handle, int32_t measure, int32_t, uint32_t) {
    if (handle != current->massEdit_) return 0;
    return current->cancelAtMeasure == 0 || measure < current->cancelAtMeasure;
  }
  // A handle other than the open one answers 0 and records nothing.
  static int32_t NV_FXCALL endMassEdit(int32_t handle, int32_t failed, uint32_t) {
    if (handle != current->massEdit_) return 0;
    current->massEditEnds.push_back({handle, failed != 0});
    current->massEdit_ = 0;
    return 1;
  }
  // Fills the selection and the document region alike with the whole score. That covers slots 1 to
  // the staff count and measures 1 to measureCount, to the measure end. Each region is zeroed
  // first, and a null one is skipped.
  static int32_t NV_FXCALL getCurERegions(void* selection, void* document, uint32_t) {
    for (void* region : {selection, document}) {
      if (!region) continue;
      auto* bytes = static_cast<uint8_t*>(region);
      std::memset(bytes, 0, records::region::kSize);
      records::region::view.set(bytes, current->viewIndicator);
      records::region::firstSlot.set(bytes, 1);
      records::region::lastSlot.set(bytes, int16_t(current->staves.size()));
      records::region::firstMeasure.set(bytes, 1);
      records::region::lastMeasure.set(bytes, int16_t(current->measureCount));
      records::region::endPosition.set(bytes, records::region::kToMeasureEnd);
    }
    return 1;
  }
  // Slots are 1-based positions in staves; anything out of range answers 0.
  static int32_t NV_FXCALL slotToInst(int32_t slot, uint32_t) {
    const auto& staves = current->staves;
    return slot >= 1 && size_t(slot) <= staves.size() ? staves[size_t(slot - 1)] : 0;
  }
  // An out-of-range number, an empty name, a null buffer or a zero size answers 0. Longer names
  // are cut to size - 1 and terminated, so "Times New Roman" in 8 bytes gives "Times N".
  static int32_t NV_FXCALL fontNumToName(int32_t number, char* name, uint32_t size, uint32_t) {
    const auto& fonts = current->fonts;
    if (number < 0 || size_t(number) >= fonts.size() || fonts[size_t(number)].empty() || !name || size == 0) return 0;
    const std::string& font = fonts[size_t(number)];
    const size_t length = std::min<size_t>(font.size(), size - 1);
    std::memcpy(name, font.data(), length);
    name[length] = 0;
    return 1;
  }
  // The match is exact and case-sensitive, and the first match wins. Empty entries never match,
  // and a null name or number answers 0.
  static int32_t NV_FXCALL fontNameToNum(const char* name, int32_t* number, uint32_t) {
    const auto& fonts = current->fonts;
    for (size_t i = 0; i < fonts.size(); ++i)
      if (name && number && !fonts[i].empty() && fonts[i] == name) {
        *number = int32_t(i);
        return 1;
      }
    return 0;
  }
  static int32_t NV_FXCALL getCurrentPartID(uint32_t) { return current->partId; }
  // A null text is kept as an empty alert, so the count of calls still shows.
  static int32_t NV_FXCALL alertMessage(const char* text, uint32_t) {
    current->alerts.emplace_back(text ? text : "");
    return 1;
  }
};

}  // namespace textexpr_test
