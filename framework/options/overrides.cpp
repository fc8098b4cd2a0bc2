/*
 * Makes the per-run copy of a descriptor block, with override ints replacing one preset's
 * defaults.
 */
#include "framework/options/overrides.h"

namespace options {

DescriptorBlock blockForRun(const DescriptorBlock& block, int preset, const OptionValues* overrides) {
  DescriptorBlock copy = block;
  if (overrides == nullptr) return copy;
  // The same slot choice as presetValue, so any preset from 2 up writes slot 1.
  const size_t slot = preset >= kSecondPreset ? 1 : 0;
  for (size_t i = 0; i < copy.size(); ++i) copy[i].presetValues[slot] = (*overrides)[i].value;
  return copy;
}

}  // namespace options
