/*
 * Writes the bells chart. writeBellsChart builds a Chart whose write sorts the collected pitches,
 * checks that every target measure exists and finds or creates the two bracket articulation
 * definitions. Then, for each notehead, it opens a measure frame, writes one quarter-note entry
 * per group member and finishes the measure. Chart keeps the staff, current measure, key, mark
 * numbers and a taken_ flag per pitch across these calls, so no pitch is written twice across keys
 * or noteheads. Notehead records are buffered in written_ and saved only after the frame has been
 * stored and freed, and ChartFrame frees the loaded frame on any early return.
 */
#include "commands/pitches/bells_chart.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "host/records/pitch.h"

namespace commands::pitches {
namespace {

namespace e = records::exentry;
namespace n = records::exnote;
namespace ad = records::articulation_definition;
namespace ar = records::articulation;
namespace nh = records::notehead;
namespace p = records::pitch;
namespace r = records::region;

// One quarter note in the host's duration units; each chart entry lasts this long and entry n
// starts at n times it, so the third entry sits at 2048.
constexpr int32_t kQuarter = 1024;
// findOrCreate compares only articulation definitions numbered 1 to this bound before it creates a
// new one.
constexpr int32_t kSearchedDefinitions = 1000;
// Horizontal offsets of the opening and closing marks; with a Maestro default font each moves
// kMaestroShift outward, giving -36 and 60.
constexpr int16_t kOpeningOffset = -12;  // EVPU from the note
constexpr int16_t kClosingOffset = 36;
constexpr int16_t kMaestroShift = 24;
// Menu commands run over the finished chart: both of these in order, then one of the two apply
// commands, chosen by the host's version year.
constexpr int32_t kNoteSpacingCommands[] = {33005, 33017};
constexpr int32_t kApplySpacing2009 = 12106;
constexpr int32_t kApplySpacingBefore2009 = 16028;

// Builds an articulation definition showing `character` in font 0 at size 24 with placement 0;
// every other byte stays zero, which matters because findOrCreate matches stored definitions byte
// for byte.
std::array<uint8_t, ad::kSize> markDefinition(uint16_t character) {
  std::array<uint8_t, ad::kSize> record{};
  ad::character.set(record.data(), character);
  ad::font.set(record.data(), 0);
  ad::size.set(record.data(), 24);
  ad::placement.set(record.data(), 0);
  return record;
}

// The loaded layer-1 frame of one chart measure, freed however the chart ends.
class ChartFrame {
 public:
  explicit ChartFrame(host::FinaleHost& fx) : fx_(fx) {}
  ~ChartFrame() { free(); }
  ChartFrame(const ChartFrame&) = delete;
  ChartFrame& operator=(const ChartFrame&) = delete;
  // Frees any frame loaded before, so one ChartFrame serves measure after measure; a nonzero
  // LoadTGF result counts as success.
  bool load(int32_t staff, int32_t measure) {
    free();
    loaded_ = fx_.LoadTGF(staff, measure, 1, &frame_) != 0;
    return loaded_;
  }
  // Frees only while a frame is loaded, so a later call or the destructor after an explicit free
  // does nothing more.
  void free() {
    if (loaded_) fx_.FreeTGF(&frame_);
    loaded_ = false;
  }
  fx::Frame& frame() { return frame_; }

 private:
  host::FinaleHost& fx_;
  fx::Frame frame_{};
  bool loaded_ = false;
};

// One chart entry being built: fromAbove marks a pitch taken from the octave above the group's key
// that found no partner, and pair marks a pitch that gets its octave added as a second note of the
// same entry.
struct Member {
  TPitch pitch;
  bool fromAbove = false;
  bool pair = false;
};

// An inserted entry whose notes need a notehead record, saved by finishMeasure once the frame is
// stored.
struct WrittenNote {
  int32_t entry;
  int noteCount;
  uint16_t notehead;
};

class Chart {
 public:
  Chart(const ChartHost& host, PitchCollection& collection, const ChartOptions& options,
        const ChartCallbacks& callbacks)
      : host_(host), collection_(collection), options_(options), callbacks_(callbacks), frame_(host.fx) {}

  bool write(const std::array<uint8_t, r::kSize>& region);

 private:
  bool findMarks();
  int32_t findOrCreate(const std::array<uint8_t, ad::kSize>& definition);
  bool openMeasure(int32_t measure);
  bool writeGroups(uint16_t notehead);
  bool writeMember(const Member& member, bool opening, bool closing);
  bool finishMeasure();
  bool widenTimeSignature(int32_t entries);

  const ChartHost& host_;
  PitchCollection& collection_;
  const ChartOptions& options_;
  const ChartCallbacks& callbacks_;
  ChartFrame frame_;
  // One flag per collected pitch, in the order write sorted them; set once a pitch is placed so no
  // later key or notehead writes it again.
  std::vector<bool> taken_;
  std::vector<WrittenNote> written_;
  int32_t staff_ = 0;
  int32_t measure_ = 0;
  int32_t key_ = 0;
  // Added to options_.octavesFrom to give the lowest group key whose octave above is joined; write
  // sets it to -12 - 12 times the staff's clef octave shift, so with a shift of 0 and octavesFrom
  // 73, keys from 61 up join their upper octave at 73.
  int32_t octaveOffset_ = -12;
  // Articulation definition numbers of the two marks; 0 means no brackets are written.
  int32_t openingMark_ = 0, closingMark_ = 0;
  MarkPlacement placement_{};
};

// Returns the first stored definition from 1 to kSearchedDefinitions equal byte for byte to
// `definition`, otherwise the number the host gives a newly created one, or 0 when creation fails;
// repeated charts thus reuse the same definitions.
int32_t Chart::findOrCreate(const std::array<uint8_t, ad::kSize>& definition) {
  std::array<uint8_t, ad::kSize> stored{};
  for (int32_t number = 1; number <= kSearchedDefinitions; ++number) {
    uint32_t size = ad::kSize;
    if (host_.records.load(ad::kTag, number, 0, stored.data(), &size) && stored == definition) return number;
  }
  int32_t number = 0;
  if (!host_.fx.CreateEData(ad::kTag, 1, 0, 0, fx::kKey1, definition.data(), ad::kSize, &number)) return 0;
  return number;
}

// Finds or creates both mark definitions and picks their offsets by whether font number 0 is named
// Maestro; true only when both definition numbers are positive.
bool Chart::findMarks() {
  openingMark_ = findOrCreate(openingMarkDefinition());
  closingMark_ = findOrCreate(closingMarkDefinition());
  std::array<char, 64> font{};
  const bool maestro = host_.fx.FontNumToName(0, font.data(), font.size()) && std::string(font.data()) == "Maestro";
  placement_ = markPlacement(maestro);
  return openingMark_ > 0 && closingMark_ > 0;
}

// Loads the layer-1 frame of `measure` on the chart staff and stores its key for writeMember. A
// refused load is reported through refused; a non-empty measure is emptied only when the overwrite
// callback exists and returns true, otherwise false is returned with no message.
bool Chart::openMeasure(int32_t measure) {
  measure_ = measure;
  key_ = host_.fx.GetKeySig(staff_, measure);
  if (!frame_.load(staff_, measure)) {
    if (callbacks_.refused) callbacks_.refused(measure);
    return false;
  }
  if (frame_.frame().count == 0) return true;
  if (!callbacks_.overwrite || !callbacks_.overwrite(measure)) return false;
  // Deletes from the last entry backward so the remaining indexes stay valid; any failed delete
  // stops the chart.
  while (frame_.frame().count > 0)
    if (!host_.fx.DeleteEXENTRY(&frame_.frame(), frame_.frame().count - 1)) return false;
  return true;
}

// Appends one quarter-note entry after the frame's current entries, holding the note or, for a
// pair, the note and the same spelling seven steps higher. Notes are spelled through the measure's
// key and show their accidental whenever the pitch's alteration is nonzero.
bool Chart::writeMember(const Member& member, bool opening, bool closing) {
  fx::Frame& frame = frame_.frame();
  std::array<uint8_t, e::kSize> entry{};
  e::position.set(entry.data(), frame.count * kQuarter);
  e::duration.set(entry.data(), kQuarter);
  e::actualDuration.set(entry.data(), kQuarter);
  uint32_t flags = e::kIsNote;
  if (opening || closing) flags |= e::kHasArticulations;
  if (member.pitch.notehead != 0) flags |= e::kHasNoteheads;
  e::flags.set(entry.data(), flags);
  const int notes = member.pair ? 2 : 1;
  e::noteCount.set(entry.data(), uint8_t(notes));
  for (int i = 0; i < notes; ++i) {
    uint8_t* note = entry.data() + e::noteOffset(i);
    const p::NoteFields fields = p::noteInKey({member.pitch.step + 7 * i, member.pitch.alteration}, key_);
    n::displacement.set(note, int16_t(fields.displacement));
    n::alteration.set(note, int16_t(fields.alteration));
    n::flags.set(note, member.pitch.alteration != 0 ? n::kAccidentalShown : 0u);
    n::noteId.set(note, uint16_t(i + 1));
  }
  const int32_t number = host_.fx.InsertEXENTRY(&frame, frame.count, entry.data());
  if (number == 0) return false;
  // Articulation records take consecutive indexes from 0: an entry with both marks gets the
  // opening at 0 and the closing at 1, one with only a closing gets it at 0.
  int32_t index = 0;
  for (const auto& [wanted, definition, offset] :
       {std::tuple{opening, openingMark_, placement_.openingOffset},
        std::tuple{closing, closingMark_, placement_.closingOffset}}) {
    if (!wanted) continue;
    std::array<uint8_t, ar::kSize> mark{};
    ar::definition.set(mark.data(), int16_t(definition));
    ar::horizontalOffset.set(mark.data(), offset);
    if (!host_.records.save(ar::kTag, number, index++, mark.data(), ar::kSize)) return false;
  }
  if (member.pitch.notehead != 0) written_.push_back({number, notes, member.pitch.notehead});
  return true;
}

// Walks MIDI keys from lowest to highest and writes the untaken pitches with this notehead as one
// group per key. From the octave threshold up, pitches an octave higher either become the chord
// partner of a matching lower member or join the group as their own member, and are then taken so
// their own key skips them.
bool Chart::writeGroups(uint16_t notehead) {
  std::vector<TPitch>& all = collection_.pitches();
  const bool marks = openingMark_ > 0;
  for (int32_t key = p::kLowestKey; key <= p::kHighestKey; ++key) {
    std::vector<Member> members;
    for (size_t i = 0; i < all.size(); ++i) {
      if (taken_[i] || all[i].notehead != notehead || all[i].midiKey != key) continue;
      taken_[i] = true;
      members.push_back({all[i]});
    }
    // Upper-octave pitches are gathered only when the lower key itself has a pitch.
    if (members.empty()) continue;
    if (key >= options_.octavesFrom + octaveOffset_) {
      for (size_t i = 0; i < all.size(); ++i) {
        if (taken_[i] || all[i].notehead != notehead || all[i].midiKey != key + 12) continue;
        taken_[i] = true;
        // The partner must be an unpaired member at the key itself, seven steps lower with the
        // same alteration; with C#4 and Db4 at key 61, a C#5 joins only C#4.
        auto below = std::find_if(members.begin(), members.end(), [&](const Member& m) {
          return !m.fromAbove && !m.pair && m.pitch.step + 7 == all[i].step && m.pitch.alteration == all[i].alteration;
        });
        if (below != members.end()) {
          below->pair = true;
          below->pitch.octavePair = true;
        } else {
          members.push_back({all[i], true, false});
        }
      }
    }
    // Orders by noteheadKey, then by higher alteration first, so at one key a sharp precedes the
    // flat; stable_sort keeps the earlier order among equals.
    std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
      if (a.pitch.noteheadKey != b.pitch.noteheadKey) return a.pitch.noteheadKey < b.pitch.noteheadKey;
      return a.pitch.alteration > b.pitch.alteration;
    });
    // Members sounding at the key, and members from the octave above or in octave pairs,
    // are bracketed as a set when the set has two or more.
    auto inUpperSet = [](const Member& m) { return m.fromAbove || m.pair; };
    // Index of the first and last member, and the member count, of set 0 (plain) and set 1 (from
    // above or paired). With C#4 and Db4 alone at one key, set 0 has first 0, last 1, count 2, so
    // C#4 gets the opening mark and Db4 the closing one.
    int first[2] = {-1, -1}, last[2] = {-1, -1}, count[2] = {0, 0};
    for (int i = 0; i < int(members.size()); ++i) {
      const int set = inUpperSet(members[size_t(i)]) ? 1 : 0;
      if (first[set] < 0) first[set] = i;
      last[set] = i;
      ++count[set];
    }
    for (int i = 0; i < int(members.size()); ++i) {
      const int set = inUpperSet(members[size_t(i)]) ? 1 : 0;
      const bool bracketed = marks && count[set] >= 2;
      if (!writeMember(members[size_t(i)], bracketed && i == first[set], bracketed && i == last[set])) return false;
    }
  }
  return true;
}

// Makes the measure's time signature hold `entries` quarters: a beat shorter than a quarter
// becomes a quarter with the bar length rounded up, then the beat count rises to at least
// `entries`. For 3 beats of 512 and 5 entries, fitting is (1536 + 1023) / 1024 = 2 and the result
// is 5 quarters; a beat of a quarter or longer keeps its duration.
bool Chart::widenTimeSignature(int32_t entries) {
  namespace m = records::measure;
  std::array<uint8_t, m::kSize> record{};
  uint32_t size = m::kSize;
  if (!host_.records.load(m::kTag, measure_, 0, record.data(), &size)) return true;  // no bar to widen
  const int32_t beats = m::beats.get(record.data());
  const int32_t beatDuration = m::beatDuration.get(record.data());
  const int32_t newDuration = std::max(beatDuration, kQuarter);
  const int32_t fitting = newDuration == beatDuration ? beats : (beats * beatDuration + newDuration - 1) / newDuration;
  const int32_t newBeats = std::max(fitting, entries);
  if (newBeats == beats && newDuration == beatDuration) return true;
  // The beat count is stored in 16 bits, so a larger count fails the measure.
  if (newBeats > INT16_MAX) return false;
  m::beats.set(record.data(), int16_t(newBeats));
  m::beatDuration.set(record.data(), int16_t(newDuration));
  return host_.records.save(m::kTag, measure_, 0, record.data(), size);
}

bool Chart::finishMeasure() {
  // The measure is widened and saved first: the host refuses entries past its barline.
  if (!widenTimeSignature(frame_.frame().count) || !host_.fx.SaveTGF(&frame_.frame())) {
    if (callbacks_.refused) callbacks_.refused(measure_);
    return false;
  }
  // The frame is freed before the notehead records are saved; their save results are not checked,
  // so the measure still finishes.
  frame_.free();
  for (const WrittenNote& note : written_) {
    for (int i = 0; i < note.noteCount; ++i) {
      std::array<uint8_t, nh::kSize> record{};
      nh::character.set(record.data(), note.notehead);
      nh::size.set(record.data(), 100);
      // Notehead records use the note IDs 1 and 2 that writeMember gave the notes.
      host_.records.save(nh::kTag, note.entry, i + 1, record.data(), nh::kSize);
    }
  }
  written_.clear();
  return true;
}

// Sorts the pitches by key, step and noteheadKey, checks the measures, writes one measure per
// notehead or every notehead into options_.measure, and lastly runs the spacing commands over the
// chart.
bool Chart::write(const std::array<uint8_t, r::kSize>& region) {
  if (collection_.pitches().empty()) {
    if (callbacks_.noNotes) callbacks_.noNotes();
    return false;
  }
  std::stable_sort(collection_.pitches().begin(), collection_.pitches().end(), [](const TPitch& a, const TPitch& b) {
    if (a.midiKey != b.midiKey) return a.midiKey < b.midiKey;
    if (a.step != b.step) return a.step < b.step;
    return a.noteheadKey < b.noteheadKey;
  });
  const std::vector<uint16_t>& noteheads = collection_.noteheads();
  const int32_t measures = options_.measurePerNotehead ? int32_t(noteheads.size()) : 1;
  std::array<uint8_t, r::kSize> document{};
  host_.fx.GetCurERegions(nullptr, document.data());
  const int32_t lastMeasure = r::lastMeasure.get(document.data());
  // Every chart measure must exist before anything is written.
  if (options_.measure < 1 || int64_t(options_.measure) + measures - 1 > lastMeasure) {
    if (callbacks_.noSuchMeasure) callbacks_.noSuchMeasure();
    return false;
  }
  // Marks are used only with enharmonicsSeparately; when either definition cannot be had, both
  // numbers are zeroed so no bracket is written.
  if (options_.enharmonicsSeparately && !findMarks()) openingMark_ = closingMark_ = 0;

  const int32_t slot = r::firstSlot.get(region.data());
  staff_ = host_.fx.SlotToInst(slot);
  std::array<uint8_t, records::staff::kSize> staffRecord{};
  uint32_t size = records::staff::kSize;
  // Without a staff record the offset keeps its -12 default.
  if (host_.records.load(records::staff::kTag, staff_, 0, staffRecord.data(), &size))
    octaveOffset_ = -12 - 12 * records::staff::clefOctaveShift.get(staffRecord.data());

  taken_.assign(collection_.pitches().size(), false);
  for (size_t i = 0; i < noteheads.size(); ++i) {
    // In single-measure mode the measure opens before the first notehead and finishes after the
    // last, so all noteheads share it and entry positions keep counting from the frame's growing
    // entry count.
    if (i == 0 || options_.measurePerNotehead)
      if (!openMeasure(options_.measure + (options_.measurePerNotehead ? int32_t(i) : 0))) return false;
    if (!writeGroups(noteheads[i])) {
      if (callbacks_.refused) callbacks_.refused(measure_);
      return false;
    }
    if ((options_.measurePerNotehead || i + 1 == noteheads.size()) && !finishMeasure()) return false;
  }

  // Selects the chart's slot and measures through to the measure end and runs the spacing commands
  // over them; their results are not checked.
  if (host_.versionYear >= 2004) {
    std::array<uint8_t, r::kSize> chart{};
    r::firstSlot.set(chart.data(), int16_t(slot));
    r::lastSlot.set(chart.data(), int16_t(slot));
    r::firstMeasure.set(chart.data(), int16_t(options_.measure));
    r::lastMeasure.set(chart.data(), int16_t(options_.measure + measures - 1));
    r::endPosition.set(chart.data(), r::kToMeasureEnd);
    if (host_.fx.SetCurERegion(chart.data())) {
      for (const int32_t command : kNoteSpacingCommands) host_.fx.ExecuteMenuItem(command);
      host_.fx.ExecuteMenuItem(host_.versionYear >= 2009 ? kApplySpacing2009 : kApplySpacingBefore2009);
    }
  }
  return true;
}

}  // namespace

// The Maestro case moves the opening mark further left and the closing mark further right by
// kMaestroShift.
MarkPlacement markPlacement(bool maestro) {
  return maestro ? MarkPlacement{int16_t(kOpeningOffset - kMaestroShift), int16_t(kClosingOffset + kMaestroShift)}
                 : MarkPlacement{kOpeningOffset, kClosingOffset};
}

std::array<uint8_t, ad::kSize> openingMarkDefinition() { return markDefinition('['); }
std::array<uint8_t, ad::kSize> closingMarkDefinition() { return markDefinition(']'); }

// The Chart reorders the collection's pitches in place before writing.
bool writeBellsChart(const ChartHost& host, const std::array<uint8_t, r::kSize>& region, PitchCollection& collection,
                     const ChartOptions& options, const ChartCallbacks& callbacks) {
  Chart chart(host, collection, options, callbacks);
  return chart.write(region);
}

}  // namespace commands::pitches
