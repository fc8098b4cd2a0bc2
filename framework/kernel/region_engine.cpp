#include "framework/kernel/region_engine.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "commands/spacing/beat_chart_step.h"
#include "commands/spacing/spacing_messages.h"
#include "framework/kernel/host_record_store.h"
#include "framework/kernel/kernel_texts.h"
#include "framework/kernel/tmisc_kernel.h"
#include "framework/kernel/variant_rules.h"
#include "host/records/layouts.h"

namespace framework::kernel {
namespace {

namespace region = records::region;

constexpr int kLayers = 4;
constexpr int kReadAction = 2;  // Compare's extra button "Read"
// The measure record as the engine keeps it: the layout every host version has.
constexpr uint16_t kMeasureRecordSize = records::measure::kOlderSize;

// Frees a loaded entry frame however the rule leaves it.
class LoadedFrame {
 public:
  explicit LoadedFrame(host::FinaleHost& fx) : fx_(fx) {}
  ~LoadedFrame() {
    if (loaded_) fx_.FreeTGF(&frame_);
  }
  LoadedFrame(const LoadedFrame&) = delete;
  LoadedFrame& operator=(const LoadedFrame&) = delete;

  bool load(int32_t staff, int32_t measure, int32_t layer) {
    loaded_ = fx_.LoadTGF(staff, measure, layer, &frame_) != 0;
    return loaded_;
  }
  fx::Frame& frame() { return frame_; }

 private:
  host::FinaleHost& fx_;
  fx::Frame frame_{};
  bool loaded_ = false;
};

class Engine {
 public:
  Engine(TMiscKernel& kernel, int action)
      : kernel_(kernel), action_(action), fx_(kernel.fx()), store_(kernel.fx(), kernel.records()) {
    for (size_t i = 0; i < optionNumbers_.size(); ++i) optionNumbers_[i] = kernel.values()[i].value;
  }

  bool run() {
    const RegionRecord* current = kernel_.currentRegion();
    if (!current) return false;
    const RegionRecord bounds = *current;
    selection_ = {region::firstMeasure.get(bounds.data()), region::startPosition.get(bounds.data()),
                  region::lastMeasure.get(bounds.data()), region::endPosition.get(bounds.data())};
    firstSlot_ = region::firstSlot.get(bounds.data());
    lastSlot_ = region::lastSlot.get(bounds.data());

    if (const EntryRuleFactory* factory = kernel_.environment().bodies.entryRule(kernel_.variant())) rule_ = (*factory)();
    const int32_t linesBefore = kernel_.resultCounter();
    if (rule_) rule_->begin(kernel_);

    bool ok = true;
    for (int32_t measure = selection_.firstMeasure; measure <= selection_.lastMeasure; ++measure) {
      if (!kernel_.progress(measure) || !processMeasure(measure)) {
        ok = false;
        break;
      }
    }

    if (rule_) rule_->end(kernel_);
    kernel_.addToReportCount(spacing_.deletedElements);
    kernel_.setBeatChartRefreshRequest(spacing_.modifiedMeasures);
    if (ok) addClosingLine(kernel_.resultCounter() - linesBefore);
    return ok;
  }

 private:
  bool processMeasure(int32_t measure) {
    const int32_t duration = fx_.GetMeasureDuration(measure);
    std::array<uint8_t, kMeasureRecordSize> record{};
    uint32_t size = record.size();
    const bool hasRecord = kernel_.records().load(records::measure::kTag, measure, 0, record.data(), &size);
    const std::span<uint8_t> recordBytes = hasRecord ? std::span<uint8_t>(record.data(), size) : std::span<uint8_t>();

    const commands::spacing::StepResult step = commands::spacing::beatChartStep(
        kernel_.variant(), optionNumbers_, measure, recordBytes, selection_, store_, spacing_);
    if (step.outOfOrder && !outOfOrderShown_) {
      outOfOrderShown_ = true;
      kernel_.messages().message(commands::spacing::kOutOfOrderMessage);
    }
    if (step.hostRefusedSave) return refused(measure);
    if (step.handled || !rule_) return true;

    const EntryFrameContext base{measure, 0, 0, 0, duration, hasRecord ? record.data() : nullptr};
    for (int32_t slot = firstSlot_; slot <= lastSlot_; ++slot) {
      const int32_t staff = fx_.SlotToInst(slot);
      if (staff == 0) continue;
      for (int32_t layer = 1; layer <= kLayers; ++layer) {
        EntryFrameContext where = base;
        where.slot = slot;
        where.staff = staff;
        where.layer = layer;
        LoadedFrame loaded(fx_);
        if (!loaded.load(staff, measure, layer)) continue;
        if (rule_->apply(kernel_, where, loaded.frame()) && !fx_.SaveTGF(&loaded.frame())) return refused(measure);
      }
    }
    return true;
  }

  bool refused(int32_t measure) {
    const host::catalogue::Bilingual& text = texts::kHostRefusedChanges;
    kernel_.messages().plainMessage(text.english, text.german, 0, measure);
    return false;
  }

  // Errors says when it found nothing; Compare says what it did.
  void addClosingLine(int32_t linesAdded) {
    const int32_t language = kernel_.language();
    if (kernel_.variant() == variant::kErrors && linesAdded == 0) {
      kernel_.addResult(texts::kNothingFound.view(language));
    } else if (kernel_.variant() == variant::kCompare) {
      if (action_ == kReadAction)
        kernel_.addResult(texts::kDataRead.view(language));
      else if (linesAdded == 0)
        kernel_.addResult(texts::kNoChanges.view(language));
    }
  }

  TMiscKernel& kernel_;
  int action_;
  host::FinaleHost& fx_;
  HostRecordStore store_;
  std::array<int32_t, options::kOptionsPerBlock> optionNumbers_{};
  commands::spacing::SelectionBounds selection_;
  int32_t firstSlot_ = 0;
  int32_t lastSlot_ = 0;
  std::unique_ptr<EntryRule> rule_;
  commands::spacing::SpacingRun spacing_;
  bool outOfOrderShown_ = false;
};

}  // namespace

bool runRegionEngine(TMiscKernel& kernel, int action) {
  Engine engine(kernel, action);
  return engine.run();
}

}  // namespace framework::kernel
