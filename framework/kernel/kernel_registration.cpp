/*
 * Registers one runner for each kernel variant in the dispatcher's registry. Each run makes a
 * fresh shared TFMisc over the environment and turns its 16-bit run result into the dispatcher's
 * outcome.
 */
#include "framework/kernel/kernel_registration.h"

#include <memory>
#include <utility>

#include "framework/kernel/tmisc_kernel.h"

namespace framework::kernel {

host::catalogue::KernelOutcome runKernelCommand(KernelEnvironment& environment,
                                                const host::catalogue::CommandRequest& request) {
  const auto kernel = std::make_shared<TFMisc>(environment);
  constexpr int kFromTheMenu = 0;
  const int16_t outcome = kernel->run(request.variant, request.family, request.overrides, request.shift,
                                      request.mayShowDialog, kFromTheMenu, request.run);
  host::catalogue::KernelOutcome result;
  result.runResult = outcome;
  // A kernel handed to a palette has returned before its body ran, so no refresh is reported for
  // it. Otherwise any nonzero refresh request asks for a beat-chart redraw.
  result.beatChartRefresh = outcome != result::kHandedToPalette && kernel->beatChartRefreshRequest() != 0;
  return result;
}

void registerKernel(host::catalogue::CommandRegistry& registry, std::function<KernelEnvironment&()> environment) {
  for (int variant = 0; variant < host::catalogue::kVariantCount; ++variant) {
    // The environment getter is copied into each runner and called per request, not at
    // registration.
    registry.registerKernel(variant, [environment](const host::catalogue::CommandRequest& request) {
      return runKernelCommand(environment(), request);
    });
  }
}

}  // namespace framework::kernel
