#pragma once
// The measure-attached collector: the measure expressions that show on one staff
// in a range of measures, as TScoreExpression objects in a list.
#include <cstdint>

#include "commands/align/align_run.h"
#include "commands/align/expressions.h"

namespace commands::align {

// True when the measure record says that the measure carries measure expressions.
bool measureCarriesExpressions(AlignHost host, int32_t measure);

// True when the measure holds a measure expression that shows on the staff.
bool measureShowsExpressionOn(AlignRun& run, int32_t measure, int32_t staff);

// Collects, for measures first..last, every measure expression that lies in the
// run's region and shows on the staff, and passes it through the classifier into
// the list. Its reference height is the staff system's offset for the staff.
void collectMeasureExpressions(AlignRun& run, int32_t staff, int32_t firstMeasure, int32_t lastMeasure,
                               TExpressions& list);

}  // namespace commands::align
