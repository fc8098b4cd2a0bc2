// Reading options without a dialog: restoring and storing the state, the fall-back to
// defaults, presets with their own states, and overrides that leave no trace.
#include <gtest/gtest.h>

#include "framework/options/descriptor_blocks.h"
#include "framework/options/descriptor_rows.h"
#include "framework/options/option_reader.h"
#include "framework/options/program_options.h"
#include "framework/options/registry_values.h"
#include "simhost/system/settings_stores.h"
#include "tests/framework/options/field_list_codec.h"

namespace options {
namespace {

using testing::FieldListCodec;
using simhost::MemorySettingsStore;

// Variant numbers passed to descriptorBlock, the store and the reader.
constexpr int kAlign = 29;
constexpr int kReduceDist = 6;
constexpr int kProgram = 21;

class OptionReaderTest : public ::testing::Test {
 protected:
  // Reads the raw state string under the value name for this variant and preset, or nullopt when
  // nothing has been written.
  std::optional<std::string> stored(int variant, int preset) {
    return settings.readText(registry::kSettingsKey, optionStateValueName(variant, preset));
  }
  // Stores a state as the dialog would have saved it, after `edit` changed its content.
  template <typename Edit>
  void storeState(int variant, int preset, Edit edit, const BlockLookup& blocks = descriptorBlock) {
    const DescriptorBlock& block = blocks(variant);
    OptionDialogContent content = defaultContent(block, 0, preset);
    edit(content);
    // Saving through the store runs the same codec the reader decodes with, so the state looks as
    // if the dialog had written it.
    ASSERT_TRUE(store.save(variant, preset, block, 0, content));
  }

  MemorySettingsStore settings;
  FieldListCodec codec;
  // The store and the reader are built from the members above them, and members are initialized in
  // declaration order, so this order must be kept.
  OptionStateStore store{settings, codec};
  LinkedSubDialogPresets linkedPresets;
  OptionReader reader{store, linkedPresets, 0};
};

TEST_F(OptionReaderTest, WithNothingStoredReadsThePresetDefaultsAndStoresThem) {
  const SilentReadResult result = reader.readSilently(kAlign, 1);
  ASSERT_TRUE(result.hasOptions);
  EXPECT_EQ(result.values[0].value, 1);    // text expressions
  EXPECT_EQ(result.values[2].value, 0);    // custom smart shapes
  EXPECT_EQ(result.values[5].value, 2);    // align to average distance
  EXPECT_EQ(result.values[17].value, 4);   // restart after 4 measures
  EXPECT_EQ(result.values[23].value, -14); // horizontal offset
  EXPECT_EQ(result.values[18].text, "");
  EXPECT_EQ(result.activeSheet, 1);
  // Reading with nothing stored writes the encoded preset-1 defaults, so the next run finds a
  // state.
  EXPECT_EQ(stored(kAlign, 1), codec.encode(kAlign, descriptorBlock(kAlign), 0, defaultContent(descriptorBlock(kAlign), 0, 1)));
}

TEST_F(OptionReaderTest, StoredStateComesBackAndIsStoredAgainUnchanged) {
  storeState(kAlign, 1, [](OptionDialogContent& c) {
    c.fields[2].value = 1;
    c.fields[4].text = "-36";
    c.fields[5].value = 3;
    c.fields[18].text = "Maestro";
    c.activePage = 4;
    c.placement = "P100,120S300,200";
  });
  const std::optional<std::string> before = stored(kAlign, 1);
  const SilentReadResult result = reader.readSilently(kAlign, 1);
  EXPECT_EQ(result.values[2].value, 1);
  EXPECT_EQ(result.values[4].value, -36);
  EXPECT_EQ(result.values[5].value, 3);
  EXPECT_EQ(result.values[18].text, "Maestro");
  // activeSheet is one above the stored page: activePage 4 reads back as sheet 5.
  EXPECT_EQ(result.activeSheet, 5);
  EXPECT_EQ(stored(kAlign, 1), before);  // the window placement survives too
}

TEST_F(OptionReaderTest, ANumberOutOfRangeRestoresEveryDefault) {
  const struct {
    int option;
    const char* text;
  } cases[] = {
      {1, "5000"},  // hotkey step above 1000
      {1, "1"},     // below its minimum 2
      {7, "99"},    // list height below 100
  };
  for (const auto& c : cases) {
    storeState(kProgram, 1, [&](OptionDialogContent& content) {
      content.fields[6].value = 0;  // a valid change that must not survive either
      content.fields[static_cast<size_t>(c.option)].text = c.text;
    });
    // ProgramOptions maps the raw values to named accessors; every expected value here is a
    // default, including field 6, whose valid change is dropped along with the bad number.
    const ProgramOptions options(reader.readSilently(kProgram, 1).values);
    EXPECT_TRUE(options.menuInMenuBar()) << c.text;
    EXPECT_EQ(options.alignHotkeyStep(), 15) << c.text;
    EXPECT_EQ(options.selectionListHeight(), 205) << c.text;
    EXPECT_EQ(stored(kProgram, 1),
              codec.encode(kProgram, descriptorBlock(kProgram), 0, defaultContent(descriptorBlock(kProgram), 0, 1)))
        << "the defaults replace the bad state";
  }
}

TEST_F(OptionReaderTest, AnUnreadableNumberReadsAsItsPresetValue) {
  storeState(kAlign, 1, [](OptionDialogContent& c) {
    c.fields[17].text = "often";
    c.fields[1].value = 0;
  });
  const SilentReadResult result = reader.readSilently(kAlign, 1);
  // Unlike a number out of range, which discards the whole state, unreadable text falls back to
  // the preset value 4 for its own field only.
  EXPECT_EQ(result.values[17].value, 4);
  EXPECT_EQ(result.values[1].value, 0);  // the rest of the state still counts
}

TEST_F(OptionReaderTest, AStateThatDoesNotFitRestoresTheDefaults) {
  const std::string name = optionStateValueName(kAlign, 1);
  const OptionValues defaults = readOptionValues(descriptorBlock(kAlign), 0, 1, defaultContent(descriptorBlock(kAlign), 0, 1));
  // Neither string splits into the page, the placement and one field per control as the codec
  // needs, so decoding fails and the defaults replace them.
  for (const std::string& bad : {std::string("P100,120S300,200:3:1"), std::string("0||1=|")}) {
    settings.writeText(registry::kSettingsKey, name, bad);
    EXPECT_EQ(reader.readSilently(kAlign, 1).values, defaults) << bad;
  }
  storeState(kAlign, 1, [](OptionDialogContent& c) {
    c.fields[0].value = 0;
    c.fields[5].value = 4;  // there are only four choices
  });
  // This state decodes but does not fit the dialog, and the result is the same as for one that
  // cannot be decoded.
  EXPECT_EQ(reader.readSilently(kAlign, 1).values, defaults);
}

TEST_F(OptionReaderTest, TheTwoPresetsOfACommandKeepSeparateStates) {
  storeState(kReduceDist, 1, [](OptionDialogContent& c) { c.fields[0].text = "85"; });
  // Preset 2 has no stored state yet, so it reads its default 70 and is not affected by preset 1's
  // 85.
  EXPECT_EQ(reader.readSilently(kReduceDist, 2).values[0].value, 70);  // 206 has its own, still empty state
  storeState(kReduceDist, 2, [](OptionDialogContent& c) { c.fields[0].text = "55"; });
  EXPECT_EQ(reader.readSilently(kReduceDist, 1).values[0].value, 85);
  EXPECT_EQ(reader.readSilently(kReduceDist, 2).values[0].value, 55);
  EXPECT_TRUE(stored(kReduceDist, 1).has_value());
  // Preset 2's state lies under a value name of its own.
  EXPECT_TRUE(settings.readText(registry::kSettingsKey, "DActOptNV2ReduceDist2").has_value());
}

TEST_F(OptionReaderTest, CodeTwoHundredSharesTheFirstPresetState) {
  DescriptorBlock trill{};
  trill[0] = rows::checkBox("Parenthesize?", "Klammern?", 1);
  const BlockLookup blocks = [&](int variant) -> const DescriptorBlock& {
    return variant == 0 ? trill : descriptorBlock(variant);
  };
  // The fifth argument swaps in a lookup that gives the local block for variant 0 and the library
  // blocks otherwise.
  OptionReader trillReader(store, linkedPresets, 0, {}, blocks);
  storeState(0, 1, [](OptionDialogContent& c) { c.fields[0].value = 0; }, blocks);
  // The stored 0 differs from the row's default 1, so reading preset 2 shows it used the state
  // stored for preset 1, and no separate preset-2 value is written.
  EXPECT_EQ(trillReader.readSilently(0, 2).values[0].value, 0);
  EXPECT_FALSE(settings.readText(registry::kSettingsKey, "DActOptNV2TrillNotes2").has_value());
}

TEST_F(OptionReaderTest, OverridesActForOneRunAndAreNeitherRestoredNorStored) {
  storeState(kAlign, 1, [](OptionDialogContent& c) { c.fields[4].text = "30"; });
  const auto settingsBefore = settings.tree();
  const OptionDescriptor descriptorBefore = descriptorBlock(kAlign)[4];

  // A hotkey run: the command's values with the amount of the key pressed.
  OptionValues overrides = readOptionValues(descriptorBlock(kAlign), 0, 1, defaultContent(descriptorBlock(kAlign), 0, 1));
  // The overrides start from the preset defaults, so only fields 4 and 9 differ from them.
  overrides[4].value = 15;
  overrides[9].value = 0;
  const SilentReadResult result = reader.readSilently(kAlign, 1, &overrides);
  EXPECT_EQ(result.values[4].value, 15);
  EXPECT_EQ(result.values[9].value, 0);
  // The settings tree is compared whole, so no value was added or changed during the run.
  EXPECT_TRUE(settings.tree() == settingsBefore);
  // The descriptor's preset value is unchanged, so overrides do not reach later runs through the
  // block either.
  EXPECT_EQ(descriptorBlock(kAlign)[4].presetValue(1), descriptorBefore.presetValue(1));

  EXPECT_EQ(reader.readSilently(kAlign, 1).values[4].value, 30);  // the next plain run sees the stored state
}

TEST_F(OptionReaderTest, OverrideNumbersAreClampedLikeTypedOnes) {
  OptionValues overrides = readOptionValues(descriptorBlock(kAlign), 0, 1, defaultContent(descriptorBlock(kAlign), 0, 1));
  overrides[4].value = 900;  // "Move vertically:" allows -500..500
  // Overrides pass through the same range clamp as typed text: 900 becomes the maximum 500.
  EXPECT_EQ(reader.readSilently(kAlign, 1, &overrides).values[4].value, 500);
}

TEST_F(OptionReaderTest, UnwritableSettingsGiveDefaultsSilently) {
  settings.setReadOnly(true);
  // With a read-only store the reader still returns the preset defaults of block 6, such as 500
  // and 1 below, and reports nothing about the failed write.
  const SilentReadResult result = reader.readSilently(kReduceDist, 1);
  EXPECT_TRUE(result.hasOptions);
  EXPECT_EQ(result.values[4].value, 500);
  EXPECT_EQ(result.values[7].value, 1);
  EXPECT_TRUE(settings.tree().empty());
}

TEST_F(OptionReaderTest, ACommandWithoutOptionsReadsAndStoresNothing) {
  const SilentReadResult result = reader.readSilently(25, 1);  // not described yet
  EXPECT_FALSE(result.hasOptions);
  // No options means no values at all and no stored state, not defaults.
  EXPECT_EQ(result.values, OptionValues{});
  EXPECT_TRUE(settings.tree().empty());
}

TEST_F(OptionReaderTest, TheLinkedSubDialogIsReadFromItsOwnState) {
  DescriptorBlock fill{}, slurs{};
  fill[0] = rows::checkBox("Fill?", "F\xFCllen?", 1);
  slurs[0] = rows::number("Slur depth", "Bogentiefe", 0, 100, 12);
  slurs[1] = rows::checkBox("Flip?", "Umdrehen?", 0);
  const BlockLookup blocks = [&](int variant) -> const DescriptorBlock& {
    return variant == 49 ? fill : variant == 86 ? slurs : descriptorBlock(variant);
  };
  OptionReader fillReader(store, linkedPresets, 0, {}, blocks);
  storeState(86, 1, [](OptionDialogContent& c) { c.fields[0].text = "40"; }, blocks);
  const auto slurStateBefore = settings.readText(registry::kSettingsKey, "DActOptNV2SlurUsage");

  // The linked presets remember nothing for variant 49 until the first read, and preset 1
  // afterwards.
  EXPECT_EQ(linkedPresets.remembered(49), 0);
  SubOptionValues sub{};
  sub[40].value = 7;  // stale values from an earlier run
  OptionValues overrides{};
  overrides[0].value = 0;
  // Reading variant 49 also fills sub from variant 86's stored state: field 0 gets the stored 40,
  // field 1 its default 0, and the stale field 40 is reset to 0.
  fillReader.readSilently(49, 1, &overrides, &sub);
  EXPECT_EQ(linkedPresets.remembered(49), 1);
  EXPECT_EQ(sub[0].value, 40);
  EXPECT_EQ(sub[1].value, 0);
  EXPECT_EQ(sub[40].value, 0);
  // The main command's overrides do not reach the sub-dialog, which restores and stores its own state.
  EXPECT_EQ(settings.readText(registry::kSettingsKey, "DActOptNV2SlurUsage"), slurStateBefore);
  // Like any run with overrides, the main command's state is not written.
  EXPECT_FALSE(settings.readText(registry::kSettingsKey, "DActOptNV2FillRests").has_value());
}

TEST_F(OptionReaderTest, ProgramOptionsComeFromTheirStoredState) {
  // Nothing is stored yet, so the first read gives the defaults.
  EXPECT_TRUE(readProgramOptions(reader).autoUpdateLayout());
  storeState(kProgram, 1, [](OptionDialogContent& c) {
    c.fields[6].value = 0;
    // Field 6 is the menu-bar switch, field 2 the spacing hotkey step and field 7 the list height,
    // as the expectations below show.
    c.fields[2].text = "8";
    c.fields[7].text = "300";
  });
  const ProgramOptions options = readProgramOptions(reader);
  EXPECT_FALSE(options.menuInMenuBar());
  EXPECT_EQ(options.spacingHotkeyStep(), 8);
  EXPECT_EQ(options.selectionListHeight(), 300);
  // Fields left alone keep their defaults.
  EXPECT_TRUE(options.avoidSystemWideHook());
}

TEST(ProgramOptions, DefaultsBeforeReadingAndListHeightFallBack) {
  const ProgramOptions defaults;
  EXPECT_TRUE(defaults.autoUpdateLayout());
  EXPECT_EQ(defaults.alignHotkeyStep(), 15);
  EXPECT_EQ(defaults.spacingHotkeyStep(), 20);
  EXPECT_FALSE(defaults.spacingHotkeysAddSpace());
  EXPECT_TRUE(defaults.menuInMenuBar());
  EXPECT_TRUE(defaults.avoidSystemWideHook());
  OptionValues values = defaults.values();
  for (int32_t height : {0, 99, 1001}) {
    values[7].value = height;
    // Heights of 0, 99 and 1001 all fall back to 205.
    EXPECT_EQ(ProgramOptions(values).selectionListHeight(), 205) << height;
  }
}

TEST(RegistryValues, PluginUseAndVersionDependentNames) {
  MemorySettingsStore settings;
  EXPECT_TRUE(registry::markPluginUsed(settings));
  // markPluginUsed writes 2 as the InfoLevel text and returns true; once the store is read-only
  // the same call returns false.
  EXPECT_EQ(settings.readText("Software\\OSTRALIN", "InfoLevel"), "2");
  settings.setReadOnly(true);
  EXPECT_FALSE(registry::markPluginUsed(settings));
  // Both value names switch to a suffixed form at higher numbers: for assignments between 1999 and
  // 2000, for the NumLock name somewhere between 1998 and 2004.
  EXPECT_EQ(registry::assignmentsValueName(1999), "Assignments");
  EXPECT_EQ(registry::assignmentsValueName(2000), "Assignments2K");
  EXPECT_EQ(registry::numLockAskedValueName(1998), "asknl");
  EXPECT_EQ(registry::numLockAskedValueName(2004), "asknl2k");
}

}  // namespace
}  // namespace options
