#pragma once
// The beam breaker's settings from the option values of kernel command 108
// `SecBeamBreaker` (options 0 to 17).
#include "commands/beams/beam_breaker.h"
#include "framework/options/option_types.h"

namespace commands::beams {

// Numbers are held within their options' ranges. The kernel command has no
// tuplet patterns and never breaks the primary beam for the beams' direction;
// sixteenth and 32nd groups are broken in two.
::beams::BeamBreakerSettings beamBreakerSettingsFrom(const options::OptionValues& values);

}  // namespace commands::beams
