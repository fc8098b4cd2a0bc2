#pragma once
// The beam breaker's registration with the command kernel: the first-stage body
// of command 108 `SecBeamBreaker`, which runs the beam breaker over the selection
// with the settings of its options.
#include "framework/kernel/command_bodies.h"

namespace commands::beams {

void registerBeamCommands(framework::kernel::CommandBodies& bodies);

}  // namespace commands::beams
