/*
 * Carries out a spacing command's per-measure work on the measure's beat chart and its measure
 * record. beatChartStep picks the job by variant. runSpacingStep loads the chart, trims leftover
 * elements, fits it, and applies the command through a CommandPass visited on the options variant.
 * It saves while the chart or width differs from what was loaded, and repeats while the pass asks
 * for it. State shared between measures lives in SpacingRun, whose counters are summed here.
 * runResetRepairs only sets two measure-record bits, and settleBeatChartRefresh reduces the
 * kernel's refresh request afterwards.
 */
#include "commands/spacing/beat_chart_step.h"

#include <variant>

#include "host/records/layouts.h"

namespace commands::spacing {

namespace measure_record = records::measure;

namespace {

// The measure record fields the step reads end with the second flag word.
constexpr size_t kMeasureFieldsEnd = 12;

bool hasUsableChart(std::span<const uint8_t> record) {
  const uint16_t mode = measure_record::positioning.get(record.data()) & measure_record::kPositioningModeMask;
  // Only positioning modes 2 and 6 under the mask lead to a chart load; any other mode goes
  // straight to saving the measure record.
  return mode == 2 || mode == 6;
}

// handled makes the engine skip the measure's entries, repeat asks for another load-and-pass, and
// outOfOrder is counted once per measure.
struct PassOutcome {
  bool handled = false;
  bool repeat = false;
  bool outOfOrder = false;
};

// One pass of one command over the freshly loaded and fitted chart.
class CommandPass {
 public:
  CommandPass(SpacingRun& run, const SelectionBounds& selection, int32_t measure, bool firstPass)
      : run_(run), work_(run.work), selection_(selection), measure_(measure), firstPass_(firstPass) {}

  PassOutcome operator()(const RemExBCElsOptions& o) {
    // When nothing is marked, the pass reports not handled. Otherwise the marked elements are
    // removed and the pass repeats, so removal is tried again on the reloaded chart.
    if (markExtraneousElements(work_, o.maximumDeviationPerThousand, run_.marks) == 0) return {};
    work_.chart.removeMarked(run_.marks);
    return {true, true, false};
  }
  PassOutcome operator()(const MakeSpaceOptions& o) {
    compressTowardsStart(work_, o.compressMeasureByPercent);
    return {true, false, false};
  }
  PassOutcome operator()(const MakeLongerOptions& o) {
    addSpace(work_, o, selection_, measure_);
    return {true, false, false};
  }
  PassOutcome operator()(const ReduceDistOptions& o) {
    // With fewer than two elements there is nothing to proportion, and the pass reports not
    // handled.
    if (work_.count() < 2) return {};
    const ProportionalityResult result =
        runProportionality(work_, o, run_.lists, run_.densities, run_.rememberedStepping, firstPass_);
    return {true, result == ProportionalityResult::Widened, result == ProportionalityResult::OutOfOrder};
  }
  PassOutcome operator()(const LeadingWhiteOptions& o) {
    limitLeadingWhiteSpace(work_, o);
    return {true, false, false};
  }
  PassOutcome operator()(const ExpandOptions& o) {
    stretchSelection(work_, o.expandSpacingBy, o.includeSpaceBetweenNotesAndBarlines, selection_, measure_);
    return {true, false, false};
  }
  PassOutcome operator()(const CompressOptions& o) {
    // Compression reuses stretchSelection with a negated amount. Widening to int64 first means
    // even the lowest int32 value negates without overflow.
    stretchSelection(work_, -int64_t(o.compressSpacingBy), o.includeSpaceBetweenNotesAndBarlines, selection_,
                     measure_);
    return {true, false, false};
  }

 private:
  SpacingRun& run_;
  ChartWork& work_;
  const SelectionBounds& selection_;
  int32_t measure_;
  bool firstPass_;
};

ChartState stateOf(ChartLoad load) {
  switch (load) {
    case ChartLoad::Loaded: return ChartState::Loaded;
    case ChartLoad::TooLong: return ChartState::TooLong;
    case ChartLoad::Missing: break;
  }
  return ChartState::Missing;
}

// Elements after the current ones (an element after the first at time 0 and
// everything behind it) are left over from an earlier layout. The command works
// on the current elements, the last of which ends at the barline. Removing
// extraneous elements deletes the leftovers with its save; every other command
// leaves their records as they are.
void splitOffLeftovers(const SpacingOptions& options, ChartWork& work) {
  BeatChart& chart = work.chart;
  const int current = currentElementCount(chart);
  // Nothing to split when every element is current.
  if (current == chart.count()) return;
  chart.truncate(current);
  // Called only after truncation, once the current last element is known.
  work.closeAtBarline();
  // For other commands the stored count drops to the current count, so the save never deletes the
  // leftover records. For removal it stays, so the save deletes them.
  if (!std::holds_alternative<RemExBCElsOptions>(options)) chart.setStoredCount(current);
}

bool saveMeasureRecord(RecordStore& store, int32_t measure, std::span<const uint8_t> record) {
  return store.save(measure_record::kTag, measure, 0, record);
}

}  // namespace

StepResult runSpacingStep(const SpacingOptions& options, int32_t measure, std::span<uint8_t> measureRecord,
                          const SelectionBounds& selection, RecordStore& store, SpacingRun& run) {
  StepResult result;
  // A record too short for the fields read returns an empty result without saving anything.
  if (measureRecord.size() < kMeasureFieldsEnd) return result;
  ChartWork& work = run.work;
  work.measureWidth = measure_record::width.get(measureRecord.data());

  if (hasUsableChart(measureRecord)) {
    // Runs at most kMaxRepeatDepth + 1 = 11 passes. Each pass reloads the chart from the host, so
    // it sees what the previous pass saved.
    for (int depth = 0; depth <= kMaxRepeatDepth; ++depth) {
      const ChartLoad load = loadBeatChart(store, measure, work.chart);
      result.chart = stateOf(load);
      if (load != ChartLoad::Loaded) break;
      run.loaded = work.chart;
      splitOffLeftovers(options, work);
      // run.loaded is the base for the change test. For removal it is the chart with leftovers, so
      // trimming alone counts as a change and is saved; for other commands it is the trimmed
      // chart.
      if (!std::holds_alternative<RemExBCElsOptions>(options)) run.loaded = work.chart;
      // The widening lists are sized on the first pass only, and again after a save deleted
      // elements.
      if (depth == 0) run.lists.reset(work.count());
      const int32_t widthLoaded = work.measureWidth;
      ++result.passes;

      work.fit();
      const PassOutcome pass = std::visit(CommandPass(run, selection, measure, depth == 0), options);
      result.handled = result.handled || pass.handled;
      result.outOfOrder = result.outOfOrder || pass.outOfOrder;
      // If neither the chart nor the width changed, the passes end without a chart save; the
      // measure record is still written below.
      if (work.chart.sameContent(run.loaded) && work.measureWidth == widthLoaded) break;

      const ChartSave saved = saveBeatChart(store, measure, work.chart);
      result.deletedElements += saved.deleted;
      if (!saved.ok) {
        // Keep the measure width in step with what the host still holds.
        work.measureWidth = widthLoaded;
        result.hostRefusedSave = true;
        break;
      }
      result.chartModified = true;
      if (saved.deleted > 0) run.lists.reset(work.count());
      // Only a pass that saved can lead to another pass.
      if (!pass.repeat) break;
    }
  }

  // Once past the size check, the measure record is written in every case, even when no chart was
  // usable.
  measure_record::width.set(measureRecord.data(), saturate16(work.measureWidth));
  result.measureRecordSaved = saveMeasureRecord(store, measure, measureRecord);
  if (!result.measureRecordSaved) result.hostRefusedSave = true;

  run.deletedElements += result.deletedElements;
  if (result.chartModified) ++run.modifiedMeasures;
  if (result.outOfOrder) ++run.outOfOrderMeasures;
  return result;
}

StepResult runResetRepairs(const ResetOptions& options, int32_t measure, std::span<uint8_t> measureRecord,
                           RecordStore& store) {
  StepResult result;
  if (measureRecord.size() < kMeasureFieldsEnd) return result;
  uint8_t* bytes = measureRecord.data();
  const uint16_t positioning = measure_record::positioning.get(bytes);
  const uint16_t flags = measure_record::flags.get(bytes);
  uint16_t newPositioning = positioning;
  uint16_t newFlags = flags;
  if (options.repairSmartShapeBits) newPositioning |= measure_record::kHasSmartShapes;
  if (options.repairMeasureExpressionBits) newFlags |= measure_record::kHasMeasureExpressions;
  if (newPositioning != positioning || newFlags != flags) {
    measure_record::positioning.set(bytes, newPositioning);
    measure_record::flags.set(bytes, newFlags);
    result.measureRecordSaved = saveMeasureRecord(store, measure, measureRecord);
    result.hostRefusedSave = !result.measureRecordSaved;
  }
  result.handled = !options.continueWithEntries;
  return result;
}

StepResult beatChartStep(int32_t variant, std::span<const int32_t> optionNumbers, int32_t measure,
                         std::span<uint8_t> measureRecord, const SelectionBounds& selection, RecordStore& store,
                         SpacingRun& run) {
  // Compare returns a default result and saves nothing.
  if (variant == kCompare) return {};
  if (variant == kReset) return runResetRepairs(resetOptionsFrom(optionNumbers), measure, measureRecord, store);
  if (const auto options = spacingOptionsFor(variant, optionNumbers))
    return runSpacingStep(*options, measure, measureRecord, selection, store, run);
  StepResult result;
  // Every other variant only writes the measure record back, unless the record is empty.
  if (measureRecord.empty()) return result;
  result.measureRecordSaved = saveMeasureRecord(store, measure, measureRecord);
  result.hostRefusedSave = !result.measureRecordSaved;
  return result;
}

RefreshOutcome settleBeatChartRefresh(int32_t request, int32_t versionYear,
                                      std::optional<int32_t> refreshOptionValue) {
  // Only request 1 on hosts before 2001 survives; for example, request 3 or year 2002 gives
  // request 0 and no warning.
  if (request != 1 || versionYear >= 2001) return {};
  if (!refreshOptionValue) return RefreshOutcome{request, false};
  // An option value of 0 clears the request and raises the warning; a nonzero value becomes the
  // request.
  return RefreshOutcome{*refreshOptionValue, *refreshOptionValue == 0};
}

}  // namespace commands::spacing
