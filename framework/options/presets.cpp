/*
 * Normalises presets, decides whether the dialog shows, and keeps each variant's remembered
 * sub-dialog preset in a fixed array of 90 entries.
 */
#include "framework/options/presets.h"

#include "framework/options/side_tables.h"

namespace options {

int effectivePreset(int variant, int preset) {
  if (preset < kFirstPreset) return kFirstPreset;
  // For example, preset 2 on a variant without a second preset gives 1, and preset 3 on an allowed
  // variant stays 3.
  if (preset > kFirstPreset && !secondPresetAllowed(variant)) return kFirstPreset;
  return preset;
}

bool showsOptionsDialog(int variant, int requestedPreset, bool palette, bool mayShow, bool runWithoutDialog) {
  const bool wanted = palette || (mayShow && !runWithoutDialog);
  // Uses the requested preset: code 200 (variant 0, preset 2) is suppressed even from a palette.
  const bool suppressed = requestedPreset > kFirstPreset && secondPresetWithoutDialog(variant);
  return wanted && !suppressed;
}

LinkedSubDialogPresets::LinkedSubDialogPresets() {
  for (int variant = 0; variant < kVariantCount; ++variant)
    presets_[static_cast<size_t>(variant)] = initialLinkedSubDialogPreset(variant);
}

void LinkedSubDialogPresets::noteOptionsHandled(int variant) {
  // Variants out of range or without a linked sub-dialog are ignored; a preset already set is
  // kept.
  if (variant < 0 || variant >= kVariantCount || linkedSubDialog(variant) == 0) return;
  int& preset = presets_[static_cast<size_t>(variant)];
  if (preset == 0) preset = kFirstPreset;
}

int LinkedSubDialogPresets::remembered(int variant) const {
  if (variant < 0 || variant >= kVariantCount) return 0;
  return presets_[static_cast<size_t>(variant)];
}

int LinkedSubDialogPresets::subDialogPreset(int variant) const {
  // A remembered 0 becomes 1 here, and a preset the linked variant does not allow falls back to 1.
  return effectivePreset(linkedSubDialog(variant), remembered(variant));
}

}  // namespace options
