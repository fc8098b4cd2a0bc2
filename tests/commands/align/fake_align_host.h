#pragma once
// A small stand-in for Finale's host module for the align tests: records in a map,
// entry frames per staff x measure x layer, staves in score order, key signatures,
// measure durations, entry metrics that can be made to fail, and a mass edit whose
// progress can cancel. It exports the FX_ functions the align command calls and
// logs what the tests check.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/fx/fx_signatures.h"
#include "platform/module_loader.h"

namespace aligntest {

using Bytes = std::vector<uint8_t>;

struct RecordKey {
  uint32_t tag = 0;
  int32_t key1 = 0;
  int32_t key2 = 0;
  int32_t inci = 0;
  auto operator<=>(const RecordKey&) const = default;
};

struct FrameKey {
  int32_t staff = 0;
  int32_t measure = 0;
  int32_t layer = 0;
  auto operator<=>(const FrameKey&) const = default;
};

class FakeAlignHost : public platform::ModuleLoader {
 public:
  FakeAlignHost();
  ~FakeAlignHost() override;

  platform::ModuleHandle findModule(std::string_view fileName) override;
  void* findFunction(platform::ModuleHandle module, std::string_view name) override;

  // --- the document
  std::map<RecordKey, Bytes> records;
  std::map<FrameKey, std::vector<Bytes>> frames;
  std::vector<int32_t> staves;                    // staff ids, slot 1 first
  std::map<std::pair<int32_t, int32_t>, int32_t> keys;  // (staff, measure) -> key; default 0
  int32_t measureDuration = 4096;

  // --- scripted behaviour
  int32_t cancelAtSlot = 0;              // FX_MassEditProgress answers 0 from this slot on
  std::set<int32_t> metricsUntilLayout;  // entries the host can measure only after FX_UpdateLayout
  std::set<int32_t> metricsNever;        // entries the host never measures
  std::set<int32_t> metricsTooManyNotes; // entries measured with a note count of 13

  // --- what happened
  int32_t updateLayoutCalls = 0;
  int32_t metricsCalls = 0;
  int32_t massEditsStarted = 0;
  std::vector<std::pair<int32_t, int32_t>> massEditsEnded;  // (handle, failed)
  std::vector<int32_t> progressSlots;
  std::map<uint32_t, std::set<uint32_t>> versionsByTag;  // interface versions seen per tag
  std::map<uint32_t, std::set<uint32_t>> sizesByTag;     // buffer sizes seen per tag
  size_t openFrames() const { return working_.size(); }

  const Bytes* record(uint32_t tag, int32_t key1, int32_t key2) const;

 private:
  struct Working {
    FrameKey key;
    std::vector<uint8_t> bytes;
  };
  static FakeAlignHost* current;

  static int32_t NV_FXCALL loadEData(uint32_t, int32_t, int32_t, int32_t, void*, uint32_t*, uint32_t);
  static int32_t NV_FXCALL saveEData(uint32_t, int32_t, int32_t, int32_t, const void*, uint32_t, uint32_t);
  static int32_t NV_FXCALL createEData(uint32_t, int32_t, int32_t, int32_t, int32_t, const void*, uint32_t, int32_t*,
                                       uint32_t);
  static int32_t NV_FXCALL deleteEData(uint32_t, int32_t, int32_t, int32_t, uint32_t);
  static int32_t NV_FXCALL nextEData(uint32_t, int32_t*, int32_t*, int32_t*, uint32_t);
  static int32_t NV_FXCALL loadTGF(int32_t, int32_t, int32_t, fx::Frame*, uint32_t);
  static int32_t NV_FXCALL saveTGF(fx::Frame*, uint32_t);
  static int32_t NV_FXCALL freeTGF(fx::Frame*, uint32_t);
  static int32_t NV_FXCALL getEntryMetrics(int32_t, int32_t, int32_t, void*, uint32_t, uint32_t);
  static int32_t NV_FXCALL startMassEdit(const void*, int32_t, uint32_t);
  static int32_t NV_FXCALL massEditProgress(int32_t, int32_t, int32_t, uint32_t);
  static int32_t NV_FXCALL endMassEdit(int32_t, int32_t, uint32_t);
  static int32_t NV_FXCALL updateLayout(int32_t, int32_t, uint32_t);
  static int32_t NV_FXCALL slotToInst(int32_t, uint32_t);
  static int32_t NV_FXCALL getKeySig(int32_t, int32_t, uint32_t);
  static int32_t NV_FXCALL getMeasureDuration(int32_t, uint32_t);

  const Bytes* findEntry(int32_t entryNumber) const;

  std::map<int32_t, Working> working_;
  int32_t nextHandle_ = 1;
  bool layoutUpdated_ = false;
};

}  // namespace aligntest
