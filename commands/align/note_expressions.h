#pragma once
// The note-attached collector: the expressions attached to the entries of one
// staff in a range of measures (hosts before 2009), as TStaffExpression objects in
// a list. On the way it converts articulation dynamics into text expressions and
// pulls short dynamics horizontally to their note, when the options ask for it.
#include <cstdint>

#include "commands/align/align_run.h"
#include "commands/align/expressions.h"
#include "commands/align/staff_geometry.h"

namespace commands::align {

void collectNoteExpressions(AlignRun& run, const StaffInfo& staff, int32_t firstMeasure, int32_t lastMeasure,
                            TExpressions& list);

}  // namespace commands::align
