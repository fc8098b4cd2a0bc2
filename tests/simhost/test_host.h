#pragma once
// A small score and a plug-in's view of the replacement host, for host tests:
// the plug-in side (host::FinaleHost) reaches the SimHost through the exported
// FX_ functions of the host module, exactly as a command would.
#include <cstring>
#include <vector>

#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "simhost/document/document.h"
#include "simhost/fx/fx_exports.h"
#include "simhost/fx/sim_host.h"

namespace simhost::testing {

namespace e = records::exentry;

inline constexpr uint32_t kMeasureTag = records::measure::kTag;

// One EXENTRY with `notes` notes.
inline Bytes entryBytes(int32_t number, int32_t position, int32_t duration, uint8_t notes = 1) {
  Bytes bytes(e::kSize, 0);
  e::number.set(bytes.data(), number);
  e::position.set(bytes.data(), position);
  e::duration.set(bytes.data(), duration);
  e::actualDuration.set(bytes.data(), duration);
  e::noteCount.set(bytes.data(), notes);
  if (notes > 0) e::flags.set(bytes.data(), e::kIsNote);
  return bytes;
}

inline Bytes join(std::initializer_list<Bytes> entries) {
  Bytes all;
  for (const Bytes& entry : entries) all.insert(all.end(), entry.begin(), entry.end());
  return all;
}

inline Bytes measureRecord(int16_t beats, int16_t beatDuration, int16_t key) {
  Bytes bytes(records::measure::kSize, 0);
  records::measure::width.set(bytes.data(), 300);
  records::measure::beats.set(bytes.data(), beats);
  records::measure::beatDuration.set(bytes.data(), beatDuration);
  records::measure::keySignature.set(bytes.data(), key);
  return bytes;
}

// Staves with ids 10, 20, 30 (slots 1..3); measures 1..4 in 4/4 with one sharp,
// except measure 3 in 3/4 with two flats. Layer 1 of staff 10 holds two quarter
// notes in every measure (entry numbers 1..8); staff 20, measure 2, layer 2 holds
// a half-note rest (number 9).
inline Document smallScore() {
  Document document;
  document.setStaves({{10, "Flute"}, {20, "Oboe"}, {30, "Horn"}});
  document.setMeasureCount(4);
  int32_t number = 1;
  for (int32_t measure = 1; measure <= 4; ++measure) {
    document.setRecord(RecordKey{kMeasureTag, measure, 0, 0},
                       measure == 3 ? measureRecord(3, 1024, -2) : measureRecord(4, 1024, 1));
    document.setFrame(FrameKey{10, measure, 1},
                      join({entryBytes(number, 0, 1024), entryBytes(number + 1, 1024, 1024)}));
    number += 2;
  }
  document.setFrame(FrameKey{20, 2, 2}, entryBytes(9, 0, 2048, 0));
  return document;
}

// A region record from its fields; a non-zero view says the view does not show all staves.
inline RegionRecord region(int16_t firstSlot, int16_t firstMeasure, int16_t lastSlot, int16_t lastMeasure,
                           int32_t start = 0, int32_t end = records::region::kToMeasureEnd, int16_t view = 0) {
  namespace r = records::region;
  RegionRecord bytes{};
  r::view.set(bytes.data(), view);
  r::firstSlot.set(bytes.data(), firstSlot);
  r::firstMeasure.set(bytes.data(), firstMeasure);
  r::startPosition.set(bytes.data(), start);
  r::lastSlot.set(bytes.data(), lastSlot);
  r::lastMeasure.set(bytes.data(), lastMeasure);
  r::endPosition.set(bytes.data(), end);
  return bytes;
}

// The replacement host with the small score, active, and the plug-in's access to it.
struct PluginOnHost {
  explicit PluginOnHost(Document document = smallScore()) : host(std::move(document)) { host.activate(); }

  SimHost host;
  HostModuleLoader loader;
  host::FinaleHost fx{loader};
};

}  // namespace simhost::testing
