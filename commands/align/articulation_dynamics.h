#pragma once
// Dynamics that were entered as articulations: finding them, and turning them into
// text expressions (note-attached before 2009, single-staff measure expressions
// from 2009 on).
#include <cstdint>

#include "commands/align/align_run.h"

namespace commands::align {

// True when the articulation definition shows a dynamics glyph: its character in
// its font passes the dynamics rule and the definition is not one whose character
// does not say what shows.
bool isDynamicsArticulation(AlignRun& run, int32_t definitionNumber);

// True when the entry (EXENTRY) carries an articulation that is a dynamics glyph.
bool entryHasArticulationDynamics(AlignRun& run, const uint8_t* entry);

// Replaces every dynamics articulation of the entry by a text expression of the
// same character, font, size and style, placed where the articulation was.
// Updates the entry's flags in place (the caller saves the frame) and returns how
// many were converted.
int32_t convertArticulationDynamics(AlignRun& run, uint8_t* entry, int32_t staff, int32_t measure);

}  // namespace commands::align
