#pragma once
// The kernel's registration interface: the only way it knows a command. Each
// command family registers what it has, by variant (the composition root calls
// the families' registration functions):
//  - a first-stage body runs instead of the common checks (its variant is one
//    of those runsInFirstStage() names);
//  - a body runs after the common checks, inside the kernel's mass edit;
//  - a per-entry rule runs in the generic region engine, once for every entry
//    frame (staff slot x layer) of every measure of the region;
//  - a measure step (the beat-chart step) runs in the generic region engine once
//    per measure, before the measure's entries; it may be the command's whole
//    work (the beat-chart spacing commands);
//  - a refresh rule settles the beat-chart refresh request after a successful run;
//  - a preparation runs after the region checks and before the catalogue is
//    loaded (the multi-step New Spacing prepares and continues its steps there).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "host/fx/fx_types.h"

namespace framework::kernel {

class TMiscKernel;

// Returns the command's result: 1 done, 0 cancelled or failed.
using FirstStageBody = std::function<int16_t(TMiscKernel& kernel, int action)>;
// Returns true on success. `action` tells the palette's Go (1) from its extra buttons (2, 3).
using KernelBody = std::function<bool(TMiscKernel& kernel, int action)>;
// Returns false to stop the command (its message already shown).
using Preparation = std::function<bool(TMiscKernel& kernel)>;

// Where in the region an entry frame lies.
struct EntryFrameContext {
  int32_t measure = 0;
  int32_t slot = 0;               // staff slot in score order
  int32_t staff = 0;              // the staff's id
  int32_t layer = 0;              // 1..4
  int32_t measureDuration = 0;    // EDU
  const uint8_t* measureRecord = nullptr;  // the measure's 'SOMS' record as loaded; null when it has none
};

// A per-entry rule of the generic region engine. One object serves one run.
class EntryRule {
 public:
  virtual ~EntryRule() = default;
  virtual void begin(TMiscKernel&) {}
  // Changes the loaded frame in place; true when it changed it (the engine saves it then).
  virtual bool apply(TMiscKernel& kernel, const EntryFrameContext& where, fx::Frame& frame) = 0;
  virtual void end(TMiscKernel&) {}
};
using EntryRuleFactory = std::function<std::unique_ptr<EntryRule>()>;

// What a measure step reports to the engine.
struct MeasureStepResult {
  bool handled = false;      // the engine skips the measure's entries
  bool hostRefused = false;  // a write was refused: the engine stops the run with its message
};

// A per-measure step of the generic region engine. One object serves one run; it
// is made when the engine starts (the kernel's values and region are set then).
class MeasureStep {
 public:
  virtual ~MeasureStep() = default;
  // `measureRecord` is the measure's 'SOMS' record as the kernel loaded it (empty
  // when it has none); the step may change and save it.
  virtual MeasureStepResult apply(TMiscKernel& kernel, int32_t measure, std::span<uint8_t> measureRecord) = 0;
  // After the last measure, also when the run stopped: the step's totals go to the
  // kernel (report count, beat-chart refresh request).
  virtual void end(TMiscKernel&) {}
};
using MeasureStepFactory = std::function<std::unique_ptr<MeasureStep>(TMiscKernel& kernel)>;

// What becomes of the beat-chart refresh request after a successful run.
struct RefreshDecision {
  int32_t request = 0;         // the request the dispatcher sees
  int32_t warningMessage = 0;  // numbered message shown (with its skip box); 0: none
};
using RefreshRule = std::function<RefreshDecision(const TMiscKernel& kernel, int32_t request)>;

class CommandBodies {
 public:
  static constexpr int kVariants = 90;

  // With the built-in bodies: variant 21 (`Options`) runs and does nothing.
  CommandBodies();

  // False for a variant outside 0..89, an empty function, or a first-stage body
  // for a variant that does not run in the first stage (and a body for one that does).
  bool setFirstStageBody(int variant, FirstStageBody body);
  bool setBody(int variant, KernelBody body);
  bool setEntryRule(int variant, EntryRuleFactory factory);
  bool setPreparation(int variant, Preparation preparation);
  // `wholeWork`: the step is all the command does (it needs no body or rule to be available).
  bool setMeasureStep(int variant, MeasureStepFactory factory, bool wholeWork);
  bool setRefreshRule(int variant, RefreshRule rule);

  // Null when none is registered.
  const FirstStageBody* firstStageBody(int variant) const;
  const KernelBody* body(int variant) const;
  const EntryRuleFactory* entryRule(int variant) const;
  const Preparation* preparation(int variant) const;
  const MeasureStepFactory* measureStep(int variant) const;
  const RefreshRule* refreshRule(int variant) const;

  // The command can run: it has the body its stage needs, a per-entry rule, or
  // a measure step that does its whole work.
  bool available(int variant) const;

 private:
  static bool valid(int variant) { return variant >= 0 && variant < kVariants; }

  std::array<FirstStageBody, kVariants> firstStage_;
  std::array<KernelBody, kVariants> bodies_;
  std::array<EntryRuleFactory, kVariants> rules_;
  std::array<Preparation, kVariants> preparations_;
  std::array<MeasureStepFactory, kVariants> measureSteps_;
  std::array<bool, kVariants> stepIsWholeWork_{};
  std::array<RefreshRule, kVariants> refreshRules_;
};

}  // namespace framework::kernel
