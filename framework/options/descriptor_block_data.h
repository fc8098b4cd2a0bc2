#pragma once
// The descriptor blocks that have been described so far, defined in the blocks_*.cpp
// data files and indexed by descriptor_blocks.cpp.
#include "framework/options/option_types.h"

namespace options::data {

extern const DescriptorBlock kProgramOptions;  // variant 21 `Options`
extern const DescriptorBlock kRemExBCEls;      // variant 2
extern const DescriptorBlock kMakeSpace;       // variant 3
extern const DescriptorBlock kMakeLonger;      // variant 4
extern const DescriptorBlock kSecBeamBreaker;  // variant 8
extern const DescriptorBlock kReduceDist;      // variant 6
extern const DescriptorBlock kLeadingWhite;    // variant 7
extern const DescriptorBlock kExpand;          // variant 18
extern const DescriptorBlock kCompress;        // variant 19
extern const DescriptorBlock kAlignDynamics;   // variant 29
extern const DescriptorBlock kScaleStaves;     // variant 14
extern const DescriptorBlock kCopyOpt;         // variant 16
extern const DescriptorBlock kUpdtGrps;        // variant 43
extern const DescriptorBlock kTextExprSorter;  // variant 9
extern const DescriptorBlock kExpr;            // variant 72
extern const DescriptorBlock kHarp;            // variant 47
extern const DescriptorBlock kProcessParts;    // variant 26
extern const DescriptorBlock kPartOptions;     // variant 28
extern const DescriptorBlock kSpecialInst;     // variant 60
extern const DescriptorBlock kParentheses;     // variant 10

}  // namespace options::data
