/*
 * Turns the kernel's stored option values into beam breaker settings. Each option's index picks
 * its value from `values` and, for numbers, its limits from the descriptor block of variant 8.
 * Settings that no option covers get fixed values.
 */
#include "commands/beams/beam_options.h"

#include <algorithm>

#include "framework/options/descriptor_blocks.h"

namespace commands::beams {

namespace {

constexpr int kVariant = 8;  // `SecBeamBreaker`

// The enumerators count from 0 in the options' order, so each one is the index used both in
// `values` and in the descriptor block.
enum Option : int {
  kBreakPrimary, kPrimaryBeat, kOnlyWhenShorter, kShorterThan, kOrStrangeRests, kBreakWholeMeasure,
  kSecondary, kPartsOfQuarter, kPartsOfEighth, kBreakFour, kBreakAll, kOverWrite,
  kSimpleBreakAllRests, kForBeamedRests, kSimplify, kBreakMore, kBreakAllRests, kBeamRestsToEighths,
};

}  // namespace

::beams::BeamBreakerSettings beamBreakerSettingsFrom(const options::OptionValues& values) {
  const options::DescriptorBlock& block = options::descriptorBlock(kVariant);
  // Any nonzero value counts as checked.
  const auto flag = [&](int index) { return values[index].value != 0; };
  const auto number = [&](int index) {
    // A value outside the option's range is pulled to the nearest limit: with limits 1 and 8, a
    // stored 12 becomes 8 and a stored 0 becomes 1.
    return std::clamp(values[index].value, block[index].minimum, block[index].maximum);
  };
  ::beams::BeamBreakerSettings s;
  s.breakPrimary = flag(kBreakPrimary);
  s.primaryBeat = number(kPrimaryBeat);
  s.onlyWhenShorter = flag(kOnlyWhenShorter);
  s.shorterThan = number(kShorterThan);
  s.orStrangeRests = flag(kOrStrangeRests);
  s.breakWholeMeasure = flag(kBreakWholeMeasure);
  s.secondary = flag(kSecondary);
  s.partsOfQuarter = number(kPartsOfQuarter);
  s.partsOfEighth = number(kPartsOfEighth);
  s.partsOfSixteenth = 2;
  s.partsOf32nd = 2;
  s.breakFour = flag(kBreakFour);
  s.breakAll = flag(kBreakAll);
  s.overWrite = flag(kOverWrite);
  s.primaryIfWrongDirection = false;
  s.pattern1.on = false;
  s.pattern2.on = false;
  s.simpleBreakAllRests = flag(kSimpleBreakAllRests);
  s.forBeamedRests = flag(kForBeamedRests);
  s.simplify = flag(kSimplify);
  s.breakMore = flag(kBreakMore);
  s.breakAllRests = flag(kBreakAllRests);
  s.beamRestsToEighths = flag(kBeamRestsToEighths);
  return s;
}

}  // namespace commands::beams
