/*
 * Runs the options tabs of variant 60: either the harmonica conversion through the region engine,
 * or the pitches-used job. That job collects the playable notes of the region into a
 * PitchCollection, then lists them in an information window or hands them to writeBellsChart.
 * collect walks measures, slots and layers, loading each frame and spelling each note in its
 * measure's key. When noteheads count separately, it also reads the notehead characters from the
 * notehead records. registerPitchCommands attaches the body and entry rules of variant 60, and the
 * Parentheses entry rule, to the kernel.
 */
#include "commands/pitches/pitches_used.h"

#include <algorithm>
#include <array>
#include <string>

#include "commands/pitches/bells_chart.h"
#include "commands/pitches/harmonica.h"
#include "commands/pitches/parentheses.h"
#include "commands/pitches/pitch_collection.h"
#include "framework/info_form.h"
#include "framework/kernel/kernel_texts.h"
#include "framework/kernel/region_engine.h"
#include "framework/kernel/tmisc_kernel.h"
#include "host/records/layouts.h"
#include "host/records/pitch.h"

namespace commands::pitches {
namespace {

namespace kernel = framework::kernel;
namespace e = records::exentry;
namespace n = records::exnote;
namespace nh = records::notehead;
namespace p = records::pitch;
namespace r = records::region;

// Options of the block.
constexpr int kTransposition = 0;
constexpr int kEnharmonics = 1;
constexpr int kNoteheads = 2;
constexpr int kCreate = 3;
constexpr int kChartMeasure = 4;
constexpr int kMeasurePerNotehead = 5;
constexpr int kOctavesFrom = 6;
constexpr int kHarmonica = 7;
// The value of the kCreate option that chooses the list over the chart.
constexpr int kListChoice = 0;
constexpr int kHarmonicaTab = 2;
// collect loads layers 1 through 4 of each staff and measure.
constexpr int kLayers = 4;

uint16_t noteheadOf(kernel::TMiscKernel& k, const uint8_t* entry, const uint8_t* note) {
  // Without the entry's notehead flag no record is looked up. The note then counts as the standard
  // notehead 0, as it also does when the load fails.
  if (!(e::flags.get(entry) & e::kHasNoteheads)) return 0;
  std::array<uint8_t, nh::kSize> record{};
  uint32_t size = nh::kSize;
  if (!k.records().load(nh::kTag, e::number.get(entry), n::noteId.get(note), record.data(), &size)) return 0;
  return nh::character.get(record.data());
}

// Every note of the region, spelled in its measure's key; false when the user cancelled.
bool collect(kernel::TMiscKernel& k, const kernel::RegionRecord& region, PitchCollection& collection) {
  const int32_t first = r::firstMeasure.get(region.data()), last = r::lastMeasure.get(region.data());
  for (int32_t measure = first; measure <= last; ++measure) {
    // progress is called once per measure; a false return stops collecting, and the command
    // returns false with nothing shown or written.
    if (!k.progress(measure)) return false;
    // The same region bounds as the Parentheses rule: only the first measure starts late and only
    // the last ends early.
    const int32_t start = measure == first ? r::startPosition.get(region.data()) : 0;
    const int32_t end = measure == last ? r::endPosition.get(region.data()) : r::kToMeasureEnd;
    for (int32_t slot = r::firstSlot.get(region.data()); slot <= r::lastSlot.get(region.data()); ++slot) {
      const int32_t staff = k.fx().SlotToInst(slot);
      // Slots that map to staff 0 are skipped.
      if (staff == 0) continue;
      const int32_t key = k.fx().GetKeySig(staff, measure);
      for (int32_t layer = 1; layer <= kLayers; ++layer) {
        fx::Frame frame{};
        // A frame that failed to load is skipped without FreeTGF; a loaded frame is freed after
        // its entries are read.
        if (!k.fx().LoadTGF(staff, measure, layer, &frame)) continue;
        for (int32_t i = 0; i < frame.count; ++i) {
          const uint8_t* entry = frame.entries + size_t(i) * e::kSize;
          const int32_t position = e::position.get(entry);
          if (position < start || position > end || !(e::flags.get(entry) & e::kIsNote)) continue;
          const int count = std::min<int>(e::noteCount.get(entry), e::kMaxNotes);
          for (int j = 0; j < count; ++j) {
            const uint8_t* note = entry + e::noteOffset(j);
            const p::Spelling spelling = p::spellInKey({n::displacement.get(note), n::alteration.get(note)}, key);
            // Notes whose spelling is not playable are left out of both the list and the chart.
            if (!p::playable(spelling)) continue;  // outside the keys: skipped
            const uint16_t notehead = collection.noteheadsSeparately() ? noteheadOf(k, entry, note) : 0;
            collection.add(spelling.step, spelling.accidental, p::midiKey(spelling), notehead);
          }
        }
        k.fx().FreeTGF(&frame);
      }
    }
  }
  return true;
}

bool pitchesUsed(kernel::TMiscKernel& k, framework::FormContext& forms) {
  const kernel::RegionRecord* region = k.currentRegion();
  if (!region) return false;
  // The choice is read before collecting, but both choices collect the same way.
  const bool list = k.option(kCreate) == kListChoice;
  PitchCollection collection(k.option(kEnharmonics) != 0, k.option(kNoteheads) != 0);
  if (!collect(k, *region, collection)) return false;
  if (list) {
    const bool german = k.language() == 1;
    framework::TFInfoForm& window = framework::TFInfoForm::showInfo(
        forms, german ? "Liste der verwendeten Tonh\xF6hen" : "List Of Pitches Used", "");
    // The window text is replaced by the list; the document is not touched, and the body reports
    // true.
    window.Memo1.setLines(pitchListLines(collection, k.option(kTransposition), k.language()));
    return true;
  }
  ChartOptions options;
  options.enharmonicsSeparately = k.option(kEnharmonics) != 0;
  options.measurePerNotehead = k.option(kMeasurePerNotehead) != 0;
  options.measure = k.option(kChartMeasure);
  options.octavesFrom = k.option(kOctavesFrom);
  ChartCallbacks callbacks;
  // These callbacks give writeBellsChart its bilingual messages; overwrite returns the user's
  // answer for the given measure.
  callbacks.noNotes = [&k] { k.messages().plainMessage("No notes were found.", "Es wurden keine Tonh\xF6hen gefunden."); };
  callbacks.noSuchMeasure = [&k] {
    k.messages().plainMessage("The specified measure does not exist.", "Der angegebene Takt existiert nicht.");
  };
  callbacks.overwrite = [&k](int32_t measure) {
    return k.messages().plainQuestion("Measure %1 is not empty. Overwrite?", "Takt %1 is nicht leer. \xDC" "berschreiben?",
                                      0, measure);
  };
  callbacks.refused = [&k](int32_t measure) {
    const host::catalogue::Bilingual& text = kernel::texts::kHostRefusedChanges;
    k.messages().plainMessage(text.english, text.german, 0, measure);
  };
  // The command's result is whatever writeBellsChart returns.
  return writeBellsChart(ChartHost{k.fx(), k.records(), k.versionYear()}, *region, collection, options, callbacks);
}

}  // namespace

void registerPitchCommands(kernel::CommandBodies& bodies, framework::FormContext& forms) {
  // The harmonica rule and the pitches body share variant 60; the Parentheses variant gets only an
  // entry rule and no body.
  bodies.setEntryRule(kSpecialInstVariant, harmonicaRule());
  bodies.setBody(kSpecialInstVariant, [&forms](kernel::TMiscKernel& k, int action) {
    // On the harmonica tab, an option value of 0 ends the body with true without running the
    // engine; any other tab runs the pitches-used job.
    if (k.activeTab() == kHarmonicaTab) return k.option(kHarmonica) == 0 || kernel::runRegionEngine(k, action);
    return pitchesUsed(k, forms);
  });
  bodies.setEntryRule(kParenthesesVariant, parenthesesRule());
}

}  // namespace commands::pitches
