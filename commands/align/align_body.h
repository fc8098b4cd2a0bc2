#pragma once
// The body of command 129 `AlignDynamics` ("NV &Align/Move..."): gives the
// dynamics and hairpins of each staff of the region one common height per passage.
//
//   AlignHost host{finaleHost, recordAccess, versionYear};
//   AlignResult r = alignDynamics(host, region, alignOptionsFrom(values), progress, catalogue, messages);
#include <cstdint>
#include <functional>
#include <vector>

#include "commands/align/align_messages.h"
#include "commands/align/align_options.h"
#include "commands/align/align_run.h"
#include "textexpr/catalogue/expression_definitions.h"
#include "commands/align/region_bounds.h"
#include "commands/align/smart_shapes.h"

namespace commands::align {

// Called once per staff slot before the slot is worked on; false cancels the run.
using ProgressCallback = std::function<bool(int32_t slot)>;

// What a caller may hand in instead of letting the body find it itself.
struct AlignSources {
  StaffSystemLayout* systems = nullptr;  // staff systems; null: none known
  std::vector<int32_t> scoreStaves;      // staff ids in score order; empty: asked from the host
  TSmartShapes* smartShapes = nullptr;   // the region's smart shapes, loaded; null: the body loads them
};

// Aligns the region. Without a progress callback the body runs its own host mass
// edit over the region and reports progress and cancel through it. Returns what it
// changed; `success` is false when the host is older than 1998 (after the
// minimum-version message) or the user cancelled.
AlignResult alignDynamics(AlignHost host, const RegionRecord& region, const AlignOptions& options,
                          const ProgressCallback& progress, textexpr::ExpressionDefinitions& definitions,
                          AlignMessages& messages, const AlignSources& sources = {});

}  // namespace commands::align
