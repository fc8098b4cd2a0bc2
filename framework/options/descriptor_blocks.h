#pragma once
// The descriptor block of every variant 0..89.
#include "framework/options/option_types.h"

namespace options {

// The block of a variant. Variants whose options have not been described yet have an
// empty block (no caption on option 0), which reads as "no options dialog"; ask
// isBlockDescribed() to tell the two apart. Throws std::out_of_range outside 0..89.
const DescriptorBlock& descriptorBlock(int variant);

// True when the variant's option block has been filled in.
bool isBlockDescribed(int variant);

}  // namespace options
