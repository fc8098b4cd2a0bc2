/*
 * Walks the notes of a region in time order for harp pedaling and writes the results back into the
 * host's records. HarpRun::walk loads each measure's frames per slot and shown layer, sorts their
 * entries by position and feeds every note to a PedalWalk, which reports whether the pedal opened,
 * changed, the note was respelled, or it has a double accidental. Change marks and the diagram are
 * queued during a measure and written after it, then changed frames are saved. Past the region the
 * walk continues only while some pedal is still open.
 */
#include "commands/harp/harp_pedaling.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "commands/align/staff_geometry.h"
#include "commands/harp/pedal_walk.h"
#include "host/records/pitch.h"

namespace commands::harp {
namespace {

namespace e = records::exentry;
namespace n = records::exnote;
namespace me = records::measure_expression;
namespace ne = records::note_expression;
namespace p = records::pitch;

// Marks stand this far up with each further change on one entry 50 higher: the third change,
// changesOnEntry 2, gets -(200 + 100) = -300.
constexpr int32_t kChangeHeight = 200;  // EVPU under the staff's top line
constexpr int32_t kChangeSpacing = 50;  // EVPU between marks on one entry

// Loaded frames of one measure, freed unsaved unless saved first.
class MeasureFrames {
 public:
  explicit MeasureFrames(host::FinaleHost& fx) : fx_(fx) {}
  // Every loaded frame is freed here, saved or not, so an early return from walk discards that
  // measure's unsaved edits.
  ~MeasureFrames() {
    for (Loaded& loaded : frames_) fx_.FreeTGF(&loaded.frame);
  }
  MeasureFrames(const MeasureFrames&) = delete;
  MeasureFrames& operator=(const MeasureFrames&) = delete;

  // A frame with the staff and key it was loaded for; changed tells saveChanged to write it.
  struct Loaded {
    fx::Frame frame;
    int32_t staff = 0;
    int32_t key = 0;
    bool changed = false;
  };

  bool load(int32_t staff, int32_t measure, int32_t layer, int32_t key) {
    Loaded loaded;
    // A frame the host will not load is not kept, so frames_ holds only frames that need freeing.
    if (!fx_.LoadTGF(staff, measure, layer, &loaded.frame)) return false;
    loaded.staff = staff;
    loaded.key = key;
    frames_.push_back(loaded);
    return true;
  }
  std::vector<Loaded>& frames() { return frames_; }
  // Saves every changed frame; false when the host refused one.
  bool saveChanged() {
    bool saved = true;
    // Every changed frame is tried even after a refusal.
    for (Loaded& loaded : frames_)
      if (loaded.changed && !fx_.SaveTGF(&loaded.frame)) saved = false;
    return saved;
  }

 private:
  host::FinaleHost& fx_;
  std::vector<Loaded> frames_;
};

// Refers to its frame by index rather than pointer, because frames_ keeps growing while items are
// collected and a vector's storage may move.
struct Item {
  size_t frame;
  int32_t index;
  int32_t position;
};

// A pedal-change mark waiting for the end of its measure.
struct PendingMark {
  size_t frame;
  int32_t index;
  int letter;
  int8_t position;
  // How many changes on the same entry came before this one, used to stack the marks.
  int changesOnEntry;
};

// One run's state: the pedal walk, the measure that takes the diagram, and whether the diagram was
// attempted, which allows only one attempt per run.
class HarpRun {
 public:
  HarpRun(const HarpHost& host, const HarpOptions& options, textexpr::ExpressionDefinitions& definitions)
      : host_(host), options_(options), definitions_(definitions) {}

  bool walk(const std::array<uint8_t, records::region::kSize>& regionRecord, const HarpCallbacks& callbacks);

 private:
  void writeDiagram(int32_t staff);
  void markChange(MeasureFrames::Loaded& loaded, uint8_t* entry, int32_t measure, int letter, int8_t position,
                  int changesOnEntry);
  void setMeasureExpressionFlag(int32_t measure);

  const HarpHost& host_;
  const HarpOptions& options_;
  textexpr::ExpressionDefinitions& definitions_;
  PedalWalk pedals_;
  int32_t diagramMeasure_ = 0;
  bool diagramWritten_ = false;
};

// Sets the has-expressions bit on the measure record; when the bit is already set nothing is
// saved.
void HarpRun::setMeasureExpressionFlag(int32_t measure) {
  namespace m = records::measure;
  std::array<uint8_t, m::kSize> soms{};
  uint32_t size = m::kSize;
  if (!host_.records.load(m::kTag, measure, 0, soms.data(), &size)) return;
  const uint16_t flags = m::flags.get(soms.data());
  if (flags & m::kHasMeasureExpressions) return;
  m::flags.set(soms.data(), uint16_t(flags | m::kHasMeasureExpressions));
  host_.records.save(m::kTag, measure, 0, soms.data(), size);
}

void HarpRun::writeDiagram(int32_t staff) {
  // Set first, so a failure below still prevents a second attempt.
  diagramWritten_ = true;
  // The staff number is ORed into the flags, so a staff beyond kStaffMask cannot be written.
  if (diagramMeasure_ == 0 || staff <= 0 || staff > me::kStaffMask) return;
  const bool pedalFont = options_.diagramInPedalFont;
  const int32_t definition = definitions_.findOrCreate(diagramText(pedals_.start(), pedalFont),
                                                       pedalFont ? kPedalFont : kTextFont, options_.diagramSize, 0);
  // A definition of 0 or less means none was found or created, and nothing is written.
  if (definition <= 0) return;
  std::array<uint8_t, me::kSize> record{};
  me::definition.set(record.data(), int16_t(definition));
  me::position.set(record.data(), 0);
  me::flags.set(record.data(), uint16_t(me::kSingleStaff | staff));
  me::staff.set(record.data(), int16_t(staff));
  // From version year 2009 the full record and current interface are used; older hosts get the
  // shorter record and the older interface version.
  const bool newer = host_.versionYear >= 2009;
  int32_t index = 0;
  if (!host_.fx.CreateEData(me::kTag, diagramMeasure_, 0, 0, fx::kKey2, record.data(),
                            newer ? me::kSize : me::kOlderSize, &index,
                            newer ? fx::kInterfaceVersion : fx::kInterfaceVersion2004))
    return;
  setMeasureExpressionFlag(diagramMeasure_);
}

void HarpRun::markChange(MeasureFrames::Loaded& loaded, uint8_t* entry, int32_t measure, int letter, int8_t position,
                         int changesOnEntry) {
  const bool pedalFont = options_.changesInPedalFont;
  const int32_t definition = definitions_.findOrCreate(changeText(letter, position, pedalFont),
                                                       pedalFont ? kPedalFont : kTextFont, options_.changeSize, 0);
  if (definition <= 0) return;
  const int32_t height = -(kChangeHeight + kChangeSpacing * changesOnEntry);
  if (host_.versionYear >= 2009) {
    if (loaded.staff > me::kStaffMask) return;
    std::array<uint8_t, me::kSize> record{};
    me::definition.set(record.data(), int16_t(definition));
    // The entry position is capped at INT16_MAX to fit the field.
    me::position.set(record.data(), int16_t(std::min<int32_t>(e::position.get(entry), INT16_MAX)));
    me::verticalOffset.set(record.data(), int16_t(height));
    me::flags.set(record.data(), uint16_t(me::kSingleStaff | loaded.staff));
    me::staff.set(record.data(), int16_t(loaded.staff));
    int32_t index = 0;
    if (host_.fx.CreateEData(me::kTag, measure, 0, 0, fx::kKey2, record.data(), me::kSize, &index))
      setMeasureExpressionFlag(measure);
    return;
  }
  // Note-attached: measured from the entry's highest note.
  const std::optional<align::StaffInfo> staff = align::loadStaffInfo(host_.records, loaded.staff);
  const int32_t reference =
      staff ? align::entryReferenceHeight(entry, false, loaded.key, *staff) : 0;
  std::array<uint8_t, ne::kSize> record{};
  ne::definition.set(record.data(), int16_t(definition));
  ne::horizontalOffset.set(record.data(), int16_t(-options_.changeSize));
  ne::verticalOffset.set(record.data(), int16_t(std::clamp<int32_t>(height - reference, INT16_MIN, INT16_MAX)));
  ne::flags.set(record.data(), ne::kTextExpression);
  int32_t index = 0;
  if (!host_.fx.CreateEData(ne::kTag, e::number.get(entry), 0, 0, fx::kKey2, record.data(), ne::kSize, &index)) return;
  // The entry flag lives in frame data, so the frame is marked changed for saving.
  e::flags.set(entry, e::flags.get(entry) | e::kHasExpressions);
  loaded.changed = true;
}

// False when the document region cannot be read, on cancel or on a double accidental; true
// otherwise, even when the start lies beyond the document.
bool HarpRun::walk(const std::array<uint8_t, records::region::kSize>& regionRecord, const HarpCallbacks& callbacks) {
  namespace r = records::region;
  std::array<uint8_t, r::kSize> document{};
  if (!host_.fx.GetCurERegions(nullptr, document.data())) return false;
  const int32_t lastOfDocument = r::lastMeasure.get(document.data());
  const int32_t firstSlot = r::firstSlot.get(regionRecord.data());
  const int32_t lastSlot = r::lastSlot.get(regionRecord.data());
  int32_t first = r::firstMeasure.get(regionRecord.data());
  int32_t start = r::startPosition.get(regionRecord.data());
  int32_t last = r::lastMeasure.get(regionRecord.data());
  int32_t end = r::endPosition.get(regionRecord.data());
  // A from-measure option replaces the region's first measure and starts at its beginning.
  if (options_.fromMeasure > 0) {
    first = options_.fromMeasure;
    start = 0;
  }
  if (options_.toEnd) {
    last = lastOfDocument;
    end = r::kToMeasureEnd;
  }
  // A passage that starts past the end has no notes: nothing changes.
  if (first < 1 || first > lastOfDocument || first > last) return true;

  // The loop runs to the document's end; measures after last are look-ahead and are walked only
  // while a pedal is still open.
  for (int32_t measure = first; measure <= lastOfDocument; ++measure) {
    const bool lookAhead = measure > last;
    if (lookAhead && pedals_.openCount() == 0) break;
    if (callbacks.progress && !callbacks.progress(measure)) return false;
    // Position bounds apply only at the ends: a region from measure 3 at 512 to measure 5 at 256
    // reads measure 3 from 512, measure 4 whole and measure 5 up to 256.
    const int32_t from = measure == first ? start : 0;
    const int32_t to = measure == last ? end : r::kToMeasureEnd;

    MeasureFrames frames(host_.fx);
    std::vector<Item> items;
    for (int32_t slot = firstSlot; slot <= lastSlot; ++slot) {
      const int32_t staff = host_.fx.SlotToInst(slot);
      // A slot with no staff is skipped.
      if (staff == 0) continue;
      const int32_t key = host_.fx.GetKeySig(staff, measure);
      for (int32_t layer = 1; layer <= 4; ++layer) {
        // Only shown layers that the host loads contribute entries.
        if (!host_.fx.GetShowLayer(layer) || !frames.load(staff, measure, layer, key)) continue;
        const fx::Frame& frame = frames.frames().back().frame;
        for (int32_t i = 0; i < frame.count; ++i)
          items.push_back({frames.frames().size() - 1, i, e::position.get(frame.entries + size_t(i) * e::kSize)});
      }
    }
    // Equal positions keep slot and layer order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.position < b.position; });

    // Marks and the diagram are written when the measure is done: a double
    // accidental leaves nothing of its measure behind.
    std::vector<PendingMark> marks;
    int32_t diagramStaff = 0;
    for (const Item& item : items) {
      // Look-ahead measures take every entry, ignoring position bounds.
      if (!lookAhead && (item.position < from || item.position > to)) continue;
      MeasureFrames::Loaded& loaded = frames.frames()[item.frame];
      uint8_t* entry = loaded.frame.entries + size_t(item.index) * e::kSize;
      // Taken before the note check, so the first in-range entry decides the diagram measure even
      // when it is not a note.
      if (diagramMeasure_ == 0) diagramMeasure_ = measure;
      if (!(e::flags.get(entry) & e::kIsNote)) continue;
      // The note count is capped at kMaxNotes.
      const int count = std::min<int>(e::noteCount.get(entry), e::kMaxNotes);
      int changesOnEntry = 0;
      for (int i = 0; i < count; ++i) {
        uint8_t* note = entry + e::noteOffset(i);
        const p::Spelling spelling = p::spellInKey({n::displacement.get(note), n::alteration.get(note)}, loaded.key);
        const NoteResult result = pedals_.note(spelling, lookAhead, options_.respell);
        switch (result.outcome) {
          case NoteOutcome::DoubleAccidental:
            if (callbacks.doubleAccidental) callbacks.doubleAccidental();
            return false;  // the frames of this measure are freed unsaved
          case NoteOutcome::Respelled: {
            // The respelled pitch goes back into the note, so the frame must be saved.
            const p::NoteFields fields = p::noteInKey(result.spelling, loaded.key);
            n::displacement.set(note, int16_t(fields.displacement));
            n::alteration.set(note, int16_t(fields.alteration));
            loaded.changed = true;
            break;
          }
          case NoteOutcome::Changed:
            // Two changes on one chord get 0 and 1, placing their marks 50 apart.
            if (options_.addChanges)
              marks.push_back({item.frame, item.index, result.letter, int8_t(result.spelling.accidental),
                               changesOnEntry++});
            break;
          case NoteOutcome::None:
          case NoteOutcome::Opened: break;
        }
        // The staff of the note that completed the diagram; it is written once after the measure.
        if (result.diagramComplete && options_.addDiagram && !diagramWritten_) diagramStaff = loaded.staff;
      }
    }
    if (diagramStaff != 0) writeDiagram(diagramStaff);
    for (const PendingMark& mark : marks) {
      MeasureFrames::Loaded& loaded = frames.frames()[mark.frame];
      markChange(loaded, loaded.frame.entries + size_t(mark.index) * e::kSize, measure, mark.letter, mark.position,
                 mark.changesOnEntry);
    }
    frames.saveChanged();
  }
  // Pedals still open at the end are set flat so the diagram can be written on the last slot's
  // staff.
  if (pedals_.openCount() > 0 && options_.addDiagram && !diagramWritten_) {
    pedals_.closeOpenPedalsFlat();
    writeDiagram(host_.fx.SlotToInst(lastSlot));
  }
  return true;
}

}  // namespace

// The from-measure text counts only as a whole positive decimal number: "12" gives 12, while
// "12a", "0", "-3" or null give 0, meaning the region's own first measure.
HarpOptions harpOptionsFrom(const std::array<int32_t, 9>& v, const char* fromMeasureText) {
  HarpOptions o;
  o.respell = v[0] != 0;
  o.addChanges = v[1] != 0;
  o.changesInPedalFont = v[2] != 0;
  o.addDiagram = v[3] != 0;
  o.diagramInPedalFont = v[4] != 0;
  const std::string_view text = fromMeasureText ? fromMeasureText : "";
  int32_t from = 0;
  const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), from);
  o.fromMeasure = error == std::errc() && rest == text.data() + text.size() && from > 0 ? from : 0;
  o.toEnd = v[6] != 0;
  // Sizes outside 5..50 are clamped: 3 becomes 5, 80 becomes 50.
  o.diagramSize = std::clamp(v[7], 5, 50);
  o.changeSize = std::clamp(v[8], 5, 50);
  return o;
}

bool harpPedaling(const HarpHost& host, const std::array<uint8_t, records::region::kSize>& region,
                  const HarpOptions& options, textexpr::ExpressionDefinitions& definitions,
                  const HarpCallbacks& callbacks) {
  HarpRun run(host, options, definitions);
  return run.walk(region, callbacks);
}

}  // namespace commands::harp
