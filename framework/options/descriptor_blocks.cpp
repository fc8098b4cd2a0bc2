#include "framework/options/descriptor_blocks.h"

#include <array>
#include <stdexcept>
#include <string>

#include "framework/options/descriptor_block_data.h"

namespace options {
namespace {

// An empty block: no option has a caption.
const DescriptorBlock kEmptyBlock{};

struct BlockEntry {
  int variant;
  const DescriptorBlock* block;
};

// The blocks filled in so far. Every other variant is not yet described and gets the
// empty block until its command's options are written down.
constexpr BlockEntry kDescribedBlocks[] = {
    {2, &data::kRemExBCEls},   {3, &data::kMakeSpace}, {4, &data::kMakeLonger},
    {6, &data::kReduceDist},   {7, &data::kLeadingWhite}, {8, &data::kSecBeamBreaker}, {9, &data::kTextExprSorter}, {18, &data::kExpand},
    {19, &data::kCompress},    {21, &data::kProgramOptions}, {29, &data::kAlignDynamics}, {72, &data::kExpr},
    {14, &data::kScaleStaves},   {16, &data::kCopyOpt},    {43, &data::kUpdtGrps},
    {47, &data::kHarp},        {26, &data::kProcessParts}, {28, &data::kPartOptions},
    {60, &data::kSpecialInst}, {10, &data::kParentheses},
};

const BlockEntry* findDescribed(int variant) {
  for (const BlockEntry& entry : kDescribedBlocks)
    if (entry.variant == variant) return &entry;
  return nullptr;
}

void checkVariant(int variant) {
  if (variant < 0 || variant >= kVariantCount)
    throw std::out_of_range("option block: variant " + std::to_string(variant) + " is outside 0..89");
}

}  // namespace

const DescriptorBlock& descriptorBlock(int variant) {
  checkVariant(variant);
  const BlockEntry* entry = findDescribed(variant);
  return entry ? *entry->block : kEmptyBlock;
}

bool isBlockDescribed(int variant) {
  checkVariant(variant);
  return findDescribed(variant) != nullptr;
}

}  // namespace options
