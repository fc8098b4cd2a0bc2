/*
 * Registers the first-stage body under kSecBeamBreaker. The body asks the kernel for a region and
 * runs the beam breaker there with settings built from the kernel's option values. When the host
 * refuses a store, it shows a message naming the measure.
 */
#include "commands/beams/beams_registration.h"

#include <string>

#include "commands/beams/beam_options.h"
#include "commands/beams/beam_run.h"
#include "framework/kernel/kernel_texts.h"
#include "framework/kernel/tmisc_kernel.h"

namespace commands::beams {

namespace {

namespace kernel = framework::kernel;

constexpr int kSecBeamBreaker = 8;

// Puts the measure in place of the first "%1" only: "stopped at %1" with 12 gives "stopped at 12".
// Text without "%1" is returned as is.
std::string withMeasure(std::string_view text, int32_t measure) {
  std::string out(text);
  if (const size_t at = out.find("%1"); at != std::string::npos) out.replace(at, 2, std::to_string(measure));
  return out;
}

}  // namespace

void registerBeamCommands(kernel::CommandBodies& bodies) {
  bodies.setFirstStageBody(kSecBeamBreaker, [](kernel::TMiscKernel& k, int) -> int16_t {
    const kernel::RegionRecord* region = k.chooseRegion(false, 0);
    if (!region) return 0;
    const BeamRunResult result =
        runBeamBreaker(BeamHost{k.fx(), k.records(), k.versionYear()}, *region, beamBreakerSettingsFrom(k.values()));
    if (result.hostRefused) {
      const auto& text = kernel::texts::kHostRefusedChanges;
      k.messages().plainMessage(withMeasure(text.english, result.refusedMeasure),
                                withMeasure(text.german, result.refusedMeasure));
    }
    // Returns 0 for a cancelled or refused run, as it does when no region was chosen; otherwise 1.
    return (result.cancelled || result.hostRefused) ? 0 : 1;
  });
}

}  // namespace commands::beams
