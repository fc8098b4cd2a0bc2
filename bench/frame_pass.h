#pragma once
// The bare load-and-save pass over a large score: every frame loaded, edited in
// place, saved and freed through the FX_ calls, measure by measure and staff by
// staff, as a command walks a score. The frame round-trip benchmark times it
// against a plain copy; the region engine benchmark times a kernel command against it.
#include <cstdint>
#include <vector>

#include "bench/large_score.h"
#include "host/fx/finale_host.h"

namespace bench {

enum class Edit { TouchEveryEntry, Nothing };

struct PassCount {
  int64_t frames = 0;
  int64_t bytes = 0;
  int64_t failures = 0;  // FX_ calls that returned 0
};

// Nudges every entry's horizontal offset by one EVPU, back and forth from pass to
// pass, so that every save has changed bytes to write.
void touchEveryEntry(uint8_t* entries, int32_t count);

// Looks the staff ids up once (FX_SlotToInst), then loads, edits, saves and frees
// the frames of layers 1..shape.layers of every measure and staff.
PassCount loadAndSaveEveryFrame(host::FinaleHost& plugin, const ScoreShape& shape, Edit edit);

}  // namespace bench
