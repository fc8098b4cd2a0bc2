/*
 * Registers the Harp body, which reads the current region and the command's options from the
 * kernel and runs harpPedaling with the kernel's progress as cancel check and a message on double
 * accidentals.
 */
#include "commands/harp/harp_registration.h"

#include "commands/harp/harp_pedaling.h"
#include "framework/kernel/tmisc_kernel.h"

namespace commands::harp {
namespace {

namespace kernel = framework::kernel;

constexpr int kHarp = 47;
constexpr int kOptions = 9;
constexpr int kFromMeasure = 5;

}  // namespace

void registerHarpCommands(kernel::CommandBodies& bodies, textexpr::ExpressionDefinitions& definitions) {
  bodies.setBody(kHarp, [&definitions](kernel::TMiscKernel& k, int) {
    const kernel::RegionRecord* region = k.currentRegion();
    // With no current region the body returns false and nothing runs.
    if (!region) return false;
    std::array<int32_t, kOptions> values{};
    for (int i = 0; i < kOptions; ++i) values[size_t(i)] = k.option(i);
    // The from-measure comes from the option's text, not its number.
    const HarpOptions options = harpOptionsFrom(values, k.optionText(kFromMeasure).c_str());
    definitions.prepare("");
    HarpCallbacks callbacks;
    callbacks.progress = [&k](int32_t measure) { return k.progress(measure); };
    callbacks.doubleAccidental = [&k] {
      k.messages().plainMessage("No double sharps or flats please!", "Bitte keine Doppelkreuze oder Doppel-Bs!");
    };
    return harpPedaling(HarpHost{k.fx(), k.records(), k.versionYear()}, *region, options, definitions, callbacks);
  });
}

}  // namespace commands::harp
