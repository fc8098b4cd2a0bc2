/*
 * Wires the beat-chart step into the kernel: one BeatChartMeasureStep is made per run, snapshots
 * the option numbers and selection, calls beatChartStep for each measure while its SpacingRun
 * accumulates totals, and hands those totals to the kernel in end(). After a successful run,
 * settleRefresh turns the accumulated request into the final request and an optional warning from
 * the host year and the command's refresh option.
 */
#include "commands/spacing/spacing_registration.h"

#include <array>
#include <memory>
#include <optional>

#include "commands/spacing/beat_chart_step.h"
#include "commands/spacing/host_record_store.h"
#include "commands/spacing/spacing_messages.h"
#include "commands/spacing/spacing_options.h"
#include "framework/kernel/tmisc_kernel.h"

namespace commands::spacing {
namespace {

namespace kernel = framework::kernel;

constexpr int32_t kSpacingVariants[] = {kRemExBCEls, kMakeSpace, kMakeLonger, kReduceDist,
                                        kLeadingWhite, kExpand, kCompress};

// One run of the beat-chart step over the region: the spacing run's working
// storage and totals, the kernel's option numbers and region as the run started.
class BeatChartMeasureStep : public kernel::MeasureStep {
 public:
  explicit BeatChartMeasureStep(kernel::TMiscKernel& k) : store_(k.fx(), k.records()) {
    // Copied once at construction, so the whole run sees the options as they were when the engine
    // started.
    for (size_t i = 0; i < optionNumbers_.size(); ++i) optionNumbers_[i] = k.values()[i].value;
    // Without a current region the selection keeps its default bounds.
    if (const kernel::RegionRecord* region = k.currentRegion())
      selection_ = SelectionBounds::fromRegionRecord(*region);
  }

  kernel::MeasureStepResult apply(kernel::TMiscKernel& k, int32_t measure, std::span<uint8_t> record) override {
    const StepResult step = beatChartStep(k.variant(), optionNumbers_, measure, record, selection_, store_, run_);
    // Numbered message 8 is shown once per run.
    if (step.outOfOrder && !outOfOrderShown_) {
      // The flag lives in the step object, so a new run can show the message again.
      outOfOrderShown_ = true;
      k.messages().message(kOutOfOrderMessage);
    }
    return {step.handled, step.hostRefusedSave};
  }

  void end(kernel::TMiscKernel& k) override {
    k.addToReportCount(run_.deletedElements);
    k.setBeatChartRefreshRequest(run_.modifiedMeasures);
  }

 private:
  HostRecordStore store_;
  std::array<int32_t, options::kOptionsPerBlock> optionNumbers_{};
  SelectionBounds selection_;
  SpacingRun run_;
  bool outOfOrderShown_ = false;
};

std::unique_ptr<kernel::MeasureStep> makeBeatChartStep(kernel::TMiscKernel& k) {
  return std::make_unique<BeatChartMeasureStep>(k);
}

kernel::RefreshDecision settleRefresh(const kernel::TMiscKernel& k, int32_t request) {
  const int refreshIndex = refreshOptionIndex(k.variant());
  const std::optional<int32_t> refreshOption =
      refreshIndex == kNoRefreshOption ? std::nullopt : std::optional<int32_t>(k.option(refreshIndex));
  const RefreshOutcome settled = settleBeatChartRefresh(request, k.versionYear(), refreshOption);
  // Message id 0 tells the kernel to show no warning.
  return {settled.request, settled.showRefreshWarning ? kRefreshWarningMessage : 0};
}

}  // namespace

// Each of the seven spacing variants gets the step as its whole work plus the refresh rule; Reset
// gets the same step without whole work and without a refresh rule, so it needs a body or entry
// rule of its own to be available.
void registerSpacingCommands(kernel::CommandBodies& bodies) {
  for (const int32_t variant : kSpacingVariants) {
    bodies.setMeasureStep(variant, makeBeatChartStep, true);
    bodies.setRefreshRule(variant, settleRefresh);
  }
  // Reset's repairs come before its entry work, which is not its whole work.
  bodies.setMeasureStep(kReset, makeBeatChartStep, false);
}

}  // namespace commands::spacing
