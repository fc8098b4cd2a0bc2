#pragma once
// Overrides: explicit values a caller hands in for one run (the keyboard shortcuts run
// `AlignDynamics` or a spacing command with the amount of the key pressed). They act as
// the defaults of the chosen preset for that run only.
#include "framework/options/option_types.h"

namespace options {

// The block a run works with: a copy of `block` in which the int of every override slot
// replaces the chosen preset's default in all 30 descriptors (only the ints count).
// Without overrides it is a plain copy. The shared block itself is never changed, so
// nothing has to be put back, even when the run ends early or a palette keeps the block.
DescriptorBlock blockForRun(const DescriptorBlock& block, int preset, const OptionValues* overrides);

}  // namespace options
