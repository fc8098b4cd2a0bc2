/*
 * Checks how beamBreakerSettingsFrom turns stored option values into beam-breaker settings.
 * defaultValues fills each option of descriptor block 8 with its first preset. One test reads
 * those defaults back; the other overwrites a single option with an out-of-range number and checks
 * the clamped result.
 */
#include "commands/beams/beam_options.h"

#include <gtest/gtest.h>

#include "framework/options/descriptor_blocks.h"

namespace {

options::OptionValues defaultValues() {
  options::OptionValues values;
  const options::DescriptorBlock& block = options::descriptorBlock(8);
  for (int i = 0; i < options::kOptionsPerBlock; ++i)
    values[size_t(i)].value = block[size_t(i)].presetValue(options::kFirstPreset);
  return values;
}

TEST(BeamBreakerOptions, KernelDefaultsDifferFromTheDialogs) {
  const beams::BeamBreakerSettings s = commands::beams::beamBreakerSettingsFrom(defaultValues());
  EXPECT_FALSE(s.breakPrimary);
  EXPECT_EQ(s.primaryBeat, 1024);
  EXPECT_TRUE(s.onlyWhenShorter);
  EXPECT_EQ(s.shorterThan, 512);
  EXPECT_TRUE(s.orStrangeRests);
  EXPECT_TRUE(s.breakWholeMeasure);
  EXPECT_FALSE(s.secondary) << "the kernel command's secondary breaking starts off";
  EXPECT_EQ(s.partsOfQuarter, 2);
  EXPECT_EQ(s.partsOfEighth, 2);
  EXPECT_FALSE(s.breakFour);
  EXPECT_FALSE(s.breakAll);
  EXPECT_FALSE(s.overWrite);
  EXPECT_FALSE(s.primaryIfWrongDirection);
  EXPECT_FALSE(s.pattern1.on);
  EXPECT_FALSE(s.pattern2.on);
  EXPECT_FALSE(s.simpleBreakAllRests);
  EXPECT_FALSE(s.forBeamedRests);
  EXPECT_TRUE(s.simplify);
  EXPECT_FALSE(s.breakMore);
  EXPECT_FALSE(s.breakAllRests);
  EXPECT_TRUE(s.beamRestsToEighths);
}

TEST(BeamBreakerOptions, NumbersAreHeldInTheirRanges) {
  struct Case {
    int option;
    int32_t stored;
    int32_t beat, limit, quarter, eighth;
  } cases[] = {
      {1, 50, 128, 512, 2, 2},    {1, 100000, 8192, 512, 2, 2}, {3, -4, 1024, 128, 2, 2},
      {7, 0, 1024, 512, 1, 2},    {8, 99, 1024, 512, 2, 12},    {7, 5, 1024, 512, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // Starting from the defaults each time means only the one option differs between rows.
    options::OptionValues values = defaultValues();
    values[size_t(c.option)].value = c.stored;
    const beams::BeamBreakerSettings s = commands::beams::beamBreakerSettingsFrom(values);
    EXPECT_EQ(s.primaryBeat, c.beat);
    EXPECT_EQ(s.shorterThan, c.limit);
    EXPECT_EQ(s.partsOfQuarter, c.quarter);
    EXPECT_EQ(s.partsOfEighth, c.eighth);
  }
}

}  // namespace
