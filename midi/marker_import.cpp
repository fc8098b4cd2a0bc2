/*
 * Brings the markers of a Standard MIDI file into the selected measures of the open document. run
 * reads the file once through TMidiRead, limited to the selection's measures, or to the file's end
 * when the selection reaches the document's last measure. It then works in a fixed order: the
 * time-signature check, the click staff, layer 1, then the markers. target_ starts as the
 * selection's first staff and becomes the click staff once one is made, so layer 1 and the markers
 * follow it. Errors show a message and throw Stop, which run catches; records already saved stay,
 * and result_ carries the counts and flags back.
 */
#include "midi/marker_import.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <vector>

#include "commands/align/entry_frame.h"
#include "commands/align/staff_geometry.h"
#include "commands/expressions/measure_scale.h"
#include "midi/midi_read.h"
#include "staffsys/model/instruments.h"

namespace midi {

namespace {

namespace ex = records::exentry;
namespace en = records::exnote;
namespace me = records::measure_expression;
namespace mp = records::measure_expression_position;
namespace ne = records::note_expression;
namespace nh = records::notehead;
namespace ms = records::measure;
namespace st = records::staff;
namespace rg = records::region;
namespace im = import_messages;

using commands::align::EntryFrame;

constexpr int32_t kNewerFormYear = 2009;             // hosts from here on keep 24-byte measure expressions
constexpr uint32_t kLastScoreOnlyHost = 0x0C00FFFF;  // hosts up to here always show the score
constexpr int32_t kIndexLimit = 10000;               // more records in one measure than any score holds
constexpr int32_t kStaffGap = 25;                    // EVPU every staff below the first moves down
constexpr uint32_t kOneLine = 0x4;                   // the click staff's line: the usual middle line
// Key values from this number up are read as key 0 wherever a key is taken below.
constexpr int32_t kNonlinearKeys = 16384;
constexpr int32_t kEduPerQuarter = 1024;
constexpr size_t kMaxMarkerText = 255;  // what a marker's definition keeps of its text
constexpr uint16_t kFirstNoteId = 1;
constexpr int16_t kBoldStyle = 1;
constexpr int16_t kItalicStyle = 2;

// Saturates instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768.
int16_t clamp16(int64_t value) { return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// Replaces only the first "%1" with the measure number; a text without one comes back unchanged.
std::string withMeasure(std::string_view text, int64_t measure) {
  std::string out(text);
  if (const size_t at = out.find("%1"); at != std::string::npos) out.replace(at, 2, std::to_string(measure));
  return out;
}

// Ends the import after its message was shown; what was done stays.
struct Stop {};

// One object per import run. It keeps references to the host, the options, the catalogue and both
// callbacks, so these must outlive run(); only the selection region is copied.
class Import {
 public:
  Import(const ImportHost& host, const std::array<uint8_t, rg::kSize>& selection, const MarkerImportOptions& options,
         textexpr::TTextExpressions& catalogue, const std::function<bool(int32_t)>& progress,
         const std::function<void(const std::string&, const std::string&)>& show)
      : host_(host),
        selection_(selection),
        options_(options),
        catalogue_(catalogue),
        progress_(progress),
        show_(show),
        newer_(host.versionYear >= kNewerFormYear) {
    // Slots and measures below 1 become 1, and a last value before its first is raised to it, so a
    // region of zeros reads as slot 1, measure 1.
    firstSlot_ = std::max<int32_t>(1, rg::firstSlot.get(selection.data()));
    lastSlot_ = std::max<int32_t>(firstSlot_, rg::lastSlot.get(selection.data()));
    firstMeasure_ = std::max<int32_t>(1, rg::firstMeasure.get(selection.data()));
    lastMeasure_ = std::max<int32_t>(firstMeasure_, rg::lastMeasure.get(selection.data()));
  }

  // Returns result_ in every case; success is set only when every step ran and no pass set
  // stopped_, so a Stop thrown anywhere leaves it false.
  ImportResult run() {
    try {
      std::optional<std::string> bytes = host_.files.readFile(options_.fileName, kMaxMidiFileBytes);
      if (!bytes) {
        show(im::kOpenError);
        return result_;
      }
      // The selection runs to the document's end: markers past it are reported.
      const bool toTheEnd = !loadMeasure(lastMeasure_ + 1);
      // A selection of measures 5 to 8 in a document whose last measure is 8 reads the file from
      // measure 5 to its end, so later markers reach placeMarkers and end the run with the
      // not-enough-measures message.
      const MidiReadRange range{firstMeasure_, toTheEnd ? MidiReadRange::kToTheEnd : lastMeasure_};
      const bool read = reader_.read(*bytes, range);
      // The reader's warnings are shown even after a successful read, with its one wording passed
      // as both languages.
      for (const std::string& message : reader_.messages()) show_(message, message);
      // A file the reader rejected ends the run here, before anything in the document changed.
      if (!read) return result_;

      // The first selected slot names the target staff; an id of 0 or less ends the run with the
      // processing error.
      target_ = host_.fx.SlotToInst(firstSlot_);
      if (target_ <= 0) failProcessing();
      // Pass 1 runs only with a click track or a cleared staff. Layer 1 is filled only when a
      // click staff was really made or the staff is to be cleared, so viewing a part with clearing
      // off leaves layer 1 as it is.
      if (options_.createClickTrack || options_.clearStaff) {
        compareTimeSignatures(toTheEnd);
        if (options_.createClickTrack) createClickStaff();
        if (result_.clickStaff != 0 || options_.clearStaff) fillLayerOne();
      }
      placeMarkers(toTheEnd);
      result_.success = !stopped_;
    } catch (const Stop&) {
    }
    return result_;
  }

 private:
  // ---- messages
  void show(const im::Text& text) { show_(text.english, text.german); }
  // A message shown once per run, whatever measure it names.
  void showOnce(const im::Text& kind, const std::string& english, const std::string& german) {
    // Keyed by the kind's English text, so a mismatch at measure 3 and another at measure 7 show
    // only the one for 3.
    if (shown_.insert(kind.english).second) show_(english, german);
  }
  // Shows the processing error and ends the run; nothing saved before is undone.
  [[noreturn]] void failProcessing() {
    show(im::kProcessingError);
    throw Stop{};
  }
  [[noreturn]] void notEnoughMeasures() {
    showOnce(im::kNotEnoughMeasures, im::kNotEnoughMeasures.english, im::kNotEnoughMeasures.german);
    throw Stop{};
  }
  // Called once per measure; a false answer from progress marks the result cancelled and ends the
  // run, keeping the measures already written.
  void goOn(int32_t measure) {
    if (progress_(measure)) return;
    result_.cancelled = true;
    throw Stop{};
  }

  // ---- records
  std::optional<std::vector<uint8_t>> loadMeasure(int64_t measure) {
    // Measures outside 1..INT16_MAX are refused without asking the host. The buffer starts at the
    // full size and is trimmed to the size the load reports.
    if (measure < 1 || measure > INT16_MAX) return std::nullopt;
    std::vector<uint8_t> soms(ms::kSize);
    uint32_t size = ms::kSize;
    if (!host_.records.load(ms::kTag, int32_t(measure), 0, soms.data(), &size)) return std::nullopt;
    soms.resize(size);
    return soms;
  }
  void saveMeasure(int32_t measure, const std::vector<uint8_t>& soms) {
    if (!host_.records.save(ms::kTag, measure, 0, soms.data(), uint32_t(soms.size()))) failProcessing();
  }
  // Records shorter than the older size carry no time-signature flags and count as plain.
  static bool plainMetre(const std::vector<uint8_t>& soms) {
    return soms.size() < ms::kOlderSize || !(ms::timeSignatureFlags.get(soms.data()) & ms::kNotPlainMetre);
  }
  // A zero or negative beat duration falls back to a quarter, 1024 EDU.
  static int32_t beatDuration(const std::vector<uint8_t>& soms) {
    const int32_t duration = ms::beatDuration.get(soms.data());
    return duration > 0 ? duration : kEduPerQuarter;
  }

  // Hosts from kNewerFormYear on read and write measure expressions in the newer size and version,
  // older hosts in the older ones.
  uint16_t expressionSize() const { return newer_ ? me::kSize : me::kOlderSize; }
  uint32_t expressionVersion() const { return newer_ ? me::kVersion : me::kOlderVersion; }

  // ---- pass 1: time signatures
  // Every measure of the selection up to the file's last one is compared with the
  // metre the file's first track has in force there (its time signatures live
  // there; later tracks start from 4/4 of their own).
  void compareTimeSignatures(bool toTheEnd) {
    // lastFileMeasure is the highest measure any record reaches; an end of track at measure 9,
    // offset 0, with no text counts as 8.
    const std::vector<LEventRec>& events = reader_.events();
    int64_t lastFileMeasure = 0;
    for (const LEventRec& record : events) {
      // A file that ends on a barline does not reach into the measure after it.
      const bool endsOnBarline = record.endOfTrack && record.offset == 0 && record.texts.empty();
      lastFileMeasure = std::max(lastFileMeasure, endsOnBarline ? record.measure - 1 : record.measure);
    }
    std::vector<const LEventRec*> firstTrack;
    for (const LEventRec& record : events)
      if (record.track == 1) firstTrack.push_back(&record);
    // Every track-1 record carries the metre in force when it was made, so the latest one at or
    // before a measure gives that measure's metre; before any such record the reader's initial
    // time signature applies.
    const LEventRec* inForce = &reader_.initialTimeSignature();
    size_t next = 0;
    // When the selection reaches the document's end, the comparison runs to the file's last
    // measure; otherwise it stops at whichever of the selection's last and the file's last comes
    // first.
    const int64_t last = toTheEnd ? lastFileMeasure : std::min<int64_t>(lastMeasure_, lastFileMeasure);
    for (int64_t measure = firstMeasure_; measure <= last; ++measure) {
      while (next < firstTrack.size() && firstTrack[next]->measure <= measure) inForce = firstTrack[next++];
      std::optional<std::vector<uint8_t>> soms = loadMeasure(measure);
      // Sets stopped_ so run reports no success, yet layer 1 and the markers are still placed.
      if (!soms) {  // ends this pass only
        showOnce(im::kNotEnoughMeasures, im::kNotEnoughMeasures.english, im::kNotEnoughMeasures.german);
        stopped_ = true;
        return;
      }
      if (!plainMetre(*soms)) continue;
      // With division 480 and 6/8, ticksPerBeat is 240, so the file's beat is 512 EDU and its
      // measure 6 × 512 = 3072. That equals a document measure of 3 beats of 1024, so nothing
      // changes.
      const int64_t fileBeat = inForce->ticksPerBeat * kEduPerQuarter / reader_.division();
      const int64_t fileDuration = inForce->numerator * fileBeat;
      const int64_t documentDuration = int64_t(ms::beats.get(soms->data())) * ms::beatDuration.get(soms->data());
      if (fileDuration == documentDuration) continue;
      // Without the import option, or with a beat that does not fit the measure record's 16-bit
      // field, the mismatch is only reported.
      if (!options_.importTimeSignatures || fileBeat < 1 || fileBeat > INT16_MAX) {
        showOnce(im::kMismatch, withMeasure(im::kMismatch.english, measure),
                 withMeasure(im::kMismatch.german, measure));
        continue;
      }
      // The measure takes the file's metre as beats and beat duration, e.g. 6 beats of 512 for
      // 6/8.
      ms::beats.set(soms->data(), int16_t(inForce->numerator));
      ms::beatDuration.set(soms->data(), int16_t(fileBeat));
      saveMeasure(int32_t(measure), *soms);
    }
  }

  // ---- the click staff
  bool viewingPart() { return host_.hostVersionNumber > kLastScoreOnlyHost && host_.fx.GetCurrentPartID() != 0; }

  // A copy of the target staff without names takes the target's place; every
  // staff below the first moves 25 EVPU down; the selection takes one staff more.
  // Without a click staff (a part is viewed, or the host refused the copy) the
  // import goes on with the user's staff.
  void createClickStaff() {
    // No click staff is made while a part is viewed, when the target is missing from the list
    // (index 0), or when the host refuses the copy; result_.clickStaff then stays 0.
    if (viewingPart()) return;
    staffsys::StaffHost staffHost{host_.fx, host_.records, host_.language, host_.versionYear};
    staffsys::TInstruments global(staffHost);
    global.load(records::staff_usage::kGlobalSystem);
    const int targetIndex = global.indexOf(target_);
    if (targetIndex == 0) return;
    const int32_t created = global.createCopy(targetIndex, false, false);
    if (created <= 0) return;
    result_.clickStaff = created;

    std::vector<staffsys::TInstrRec>& list = global.list();
    const int createdIndex = global.indexOf(created);
    if (createdIndex == 0) failProcessing();
    // The copy goes where the target was; the target and the staves between move down one place.
    const size_t from = size_t(createdIndex - 1);
    const size_t to = size_t(targetIndex - 1);
    if (from != to) {
      std::vector<int32_t> positions;
      for (const staffsys::TInstrRec& r : list) positions.push_back(r.position());
      staffsys::TInstrRec moved = list[from];
      list.erase(list.begin() + std::ptrdiff_t(from));
      list.insert(list.begin() + std::ptrdiff_t(to), moved);
      for (size_t i = 0; i < list.size(); ++i) list[i].setPosition(positions[i]);
    }
    // The first place is set to 0 whatever it held; each later one is lowered by kStaffGap from
    // the position it got above.
    for (size_t i = 0; i < list.size(); ++i) list[i].setPosition(i == 0 ? 0 : list[i].position() - kStaffGap);
    if (!global.save(records::staff_usage::kGlobalSystem)) failProcessing();

    // The copy now stands at the first slot with the user's staff one below, so the selection
    // keeps its first slot and its last slot grows by one, still covering every staff it had.
    std::array<uint8_t, rg::kSize> region = selection_;
    rg::firstSlot.set(region.data(), int16_t(firstSlot_));
    rg::lastSlot.set(region.data(), int16_t(lastSlot_ + 1));
    host_.fx.SetCurERegion(region.data());

    // A one-line staff: the click notes sit on its line, whatever the key.
    std::vector<uint8_t> spec(st::kSize);
    uint32_t size = st::kSize;
    if (!host_.records.load(st::kTag, created, 0, spec.data(), &size)) failProcessing();
    spec.resize(size);
    st::clef.set(spec.data(), 0);
    st::notation.set(spec.data(), uint16_t(st::kCustomLines));
    st::percussionMap.set(spec.data(), 0);
    if (spec.size() >= st::lineMask.offset + sizeof(uint32_t)) st::lineMask.set(spec.data(), kOneLine);
    if (!host_.records.save(st::kTag, created, 0, spec.data(), uint32_t(spec.size()))) failProcessing();
    // From here on, layer 1 and the markers go to the click staff.
    target_ = created;
  }

  // ---- layer 1
  void fillLayerOne() {
    // Loaded once for the whole pass; without staff info, clef 0 and middle-line step -4 are used.
    const std::optional<commands::align::StaffInfo> staff = commands::align::loadStaffInfo(host_.records, target_);
    for (int32_t measure = firstMeasure_; measure <= lastMeasure_; ++measure) {
      goOn(measure);
      std::optional<std::vector<uint8_t>> soms = loadMeasure(measure);
      if (!soms) notEnoughMeasures();
      if (options_.clearStaff) deleteStaffExpressions(measure);
      // The frame holds layer 1 of the target in one measure; entries are erased from the last
      // down, so each index stays valid.
      EntryFrame frame(host_.fx, target_, measure, 1);
      if (!frame.loaded()) failProcessing();
      while (frame.count() > 0)
        if (!frame.erase(frame.count() - 1)) failProcessing();
      std::vector<int32_t> made;
      // Measures whose metre is not plain are left empty, but the emptied frame is still saved.
      if (plainMetre(*soms)) {
        const int32_t beat = beatDuration(*soms);
        int32_t key = host_.fx.GetKeySig(target_, measure);
        if (key >= kNonlinearKeys) key = 0;
        const int32_t clef = staff ? staff->clef : 0;
        const int32_t line = staff ? staff->middleLineStep : -4;
        std::array<uint8_t, ex::kSize> entry{};
        ex::duration.set(entry.data(), beat);
        ex::actualDuration.set(entry.data(), beat);
        ex::flags.set(entry.data(), ex::kIsNote | ex::kHasNoteheads);
        ex::noteCount.set(entry.data(), 1);
        uint8_t* note = entry.data() + ex::noteOffset(0);
        // The middle-line step minus the clef's middle-C step and the key's tonic step gives the
        // note's displacement, clamped to 16 bits.
        en::displacement.set(
            note, clamp16(line - commands::align::middleCStep(int16_t(clef)) - commands::align::tonicStep(key)));
        en::noteId.set(note, kFirstNoteId);
        // One note per beat: 3 beats of 1024 EDU give entries at 0, 1024 and 2048, each inserted
        // at the end of the frame.
        for (int32_t k = 0; k < ms::beats.get(soms->data()); ++k) {
          ex::position.set(entry.data(), k * beat);
          const int32_t number = frame.insert(frame.count(), entry.data());
          if (number <= 0) failProcessing();
          made.push_back(number);
        }
      }
      if (!frame.save()) failProcessing();
      // Noteheads are written after the frame is saved, keyed by the entry numbers the inserts
      // returned and by note id 1.
      for (int32_t number : made) setNotehead(number, kFirstNoteId, kClickNotehead, kFullSize);
      result_.clickNotes += int32_t(made.size());
    }
  }

  // Writes a fresh notehead record with only character and size set; every other field stays 0.
  void setNotehead(int32_t entryNumber, uint16_t noteId, uint16_t character, int16_t size) {
    uint8_t record[nh::kSize] = {};
    nh::character.set(record, character);
    nh::size.set(record, size);
    if (!host_.records.save(nh::kTag, entryNumber, noteId, record, nh::kSize)) failProcessing();
  }

  // Newer records name their staff in a field of their own. Older ones keep it in the flags under
  // the staff mask and count only when the single-staff bit is set.
  bool onTargetStaff(const std::vector<uint8_t>& record) const {
    if (newer_) return me::staff.get(record.data()) == target_;
    const uint16_t flags = me::flags.get(record.data());
    return (flags & me::kSingleStaff) && (flags & me::kStaffMask) == target_;
  }

  // Removes the measure expressions shown on the target staff alone; the others
  // close up, and the staff-specific positions follow them.
  void deleteStaffExpressions(int32_t measure) {
    // Reads records from index 0 until a load fails; newIndex maps each old index to its new one,
    // or to -1 when removed. With four records where 1 and 3 are on the target, newIndex is
    // {0,-1,1,-1}: records 0 and 2 are saved at 0 and 1, and indexes 3 and 2 are deleted.
    std::vector<std::vector<uint8_t>> kept;
    std::vector<int32_t> newIndex;
    int32_t count = 0;
    for (; count < kIndexLimit; ++count) {
      std::vector<uint8_t> record(expressionSize());
      uint32_t size = expressionSize();
      if (!host_.records.load(me::kTag, measure, count, record.data(), &size, expressionVersion())) break;
      const bool goes = onTargetStaff(record);
      newIndex.push_back(goes ? -1 : int32_t(kept.size()));
      if (!goes) kept.push_back(std::move(record));
    }
    // With nothing on the target staff, nothing is rewritten.
    if (int32_t(kept.size()) == count) return;
    for (size_t at = 0; at < kept.size(); ++at)
      if (!host_.records.save(me::kTag, measure, int32_t(at), kept[at].data(), expressionSize(), expressionVersion()))
        failProcessing();
    // Deleting from the highest index down removes the tail left over after compacting.
    for (int32_t at = count - 1; at >= int32_t(kept.size()); --at)
      if (!host_.fx.DeleteEData(me::kTag, measure, at, 0)) failProcessing();
    // Only the older form has separate position records that point at expressions by index.
    if (!newer_) renumberPositions(measure, newIndex);
    // With no expression left, the measure's flag is cleared.
    if (kept.empty()) {
      std::optional<std::vector<uint8_t>> soms = loadMeasure(measure);
      if (!soms) failProcessing();
      ms::flags.set(soms->data(), uint16_t(ms::flags.get(soms->data()) & ~ms::kHasMeasureExpressions));
      saveMeasure(measure, *soms);
    }
  }

  // Keeps the position records whose expression survived, points them at the expression's new
  // index and packs them from index 0. Records naming a removed or out-of-range expression are
  // dropped. A measure with no position records is left alone.
  void renumberPositions(int32_t measure, const std::vector<int32_t>& newIndex) {
    std::vector<std::vector<uint8_t>> kept;
    int32_t stored = 0;
    for (; stored < kIndexLimit; ++stored) {
      std::vector<uint8_t> record(mp::kSize);
      uint32_t size = mp::kSize;
      if (!host_.records.load(mp::kTag, measure, stored, record.data(), &size)) break;
      const int32_t expression = mp::expression.get(record.data());
      const int32_t now = expression >= 0 && size_t(expression) < newIndex.size() ? newIndex[size_t(expression)] : -1;
      if (now < 0) continue;
      mp::expression.set(record.data(), int16_t(now));
      kept.push_back(std::move(record));
    }
    if (stored == 0) return;
    for (size_t at = 0; at < kept.size(); ++at)
      if (!host_.records.save(mp::kTag, measure, int32_t(at), kept[at].data(), mp::kSize)) failProcessing();
    for (int32_t at = stored - 1; at >= int32_t(kept.size()); --at)
      if (!host_.fx.DeleteEData(mp::kTag, measure, at, 0)) failProcessing();
  }

  // ---- pass 2: markers
  void placeMarkers(bool toTheEnd) {
    const std::vector<LEventRec>& events = reader_.events();
    // Events are in time order, so the last one's measure is the file's latest; a file that ends
    // before the selection starts places no markers and marks the run as stopped.
    if (events.empty() || events.back().measure < firstMeasure_) {
      show(im::kFromMeasure);
      stopped_ = true;
      return;
    }
    for (const LEventRec& record : events) {
      const std::string* marker = record.text(MetaText::kMarker);
      // Markers before the selection are skipped, and so are those after it unless the selection
      // reaches the document's end. In that case a marker past the last measure ends the run with
      // the not-enough-measures message, keeping the markers placed before it.
      if (!marker || record.measure < firstMeasure_) continue;
      if (record.measure > lastMeasure_ && !toTheEnd) continue;
      std::optional<std::vector<uint8_t>> soms = loadMeasure(record.measure);
      if (!soms) notEnoughMeasures();
      const int32_t measure = int32_t(record.measure);
      goOn(measure);
      placeMarker(measure, *soms, record, markerText(*marker, record.offsetEdu, options_.beatDecimals));
    }
  }

  int16_t definitionFor(const std::string& text) {
    // Style bits: bold 1, italic 2, both 3.
    const int16_t style = int16_t((options_.bold ? kBoldStyle : 0) | (options_.italic ? kItalicStyle : 0));
    // The catalogue yields the definition for this text, font, size and style; an id of 0 or less
    // ends the run.
    const int16_t definition =
        catalogue_.findOrCreate(text, std::string_view(options_.font), std::clamp(options_.size, 1, 100), style);
    if (definition <= 0) failProcessing();
    return definition;
  }

  void placeMarker(int32_t measure, std::vector<uint8_t>& soms, const LEventRec& record, const std::string& text) {
    // Offsets beyond INT16_MAX EDU are capped there.
    const int32_t offset = int32_t(std::min<int64_t>(record.offsetEdu, INT16_MAX));
    EntryFrame frame(host_.fx, target_, measure, 1);
    int32_t nearest = -1;
    if (frame.loaded()) {
      // The layer-1 entry nearest a third of a beat before the marker wins, with ties going to the
      // earlier entry. With 1024-EDU beats, a marker at 1536 aims at 1195, which is 171 from the
      // entry at 1024 and 853 from the one at 2048, so 1024 is taken.
      const int32_t aim = offset - beatDuration(soms) / 3;
      int64_t best = 0;
      for (int32_t i = 0; i < frame.count(); ++i) {
        const int64_t distance = std::abs(int64_t(ex::position.get(frame.entry(i))) - aim);
        if (nearest < 0 || distance < best) {
          nearest = i;
          best = distance;
        }
      }
    }
    const int16_t definition = definitionFor(text);
    if (nearest >= 0) {
      uint8_t* entry = frame.entry(nearest);
      // A notehead size of 0 means full size; markerImportOptionsFrom never gives 0.
      const int16_t size = options_.noteheadSize != 0 ? clamp16(options_.noteheadSize) : kFullSize;
      // Every note of the chosen entry, up to kMaxNotes, gets the hit-point notehead, and the
      // entry is flagged as having noteheads.
      const int count = std::min<int>(ex::noteCount.get(entry), ex::kMaxNotes);
      for (int i = 0; i < count; ++i)
        setNotehead(ex::number.get(entry), en::noteId.get(entry + ex::noteOffset(i)), uint16_t(options_.symbol), size);
      if (count > 0) ex::flags.set(entry, ex::flags.get(entry) | ex::kHasNoteheads);
      // The frame is saved after attaching, so the expression flag set on the entry is kept.
      if (options_.attachToNotes) {
        attachToEntry(measure, soms, entry, offset, definition);
        if (!frame.save()) failProcessing();
        ++result_.markers;
        return;
      }
      // Without attaching, the noteheads are saved and the marker becomes a measure expression
      // below, as it does when layer 1 had no entry.
      if (!frame.save()) failProcessing();
    }
    std::vector<uint8_t> expression(expressionSize(), 0);
    me::definition.set(expression.data(), definition);
    // Here horizontal is added in EDU to the marker's time; the vertical offset is the option as
    // given.
    me::position.set(expression.data(), clamp16(int64_t(offset) + options_.horizontal));
    me::verticalOffset.set(expression.data(), clamp16(options_.vertical));
    // The flags carry the single-staff bit and the staff id under the mask; newer records also get
    // the id in their own staff field.
    me::flags.set(expression.data(), uint16_t(me::kSingleStaff | (target_ & me::kStaffMask)));
    if (newer_) me::staff.set(expression.data(), int16_t(target_));
    appendExpression(measure, soms, expression);
    ++result_.markers;
  }

  // The marker hangs from the entry: horizontally as far from it as its time is
  // on the page, vertically from the entry's reference height. Hosts from 2009 on
  // keep no note-attached text expressions: there it is the staff's measure
  // expression at the entry's time with that distance as its offset.
  void attachToEntry(int32_t measure, std::vector<uint8_t>& soms, uint8_t* entry, int32_t offset, int16_t definition) {
    const commands::expressions::MeasureScale scale =
        commands::expressions::loadMeasureScale(host_.fx, host_.records, measure);
    const int32_t entryPosition = ex::position.get(entry);
    // The distance is the difference of the scale's page positions for the marker's offset and the
    // entry's, so a marker exactly at the entry gets only the horizontal option.
    const int32_t distance = scale.evpuAt(offset) - scale.evpuAt(entryPosition);
    const int32_t horizontal = distance + options_.horizontal;
    if (newer_) {
      std::vector<uint8_t> expression(me::kSize, 0);
      me::definition.set(expression.data(), definition);
      me::position.set(expression.data(), clamp16(entryPosition));
      me::horizontalOffset.set(expression.data(), clamp16(horizontal));
      me::verticalOffset.set(expression.data(), clamp16(options_.vertical));
      me::flags.set(expression.data(), uint16_t(me::kSingleStaff | (target_ & me::kStaffMask)));
      me::staff.set(expression.data(), int16_t(target_));
      appendExpression(measure, soms, expression);
      return;
    }
    // Older hosts get a note expression on the entry, placed against the entry's reference height
    // (0 without staff info), with the key read as 0 from kNonlinearKeys up.
    int32_t key = host_.fx.GetKeySig(target_, measure);
    if (key >= kNonlinearKeys) key = 0;
    const std::optional<commands::align::StaffInfo> staff = commands::align::loadStaffInfo(host_.records, target_);
    const int32_t reference = staff ? commands::align::entryReferenceHeight(entry, false, key, *staff) : 0;
    uint8_t note[ne::kSize] = {};
    ne::definition.set(note, definition);
    ne::horizontalOffset.set(note, clamp16(horizontal));
    ne::verticalOffset.set(note, clamp16(int64_t(options_.vertical) - reference));
    ne::flags.set(note, ne::kTextExpression);
    const int32_t number = ex::number.get(entry);
    int32_t index = 0;
    uint32_t size = 0;
    while (index < kIndexLimit && host_.fx.LoadEData(ne::kTag, number, index, 0, nullptr, &size)) ++index;
    if (!host_.records.save(ne::kTag, number, index, note, ne::kSize)) failProcessing();
    // The flag is set in the frame only; placeMarker saves the frame afterwards.
    ex::flags.set(entry, ex::flags.get(entry) | ex::kHasExpressions);
  }

  // Appends at the first free index. The measure record is rewritten only when its expression flag
  // is not yet set, and soms is updated in place.
  void appendExpression(int32_t measure, std::vector<uint8_t>& soms, const std::vector<uint8_t>& expression) {
    int32_t index = 0;
    uint32_t size = 0;
    while (index < kIndexLimit && host_.fx.LoadEData(me::kTag, measure, index, 0, nullptr, &size)) ++index;
    if (!host_.records.save(me::kTag, measure, index, expression.data(), uint32_t(expression.size()),
                            expressionVersion()))
      failProcessing();
    if (ms::flags.get(soms.data()) & ms::kHasMeasureExpressions) return;
    ms::flags.set(soms.data(), uint16_t(ms::flags.get(soms.data()) | ms::kHasMeasureExpressions));
    saveMeasure(measure, soms);
  }

  const ImportHost& host_;
  std::array<uint8_t, rg::kSize> selection_;
  const MarkerImportOptions& options_;
  textexpr::TTextExpressions& catalogue_;
  const std::function<bool(int32_t)>& progress_;
  const std::function<void(const std::string&, const std::string&)>& show_;
  // Decided once, from versionYear, in the constructor.
  bool newer_;
  int32_t firstSlot_ = 1, lastSlot_ = 1, firstMeasure_ = 1, lastMeasure_ = 1;
  // 0 until run maps the first slot, then the click staff's id once one is made.
  int32_t target_ = 0;
  TMidiRead reader_;
  std::set<std::string> shown_;
  // Set by a pass that ended early without throwing Stop.
  bool stopped_ = false;
  ImportResult result_;
};

}  // namespace

// Reads the option values by index and clamps the numbers: offsets to -1000..1000, notehead size
// and symbol to 1..1000, and text size to 1..100, so a size of 0 becomes 1.
MarkerImportOptions markerImportOptionsFrom(const options::OptionValues& values) {
  const auto number = [&](int index) { return values[size_t(index)].value; };
  const auto flag = [&](int index) { return values[size_t(index)].value != 0; };
  MarkerImportOptions o;
  o.fileName = values[kFileName].text;
  o.createClickTrack = flag(kCreateClickTrack);
  o.clearStaff = flag(kClearStaff);
  o.importTimeSignatures = flag(kImportTimeSignatures);
  o.attachToNotes = flag(kAttachToNotes);
  o.vertical = std::clamp(number(kVertical), -1000, 1000);
  o.horizontal = std::clamp(number(kHorizontal), -1000, 1000);
  o.noteheadSize = std::clamp(number(kNoteheadSize), 1, 1000);
  o.symbol = std::clamp(number(kSymbol), 1, 1000);
  o.beatDecimals = flag(kBeatDecimals);
  o.font = values[kFont].text;
  o.size = std::clamp(number(kSize), 1, 100);
  o.bold = flag(kBold);
  o.italic = flag(kItalic);
  return o;
}

std::string markerText(std::string_view bytes, int64_t offsetEdu, bool beatDecimals) {
  // Cut to kMaxMarkerText bytes before cleaning; bytes below 0x20 and 0x7F become blanks, while
  // bytes from 0x80 up stay.
  std::string text(bytes.substr(0, kMaxMarkerText));
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  if (!beatDecimals) return text;
  // Hundredths of a quarter, rounded as printing with two decimals does.
  const int64_t hundredths = (offsetEdu * 100 + kEduPerQuarter / 2) / kEduPerQuarter + 100;
  char beat[32];
  std::snprintf(beat, sizeof beat, " %lld.%02lld", static_cast<long long>(hundredths / 100),
                static_cast<long long>(hundredths % 100));
  return text + beat;
}

// Builds a temporary Import for this one call, so no state outlives the run.
ImportResult importMarkers(const ImportHost& host, const std::array<uint8_t, records::region::kSize>& selection,
                           const MarkerImportOptions& options, textexpr::TTextExpressions& catalogue,
                           const std::function<bool(int32_t)>& progress,
                           const std::function<void(const std::string&, const std::string&)>& show) {
  return Import(host, selection, options, catalogue, progress, show).run();
}

}  // namespace midi
