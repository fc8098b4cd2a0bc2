/*
 * Finds string-harmonic chords in a selected region and rewrites them in place. `run` walks the
 * region's measures, staves and shown layers, and loads each frame of entries. For every entry in
 * the position range, `examine` accepts or rejects it through `accepts`. On acceptance it edits
 * the entry's bytes directly: a playback version, a new sounding note and a diamond notehead. It
 * also queues a `LaterWork` record. Once a changed frame has been saved, `finish` uses those
 * records to shift whole-note diamonds and to size and parenthesize the added notes. `found_` is
 * shared across the whole run.
 */
#include "commands/harmonics/harmonics_engine.h"

#include <algorithm>
#include <span>
#include <cstdlib>
#include <vector>

#include "commands/pitches/parentheses.h"
#include "host/records/pitch.h"
#include "host/records/staff_steps.h"

namespace commands::harmonics {
namespace {

namespace e = records::exentry;
namespace n = records::exnote;
namespace nh = records::notehead;
namespace ar = records::articulation;
namespace ad = records::articulation_definition;
namespace pv = records::playback_version;
namespace p = records::pitch;
namespace r = records::region;

// Duration units in which a whole note is 4096 and a half note 2048.
constexpr int32_t kHalf = 2048, kWhole = 4096;
// `diamondCharacter` replaces any notehead character above kHighestCharacter with
// kDiamondReplacement.
constexpr uint16_t kHighestCharacter = 255, kDiamondReplacement = 225;
constexpr int16_t kWholeNoteShift = 6;  // EVPU
// An articulation whose character is either of these marks a single note as a harp harmonic.
constexpr uint16_t kCircle = 0xB0, kLetterO = 'o';

// `j` is the interval number and `h` the semitone count, as `accepts` uses them. For example, {4,
// 5} is a fourth of five semitones.
struct Pair {
  int32_t j, h;
};
constexpr Pair kTheoretical[] = {{8, 12}, {12, 19}, {15, 24}, {17, 28}, {19, 31}, {21, 34}, {22, 36}, {23, 38}, {24, 40}};
constexpr Pair kViolin[] = {{3, 3}, {3, 4}};
constexpr Pair kSixths[] = {{6, 9}};
constexpr Pair kFourthsFifths[] = {{4, 5}, {5, 7}};

bool listed(std::span<const Pair> pairs, int32_t j, int32_t h) {
  return std::any_of(pairs.begin(), pairs.end(), [&](const Pair& pair) { return pair.j == j && pair.h == h; });
}

// Remembered for the pass after the frame is saved.
struct LaterWork {
  // This is the entry number rather than a pointer, because the frame's memory is freed before
  // `finish` runs.
  int32_t entry;
  uint16_t diamondNote;  // note id of the diamond; 0: none written
  bool wholeNote;
  bool stemUp;
  uint16_t addedNote;    // note id of the added sounding note; 0: none
};

class Engine {
 public:
  Engine(const HarmonicsHost& host, const HarmonicsSettings& settings) : host_(host), settings_(settings) {}
  HarmonicsResult run(const std::array<uint8_t, r::kSize>& region, const std::function<bool(int32_t)>& progress);

 private:
  // The articulation records are scanned by index until a load fails. An articulation whose
  // definition cannot be loaded is skipped rather than ending the scan.
  bool circled(const uint8_t* entry);
  bool examine(uint8_t* entry, int32_t key, int16_t clef, std::vector<LaterWork>& later);
  void finish(const LaterWork& work);

  const HarmonicsHost& host_;
  const HarmonicsSettings& settings_;
  bool found_ = false;
};

bool Engine::circled(const uint8_t* entry) {
  if (!(e::flags.get(entry) & e::kHasArticulations)) return false;
  std::array<uint8_t, ar::kSize> articulation{};
  for (int32_t index = 0;; ++index) {
    uint32_t size = ar::kSize;
    if (!host_.records.load(ar::kTag, e::number.get(entry), index, articulation.data(), &size)) return false;
    std::array<uint8_t, ad::kSize> definition{};
    size = ad::kSize;
    if (!host_.records.load(ad::kTag, ar::definition.get(articulation.data()), 0, definition.data(), &size)) continue;
    const uint16_t character = ad::character.get(definition.data());
    if (character == kCircle || character == kLetterO) return true;
  }
}

bool Engine::examine(uint8_t* entry, int32_t key, int16_t clef, std::vector<LaterWork>& later) {
  const uint32_t flags = e::flags.get(entry);
  if (!(flags & e::kIsNote)) return false;
  const int count = e::noteCount.get(entry);
  int lowerIndex = 0, upperIndex = 0;
  int32_t j = 0, h = 0;
  bool harp = false;
  // Spells a note against the key, so step distances count diatonic steps in that key.
  auto spelled = [&](int index) {
    const uint8_t* note = entry + e::noteOffset(index);
    return p::spellInKey({n::displacement.get(note), n::alteration.get(note)}, key);
  };
  // A single circled note counts as an octave, j = 8 and h = 12. Under AllTheoretical it matches
  // {8, 12} and is accepted; under FourthsFifths it is rejected. `lowerIndex` and `upperIndex`
  // both stay 0, so the diamond goes on that note.
  if (count == 1 && settings_.harpHarmonics && circled(entry)) {
    if (!p::playable(spelled(0))) return false;
    harp = true;
    j = 8;
    h = 12;
  } else if (count == 2) {
    const p::Spelling a = spelled(0), b = spelled(1);
    if (!p::playable(a) || !p::playable(b)) return false;
    // Notes are ordered by step, and by MIDI key when steps are equal, so `j` is never below 1.
    const bool firstLower = a.step < b.step || (a.step == b.step && p::midiKey(a) <= p::midiKey(b));
    lowerIndex = firstLower ? 0 : 1;
    upperIndex = firstLower ? 1 : 0;
    const p::Spelling lower = spelled(lowerIndex), upper = spelled(upperIndex);
    // For example, a lower note at step 2 and an upper one at step 5 give j = 5 - 2 + 1 = 4.
    j = upper.step - lower.step + 1;
    h = p::midiKey(upper) - p::midiKey(lower);
  } else {
    return false;
  }
  const bool accepted = settings_.workOn == WorkOn::AllIntervals || accepts(settings_.workOn, settings_.interval, j, h);
  if (!accepted) return false;
  // `found_` is set on acceptance, before any record is written, so a run can report chords found
  // even when later saves fail.
  found_ = true;

  const p::Spelling lower = spelled(lowerIndex);
  // Without a stem a whole note's chord still leans to the side a stem would take:
  // up when its notes lie below the middle line on average.
  const int32_t middleLine = records::middleLineStep(false, 0) - records::middleCStep(clef);
  // For example, if the middle line were at step 6, notes at steps 2 and 5 would give 7 < 12, so
  // the stem goes up. A harp note counts its own step twice.
  const bool stemUp = lower.step + spelled(upperIndex).step < 2 * middleLine;
  // When `soundingPitch` gives nullopt, the chord still gets its diamond but no playback version
  // and no added note.
  const std::optional<SoundingPitch> sounding = soundingPitch(h, harp);
  const int32_t entryNumber = e::number.get(entry);
  LaterWork work{entryNumber, 0, false, false, 0};
  uint8_t* upperNote = entry + e::noteOffset(upperIndex);

  // Playback: the written chord is silent and its harmonic sounds in its place. A
  // chord without a known harmonic keeps playing as written.
  if (settings_.playback && sounding) {
    std::array<uint8_t, pv::kSize> version{};
    // The playback key is the lower note's key plus the harmonic's semitones. For example, with h
    // = 4 that is lower + 28.
    pv::midiKey.set(version.data(), int16_t(p::midiKey(lower) + sounding->semitones));
    bool saved = host_.records.save(pv::kTag, entryNumber, 0, version.data(), pv::kSize);
    // After index 0 is saved, further keys at indexes 1, 2, … are deleted until a deletion fails.
    for (int32_t index = 1; saved; ++index) {  // an older version's further keys go
      if (!host_.fx.DeleteEData(pv::kTag, entryNumber, index, 0)) break;
    }
    if (saved) {
      e::flags.set(entry, e::flags.get(entry) | e::kNotPlayed | e::kHasPlaybackVersion);
      // In a harp harmonic the single note is both lower and upper, so no note is flagged as not
      // played.
      if (!harp) n::flags.set(upperNote, n::flags.get(upperNote) | n::kNotPlayed);
    }
  }

  // The sounding pitch as a small note, kept in pitch order among the entry's notes.
  if (settings_.addSound && sounding && count < e::kMaxNotes) {
    const uint8_t* lowerNote = entry + e::noteOffset(lowerIndex);
    std::array<uint8_t, records::exnote::kSize> added{};
    const int32_t displacement = n::displacement.get(lowerNote) + sounding->steps;
    n::displacement.set(added.data(), int16_t(displacement));
    const p::Spelling plain = p::spellInKey({displacement, 0}, key);
    // For example, a lower key of 60 plus 28 gives 88. If the plain spelling of the new step
    // sounds 87, the note gets alteration 1 and a shown accidental.
    const int32_t difference = p::midiKey(lower) + sounding->semitones - p::midiKey(plain);
    if (difference != 0) {
      n::alteration.set(added.data(), int16_t(difference));
      n::flags.set(added.data(), n::kAccidentalShown);
    }
    uint16_t id = 0;
    // The new note id is one above the highest existing id. For example, ids 1 and 2 give 3, so it
    // cannot clash with an existing id.
    for (int i = 0; i < count; ++i) id = std::max(id, n::noteId.get(entry + e::noteOffset(i)));
    n::noteId.set(added.data(), uint16_t(id + 1));
    int at = count;
    while (at > 0 && n::displacement.get(entry + e::noteOffset(at - 1)) > displacement) --at;
    // The notes from `at` to the end move one note slot later to open the gap.
    std::copy_backward(entry + e::noteOffset(at), entry + e::noteOffset(count), entry + e::noteOffset(count + 1));
    std::copy(added.begin(), added.end(), entry + e::noteOffset(at));
    e::noteCount.set(entry, uint8_t(count + 1));
    // The insertion moved every note from `at` onwards, so `upperNote` must follow its note.
    // Otherwise the diamond would land on the wrong one.
    if (at <= upperIndex) upperNote += records::exnote::kSize;
    work.addedNote = uint16_t(id + 1);
  }

  // The touched note (a harp harmonic's single note) becomes a diamond.
  const int32_t duration = e::duration.get(entry);
  const uint16_t upperId = n::noteId.get(upperNote);
  std::array<uint8_t, nh::kSize> head{};
  uint32_t size = nh::kSize;
  const bool existing = host_.records.load(nh::kTag, entryNumber, upperId, head.data(), &size);
  // A diamond is written when there is no notehead record, when the stored character is 0, or when
  // overwriting is on. A new record starts zeroed with size 100.
  if (!existing || nh::character.get(head.data()) == 0 || settings_.overWrite) {
    if (!existing) {
      head.fill(0);
      nh::size.set(head.data(), 100);
    }
    nh::character.set(head.data(), diamondCharacter(settings_, duration));
    if (host_.records.save(nh::kTag, entryNumber, upperId, head.data(), nh::kSize)) {
      e::flags.set(entry, e::flags.get(entry) | e::kHasNoteheads);
      work.diamondNote = upperId;
    }
  }
  // The added note's notehead record is only written in `finish`, but the entry's flag is set
  // here, so it is stored with the frame.
  if (work.addedNote != 0) e::flags.set(entry, e::flags.get(entry) | e::kHasNoteheads);
  work.wholeNote = duration >= kWhole;
  work.stemUp = stemUp;
  later.push_back(work);
  return true;
}

void Engine::finish(const LaterWork& work) {
  std::array<uint8_t, nh::kSize> head{};
  uint32_t size = nh::kSize;
  if (work.wholeNote && work.diamondNote != 0 &&
      host_.records.load(nh::kTag, work.entry, work.diamondNote, head.data(), &size)) {
    // A whole-note diamond moves 6 EVPU right when the stem would go up, and 6 EVPU left when it
    // would go down.
    nh::horizontalOffset.set(head.data(), work.stemUp ? kWholeNoteShift : int16_t(-kWholeNoteShift));
    host_.records.save(nh::kTag, work.entry, work.diamondNote, head.data(), nh::kSize);
  }
  if (work.addedNote != 0) {
    head.fill(0);
    // The added note's head is scaled to `percentage` (60 by default).
    nh::size.set(head.data(), settings_.percentage);
    host_.records.save(nh::kTag, work.entry, work.addedNote, head.data(), nh::kSize);
    if (settings_.parenthesize)
      pitches::parenthesizeNote(host_.records, work.entry, work.addedNote, settings_.parenthesisGap);
  }
}

HarmonicsResult Engine::run(const std::array<uint8_t, r::kSize>& region,
                            const std::function<bool(int32_t)>& progress) {
  HarmonicsResult result;
  const int32_t first = r::firstMeasure.get(region.data()), last = r::lastMeasure.get(region.data());
  for (int32_t measure = first; measure <= last; ++measure) {
    if (progress && !progress(measure)) {
      result.cancelled = true;
      break;
    }
    // The start and end positions only limit the first and last measures. Every measure between
    // them is covered in full.
    const int32_t start = measure == first ? r::startPosition.get(region.data()) : 0;
    const int32_t end = measure == last ? r::endPosition.get(region.data()) : r::kToMeasureEnd;
    for (int32_t slot = r::firstSlot.get(region.data()); slot <= r::lastSlot.get(region.data()); ++slot) {
      const int32_t staff = host_.fx.SlotToInst(slot);
      if (staff == 0) continue;
      const int32_t key = host_.fx.GetKeySig(staff, measure);
      std::array<uint8_t, records::staff::kSize> staffRecord{};
      uint32_t size = records::staff::kSize;
      // A staff whose record cannot be loaded is treated as having clef 0.
      const int16_t clef = host_.records.load(records::staff::kTag, staff, 0, staffRecord.data(), &size)
                               ? records::staff::clef.get(staffRecord.data())
                               : int16_t(0);
      // Only layers 1 to 4 are visited, and layers that are hidden are skipped.
      for (int32_t layer = 1; layer <= 4; ++layer) {
        if (!host_.fx.GetShowLayer(layer)) continue;
        fx::Frame frame{};
        if (!host_.fx.LoadTGF(staff, measure, layer, &frame)) continue;
        std::vector<LaterWork> later;
        for (int32_t i = 0; i < frame.count; ++i) {
          uint8_t* entry = frame.entries + size_t(i) * e::kSize;
          const int32_t position = e::position.get(entry);
          if (position >= start && position <= end) examine(entry, key, clef, later);
        }
        // A frame is saved only if some entry in it was accepted. Its memory is freed either way.
        const bool saved = later.empty() || host_.fx.SaveTGF(&frame);
        host_.fx.FreeTGF(&frame);
        // A refused save ends the whole run at once. That frame's queued `finish` work is not
        // done.
        if (!saved) {
          result.refusedMeasure = measure;
          result.found = found_;
          return result;
        }
        for (const LaterWork& work : later) finish(work);
      }
    }
  }
  result.found = found_;
  return result;
}

}  // namespace

bool accepts(WorkOn workOn, int32_t interval, int32_t j, int32_t h) {
  switch (workOn) {
    case WorkOn::AllTheoretical:
      // The cases fall through, so each wider choice also accepts the narrower lists. For example,
      // under AllViolin, j = 4 and h = 5 reaches the fourths-and-fifths list and is accepted.
      // Under AllTheoretical, any `j` above 24 is accepted as well.
      if (listed(kTheoretical, j, h) || j > 24) return true;
      [[fallthrough]];
    case WorkOn::AllViolin:
      if (listed(kViolin, j, h)) return true;
      [[fallthrough]];
    case WorkOn::FourthsFifthsSixths:
      if (listed(kSixths, j, h)) return true;
      [[fallthrough]];
    case WorkOn::FourthsFifths: return listed(kFourthsFifths, j, h);
    // IntervalOnly needs `j` to equal `interval`. Thirds also need 3 or 4 semitones, and fourths
    // need exactly 5; any other interval accepts any `h`.
    case WorkOn::IntervalOnly:
      if (j != interval) return false;
      if (j == 3) return h == 3 || h == 4;
      if (j == 4) return h == 5;
      return true;
    case WorkOn::AllIntervals: return true;
  }
  // Reached only for a `WorkOn` value outside the named cases.
  return false;
}

std::optional<SoundingPitch> soundingPitch(int32_t h, bool harpHarmonic) {
  // A harp harmonic always sounds 7 steps and 12 semitones above its note. Other chords depend
  // only on `h`: for example, h = 4 and h = 9 both sound 16 steps and 28 semitones up.
  if (harpHarmonic) return SoundingPitch{7, 12};
  switch (h) {
    case 3: return SoundingPitch{18, 31};
    case 4:
    case 9: return SoundingPitch{16, 28};
    case 5: return SoundingPitch{14, 24};
    case 7: return SoundingPitch{11, 19};
    default: return std::nullopt;
  }
}

uint16_t diamondCharacter(const HarmonicsSettings& settings, int32_t duration) {
  // Entries of a half note or longer get the `diamond` character, and shorter ones get
  // `blackDiamond`.
  const uint16_t character = duration >= kHalf ? settings.diamond : settings.blackDiamond;
  return character > kHighestCharacter ? kDiamondReplacement : character;
}

HarmonicsResult makeHarmonics(const HarmonicsHost& host, const std::array<uint8_t, r::kSize>& region,
                              const HarmonicsSettings& settings, const std::function<bool(int32_t)>& progress) {
  Engine engine(host, settings);
  return engine.run(region, progress);
}

}  // namespace commands::harmonics
