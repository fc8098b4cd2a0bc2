#pragma once
// The align family as the kernel knows it: the body of `AlignDynamics` (code 129),
// which reads the program-wide text expression catalogue's definitions.
#include <functional>
#include <memory>

#include "commands/align/align_run.h"
#include "framework/kernel/command_bodies.h"
#include "textexpr/catalogue/expression_definitions.h"

namespace framework::kernel {
class TMiscKernel;
}

namespace commands::align {

// Makes the staff systems of the kernel's document for one run (null: none known).
using SystemLayoutFactory = std::function<std::unique_ptr<StaffSystemLayout>(framework::kernel::TMiscKernel&)>;

// Registers the body of `AlignDynamics` (variant 29): it aligns the current region
// inside the kernel's mass edit, whose progress is its cancel check.
// With `systems`, option 16 aligns each staff system by itself.
void registerAlignCommands(framework::kernel::CommandBodies& bodies, textexpr::ExpressionDefinitions& definitions,
                           SystemLayoutFactory systems = {});

}  // namespace commands::align
