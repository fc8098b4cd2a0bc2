/*
 * Hooks the MIDI marker import into the kernel. The registered body checks the options sheet and
 * the current region, then passes `importMarkers` an import host, the options and callbacks for
 * progress and messages.
 */
#include "midi/midi_registration.h"

#include <string>

#include "framework/kernel/tmisc_kernel.h"
#include "host/catalogue/dispatch_messages.h"
#include "midi/marker_import.h"

namespace midi {

namespace {

namespace kernel = framework::kernel;

int16_t runImport(kernel::TMiscKernel& k, textexpr::TTextExpressions& catalogue, platform::FileSystem& files) {
  // Only `kMidiSheet` starts the import; any other sheet shows the not-available message in both
  // languages and returns 0.
  if (k.activeTab() != kMidiSheet) {
    const host::catalogue::Bilingual& text = host::catalogue::messages::kNotAvailable;
    k.messages().plainMessage(text.english, text.german);
    return 0;
  }
  const kernel::RegionRecord* region = k.currentRegion();
  // With no current region, 0 is returned without a message.
  if (!region) return 0;
  const ImportHost host{k.fx(), k.records(), files, k.versionYear(), k.environment().session.hostVersionNumber(),
                        k.language()};
  const ImportResult result = importMarkers(
      host, *region, markerImportOptionsFrom(k.values()), catalogue,
      [&k](int32_t measure) { return k.progress(measure); },
      [&k](const std::string& english, const std::string& german) { k.messages().plainMessage(english, german); });
  return result.success ? 1 : 0;
}

}  // namespace

void registerMidiCommands(kernel::CommandBodies& bodies, textexpr::TTextExpressions& catalogue,
                          platform::FileSystem& files) {
  // Turns the 1/0 result of runImport into a bool; the int argument is ignored.
  bodies.setBody(kImportVariant, [&catalogue, &files](kernel::TMiscKernel& k, int) {
    return runImport(k, catalogue, files) != 0;
  });
}

}  // namespace midi
