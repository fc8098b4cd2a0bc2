#pragma once
// The beat-chart step of the generic region engine: called once per measure,
// after the kernel loaded the measure record and before any entry processing.
// For the spacing commands it edits the measure's beat chart (repeating the pass
// while the command asks for it, at most 11 passes) and writes the measure record
// back; for Reset it repairs two measure-record bits.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "commands/spacing/chart_edits.h"
#include "commands/spacing/chart_work.h"
#include "commands/spacing/proportionality.h"
#include "commands/spacing/record_store.h"
#include "commands/spacing/spacing_options.h"

namespace commands::spacing {

inline constexpr int kMaxRepeatDepth = 10;  // passes per measure: depth 0..10

// What lives for one command run (the kernel keeps one per body run).
struct SpacingRun {
  int32_t rememberedStepping = 0;  // minimum-position stepping found in earlier measures
  int32_t deletedElements = 0;     // the kernel's report count: numbered message 10
  int32_t modifiedMeasures = 0;    // the kernel's beat-chart refresh request
  int32_t outOfOrderMeasures = 0;  // measures that showed numbered message 8

  // Working storage reused measure after measure.
  ChartWork work;
  BeatChart loaded;
  std::vector<char> marks;
  WideningLists lists;
  DensityTable densities;
};

enum class ChartState {
  NotUsable,  // positioning mode other than 2 or 6, or the step does not load charts
  Missing,    // the host returned no chart
  TooLong,    // more elements than the step can hold; left unchanged
  Loaded,
};

struct StepResult {
  bool handled = false;           // the engine skips the measure's entries
  ChartState chart = ChartState::NotUsable;
  bool chartModified = false;     // at least one pass saved the chart
  int32_t deletedElements = 0;    // element records deleted from the host
  int passes = 0;
  bool outOfOrder = false;        // the kernel shows numbered message 8
  bool measureRecordSaved = false;
  bool hostRefusedSave = false;   // a chart or measure record write was refused; the pass stopped
};

// The step of a spacing command for one measure. measureRecord is the kernel's
// loaded 'SOMS' record (at least 12 bytes); its width is updated and it is saved
// back in every case.
StepResult runSpacingStep(const SpacingOptions& options, int32_t measure, std::span<uint8_t> measureRecord,
                          const SelectionBounds& selection, RecordStore& store, SpacingRun& run);

// Reset's repairs: sets the smart-shape and measure-expression bits as asked and
// saves the record only when a bit changed. Handled unless continueWithEntries.
StepResult runResetRepairs(const ResetOptions& options, int32_t measure, std::span<uint8_t> measureRecord,
                           RecordStore& store);

// The engine's hook for any kernel variant: spacing commands and Reset as above,
// Compare does nothing, every other command only writes the measure record back.
StepResult beatChartStep(int32_t variant, std::span<const int32_t> optionNumbers, int32_t measure,
                         std::span<uint8_t> measureRecord, const SelectionBounds& selection, RecordStore& store,
                         SpacingRun& run);

// What the kernel does with the refresh request after a successful run: it
// survives only when exactly one measure was modified on a host before 2001, and
// then becomes the value of the command's refresh option (refreshOptionIndex);
// with that option off the kernel shows numbered message 9 instead. A command
// without a refresh option (no value) keeps the request and shows no warning.
struct RefreshOutcome {
  int32_t request = 0;
  bool showRefreshWarning = false;
};
RefreshOutcome settleBeatChartRefresh(int32_t request, int32_t versionYear,
                                      std::optional<int32_t> refreshOptionValue);

}  // namespace commands::spacing
