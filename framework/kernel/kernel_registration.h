#pragma once
// Connects the kernel to the dispatcher: every kernel variant gets a runner that
// creates a `TFMisc`, runs it, and tells the dispatcher whether Finale must redraw
// its beat charts. A variant with nothing to run says so in a message.
#include <functional>

#include "framework/kernel/kernel_environment.h"
#include "host/catalogue/command_registry.h"

namespace framework::kernel {

// Runs the request's kernel command. The kernel is shared: a palette that takes
// it over keeps it alive after this returns.
host::catalogue::KernelOutcome runKernelCommand(KernelEnvironment& environment,
                                                const host::catalogue::CommandRequest& request);

// Registers the runner for variants 0..89. `environment` is asked at each run
// (the plug-in state it refers to exists only once Finale has loaded the plug-in).
void registerKernel(host::catalogue::CommandRegistry& registry, std::function<KernelEnvironment&()> environment);

}  // namespace framework::kernel
