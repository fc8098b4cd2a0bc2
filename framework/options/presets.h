#pragma once
// Presets: the family of a kernel code (1 or 2) chooses which default values a
// command starts from and under which name its options are stored.
#include <array>
#include <cstdint>

#include "framework/options/option_types.h"

namespace options {

// Family (preset) and variant of a kernel code (100 and above).
constexpr int familyOfCode(int32_t code) { return code / 100; }
constexpr int variantOfCode(int32_t code) { return code % 100; }

// The preset a command really uses: below 1 counts as 1, and 2 or more counts as 1
// unless the variant allows a second preset.
int effectivePreset(int variant, int preset);

// Whether the options dialog is shown for a run. The second-preset-without-dialog
// rule looks at the requested preset, before it is normalised.
bool showsOptionsDialog(int variant, int requestedPreset, bool palette, bool mayShow, bool runWithoutDialog);

// The remembered preset of each command's linked sub-dialog, for the plug-in's
// lifetime. Commands whose sub-dialog preset starts at 0 get preset 1 the first
// time their options are handled.
class LinkedSubDialogPresets {
 public:
  LinkedSubDialogPresets();

  // Called whenever a command's options are handled (shown or read).
  void noteOptionsHandled(int variant);
  // The remembered preset (0 until first use for some commands).
  int remembered(int variant) const;
  // The preset the linked sub-dialog is built with: the remembered one, normalised
  // for the linked variant.
  int subDialogPreset(int variant) const;

 private:
  std::array<int, kVariantCount> presets_{};
};

}  // namespace options
