#pragma once
// The body of the expression conversion command: measure by measure over the
// selection, text blocks attached to measures become text expressions, the
// horizontal positions of measure-attached expressions are multiplied, and
// measure-attached expressions shown on several staves are split into one per
// staff or attached to notes.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "commands/align/region_bounds.h"
#include "framework/options/option_types.h"
#include "host/catalogue/bilingual.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "textexpr/catalogue/text_expressions.h"

namespace commands::expressions {

struct ExprOptions {
  // Splitting and note attachment
  bool convert = false;
  bool dynamicsOnly = false;
  bool oneStaffOnly = false;
  bool noteAttached = false;
  bool removeWhereEmpty = false;
  bool allowRests = true;
  bool alignWithNearest = false;
  int16_t horizontalOffset = -14;  // EVPU, when aligned with the nearest entry
  bool above = true;               // expressions at or above the top line
  bool below = true;               // expressions under the top line
  bool ignoreEnclosed = false;
  // Multiplying
  std::string factorText;
  // Text blocks
  bool textBlocks = false;
  bool bounded = true;
  bool unbounded = true;
  bool multiline = false;
};

ExprOptions exprOptionsFrom(const options::OptionValues& values);

struct ExprHost {
  host::FinaleHost& fx;
  host::compat::RecordAccess& records;
  int32_t versionYear;
  uint32_t versionNumber;
};

struct ExprResult {
  bool success = false;  // false: refused, cancelled, or the host refused a write
  int32_t changed = 0;   // expressions made, multiplied or attached to notes
};

// The message shown when the factor is not a number (before anything changed).
extern const host::catalogue::Bilingual kUnreadableFactor;

// `staves`: the staff list of the score in score order (staff ids). `progress` is
// asked before each measure; false stops the run (the measures done stay done).
// `show` receives the refusal message.
ExprResult convertExpressions(ExprHost host, const align::RegionBounds& region, const ExprOptions& options,
                              std::span<const int32_t> staves, textexpr::TTextExpressions& catalogue,
                              const std::function<bool(int32_t)>& progress,
                              const std::function<void(const host::catalogue::Bilingual&)>& show);

}  // namespace commands::expressions
