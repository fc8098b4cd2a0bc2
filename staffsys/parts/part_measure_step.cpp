/*
 * Turns one measure of one staff into a part. It loads the four layer frames, lines their notes up
 * in a TNInfo grid, picks one note per time position, reduces chords to that note and turns the
 * other entries into rests. It then repairs, merges, clears and moves layers and saves each
 * changed frame. run fixes the order of the steps; each later step reads the per-entry marks
 * (untouched, kept, rested) and the changed_ flags that earlier steps set. Entries are edited in
 * place as raw bytes in the frame buffers, and their detail records and smart shapes follow
 * through EntryDetails and SmartShapeIndex. begin must run first so that the shape index is
 * loaded.
 */
#include "staffsys/parts/part_measure_step.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdlib>

#include "host/records/layouts.h"

namespace staffsys::parts {

namespace {

namespace ex = records::exentry;
namespace en = records::exnote;

// An entry that starts this close to a position's time starts there.
constexpr int32_t kSameTime = 7;
// The clean-ups repeat until nothing changes; a measure never needs more passes.
constexpr int kMaxPasses = 64;
// Entry flags that say details hang on the entry: such a rest is never merged away.
constexpr uint32_t kDetailFlags = ex::kHasExpressions | ex::kHasArticulations | ex::kHasNoteheads |
                                  ex::kTupletStart | ex::kSecondaryBeamBreak | ex::kHasLyrics | ex::kHasSmartShapes;

uint32_t flagsOf(const uint8_t* e) { return ex::flags.get(e); }
// An entry is a note only when it has the note flag and at least one note.
bool isNote(const uint8_t* e) { return (flagsOf(e) & ex::kIsNote) && ex::noteCount.get(e) > 0; }
bool isHidden(const uint8_t* e) { return flagsOf(e) & ex::kHidden; }
int voiceOf(const uint8_t* e) { return (flagsOf(e) & ex::kVoice2) ? 1 : 0; }
// The end uses the actual duration, the time the entry really takes in the measure.
int32_t endOf(const uint8_t* e) { return ex::position.get(e) + ex::actualDuration.get(e); }
// Bits are set before they are cleared, so a bit named in both masks ends up cleared.
void setFlags(uint8_t* e, uint32_t set, uint32_t clear) { ex::flags.set(e, (flagsOf(e) | set) & ~clear); }
uint8_t* noteAt(uint8_t* e, int index) { return e + ex::noteOffset(index); }
int16_t stepOf(const uint8_t* note) { return en::displacement.get(note); }

// The highest and lowest note of an entry, in staff steps.
void extremes(const uint8_t* e, int& top, int& bottom) {
  // The sentinels take any step; an entry with no notes reports 0 for both ends. The note count is
  // capped at kMaxNotes.
  top = INT_MIN;
  bottom = INT_MAX;
  const int count = std::min<int>(ex::noteCount.get(e), ex::kMaxNotes);
  for (int i = 0; i < count; ++i) {
    const int step = en::displacement.get(e + ex::noteOffset(i));
    top = std::max(top, step);
    bottom = std::min(bottom, step);
  }
  if (count == 0) top = bottom = 0;
}

}  // namespace

PartMeasureStep::PartMeasureStep(PartHost host, ProcessPartsOptions options, PartOptions more, int activePage)
    : host_(host),
      options_(std::move(options)),
      more_(std::move(more)),
      activePage_(activePage),
      details_(host),
      shapes_(host) {
  // Options are prepared once, for the active page given here.
  prepareOptions(options_, activePage_);
}

// The shape index is read once here and serves every measure that run handles afterwards.
void PartMeasureStep::begin() { shapes_.load(); }

uint8_t* PartMeasureStep::entry(int layer, int index) {
  return frames_.frames[size_t(layer)].entries + size_t(index) * ex::kSize;
}

bool PartMeasureStep::startsAt(int layer, int index, int32_t time) {
  // The difference is taken in 64 bits so it cannot overflow. An entry at 1020 starts at a
  // position at 1024, since 4 ≤ 7.
  return std::abs(int64_t(ex::position.get(entry(layer, index))) - time) <= kSameTime;
}

bool PartMeasureStep::run(int32_t measure, int32_t staff, StepStatistics* statistics) {
  // Without a caller's statistics the counts go to a private record, so the steps can always
  // count.
  statistics_ = statistics ? statistics : &unused_;
  measure_ = measure;
  staff_ = staff;
  refused_ = false;
  changed_ = {};
  // A measure with no layer holding entries has nothing to do and counts as success.
  if (TNInfo::loadFrames(host_.fx, measure, staff, options_.ignoreLayers, frames_) == 0) {
    TNInfo::freeFrames(host_.fx, frames_);
    return true;
  }
  // The beat is 1024 EDU unless the measure record gives a positive one.
  beatDuration_ = 1024;
  // The measure record in the layout every host version has.
  std::array<uint8_t, records::measure::kOlderSize> record{};
  uint32_t size = uint32_t(record.size());
  if (host_.records.load(records::measure::kTag, measure, 0, record.data(), &size) &&
      records::measure::beatDuration.get(record.data()) > 0)
    beatDuration_ = records::measure::beatDuration.get(record.data());

  const int32_t duration = host_.fx.GetMeasureDuration(measure);
  TNInfo::FillOptions fill;
  fill.maintainVoiceOrder = more_.maintainVoiceOrder;
  fill.maintainLayerOrder = more_.maintainLayerOrder;
  fill.allowMidMeasureVoiceChanges = more_.allowMidMeasureVoiceChanges;
  fill.ignoreHidden = more_.ignoreHidden;
  // A measure duration of 0 or less makes the grid run to INT32_MAX. A grid that does not line up
  // leaves the measure unchanged and is only counted.
  if (!grid_.fill(frames_, 0, duration > 0 ? duration : INT32_MAX, options_.ignoreLayers, fill)) {
    ++statistics_->notLinedUp;
    TNInfo::freeFrames(host_.fx, frames_);
    return true;
  }
  ++statistics_->measures;
  // Each loaded entry starts unmarked; the steps below mark it kept or rested.
  for (int layer = 0; layer < kLayers; ++layer) marks_[size_t(layer)].assign(size_t(frames_.frames[size_t(layer)].count), kUntouched);

  // The order matters: reducing needs the final choices, the layer repairs and merges work on the
  // reduced entries, and rotateLayers needs the layers emptied before it.
  chooseNotes();
  keepVoices();
  reducePositions();
  repairLayers();
  if (more_.optimizeRests) optimizeRests();
  if (more_.clearEmptyMeasures) clearEmptyLayers();
  singleLayerCleanup();
  rotateLayers();

  bool empty = true;
  for (int layer = 0; layer < kLayers; ++layer) {
    if (!frames_.loaded[size_t(layer)]) continue;
    // Gaps are closed before the save, so the moved positions are written with the frame.
    closeGaps(layer);
    fx::Frame& frame = frames_.frames[size_t(layer)];
    if (changed_[size_t(layer)] && !host_.fx.SaveTGF(&frame)) refused_ = true;
    // The last two entries' numbers of each layer with at least two entries are recorded, with the
    // layer counted from 1.
    if (frame.count > 1)
      links_.push_back({staff, measure, layer + 1, ex::number.get(entry(layer, frame.count - 2)),
                        ex::number.get(entry(layer, frame.count - 1))});
    if (frame.count > 0) empty = false;
  }
  // When every layer ends up empty, the note-attached shapes of the measure are detached so they
  // keep their times without an entry.
  if (empty && !refused_ && !shapes_.detach(staff, measure)) refused_ = true;
  TNInfo::freeFrames(host_.fx, frames_);
  return !refused_;
}

// ---- steps 3 and 4

void PartMeasureStep::chooseNotes() {
  transferAllowed_ = true;
  for (int p = 0; p < grid_.positionCount(); ++p) {
    const TNPosition& position = grid_.position(p);
    const int n = position.notes;
    // A set choice_ overrides chooseNote. The result is clamped to 0..n, where 0 means the player
    // has no note here and c names the 1-based slot.
    const int c = std::clamp(choice_ ? choice_->choose(n) : chooseNote(n, options_, activePage_), 0, n);
    chosen_[size_t(p)] = int8_t(c);
    if (c == 0) continue;
    const TNSlot& slot = position.slots[size_t(c - 1)];
    const uint8_t* e = entry(slot.layer, slot.entryIndex);
    // A chosen note that carries expressions or articulations blocks transfers for the whole
    // measure.
    if (isNote(e) && (flagsOf(e) & (ex::kHasExpressions | ex::kHasArticulations))) transferAllowed_ = false;
  }
}

void PartMeasureStep::keepVoices() {
  // Where a position has fewer notes than the full chord, the choice moves down one slot at a
  // time, never below 1 and at most (full − notes) times, and stops at a slot of the same layer
  // and voice as the next position's choice. With full 4, 3 notes and c 3, at most one move gives
  // 2. Passes repeat until nothing changes, up to 64.
  const int full = grid_.fullChord();
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bool changed = false;
    for (int p = 0; p + 1 < grid_.positionCount(); ++p) {
      const TNPosition& position = grid_.position(p);
      int c = chosen_[size_t(p)];
      const int next = chosen_[size_t(p + 1)];
      if (position.notes >= full || c < 1 || next < 1) continue;
      const TNSlot& following = grid_.position(p + 1).slots[size_t(next - 1)];
      for (int moves = 0; c >= 2 && moves < full - position.notes; ++moves) {
        const TNSlot& slot = position.slots[size_t(c - 1)];
        if (slot.layer == following.layer && slot.voice == following.voice) break;
        --c;
      }
      if (c != chosen_[size_t(p)]) {
        chosen_[size_t(p)] = int8_t(c);
        changed = true;
      }
    }
    if (!changed) break;
  }
}

// ---- step 5 with 6 and 7

void PartMeasureStep::reducePositions() {
  for (int p = 0; p < grid_.positionCount(); ++p) reducePosition(p);
}

void PartMeasureStep::reducePosition(int p) {
  const TNPosition& position = grid_.position(p);
  const int n = position.notes;
  const int32_t time = position.time;
  const int c = chosen_[size_t(p)];
  // A position without notes has nothing to reduce.
  if (n == 0) return;
  // An entry is handled only at the position where it starts and only once; an entry still
  // sounding from an earlier position, or already marked, is left alone.
  const auto usable = [&](const TNSlot& slot) {
    return mark(slot.layer, slot.entryIndex) == kUntouched && startsAt(slot.layer, slot.entryIndex, time);
  };
  // A single-note position keeps its entry when chosen and otherwise becomes a visible rest.
  if (n == 1) {
    const TNSlot& slot = position.slots[0];
    if (!usable(slot)) return;
    if (c == 1) {
      mark(slot.layer, slot.entryIndex) = kKept;
      if (isNote(entry(slot.layer, slot.entryIndex))) cleanUp(slot.layer, slot.entryIndex);
    } else {
      restEntry(slot.layer, slot.entryIndex, false, -1, 0);
    }
    return;
  }
  ++statistics_->chords;

  int keptLayer = -1, keptIndex = -1, keptStep = 0;
  if (c > 0) {
    const TNSlot& chosen = position.slots[size_t(c - 1)];
    uint8_t* e = entry(chosen.layer, chosen.entryIndex);
    if (usable(chosen) && isNote(e)) {
      std::array<uint8_t, en::kSize> kept{};
      // The kept note is copied before any entry of the chord changes.
      std::memcpy(kept.data(), noteAt(e, chosen.noteIndex), en::kSize);
      keptStep = stepOf(kept.data());
      // A tie from an equal pitch of the chord goes on with the kept note.
      for (int s = 0; s < n; ++s) {
        const TNSlot& other = position.slots[size_t(s)];
        if (other.layer == chosen.layer && other.entryIndex == chosen.entryIndex && other.noteIndex == chosen.noteIndex)
          continue;
        uint8_t* x = entry(other.layer, other.entryIndex);
        if (!isNote(x)) continue;
        const uint8_t* note = noteAt(x, other.noteIndex);
        if (stepOf(note) == keptStep && en::alteration.get(note) == en::alteration.get(kept.data()) &&
            (en::flags.get(note) & en::kTieStart))
          en::flags.set(kept.data(), en::flags.get(kept.data()) | en::kTieStart);
      }
      // Transfer: an upper entry of the same rhythm sounds the kept note with its own details.
      int target = -1;
      // Only slots before the chosen one are searched, and the first other usable note entry of
      // equal duration takes the kept note.
      if (options_.inherit && transferAllowed_) {
        for (int s = 0; s < c - 1 && target < 0; ++s) {
          const TNSlot& upper = position.slots[size_t(s)];
          if (upper.layer == chosen.layer && upper.entryIndex == chosen.entryIndex) continue;
          const uint8_t* t = entry(upper.layer, upper.entryIndex);
          if (usable(upper) && isNote(t) && ex::duration.get(t) == ex::duration.get(e)) target = s;
        }
      }
      if (target >= 0) {
        const TNSlot& upper = position.slots[size_t(target)];
        keepNote(upper.layer, upper.entryIndex, kept.data(), false);
        keptLayer = upper.layer;
        keptIndex = upper.entryIndex;
        // The chosen entry becomes a hidden rest, and its expressions go to the upper entry, named
        // by layer × 65536 + index.
        restEntry(chosen.layer, chosen.entryIndex, true, keptLayer * 65536 + keptIndex, keptStep);
      } else {
        keepNote(chosen.layer, chosen.entryIndex, kept.data(), true);
        keptLayer = chosen.layer;
        keptIndex = chosen.entryIndex;
      }
      cleanUp(keptLayer, keptIndex);
    } else if (usable(chosen)) {
      // The player rests here: the rest stays.
      mark(chosen.layer, chosen.entryIndex) = kKept;
    }
  } else {
    // When nothing is chosen, the first slot's entry becomes a visible rest; the loop below hides
    // the rest of the chord.
    const TNSlot& first = position.slots[0];
    if (usable(first)) restEntry(first.layer, first.entryIndex, false, -1, 0);
  }
  const int kept = keptLayer < 0 ? -1 : keptLayer * 65536 + keptIndex;
  // Every slot still usable becomes a hidden rest. Kept and rested entries are no longer usable,
  // so an entry with several notes here is handled once.
  for (int s = 0; s < n; ++s) {
    const TNSlot& other = position.slots[size_t(s)];
    if (usable(other)) restEntry(other.layer, other.entryIndex, true, kept, keptStep);
  }
}

void PartMeasureStep::keepNote(int layer, int index, const uint8_t* note, bool own) {
  uint8_t* e = entry(layer, index);
  if (flagsOf(e) & ex::kHasExpressions) {
    int top = 0, bottom = 0;
    extremes(e, top, bottom);
    const int32_t number = ex::number.get(e);
    // The entry keeps its own expressions, shifted from its old extremes to the kept note's step.
    if (!details_.keepExpressions(number, number, top, bottom, stepOf(note))) refused_ = true;
  }
  // The details of the notes that go, go with them; an entry that takes another
  // entry's note keeps none of its own.
  details_.keepNoteDetails(ex::number.get(e), own ? en::noteId.get(note) : 0);
  // All note slots are cleared, and the kept note goes into slot 0 as the entry's only note.
  std::memset(e + ex::kNotesOffset, 0, size_t(ex::kMaxNotes) * en::kSize);
  std::memcpy(noteAt(e, 0), note, en::kSize);
  ex::noteCount.set(e, 1);
  setFlags(e, ex::kIsNote, 0);
  mark(layer, index) = kKept;
  changed_[size_t(layer)] = true;
}

void PartMeasureStep::restEntry(int layer, int index, bool hidden, int kept, int keptStep) {
  uint8_t* e = entry(layer, index);
  // The expressions of the chord's notes go to the kept entry.
  if (kept >= 0 && isNote(e) && (flagsOf(e) & ex::kHasExpressions)) {
    // Decodes the layer × 65536 + index made by reducePosition.
    uint8_t* keeper = entry(kept / 65536, kept % 65536);
    int top = 0, bottom = 0;
    extremes(e, top, bottom);
    if (!details_.keepExpressions(ex::number.get(e), ex::number.get(keeper), top, bottom, keptStep)) refused_ = true;
    // The expression flag moves with the expressions, so the rest no longer claims them and the
    // keeper does.
    setFlags(e, 0, ex::kHasExpressions);
    setFlags(keeper, ex::kHasExpressions, 0);
  }
  std::memset(e + ex::kNotesOffset, 0, size_t(ex::kMaxNotes) * en::kSize);
  ex::noteCount.set(e, 0);
  // The note flag is always cleared; the hidden flag is set only when asked and never cleared
  // here.
  setFlags(e, hidden ? ex::kHidden : 0, ex::kIsNote);
  mark(layer, index) = kRested;
  changed_[size_t(layer)] = true;
  ++statistics_->entriesRested;
}

void PartMeasureStep::cleanUp(int layer, int index) {
  uint8_t* e = entry(layer, index);
  const int32_t number = ex::number.get(e);
  setFlags(e, 0, ex::kOverrides);
  const int count = std::min<int>(ex::noteCount.get(e), ex::kMaxNotes);
  // Override bits are cleared on the entry and on each of its notes.
  for (int i = 0; i < count; ++i) en::flags.set(noteAt(e, i), en::flags.get(noteAt(e, i)) & ~en::kOverrides);
  if (more_.clearDisplacements) ex::horizontalOffset.set(e, 0);
  if (more_.resetFlippedTies) {
    setFlags(e, 0, ex::kTieFlip);
    // The flip flag and the tie alteration records are cleared together.
    details_.removeTieAlterations(number);
  }
  if (more_.unfreezeSlurs && !shapes_.unfreezeSlurs(number)) refused_ = true;
  if (more_.unhideTuplets && (flagsOf(e) & ex::kTupletStart) && !details_.unhideTuplets(number)) refused_ = true;
  if (more_.resetAccidentalPositions) {
    for (int i = 0; i < count; ++i) {
      uint8_t* note = noteAt(e, i);
      details_.resetAccidentalPosition(number, en::noteId.get(note));
      en::flags.set(note, en::flags.get(note) & ~en::kHasAccidentalPosition);
    }
    // The entry's flag goes only after each note's record and flag have been cleared.
    setFlags(e, 0, ex::kHasAccidentalPositions);
  }
  changed_[size_t(layer)] = true;
}

// ---- step 8

void PartMeasureStep::repairLayers() {
  // Each loaded layer is paired with the next loaded one below it, and passes repeat until no pair
  // changes, up to 64.
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bool changed = false;
    int upper = -1;
    for (int layer = 0; layer < kLayers; ++layer) {
      if (!frames_.loaded[size_t(layer)]) continue;
      if (upper >= 0 && repairPair(upper, layer)) changed = true;
      upper = layer;
    }
    if (!changed) break;
  }
}

bool PartMeasureStep::repairPair(int upper, int lower) {
  fx::Frame& top = frames_.frames[size_t(upper)];
  const fx::Frame& below = frames_.frames[size_t(lower)];
  if (top.count == 0 || below.count == 0) return false;
  // Any visible upper entry that starts with a lower entry means the layers already share rhythm,
  // so the pair is left alone.
  for (int i = 0; i < top.count; ++i) {
    if (isHidden(entry(upper, i))) continue;
    for (int j = 0; j < below.count; ++j)
      if (ex::position.get(entry(upper, i)) == ex::position.get(entry(lower, j))) return false;
  }
  const auto hiddenRest = [&](int i) {
    const uint8_t* e = entry(upper, i);
    // Only hidden voice-1 rests without details may be rebuilt.
    return isHidden(e) && !isNote(e) && voiceOf(e) == 0 && !(flagsOf(e) & kDetailFlags);
  };
  bool changed = false;
  for (int i = 0; i < top.count;) {
    if (!hiddenRest(i)) {
      ++i;
      continue;
    }
    int last = i;
    while (last + 1 < top.count && hiddenRest(last + 1)) ++last;
    const int32_t from = ex::position.get(entry(upper, i));
    const int32_t to = endOf(entry(upper, last));
    // The rhythm of the layer below over the same span.
    cuts_.clear();
    cuts_.push_back(from);
    for (int j = 0; j < below.count; ++j) {
      const uint8_t* e = entry(lower, j);
      const int32_t at = ex::position.get(e);
      // The cuts are the span's ends plus the lower layer's voice-1 starts strictly inside it,
      // without repeats. For a span 0–2048 and lower starts 0, 512 and 1024 the cuts are 0, 512,
      // 1024 and 2048.
      if (voiceOf(e) == 0 && at > from && at < to && at != cuts_.back()) cuts_.push_back(at);
    }
    cuts_.push_back(to);
    // A run whose rests already sit exactly between the cuts is kept.
    bool same = last - i + 1 == int(cuts_.size()) - 1;
    for (int k = 0; same && k <= last - i; ++k) {
      const uint8_t* e = entry(upper, i + k);
      same = ex::position.get(e) == cuts_[size_t(k)] && endOf(e) == cuts_[size_t(k + 1)];
    }
    if (same) {
      i = last + 1;
      continue;
    }
    // Deleting from the back keeps the earlier indices valid.
    for (int k = last; k >= i; --k) deleteEntry(upper, k, true);
    for (size_t k = 0; k + 1 < cuts_.size(); ++k) {
      std::array<uint8_t, ex::kSize> rest{};
      int32_t duration = cuts_[k + 1] - cuts_[k], actual = duration;
      for (int j = 0; j < below.count; ++j) {
        const uint8_t* e = entry(lower, j);
        // A lower entry that fills a cut exactly lends its duration and actual duration; otherwise
        // the rest takes the plain span.
        if (ex::position.get(e) == cuts_[k] && endOf(e) == cuts_[k + 1]) {
          duration = ex::duration.get(e);
          actual = ex::actualDuration.get(e);
        }
      }
      ex::position.set(rest.data(), cuts_[k]);
      ex::duration.set(rest.data(), duration);
      ex::actualDuration.set(rest.data(), actual);
      ex::flags.set(rest.data(), ex::kHidden);
      insertEntry(upper, i + int(k), rest.data());
    }
    // The index skips the inserted rests.
    i += int(cuts_.size()) - 1;
    changed = true;
  }
  return changed;
}

// ---- step 9

bool PartMeasureStep::allLayersRest(int32_t from, int32_t to) {
  for (int layer = 0; layer < kLayers; ++layer) {
    if (!frames_.loaded[size_t(layer)]) continue;
    for (int i = 0; i < frames_.frames[size_t(layer)].count; ++i) {
      const uint8_t* e = entry(layer, i);
      // An entry counts when it overlaps the half-open span from..to and is a note.
      if (ex::position.get(e) < to && endOf(e) > from && isNote(e)) return false;
    }
  }
  return true;
}

void PartMeasureStep::optimizeRests() {
  for (int layer = 0; layer < kLayers; ++layer) {
    if (!frames_.loaded[size_t(layer)]) continue;
    const fx::Frame& frame = frames_.frames[size_t(layer)];
    bool merged = true;
    while (merged) {
      merged = false;
      for (int i = 0; i < frame.count && !merged; ++i) {
        uint8_t* a = entry(layer, i);
        // Only a rest with neither the note flag nor any detail flag can take in the next one.
        if (isNote(a) || (flagsOf(a) & (ex::kIsNote | kDetailFlags))) continue;
        int j = i + 1;
        while (j < frame.count && voiceOf(entry(layer, j)) != voiceOf(a)) ++j;
        if (j == frame.count) continue;
        const uint8_t* b = entry(layer, j);
        if ((flagsOf(b) & (ex::kIsNote | kDetailFlags)) || isHidden(a) != isHidden(b)) continue;
        // The two rests must touch, and every layer must rest over their combined span.
        if (endOf(a) != ex::position.get(b) || !allLayersRest(ex::position.get(a), endOf(b))) continue;
        const RestSpan first{ex::position.get(a), ex::duration.get(a), ex::actualDuration.get(a)};
        const RestSpan second{ex::position.get(b), ex::duration.get(b), ex::actualDuration.get(b)};
        // restsMerge decides from the two spans and the beat whether they may become one rest.
        if (!restsMerge(first, second, beatDuration_)) continue;
        ex::duration.set(a, first.duration + second.duration);
        ex::actualDuration.set(a, first.actualDuration + second.actualDuration);
        deleteEntry(layer, j, true);
        ++statistics_->restsMerged;
        merged = true;  // each merge removes an entry, so this ends
      }
    }
  }
}

void PartMeasureStep::clearEmptyLayers() {
  for (int layer = 0; layer < kLayers; ++layer) {
    if (!frames_.loaded[size_t(layer)]) continue;
    fx::Frame& frame = frames_.frames[size_t(layer)];
    bool notes = false;
    // Only the note flag is checked, not the note count.
    for (int i = 0; i < frame.count && !notes; ++i) notes = (flagsOf(entry(layer, i)) & ex::kIsNote) != 0;
    if (notes) continue;
    while (frame.count > 0) deleteEntry(layer, frame.count - 1, true);
  }
}

// ---- steps 10 to 12

void PartMeasureStep::singleLayerCleanup() {
  int withEntries = 0, only = -1;
  for (int layer = 0; layer < kLayers; ++layer)
    if (frames_.loaded[size_t(layer)] && frames_.frames[size_t(layer)].count > 0) ++withEntries, only = layer;
  // Only a measure with exactly one layer holding entries is cleaned up: its entries lose voice 2.
  if (withEntries != 1) return;
  for (int i = 0; i < frames_.frames[size_t(only)].count; ++i) {
    uint8_t* e = entry(only, i);
    uint32_t clear = ex::kVoice2;
    // A marker stays while a shape still hangs on the entry: without it the shape would be lost.
    if (!shapes_.attached(ex::number.get(e))) clear |= ex::kHasSmartShapes;
    // Only entries that had one of the bits mark the layer as changed.
    if (flagsOf(e) & clear) {
      setFlags(e, 0, clear);
      changed_[size_t(only)] = true;
    }
  }
}

// When the first loaded layers are empty, the later ones move up over them. With layers 0 to 3
// loaded and 0 and 1 empty, layer 2 goes to 0 and layer 3 to 1.
void PartMeasureStep::rotateLayers() {
  std::array<int, kLayers> loaded{};
  int count = 0;
  for (int layer = 0; layer < kLayers; ++layer)
    if (frames_.loaded[size_t(layer)]) loaded[size_t(count++)] = layer;
  int first = 0;
  while (first < count && frames_.frames[size_t(loaded[size_t(first)])].count == 0) ++first;
  // Nothing moves when the first loaded layer has entries or when every layer is empty.
  if (first == 0 || first == count) return;
  for (int m = first; m < count; ++m) {
    const int from = loaded[size_t(m)], to = loaded[size_t(m - first)];
    fx::Frame& source = frames_.frames[size_t(from)];
    if (source.count == 0) continue;
    for (int i = 0; i < source.count; ++i) {
      std::array<uint8_t, ex::kSize> bytes{};
      std::memcpy(bytes.data(), entry(from, i), ex::kSize);
      const int32_t old = ex::number.get(bytes.data());
      // Copies go to the end of the target layer under a new number from the host, and the detail
      // records and shapes follow that number; 0 counts as refused.
      const int32_t number = insertEntry(to, frames_.frames[size_t(to)].count, bytes.data());
      if (number == 0 || !details_.move(old, number) || !shapes_.renumber(old, number)) refused_ = true;
    }
    while (source.count > 0) deleteEntry(from, source.count - 1, false);
    ++statistics_->layersMoved;
  }
}

void PartMeasureStep::closeGaps(int layer) {
  // Each voice has its own running end. An entry starting after the end of the previous entry of
  // its voice moves back to it: a voice-1 entry at 1536 after one ending at 1024 moves to 1024.
  std::array<int32_t, 2> end{INT32_MIN, INT32_MIN};
  for (int i = 0; i < frames_.frames[size_t(layer)].count; ++i) {
    uint8_t* e = entry(layer, i);
    int32_t& previous = end[size_t(voiceOf(e))];
    if (previous != INT32_MIN && ex::position.get(e) > previous) {
      ex::position.set(e, previous);
      changed_[size_t(layer)] = true;
    }
    previous = endOf(e);
  }
}

void PartMeasureStep::deleteEntry(int layer, int index, bool withDetails) {
  // Callers pass false when the details have already moved to another entry.
  if (withDetails) details_.remove(ex::number.get(entry(layer, index)));
  host_.fx.DeleteEXENTRY(&frames_.frames[size_t(layer)], index);
  changed_[size_t(layer)] = true;
}

int32_t PartMeasureStep::insertEntry(int layer, int index, const uint8_t* bytes) {
  changed_[size_t(layer)] = true;
  // Returns the number the host gives the new entry, or 0 when it refuses.
  return host_.fx.InsertEXENTRY(&frames_.frames[size_t(layer)], index, bytes);
}

}  // namespace staffsys::parts
