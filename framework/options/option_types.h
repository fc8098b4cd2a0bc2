#pragma once
// Option values and option descriptors of the kernel commands.
//
// Every kernel command describes its options as a constant block of 30 descriptors
// (indexed by the command's variant); the options dialog is built from that block and
// hands the chosen values back as 30 {text, int32} slots (option_values.h, shared
// with the dispatcher).
#include <array>
#include <cstdint>
#include <string>

#include "host/catalogue/option_values.h"

namespace options {

inline constexpr int kVariantCount = 90;  // variants 0..89 (code modulo 100)

// Preset numbers: the family of a kernel code (1 or 2).
inline constexpr int kFirstPreset = 1;
inline constexpr int kSecondPreset = 2;

// One option descriptor. Fields in this order; texts are Windows-1252 and may be null.
struct OptionDescriptor {
  int32_t enabling = 0;             // which other options must be on or off (see enabling.h)
  const char* captionEn = nullptr;  // label with markup; null: the option takes no part
  const char* captionDe = nullptr;
  int32_t minimum = 0;              // lower bound, or one of the kind codes below
  int32_t maximum = 0;              // upper bound; 1 for check boxes; choices of a radio group
  std::array<int32_t, 2> presetValues{};  // default value of preset 1 and preset 2
  uint8_t textFlag = 0;             // the option holds text
  const char* defaultText = nullptr;
  uint8_t checkBoxFlag = 0;         // the option is a check box whatever its range
  uint8_t readOnly = 0;             // the edit field cannot be typed into
  int32_t formatCode = 0;           // display format, see below
  int32_t layoutCode = 0;           // row and frame grouping

  // The caption in the given language (0 English, 1 German); null when absent.
  const char* caption(int language) const { return language == 1 ? captionDe : captionEn; }
  // The default value of preset 1 or 2 (other presets are normalised before they get here).
  int32_t presetValue(int preset) const { return presetValues[preset >= kSecondPreset ? 1 : 0]; }
};

using DescriptorBlock = std::array<OptionDescriptor, kOptionsPerBlock>;

// Kind codes, stored in the minimum field.
namespace kind {
inline constexpr int32_t kVerticalRadioGroup = -98765432;
inline constexpr int32_t kHorizontalRadioGroup = -98765000;
inline constexpr int32_t kFontList = -89765432;
inline constexpr int32_t kExpressionList = -87965421;
inline constexpr int32_t kGroupList = -87654321;
inline constexpr int32_t kStaffList = -76543210;
inline constexpr int32_t kResultList = -87965423;
inline constexpr int32_t kFileList = -88976543;
inline constexpr int32_t kRowBlock = -45678901;
inline constexpr int32_t kMonospaceEdit = -23456789;
inline constexpr int32_t kWideEdit = -34567890;
inline constexpr int32_t kPitchName = -54567890;
inline constexpr int32_t kNarrowText = -12345678;
}  // namespace kind

// Format codes.
namespace format {
inline constexpr int32_t kDistanceEvpu = -55557890;  // shown in the user's unit with a unit label
inline constexpr int32_t kInputFileName = -55555890;
inline constexpr int32_t kHostBelow2004 = -55555594;
inline constexpr int32_t kHostAbove2001 = -55555593;
inline constexpr int32_t kHostBelow2002 = -55555592;
inline constexpr int32_t kHostAbove2003 = -55555591;
inline constexpr int32_t kHostBelow2001 = -55555590;
inline constexpr int32_t kNarrowText = -12345678;
}  // namespace format

}  // namespace options
