#pragma once
// The duration family as the kernel knows it: the body of `Duration` (code 183).
#include "framework/kernel/command_bodies.h"

namespace commands::duration {

// Registers the body of `Duration` (variant 83): it collects the tempo changes
// inside the kernel's mass edit (its progress is the cancel check, and a cancel
// only shortens the collection) and shows the duration through the host's alert.
void registerDurationCommands(framework::kernel::CommandBodies& bodies);

}  // namespace commands::duration
