/*
 * Installs the Duration command body under kDuration. The body fails when there is no current
 * region or when compute reports an internal error. Otherwise it collects with the kernel's
 * progress as the cancel check, computes, and shows the text through the host's alert.
 */
#include "commands/duration/duration_registration.h"

#include "commands/duration/duration.h"
#include "framework/kernel/tmisc_kernel.h"

namespace commands::duration {
namespace {

namespace kernel = framework::kernel;

constexpr int kDuration = 83;

}  // namespace

void registerDurationCommands(kernel::CommandBodies& bodies) {
  bodies.setBody(kDuration, [](kernel::TMiscKernel& k, int) {
    const kernel::RegionRecord* region = k.currentRegion();
    if (!region) return false;
    TGetDuration duration(k.fx(), k.versionYear());
    duration.collect(*region, [&k](int32_t measure) { return k.progress(measure); });
    const std::optional<double> seconds = duration.compute(*region);
    if (!seconds) return false;
    duration.alert(TGetDuration::durationText(*seconds));
    return true;
  });
}

}  // namespace commands::duration
