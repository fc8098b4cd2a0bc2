/*
 * Turns a command's stored option numbers into the typed options of its spacing command or of
 * Reset's repairs, and names the option holding each command's refresh switch. Each field reads
 * one fixed index through number() or flag(), so a short span yields zeros and false for whatever
 * it lacks.
 */
#include "commands/spacing/spacing_options.h"

namespace commands::spacing {

namespace {

int32_t number(std::span<const int32_t> values, size_t index) { return index < values.size() ? values[index] : 0; }
bool flag(std::span<const int32_t> values, size_t index) { return number(values, index) != 0; }

}  // namespace

std::optional<SpacingOptions> spacingOptionsFor(int32_t variant, std::span<const int32_t> v) {
  switch (variant) {
    case kRemExBCEls: return RemExBCElsOptions{number(v, 0), flag(v, 1)};
    case kMakeSpace: return MakeSpaceOptions{number(v, 0), flag(v, 1)};
    // The stored number is cast without a range check, so a value other than 0, 1 or 2 reaches the
    // step as it stands.
    case kMakeLonger: return MakeLongerOptions{number(v, 0), flag(v, 1), static_cast<AddAfter>(number(v, 2))};
    case kReduceDist:
      return ReduceDistOptions{number(v, 0), flag(v, 1),   flag(v, 2),   flag(v, 3),   number(v, 4), number(v, 5),
                               number(v, 6), flag(v, 7),   number(v, 8), number(v, 9), number(v, 10)};
    case kLeadingWhite: return LeadingWhiteOptions{number(v, 0), flag(v, 1), number(v, 2), number(v, 3), flag(v, 4)};
    case kExpand: return ExpandOptions{number(v, 0), flag(v, 1), flag(v, 2)};
    case kCompress: return CompressOptions{number(v, 0), flag(v, 1), flag(v, 2)};
    default: return std::nullopt;
  }
}

ResetOptions resetOptionsFrom(std::span<const int32_t> v) { return ResetOptions{flag(v, 2), flag(v, 3), flag(v, 4)}; }

// Leading white-space keeps its refresh switch at option 4; every other variant, Reset and unknown
// ones included, answers option 1.
int refreshOptionIndex(int32_t variant) {
  switch (variant) {
    case kLeadingWhite: return 4;
    case kReduceDist: return kNoRefreshOption;
    default: return 1;
  }
}

}  // namespace commands::spacing
