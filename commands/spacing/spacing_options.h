#pragma once
// The option values the spacing commands read, one struct per command, fields
// named after the option captions. The kernel fills them from the command's
// 30 stored option numbers with optionsForVariant().
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

namespace commands::spacing {

// Variants (code % 100) of the commands whose measures go through the beat-chart step.
inline constexpr int32_t kRemExBCEls = 2;
inline constexpr int32_t kMakeSpace = 3;
inline constexpr int32_t kMakeLonger = 4;
inline constexpr int32_t kReduceDist = 6;
inline constexpr int32_t kLeadingWhite = 7;
inline constexpr int32_t kExpand = 18;
inline constexpr int32_t kCompress = 19;
inline constexpr int32_t kReset = 58;
inline constexpr int32_t kCompare = 63;  // the one engine command that skips the step

// 102 "Remove extraneous beat chart elements"
struct RemExBCElsOptions {
  int32_t maximumDeviationPerThousand = 0;  // 0
  bool enforceBeatChartRefresh = false;     // 1
};

// 103 "Make/Remove space at end of measure"
struct MakeSpaceOptions {
  int32_t compressMeasureByPercent = 0;  // 0 "To make free space, compress measure by %"
  bool enforceBeatChartRefresh = false;  // 1
};

// 104 "Add/Remove space in measure"
enum class AddAfter : int32_t { Beginning = 0, Selection = 1, End = 2 };
struct MakeLongerOptions {
  int32_t spaceToAdd = 0;  // 0 "Space to add as free space (negative=remove)", EVPU
  bool enforceBeatChartRefresh = false;  // 1
  AddAfter addAfter = AddAfter::End;     // 2 "Add after:[beginning,selection,end]"
};

// 106 "Proportionality"
struct ReduceDistOptions {
  int32_t minimumProportionalityPercent = 0;          // 0
  bool clearMinimumPositions = false;                 // 1: shifts leave the allotment alone
  bool makeNotesAsTightAsPossible = false;            // 2
  bool tryToReduceMinimumPositions = false;           // 3
  int32_t maximumWhitespaceToAdd = 0;                 // 4 per case, EVPU
  int32_t maximumWhitespaceIncreasePercent = 0;       // 5 per case
  int32_t lastNoteProportionalityPercent = 0;         // 6 "Proportionality for a measure's last note"
  bool spaceRepeatedNoteDurationsEvenly = false;      // 7 shown and stored; no step reads it
  int32_t reducedProportionalityLogDifference = 0;    // 8 "...when logarithmic duration difference is >="
  int32_t reduceProportionalityPercentPerLog2Step = 0;  // 9
  int32_t defaultMinimumPositionStepping = 0;         // 10 EVPU
};

// 107 "Modify a measure's leading white-space"
struct LeadingWhiteOptions {
  int32_t limitInitialWhiteSpaceTo = 0;        // 0 EVPU
  bool alwaysSetToThisValue = false;           // 1
  int32_t subtractFromInitialWhiteSpace = 0;   // 2 EVPU
  int32_t maximumMinimumPositionToAllow = 0;   // 3 EVPU
  bool enforceBeatChartRefresh = false;        // 4
};

// 118 "Expand Spacing"
struct ExpandOptions {
  int32_t expandSpacingBy = 0;                       // 0 EVPU
  bool enforceBeatChartRefresh = false;              // 1
  bool includeSpaceBetweenNotesAndBarlines = false;  // 2
};

// 119 "Compress Spacing"
struct CompressOptions {
  int32_t compressSpacingBy = 0;                     // 0 EVPU
  bool enforceBeatChartRefresh = false;              // 1
  bool includeSpaceBetweenNotesAndBarlines = false;  // 2
};

// 158 "Reset": the two measure-record repairs served by the same step.
struct ResetOptions {
  bool repairSmartShapeBits = false;         // 2
  bool repairMeasureExpressionBits = false;  // 3
  bool continueWithEntries = false;          // 4: on, the engine goes on to the measure's entries
};

// Exactly one spacing command's options; the alternative says which command runs.
using SpacingOptions = std::variant<RemExBCElsOptions, MakeSpaceOptions, MakeLongerOptions, ReduceDistOptions,
                                    LeadingWhiteOptions, ExpandOptions, CompressOptions>;

// The spacing command of a variant with its options taken from the stored option
// numbers (index = option number; a missing index reads as 0); none for other variants.
std::optional<SpacingOptions> spacingOptionsFor(int32_t variant, std::span<const int32_t> optionNumbers);
ResetOptions resetOptionsFrom(std::span<const int32_t> optionNumbers);

// The option the kernel consults after the run for the beat-chart refresh
// (the "Enforce beat chart refresh?" option of the spacing commands), or
// kNoRefreshOption for a command without one: 106's option 1 is "Clear Minimum
// Positions", so Proportionality always refreshes and never warns.
inline constexpr int kNoRefreshOption = -1;
int refreshOptionIndex(int32_t variant);

}  // namespace commands::spacing
