#pragma once
// The harp family as the kernel knows it: the body of `Harp` (code 147), which
// finds or creates its marks' text expressions in the program-wide catalogue.
#include "framework/kernel/command_bodies.h"
#include "textexpr/catalogue/expression_definitions.h"

namespace commands::harp {

// Registers the body of `Harp` (variant 47): it walks the current region inside
// the kernel's mass edit, whose progress is its cancel check.
void registerHarpCommands(framework::kernel::CommandBodies& bodies, textexpr::ExpressionDefinitions& definitions);

}  // namespace commands::harp
