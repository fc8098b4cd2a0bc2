/*
 * Holds the program options as the values of variant 21's block, either its preset-1 defaults or
 * what a silent read returns.
 */
#include "framework/options/program_options.h"

#include "framework/options/descriptor_blocks.h"
#include "framework/options/option_controls.h"
#include "framework/options/option_reader.h"

namespace options {
namespace {

// Fallback for a stored list height outside the accepted range.
constexpr int32_t kDefaultListHeight = 205;

}  // namespace

ProgramOptions::ProgramOptions()
    : values_(readOptionValues(descriptorBlock(kProgramOptionsVariant), 0, kFirstPreset,
                               defaultContent(descriptorBlock(kProgramOptionsVariant), 0, kFirstPreset))) {}

int32_t ProgramOptions::selectionListHeight() const {
  const int32_t height = value(7);
  // For example, 99 or 1001 gives 205, while 100 and 1000 are kept.
  return height >= 100 && height <= 1000 ? height : kDefaultListHeight;
}

ProgramOptions readProgramOptions(OptionReader& reader) {
  return ProgramOptions(reader.readSilently(kProgramOptionsVariant, kFirstPreset).values);
}

}  // namespace options
