// Enabling conditions: decoding relative and absolute references, and keeping the
// enabled states up to date as options change.
#include <gtest/gtest.h>

#include "framework/options/descriptor_rows.h"
#include "framework/options/enabling.h"

namespace options {
namespace {

// Takes the descriptor by value and returns the copy with its enabling code set, so the row
// builders' results can be used inline.
OptionDescriptor conditional(OptionDescriptor d, int32_t condition) {
  d.enabling = condition;
  return d;
}

// A block of check boxes whose tab sheets start at the given options.
DescriptorBlock sheetsAt(std::initializer_list<int> starts) {
  DescriptorBlock block{};
  for (int i = 0; i < kOptionsPerBlock; ++i) block[static_cast<size_t>(i)] = rows::checkBox("Plain?", "Plain?", 0);
  // Only the English caption is marked as opening a sheet; the decoding cases below find their
  // sheet starts from these captions alone, and every other option stays a plain check box.
  for (int start : starts) block[static_cast<size_t>(start)].captionEn = "/Sheet/Opens?";
  return block;
}

TEST(EnablingConditions, DecodeRelativeToTheSheetOrAbsolute) {
  const struct {
    std::initializer_list<int> sheets;
    int option;
    int32_t condition;
    std::vector<ConditionPart> parts;
  } cases[] = {
      {{0, 22}, 25, 1, {{22, true}}},            // first option of the sheet
      {{0, 11}, 15, -3, {{13, false}}},
      {{0, 11}, 15, 1006, {{5, true}}},          // absolute wherever it stands
      {{0, 11}, 15, -1006, {{5, false}}},
      {{}, 7, 95, {{0, true}, {4, false}}},      // hundreds round up, units go negative
      {{}, 7, 51, {{0, true}, {48, false}}},
      {{}, 7, 50, {{49, true}}},                 // an exact half rounds toward zero
      {{}, 7, -150, {{0, false}, {49, false}}},
      {{}, 7, 203, {{1, true}, {2, true}}},
      {{0, 10}, 10, 2, {{1, true}}},             // an option opening a sheet counts from the sheet before
      {{}, 7, 0, {}},
  };
  // Worked traces: relative codes count from the first option of the sheet, so 1 at option 25 on
  // the sheet starting at 22 names option 22, and -3 on the sheet from 11 names option 13 off; 95
  // splits as 100 - 5, giving option 0 on and option 4 off, while 50 stays whole and names option
  // 49; an option that itself opens a sheet counts from the previous sheet, so 2 at option 10
  // names option 1.
  for (const auto& c : cases) {
    DescriptorBlock block = sheetsAt(c.sheets);
    block[static_cast<size_t>(c.option)].enabling = c.condition;
    EXPECT_EQ(decodeEnablingCondition(block, c.option), c.parts) << "condition " << c.condition;
  }
}

TEST(EnablingState, DependentsFollowTheirCheckBox) {
  DescriptorBlock block{};
  block[0] = rows::checkBox("Use?", "Use?", 0);
  block[1] = conditional(rows::number("When on", "x", 0, 9, 0), 1);
  block[2] = conditional(rows::number("When off", "x", 0, 9, 0), -1);
  block[3] = conditional(rows::checkBox("Sub-switch?", "x", 1), 1);
  block[4] = conditional(rows::number("Needs the sub-switch", "x", 0, 9, 0), 4);
  // The content comes from defaultContent for preset 1, so option 0 starts unchecked and the
  // sub-switch at option 3 starts checked.
  EnablingState state(block, 0, defaultContent(block, 0, 1), false);
  // Enabled states are read only after updateAll has worked them out from that content.
  state.updateAll();
  EXPECT_FALSE(state.enabled(1));
  EXPECT_TRUE(state.enabled(2));
  EXPECT_FALSE(state.enabled(3));
  EXPECT_FALSE(state.enabled(4)) << "a checked but disabled check box is not on";

  state.setValue(0, 1);
  state.updateOption(0);
  // The refreshes follow the chain of references: option 0 first, then the sub-switch it controls,
  // so that option 4 is evaluated with option 3 already enabled.
  state.updateOption(3);
  EXPECT_TRUE(state.enabled(1));
  EXPECT_FALSE(state.enabled(2));
  EXPECT_TRUE(state.enabled(4));
}

TEST(EnablingState, HorizontalRadioGroupIsOnPastItsFirstChoice) {
  DescriptorBlock block{};
  block[0] = rows::horizontalChoice("Where:[start,end]", "Wo:[Anfang,Ende]", 2, 0);
  block[1] = conditional(rows::number("Amount", "x", 0, 9, 0), 1);
  EnablingState state(block, 0, defaultContent(block, 0, 1), false);
  state.updateAll();
  // The group holds the default 0, its first choice, which does not count as on; choice 1 does.
  EXPECT_FALSE(state.enabled(1));
  state.setValue(0, 1);
  state.updateOption(0);
  EXPECT_TRUE(state.enabled(1));
}

TEST(EnablingState, ReferencesOutsideTheBlockAreNeverOn) {
  DescriptorBlock block{};
  block[0] = conditional(rows::number("Needs option 98", "x", 0, 9, 0), -901);  // absolute: option 98 on
  block[1] = conditional(rows::number("Needs option 98 off", "x", 0, 9, 0), 901);
  block[2] = rows::checkBox("Switch?", "x", 1);
  EnablingState state(block, 0, defaultContent(block, 0, 1), false);
  // Option 98 lies outside the block, so it never counts as on: the condition needing it on fails
  // and the one needing it off holds, and conditionHolds answers this without an updateAll call.
  EXPECT_FALSE(state.conditionHolds(0));
  EXPECT_TRUE(state.conditionHolds(1));
}

// The text expression sorter: a priority is usable only when its criterion and at
// least one other criterion are checked.
TEST(EnablingState, SorterPrioritiesNeedTwoCheckedCriteria) {
  DescriptorBlock block{};
  block[0] = rows::checkBox("Sort each font SIZE into separate group?", "x", 0);
  block[1] = rows::checkBox("Sort each font FAMILY into separate group?", "x", 0);
  block[2] = rows::checkBox("Sort each font STYLE into separate group?", "x", 0);
  block[3] = conditional(rows::number("Priority for font size sort criterion", "x", 1, 3, 1), 1);
  block[4] = conditional(rows::number("Priority for font family sort criterion", "x", 1, 3, 2), 2);
  block[5] = conditional(rows::number("Priority for font style sort criterion", "x", 1, 3, 3), 3);
  // Each row gives the three criteria and the expected enabled states of their priorities: with
  // size and family checked, both their priorities are usable and style's is not; with only size
  // checked, even size's own priority stays disabled.
  const struct {
    bool size, family, style;
    bool sizePriority, familyPriority, stylePriority;
  } cases[] = {
      {true, false, false, false, false, false},
      {true, true, false, true, true, false},
      {true, false, true, true, false, true},
      {false, true, true, false, true, true},
      {true, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    EnablingState state(block, 0, defaultContent(block, 0, 1), true);
    state.setValue(0, c.size);
    state.setValue(1, c.family);
    state.setValue(2, c.style);
    // All three criteria are set before updateAll, since each priority's state depends on the
    // other criteria as well as its own.
    state.updateAll();
    EXPECT_EQ(state.enabled(3), c.sizePriority) << c.size << c.family << c.style;
    EXPECT_EQ(state.enabled(4), c.familyPriority) << c.size << c.family << c.style;
    EXPECT_EQ(state.enabled(5), c.stylePriority) << c.size << c.family << c.style;
  }
}

}  // namespace
}  // namespace options
