/*
 * Answers the kernel's per-variant questions from fixed lists and small switches keyed by the
 * variant number. Each function is a pure predicate with no shared state, so they can be called in
 * any order. A few also depend on the host's version year or version number, or on the current
 * option values.
 */
#include "framework/kernel/variant_rules.h"

#include <algorithm>
#include <initializer_list>

namespace framework::kernel {
namespace {

constexpr int kFirstStageVariants[] = {8, 9, 14, variant::kCopyOpt, variant::kOptions, 24, variant::kPrintMlt, 62,
                                       variant::kTimerJob};
constexpr int kOwnMassEditVariants[] = {15, 27, 30, 34, 35, 38, 41, 42, 43, 45, 46, 49, 51, 52, 67, 85};
// catalogueLoadFor checks this list before the next one, so a variant placed in both would get
// LoadWithNewerData.
constexpr int kCatalogueWithNewerData[] = {26, 27, 29, 30, 35, 55, 72, 73};
constexpr int kCatalogueNewerFlavourOnly[] = {32, 44, 63};
constexpr int kCatalogueNames[] = {32, 72};

constexpr int kQuestionWholeDocument = 11;
constexpr int kQuestionFromTheBeginning = 23;

constexpr int32_t kHookNotNeededFromYear = 2004;
// Compared against the whole 32-bit host version number: any value below it still needs the Mass
// Edit tool.
constexpr uint32_t kMassEditToolNotNeededFrom = 0x0D000000;
constexpr int kComplementaryRhythmOption = 6;

template <size_t N>
bool contains(const int (&list)[N], int value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// True for an empty index list. For example, Transfer with option 6 set to 1 fails this check, so
// it fetches the region again.
bool allOff(const options::OptionValues& values, std::initializer_list<int> indexes) {
  return std::all_of(indexes.begin(), indexes.end(),
                     [&](int i) { return values[static_cast<size_t>(i)].value == 0; });
}

bool isPartDistribution(int variant) {
  return variant == variant::kDistribParts || variant == variant::kDistribStaves;
}

}  // namespace

bool isTimerJob(int variant) { return variant == variant::kPrintMlt || variant == variant::kTimerJob; }

bool runsInFirstStage(int variant) { return contains(kFirstStageVariants, variant); }

bool needsKeyboardHook(int variant, int32_t versionYear) {
  // Only NewSpc depends on the year: 2003 needs the hook and 2004 does not. The part-distribution
  // variants need it in every year, and all other variants never need it.
  if (variant == variant::kNewSpc) return versionYear < kHookNotNeededFromYear;
  return isPartDistribution(variant);
}

bool needsMassEditTool(int variant, uint32_t hostVersionNumber) {
  // The version limit applies to all three variants. For example, variant 27 on host 0x0C000000
  // needs the tool, but on 0x0D000000 it does not.
  return (variant == variant::kNewSpc || isPartDistribution(variant)) && hostVersionNumber < kMassEditToolNotNeededFrom;
}

bool keepsInvocationRegion(int variant, const options::OptionValues& values) {
  switch (variant) {
    case variant::kUmlauts:
    case variant::kEnclosures:
    case variant::kCopyOpt: return true;
    case variant::kFitMeas: return allOff(values, {0});
    case variant::kTransfer: return allOff(values, {0, 6, 7, 8});
    default: return false;
  }
}

bool needsCompleteMeasures(int variant, bool firstStep) {
  // NewSpc needs complete measures only on its first step, while the part-distribution variants
  // need them on every step.
  if (variant == variant::kNewSpc) return firstStep;
  return isPartDistribution(variant);
}

bool needsScrollView(int variant, const options::OptionValues& values) {
  if (variant == variant::kNewSpc) return values[kComplementaryRhythmOption].value != 0;
  return isPartDistribution(variant);
}

CatalogueLoad catalogueLoadFor(int variant) {
  if (contains(kCatalogueWithNewerData, variant)) return CatalogueLoad::LoadWithNewerData;
  if (contains(kCatalogueNewerFlavourOnly, variant)) return CatalogueLoad::LoadNewerFlavourOnly;
  return CatalogueLoad::EnsureCurrent;
}

bool needsCatalogueNames(int variant) { return contains(kCatalogueNames, variant); }

bool managesMassEditItself(int variant) { return contains(kOwnMassEditVariants, variant); }

bool writesMeasureRecordBack(int variant) { return variant != variant::kCompare; }

int regionQuestionFor(int variant) {
  // Variant 54 gets question 23; every other variant, including unknown ones, gets 11.
  return variant == variant::kShiftSys ? kQuestionFromTheBeginning : kQuestionWholeDocument;
}

}  // namespace framework::kernel
