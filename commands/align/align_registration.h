#pragma once
// The align family as the kernel knows it: the body of `AlignDynamics` (code 129),
// which reads the program-wide text expression catalogue's definitions.
#include "framework/kernel/command_bodies.h"
#include "textexpr/catalogue/expression_definitions.h"

namespace commands::align {

// Registers the body of `AlignDynamics` (variant 29): it aligns the current region
// inside the kernel's mass edit, whose progress is its cancel check.
void registerAlignCommands(framework::kernel::CommandBodies& bodies, textexpr::ExpressionDefinitions& definitions);

}  // namespace commands::align
