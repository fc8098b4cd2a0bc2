#pragma once
// The spacing family as the kernel knows it: the beat-chart step of the seven
// spacing commands (their whole work) and Reset's measure-record repairs, each a
// measure step of the region engine, and the refresh rule of the spacing commands.
#include "framework/kernel/command_bodies.h"

namespace commands::spacing {

void registerSpacingCommands(framework::kernel::CommandBodies& bodies);

}  // namespace commands::spacing
