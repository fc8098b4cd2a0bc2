#pragma once
// The beam breaker over a region of the document: one mass edit over the
// region's measures; in each measure every staff of the region and every shown
// layer is loaded, re-beamed by the engine (beam_breaker.h) and saved when an
// entry changed. Command 2's dialog and kernel command 108 both run it.
#include <array>
#include <cstdint>

#include "commands/beams/beam_breaker.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"

namespace commands::beams {

using Region = std::array<uint8_t, records::region::kSize>;

struct BeamHost {
  host::FinaleHost& fx;
  host::compat::RecordAccess& records;
  int versionYear = 2009;  // from 2000 on, hidden layers are left alone
};

struct BeamRunResult {
  bool cancelled = false;     // the user cancelled in the progress; finished measures stay
  bool hostRefused = false;   // the host refused to store a frame; the run stopped there
  int32_t refusedMeasure = 0;
  int32_t measuresDone = 0;
  int32_t framesChanged = 0;
};

// Runs over the region (its first measure must not be 0). Starts and ends its own
// mass edit; the caller owns the undo block.
BeamRunResult runBeamBreaker(BeamHost host, const Region& region, const ::beams::BeamBreakerSettings& settings);

}  // namespace commands::beams
