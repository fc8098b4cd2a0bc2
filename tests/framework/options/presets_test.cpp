// Which preset a run uses, when the dialog shows, and the remembered sub-dialog presets.
#include <gtest/gtest.h>

#include "framework/options/presets.h"

namespace options {
namespace {

TEST(Presets, FamilyTwoCodesUseTheSecondPresetOnlyWhereAllowed) {
  const struct {
    int32_t code;
    int preset;
  } cases[] = {
      {106, 1}, {206, 2}, {205, 2}, {201, 2}, {210, 2},  // variants 6, 5, 1, 10 allow it
      {200, 1}, {229, 1}, {218, 1}, {221, 1},            // others fall back to preset 1
  };
  for (const auto& c : cases)
    EXPECT_EQ(effectivePreset(variantOfCode(c.code), familyOfCode(c.code)), c.preset) << c.code;
  EXPECT_EQ(effectivePreset(6, 0), 1);
  EXPECT_EQ(effectivePreset(6, -4), 1);
}

TEST(Presets, DialogShowsUnlessSuppressed) {
  const struct {
    int variant;
    int preset;
    bool palette, mayShow, runWithoutDialog;
    bool shown;
  } cases[] = {
      {29, 1, false, true, false, true},   // menu click
      {29, 1, false, true, true, false},   // Shift held
      {29, 1, false, false, false, false}, // chained by another command
      {29, 1, true, false, true, true},    // palette always shows
      {6, 2, false, true, false, true},    // 206 shows its dialog
      {0, 1, false, true, false, true},    // 100 shows its dialog
      {0, 2, false, true, false, false},   // 200 never does
      {0, 2, true, true, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(showsOptionsDialog(c.variant, c.preset, c.palette, c.mayShow, c.runWithoutDialog), c.shown)
        << "variant " << c.variant << " preset " << c.preset;
}

TEST(LinkedSubDialogPresets, ZeroBecomesOneOnFirstUse) {
  LinkedSubDialogPresets presets;
  EXPECT_EQ(presets.remembered(49), 0);
  EXPECT_EQ(presets.remembered(0), 1);
  presets.noteOptionsHandled(49);
  presets.noteOptionsHandled(29);  // no sub-dialog: nothing to remember
  EXPECT_EQ(presets.remembered(49), 1);
  EXPECT_EQ(presets.remembered(57), 0);
  EXPECT_EQ(presets.remembered(29), 0);
  EXPECT_EQ(presets.subDialogPreset(49), 1);
}

}  // namespace
}  // namespace options
