#pragma once
// Where command bodies make themselves known to the kernel, by variant:
//  - a first-stage body runs instead of the common checks (its variant is one
//    of those runsInFirstStage() names);
//  - a body runs after the common checks, inside the kernel's mass edit;
//  - a per-entry rule runs in the generic region engine, once for every entry
//    frame (staff slot x layer) of every measure of the region;
//  - a preparation runs after the region checks and before the catalogue is
//    loaded (the multi-step New Spacing prepares and continues its steps there).
// The seven beat-chart spacing commands need none of these: the engine's
// per-measure beat-chart step does their work.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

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

  // Null when none is registered.
  const FirstStageBody* firstStageBody(int variant) const;
  const KernelBody* body(int variant) const;
  const EntryRuleFactory* entryRule(int variant) const;
  const Preparation* preparation(int variant) const;

  // The command can run: it has the body its stage needs, a per-entry rule, or
  // the beat-chart step does its work.
  bool available(int variant) const;

 private:
  static bool valid(int variant) { return variant >= 0 && variant < kVariants; }

  std::array<FirstStageBody, kVariants> firstStage_;
  std::array<KernelBody, kVariants> bodies_;
  std::array<EntryRuleFactory, kVariants> rules_;
  std::array<Preparation, kVariants> preparations_;
};

// The beat-chart step of the region engine is the whole work of this variant
// (the seven spacing commands).
bool beatChartStepDoesTheWork(int variant);

}  // namespace framework::kernel
