/*
 * Runs a command that has no body of its own over the current region, one measure at a time.
 * Engine takes the command's optional per-entry rule and measure step from the kernel's body
 * table. For each measure it loads the measure record and gives it to the step, or writes it back.
 * Unless the step handled the measure, it then loads, changes and saves the entry frame of every
 * slot and layer. The closing result line is decided from how many result lines the run added.
 */
#include "framework/kernel/region_engine.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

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
  // Frees only after a successful load, so a frame the host did not load is never passed to
  // FreeTGF.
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
  Engine(TMiscKernel& kernel, int action) : kernel_(kernel), action_(action), fx_(kernel.fx()) {}

  bool run() {
    const RegionRecord* current = kernel_.currentRegion();
    if (!current) return false;
    // A copy of the bounds: the loop keeps the region it started with, whatever later happens to
    // the kernel's region records.
    const RegionRecord bounds = *current;
    const int32_t firstMeasure = region::firstMeasure.get(bounds.data());
    const int32_t lastMeasure = region::lastMeasure.get(bounds.data());
    firstSlot_ = region::firstSlot.get(bounds.data());
    lastSlot_ = region::lastSlot.get(bounds.data());

    const CommandBodies& bodies = kernel_.environment().bodies;
    if (const EntryRuleFactory* factory = bodies.entryRule(kernel_.variant())) rule_ = (*factory)();
    if (const MeasureStepFactory* factory = bodies.measureStep(kernel_.variant())) step_ = (*factory)(kernel_);
    // Result lines are counted from here, so lines added before the engine started do not hide an
    // empty search.
    const int32_t linesBefore = kernel_.resultCounter();
    if (rule_) rule_->begin(kernel_);

    bool ok = true;
    for (int32_t measure = firstMeasure; measure <= lastMeasure; ++measure) {
      // Progress is checked first, so a cancel stops before the measure is touched; either failure
      // ends the loop with ok false.
      if (!kernel_.progress(measure) || !processMeasure(measure)) {
        ok = false;
        break;
      }
    }

    // The end calls also run after a cancel or refusal, so a step still hands over the totals it
    // has so far. The closing line is added only on success.
    if (rule_) rule_->end(kernel_);
    if (step_) step_->end(kernel_);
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

    const MeasureStepResult step = measureStep(measure, recordBytes);
    if (step.hostRefused) return refused(measure);
    // A handled measure, or a command without a rule, never loads entry frames.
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
        // A frame is saved only when the rule reports a change. A refused save stops the whole
        // run, and the frame is still freed as LoadedFrame leaves scope.
        if (rule_->apply(kernel_, where, loaded.frame()) && !fx_.SaveTGF(&loaded.frame())) return refused(measure);
      }
    }
    return true;
  }

  // The command's measure step, else the write-back of the measure record.
  MeasureStepResult measureStep(int32_t measure, std::span<uint8_t> record) {
    if (step_) return step_->apply(kernel_, measure, record);
    MeasureStepResult result;
    if (record.empty() || !writesMeasureRecordBack(kernel_.variant())) return result;
    const auto size = static_cast<uint32_t>(record.size());
    result.hostRefused = !kernel_.records().save(records::measure::kTag, measure, 0, record.data(), size);
    return result;
  }

  bool refused(int32_t measure) {
    const host::catalogue::Bilingual& text = texts::kHostRefusedChanges;
    kernel_.messages().plainMessage(text.english, text.german, 0, measure);
    return false;
  }

  // Errors says when it found nothing; Compare says what it did.
  void addClosingLine(int32_t linesAdded) {
    const int32_t language = kernel_.language();
    // Example: Errors that added no lines gets "Nothing found.". Compare run with action 2 gets
    // "Data has been read." whatever it found; with any other action it gets "No changes
    // detected." only when it added none.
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
  int32_t firstSlot_ = 0;
  int32_t lastSlot_ = 0;
  std::unique_ptr<EntryRule> rule_;
  std::unique_ptr<MeasureStep> step_;
};

}  // namespace

bool runRegionEngine(TMiscKernel& kernel, int action) {
  Engine engine(kernel, action);
  return engine.run();
}

}  // namespace framework::kernel
