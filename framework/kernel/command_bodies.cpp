/*
 * Holds one slot per variant for each kind of registration, filled by the setters and read back as
 * pointers by the getters. Setters refuse out-of-range variants, empty functions and stage
 * mismatches: a variant that runs in the first stage takes only a first-stage body, every other
 * variant takes everything else. A later registration replaces the earlier one, and available()
 * decides from the filled slots whether a command can run.
 */
#include "framework/kernel/command_bodies.h"

#include <utility>

#include "framework/kernel/variant_rules.h"

namespace framework::kernel {

namespace {
template <class T>
const T* registered(const std::array<T, CommandBodies::kVariants>& table, int variant) {
  // An empty std::function counts as unregistered, so a default slot yields null just like an
  // out-of-range variant.
  if (variant < 0 || variant >= CommandBodies::kVariants) return nullptr;
  const T& entry = table[static_cast<size_t>(variant)];
  return entry ? &entry : nullptr;
}
}  // namespace

// The Options variant's body goes through the usual setter, so it passes the same stage check and
// a family can still replace it.
CommandBodies::CommandBodies() {
  // The program options are edited from the settings dialog; chosen as a command they do nothing.
  setFirstStageBody(variant::kOptions, [](TMiscKernel&, int) -> int16_t { return 1; });
}

bool CommandBodies::setFirstStageBody(int variant, FirstStageBody body) {
  if (!valid(variant) || !body || !runsInFirstStage(variant)) return false;
  firstStage_[static_cast<size_t>(variant)] = std::move(body);
  return true;
}

bool CommandBodies::setBody(int variant, KernelBody body) {
  if (!valid(variant) || !body || runsInFirstStage(variant)) return false;
  bodies_[static_cast<size_t>(variant)] = std::move(body);
  return true;
}

bool CommandBodies::setEntryRule(int variant, EntryRuleFactory factory) {
  if (!valid(variant) || !factory || runsInFirstStage(variant)) return false;
  rules_[static_cast<size_t>(variant)] = std::move(factory);
  return true;
}

bool CommandBodies::setPreparation(int variant, Preparation preparation) {
  if (!valid(variant) || !preparation || runsInFirstStage(variant)) return false;
  preparations_[static_cast<size_t>(variant)] = std::move(preparation);
  return true;
}

bool CommandBodies::setMeasureStep(int variant, MeasureStepFactory factory, bool wholeWork) {
  if (!valid(variant) || !factory || runsInFirstStage(variant)) return false;
  measureSteps_[static_cast<size_t>(variant)] = std::move(factory);
  // The flag is overwritten with each registration, so the last call decides whether the step
  // alone makes the command available.
  stepIsWholeWork_[static_cast<size_t>(variant)] = wholeWork;
  return true;
}

bool CommandBodies::setRefreshRule(int variant, RefreshRule rule) {
  if (!valid(variant) || !rule || runsInFirstStage(variant)) return false;
  refreshRules_[static_cast<size_t>(variant)] = std::move(rule);
  return true;
}

const FirstStageBody* CommandBodies::firstStageBody(int variant) const { return registered(firstStage_, variant); }
const KernelBody* CommandBodies::body(int variant) const { return registered(bodies_, variant); }
const EntryRuleFactory* CommandBodies::entryRule(int variant) const { return registered(rules_, variant); }
const Preparation* CommandBodies::preparation(int variant) const { return registered(preparations_, variant); }
const MeasureStepFactory* CommandBodies::measureStep(int variant) const { return registered(measureSteps_, variant); }
const RefreshRule* CommandBodies::refreshRule(int variant) const { return registered(refreshRules_, variant); }

bool CommandBodies::available(int variant) const {
  if (!valid(variant)) return false;
  if (runsInFirstStage(variant)) return firstStageBody(variant) != nullptr;
  // A preparation or refresh rule never makes a command available by itself, nor does a step
  // registered with wholeWork false; a variant with only such a step answers false.
  const bool stepDoesTheWork = measureStep(variant) && stepIsWholeWork_[static_cast<size_t>(variant)];
  return body(variant) || entryRule(variant) || stepDoesTheWork;
}

}  // namespace framework::kernel
