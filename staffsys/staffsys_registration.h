#pragma once
// The staff-system commands as the kernel runs them: the bodies of 114
// `ScaleStaves` and 116 `CopyOpt` (first stage) and 143 `UpdtGrps`, and the
// staff model the kernel makes for bodies and for its dialogs' staff and group
// lists (the composition root gives it to the kernel's environment).
#include <memory>

#include "framework/kernel/command_bodies.h"
#include "framework/kernel/kernel_seams.h"
#include "staffsys/model/staff_host.h"

namespace framework::kernel {
class TMiscKernel;
}

namespace staffsys {

// Registers the three bodies and the measure step of 126 `ProcessParts`.
void registerStaffSystemCommands(framework::kernel::CommandBodies& bodies);

// The staff model for a kernel: the score's staves in score order, each with the
// smallest named group around it, and the score's groups (for the part
// distribution, variant 27, only groups of two staves or more).
std::unique_ptr<framework::kernel::StaffModel> makeStaffModel(framework::kernel::TMiscKernel& kernel);

// The same over any host: the part distribution's lists take only groups of two
// staves or more (`groupsOfSeveralStaves`).
std::unique_ptr<framework::kernel::StaffModel> makeDocumentStaffModel(StaffHost host, bool groupsOfSeveralStaves);

// The kernel's host for the staff model.
StaffHost staffHostOf(framework::kernel::TMiscKernel& kernel);

}  // namespace staffsys
