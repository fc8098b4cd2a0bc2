#pragma once
// Command 160 `SpecialInst` ("NV Pitches Used, H&andbells, Harmonica..."): the
// active tab of its options dialog picks the job. The first tab collects every
// distinct pitch of the region and lists them in the information window or
// writes them as a "bells used" chart; the second converts the region into
// harmonica tablature (harmonica.h).
#include "framework/form_context.h"
#include "framework/kernel/command_bodies.h"

namespace commands::pitches {

inline constexpr int kSpecialInstVariant = 60;

// Registers the body of variant 60 and the harmonica's per-entry rule.
void registerPitchCommands(framework::kernel::CommandBodies& bodies, framework::FormContext& forms);

}  // namespace commands::pitches
