#pragma once
// Whether a collected expression takes part in the alignment, as an aligned
// object or as a follower, and on which side of the staff.
#include <cstdint>
#include <memory>

#include "commands/align/align_options.h"
#include "textexpr/catalogue/expression_definitions.h"
#include "commands/align/expressions.h"

namespace commands::align {

// Decides for one expression (its reference height, horizontal position, measure
// and index already set) and appends it to the list when it is taken. Returns the
// taken expression, or null when it was dropped. `options` must already have
// "align above/below separately" settled for the run.
TExpression* classify(std::unique_ptr<TExpression> expression, TExpressions& list, const AlignOptions& options,
                      textexpr::ExpressionDefinitions& definitions, int32_t measureDuration);

}  // namespace commands::align
