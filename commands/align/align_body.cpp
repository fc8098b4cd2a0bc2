/*
 * Aligns the dynamics of a region staff by staff. Each slot's staff is cut into passages, which
 * end at system ends when wanted and otherwise where passageEnd decides using a per-measure
 * dynamics test; each passage's smart shapes, note-attached and measure-attached expressions are
 * then aligned together, and the counts are summed into run.result. Score staves and smart shapes
 * come from the caller's sources when given, otherwise from the host. Progress and cancelling go
 * through the caller's callback or through a mass edit the body opens itself.
 */
#include "commands/align/align_body.h"

#include <algorithm>

#include "commands/align/alignment.h"
#include "commands/align/articulation_dynamics.h"
#include "commands/align/entry_frame.h"
#include "commands/align/measure_expressions.h"
#include "commands/align/note_expressions.h"
#include "commands/align/passages.h"
#include "commands/align/staff_geometry.h"

namespace commands::align {

namespace {

namespace ex = records::exentry;

// Upper bound for the slot scan; the scan normally stops earlier, at the first slot without a
// staff.
constexpr int32_t kMaxSlots = 32767;

std::vector<int32_t> scoreStavesFromHost(host::FinaleHost& fx) {
  std::vector<int32_t> staves;
  for (int32_t slot = 1; slot <= kMaxSlots; ++slot) {
    const int32_t staff = fx.SlotToInst(slot);
    if (staff <= 0) break;
    staves.push_back(staff);
  }
  return staves;
}

// With "below" or "above" alone, the sides are always told apart.
AlignOptions settled(const AlignOptions& options) {
  AlignOptions o = options;
  // Only when both sides are chosen and alignSeparately is off do below and above share one
  // height; with neither side chosen they are also kept apart.
  if (!o.alignSeparately && !(o.alignBelow && o.alignAbove)) o.alignSeparately = true;
  return o;
}

// True at the first entry of any layer flagged with expressions, or carrying an articulation
// dynamic when those are to be converted.
bool entriesCarryDynamics(AlignRun& run, int32_t staff, int32_t measure) {
  for (int layer = 1; layer <= kLayers; ++layer) {
    EntryFrame frame(run.host.fx, staff, measure, layer);
    for (int32_t i = 0; i < frame.count(); ++i) {
      const uint8_t* entry = frame.entry(i);
      if (ex::flags.get(entry) & ex::kHasExpressions) return true;
      if (run.options.convertArticulationDynamics && entryHasArticulationDynamics(run, entry)) return true;
    }
  }
  return false;
}

// A measure counts as having dynamics through a shown measure expression, a candidate smart shape
// or its entries, tested in that order.
bool measureHasDynamics(AlignRun& run, const TSmartShapes& shapes, int32_t staff, int32_t measure) {
  if (measureShowsExpressionOn(run, measure, staff)) return true;
  for (const auto& shape : shapes.shapes())
    if (shapeIsCandidate(run, *shape, staff, measure, measure)) return true;
  return entriesCarryDynamics(run, staff, measure);
}

void alignPassageOfStaff(AlignRun& run, const TSmartShapes& shapes, const StaffInfo& staff, int32_t first,
                         int32_t last) {
  TExpressions noteAttached, measureAttached, smartShapes;
  collectSmartShapes(run, shapes, staff, first, last, smartShapes);
  collectNoteExpressions(run, staff, first, last, noteAttached);
  collectMeasureExpressions(run, staff.staff, first, last, measureAttached);
  const AlignmentCounts counts = alignPassage(noteAttached, measureAttached, smartShapes, run.options, defaultBelowHeight(staff));
  run.result.smartShapesAligned += counts.smartShapes;
  run.result.expressionsAligned += counts.expressions;
  run.result.followersMoved += counts.followers;
}

void alignStaff(AlignRun& run, const TSmartShapes& shapes, const StaffInfo& staff) {
  const RegionBounds& region = run.region;
  for (int32_t start = region.firstMeasure; start <= region.lastMeasure;) {
    int32_t limit = region.lastMeasure;
    if (run.options.alignEachSystem && run.systems)
      limit = std::clamp(run.systems->lastMeasureOfSystem(start), start, region.lastMeasure);
    const int32_t end = passageEnd(start, limit, run.options.restartAfterMeasures, [&](int32_t measure) {
      return measureHasDynamics(run, shapes, staff.staff, measure);
    });
    alignPassageOfStaff(run, shapes, staff, start, end);
    // Passages follow one another: each starts right after the previous end.
    start = end + 1;
  }
}

}  // namespace

AlignResult alignDynamics(AlignHost host, const RegionRecord& region, const AlignOptions& options,
                          const ProgressCallback& progress, textexpr::ExpressionDefinitions& definitions,
                          AlignMessages& messages, const AlignSources& sources) {
  // Older hosts get the message and an empty result before anything is loaded or edited.
  if (host.versionYear < messages::kMinimumYear) {
    messages.show(messages::kNeedsNewerFinale, messages::kMinimumYear);
    return AlignResult{};
  }
  AlignRun run(host, settled(options), definitions, messages, RegionBounds::from(region));
  definitions.prepare(options.additionalMusicFonts);
  run.scoreStaves = sources.scoreStaves.empty() ? scoreStavesFromHost(host.fx) : sources.scoreStaves;
  run.systems = sources.systems;

  TSmartShapes ownShapes;
  // Own shapes are loaded over the region's measures only when the caller hands none in.
  if (!sources.smartShapes) ownShapes.load(host, run.forms, run.region.firstMeasure, run.region.lastMeasure);
  const TSmartShapes& shapes = sources.smartShapes ? *sources.smartShapes : ownShapes;

  int32_t massEdit = 0;
  // The mass edit spans the region's measure count; a callback replaces it entirely.
  if (!progress) massEdit = host.fx.StartMassEdit(region.data(), run.region.lastMeasure - run.region.firstMeasure + 1);
  auto goOn = [&](int32_t slot) {
    if (progress) return progress(slot);
    // If the mass edit did not start (0), the run cannot be cancelled this way and continues.
    return massEdit == 0 || host.fx.MassEditProgress(massEdit, slot, 0) != 0;
  };

  bool cancelled = false;
  for (int32_t slot = run.region.firstSlot; slot <= run.region.lastSlot; ++slot) {
    if (!goOn(slot)) {
      cancelled = true;
      break;
    }
    const int32_t staff = host.fx.SlotToInst(slot);
    if (staff <= 0) continue;
    const auto info = loadStaffInfo(host.records, staff);
    if (!info) continue;
    if (info->usesPercussionMap) {
      run.warnOnce(run.notices.percussionMap, messages::kPercussionMap);
      continue;
    }
    alignStaff(run, shapes, *info);
  }
  // The host is told whether the edit ended by cancel.
  if (massEdit != 0) host.fx.EndMassEdit(massEdit, cancelled ? 1 : 0);

  AlignResult result = run.result;
  result.cancelled = cancelled;
  result.success = !cancelled;
  return result;
}

}  // namespace commands::align
