/*
 * Runs the beam engine over a region, one host frame per measure, staff slot and layer.
 * readEntries turns the frame and its break and tuplet records into BeamEntry values, and
 * breakBeams changes a copy of them. writeFlags puts the changed flags back into the frame, and
 * writeBreaks updates the break records only after the host stored that frame. A cancel in the
 * progress or a refused store stops the run, and the result reports it.
 */
#include "commands/beams/beam_run.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace commands::beams {

namespace {

namespace ex = records::exentry;
namespace sb = records::secondary_beam_break;
namespace tu = records::tuplet;
namespace ms = records::measure;
namespace rg = records::region;

using ::beams::BeamEntry;
using ::beams::SecondaryBreaks;

// A level counts as broken when its stored value is nonzero; levels 0 to kLevels - 1 are read.
SecondaryBreaks breaksFrom(const uint8_t* record) {
  SecondaryBreaks breaks;
  for (int level = 0; level < sb::kLevels; ++level) breaks.broken[size_t(level)] = sb::level(level).get(record) != 0;
  return breaks;
}

// The engine's view of the loaded frame, with the detail records the flags name.
void readEntries(BeamHost& host, const fx::Frame& frame, std::vector<BeamEntry>& entries) {
  entries.clear();
  for (int32_t i = 0; i < frame.count; ++i) {
    const uint8_t* e = frame.entries + size_t(i) * ex::kSize;
    const uint32_t flags = ex::flags.get(e);
    BeamEntry entry;
    entry.position = ex::position.get(e);
    entry.duration = ex::duration.get(e);
    entry.actualDuration = ex::actualDuration.get(e);
    entry.isNote = (flags & ex::kIsNote) != 0;
    entry.hidden = (flags & ex::kHidden) != 0;
    entry.beamStart = (flags & ex::kBeamStart) != 0;
    const int32_t number = ex::number.get(e);
    if (flags & ex::kSecondaryBeamBreak) {
      // A flag without its record still marks the entry as owning breaks (none yet).
      uint8_t record[sb::kSize] = {};
      uint32_t size = sb::kSize;
      entry.secondaryBreak = host.records.load(sb::kTag, number, 0, record, &size) ? breaksFrom(record)
                                                                                   : SecondaryBreaks{};
    }
    if (flags & ex::kTupletStart) {
      uint8_t record[tu::kSize] = {};
      uint32_t size = tu::kSize;
      if (host.records.load(tu::kTag, number, 0, record, &size)) {
        const int32_t count = tu::count.get(record);
        const int32_t unit = tu::unit.get(record);
        // The tuplet's length is the reference count times the reference unit, e.g. 3 * 256 = 768.
        const int32_t length = int32_t(tu::referenceCount.get(record)) * tu::referenceUnit.get(record);
        // A record with any of these fields zero or negative leaves the entry without a tuplet
        // start.
        if (count > 0 && unit > 0 && length > 0) entry.tuplet = ::beams::TupletStart{count, unit, length};
      }
    }
    // Entry i of the list stays entry i of the frame; writeFlags and writeBreaks index both by the
    // same i.
    entries.push_back(entry);
  }
}

// Writes the changed flags into the frame. The break records are written after
// the frame is stored (writeBreaks), so a refused frame leaves them alone.
void writeFlags(const std::vector<BeamEntry>& entries, fx::Frame& frame) {
  for (int32_t i = 0; i < frame.count; ++i) {
    uint8_t* e = frame.entries + size_t(i) * ex::kSize;
    const BeamEntry& entry = entries[size_t(i)];
    // Only the beam-start and secondary-break bits are rebuilt; every other flag bit keeps its
    // stored state.
    uint32_t flags = ex::flags.get(e) & ~(ex::kBeamStart | ex::kSecondaryBeamBreak);
    if (entry.beamStart) flags |= ex::kBeamStart;
    if (entry.secondaryBreak) flags |= ex::kSecondaryBeamBreak;
    ex::flags.set(e, flags);
  }
}

// For each entry whose breaks changed, an entry that lost its breaks has its record deleted, and
// any other entry gets a fresh record of 1s and 0s per level. Returns false if any save failed.
bool writeBreaks(BeamHost& host, const std::vector<BeamEntry>& before, const std::vector<BeamEntry>& after,
                 const fx::Frame& frame) {
  bool ok = true;
  for (int32_t i = 0; i < frame.count; ++i) {
    const BeamEntry& was = before[size_t(i)];
    const BeamEntry& now = after[size_t(i)];
    if (was.secondaryBreak == now.secondaryBreak) continue;
    const int32_t number = ex::number.get(frame.entries + size_t(i) * ex::kSize);
    if (!now.secondaryBreak) {
      host.fx.DeleteEData(sb::kTag, number, 0, 0);
      continue;
    }
    uint8_t record[sb::kSize] = {};
    for (int level = 0; level < sb::kLevels; ++level)
      sb::level(level).set(record, int16_t(now.secondaryBreak->broken[size_t(level)] ? 1 : 0));
    // The save comes before `&& ok`, so later entries are still saved after a failure.
    ok = host.records.save(sb::kTag, number, 0, record, sb::kSize) && ok;
  }
  return ok;
}

}  // namespace

BeamRunResult runBeamBreaker(BeamHost host, const Region& region, const ::beams::BeamBreakerSettings& settings) {
  BeamRunResult result;
  const int32_t firstMeasure = rg::firstMeasure.get(region.data());
  const int32_t lastMeasure = rg::lastMeasure.get(region.data());
  const int32_t firstSlot = rg::firstSlot.get(region.data());
  const int32_t lastSlot = rg::lastSlot.get(region.data());
  // A region that starts before measure 1 or ends before its start yields an empty result without
  // a mass edit.
  if (firstMeasure < 1 || lastMeasure < firstMeasure) return result;

  // One pair of entry lists serves every frame of the run.
  std::vector<BeamEntry> before, after;
  // The mass edit is told the number of measures, e.g. 5 for measures 3 to 7.
  const int32_t massEdit = host.fx.StartMassEdit(region.data(), lastMeasure - firstMeasure + 1);
  for (int32_t measure = firstMeasure; measure <= lastMeasure && !result.hostRefused; ++measure) {
    // A zero from the progress means cancel; measures already done stay stored.
    if (massEdit != 0 && host.fx.MassEditProgress(massEdit, measure, 0) == 0) {
      result.cancelled = true;
      break;
    }
    uint8_t soms[ms::kSize] = {};
    uint32_t somsSize = ms::kSize;
    // `where` is fresh for each measure, so without this record it keeps BeamMeasure's defaults.
    const bool haveSoms = host.records.load(ms::kTag, measure, 0, soms, &somsSize);
    ::beams::BeamMeasure where;
    if (haveSoms) {
      where.beats = ms::beats.get(soms);
      where.beatLength = ms::beatDuration.get(soms);
      where.beatCrossingRule = ms::beatGrouping.get(soms) < ms::kBeatGroupingLimit;
    }
    const int32_t measureDuration = host.fx.GetMeasureDuration(measure);
    for (int32_t slot = firstSlot; slot <= lastSlot && !result.hostRefused; ++slot) {
      const int32_t staff = host.fx.SlotToInst(slot);
      if (staff == 0) continue;
      // The region's edges inside this measure, on the staff's own time scale.
      const int32_t staffDuration = measureDuration;
      const auto scaled = [&](int32_t position) {
        // The kToMeasureEnd value passes unchanged, and a measure without a positive duration
        // skips the division.
        if (position == rg::kToMeasureEnd || measureDuration <= 0) return position;
        // The product is taken in 64 bits before dividing, so large positions cannot overflow it.
        return int32_t(int64_t(position) * staffDuration / measureDuration);
      };
      where.regionStart = measure == firstMeasure ? scaled(rg::startPosition.get(region.data())) : 0;
      where.regionEnd = measure == lastMeasure ? scaled(rg::endPosition.get(region.data())) : INT32_MAX;
      for (int32_t layer = 1; layer <= 4; ++layer) {
        if (host.versionYear >= 2000 && host.fx.GetShowLayer(layer) == 0) continue;
        fx::Frame frame;
        if (host.fx.LoadTGF(staff, measure, layer, &frame) == 0) continue;
        if (frame.count == 0) {
          host.fx.FreeTGF(&frame);
          continue;
        }
        readEntries(host, frame, before);
        // `before` keeps the loaded state so that the write steps can tell what changed.
        after = before;
        if (::beams::breakBeams(after, where, settings) && after != before) {
          writeFlags(after, frame);
          // If SaveTGF fails, writeBreaks is not called, so the break records keep their old
          // state.
          if (host.fx.SaveTGF(&frame) == 0 || !writeBreaks(host, before, after, frame)) {
            result.hostRefused = true;
            result.refusedMeasure = measure;
          } else {
            ++result.framesChanged;
          }
        }
        host.fx.FreeTGF(&frame);
        if (result.hostRefused) break;
      }
    }
    // The measure with the refusal is not counted as done.
    if (!result.hostRefused) ++result.measuresDone;
  }
  if (massEdit != 0) host.fx.EndMassEdit(massEdit, (result.cancelled || result.hostRefused) ? 1 : 0);
  return result;
}

}  // namespace commands::beams
