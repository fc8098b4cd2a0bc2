// The descriptor tables, identifiers and side tables: properties every block must have
// for the dialog and the silent read to work, and the names options are stored under.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "host/catalogue/catalogue.h"
#include "framework/options/descriptor_blocks.h"
#include "framework/options/option_controls.h"
#include "framework/options/option_state_store.h"

namespace options {
namespace {

int radioChoices(std::string_view caption) {
  const size_t open = caption.find('[');
  const size_t close = caption.find(']', open);
  if (open == std::string_view::npos || close == std::string_view::npos) return 0;
  int choices = 1;
  for (size_t i = open + 1; i < close; ++i) choices += caption[i] == ',';
  return choices;
}

// Bytes that would mean a German letter was written in another encoding: the Mac OS
// Roman letters the dialog would convert, or the lead byte of a UTF-8 letter.
bool hasForeignLetterBytes(std::string_view text) {
  for (unsigned char c : text)
    if (c == 0x80 || c == 0x85 || c == 0x86 || c == 0x8A || c == 0x9A || c == 0x9F || c == 0xA7 || c == 0xC3)
      return true;
  return false;
}

TEST(DescribedBlocks, EveryOptionFitsItsKind) {
  for (int variant = 0; variant < kVariantCount; ++variant) {
    if (!isBlockDescribed(variant)) continue;
    const DescriptorBlock& block = descriptorBlock(variant);
    const int controls = controlCount(block, 0);
    ASSERT_GT(controls, 0) << "variant " << variant;
    EXPECT_EQ(controlCount(block, 1), controls) << "variant " << variant << ": English and German options differ";
    for (int i = 0; i < kOptionsPerBlock; ++i) {
      const OptionDescriptor& d = block[static_cast<size_t>(i)];
      const std::string where = "variant " + std::to_string(variant) + " option " + std::to_string(i);
      if (i >= controls) {
        EXPECT_EQ(d.captionEn, nullptr) << where << ": a caption after a gap would never get a control";
        continue;
      }
      EXPECT_FALSE(hasForeignLetterBytes(d.captionEn)) << where;
      EXPECT_FALSE(hasForeignLetterBytes(d.captionDe)) << where;
      for (int preset : {1, 2}) {
        const int32_t value = d.presetValue(preset);
        switch (controlKind(d)) {
          case ControlKind::CheckBox: EXPECT_TRUE(value == 0 || value == 1) << where; break;
          case ControlKind::VerticalRadioGroup:
          case ControlKind::HorizontalRadioGroup:
            EXPECT_EQ(radioChoices(d.captionEn), d.maximum) << where;
            EXPECT_EQ(radioChoices(d.captionDe), d.maximum) << where;
            EXPECT_TRUE(value >= 0 && value < d.maximum) << where;
            break;
          case ControlKind::NumberField: EXPECT_TRUE(value >= d.minimum && value <= d.maximum) << where; break;
          default: break;
        }
      }
    }
  }
}

TEST(DescribedBlocks, UndescribedVariantsReadAsNoOptions) {
  for (int variant : {0, 1, 5, 20, 89}) {
    EXPECT_FALSE(isBlockDescribed(variant)) << variant;
    EXPECT_EQ(descriptorBlock(variant)[0].captionEn, nullptr) << variant;
  }
  for (int variant : {2, 3, 4, 6, 7, 8, 9, 18, 19, 21, 29, 72}) EXPECT_TRUE(isBlockDescribed(variant)) << variant;
  EXPECT_THROW(descriptorBlock(90), std::out_of_range);
  EXPECT_THROW(descriptorBlock(-1), std::out_of_range);
}

// Two commands with the same identifier would overwrite each other's stored options.
TEST(CommandIdentifiers, AreUniqueForEveryVariantButTheLast) {
  std::set<std::string_view> seen;
  for (int variant = 0; variant < 89; ++variant) {
    const std::string_view id = host::catalogue::identifierOf(variant);
    EXPECT_FALSE(id.empty()) << variant;
    EXPECT_TRUE(seen.insert(id).second) << "duplicate " << id;
  }
  EXPECT_TRUE(host::catalogue::identifierOf(89).empty());
  EXPECT_TRUE(host::catalogue::identifierOf(90).empty());
}

TEST(OptionStateValueNames, FollowIdentifierAndEffectivePreset) {
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {
      {129, "DActOptNV2AlignDynamics"},
      {106, "DActOptNV2ReduceDist"},
      {206, "DActOptNV2ReduceDist2"},   // variant 6 allows a second preset
      {100, "DActOptNV2TrillNotes"},
      {200, "DActOptNV2TrillNotes"},    // variant 0 does not: shares code 100's state
      {105, "DActOptNV2MoveSyllBtOne"},
      {205, "DActOptNV2MoveSyllBtOne2"},
      {210, "DActOptNV2Parentheses2"},
      {201, "DActOptNV2Remove2"},
      {219, "DActOptNV2Compress"},      // no second preset for Compress
      {121, "DActOptNV2Options"},
      {113, "DActOptNV2Melisma"},
  };
  for (const auto& c : cases) EXPECT_EQ(optionStateValueNameForCode(c.code), c.name) << c.code;
  EXPECT_EQ(optionStateKeySuffix(29, 1), "NV2AlignDynamics");
}

}  // namespace
}  // namespace options
