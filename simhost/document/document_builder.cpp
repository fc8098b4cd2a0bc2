/*
 * Fills a Document through a chain of calls that each validate their arguments, write records or
 * frames through Document's mutators, and throw std::invalid_argument on bad input. Staves and
 * measures come first: a Voice needs its staff and measure, and each measure takes the time and
 * key signature set before measures() adds it. A Voice appends entries to one frame at a running
 * position, tracks any open tuplet, and keys per-entry records (tuplets, beam breaks, noteheads,
 * lyrics, articulations, expressions) by the entry number it last made. Layout, expression,
 * playback, definition, system, page and group helpers add or replace records keyed by measure,
 * staff, system or number.
 */
#include "simhost/document/document_builder.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "host/records/layouts.h"
#include "simhost/document/stored_records.h"

namespace simhost {

namespace ex = records::exentry;

DocumentBuilder& DocumentBuilder::staff(int32_t id, std::string name, int16_t clef) {
  // Ids must be positive and unused in the global list; the staff record is written before
  // setStaves, so setStaves keeps its clef when it adds the name.
  if (id < 1) throw std::invalid_argument("staff ids start at 1");
  if (document_.slotOfStaff(id) != 0) throw std::invalid_argument("staff id " + std::to_string(id) + " is used twice");
  Bytes record(records::staff::kSize, 0);
  records::staff::clef.set(record.data(), clef);
  document_.setRecord({records::staff::kTag, id, 0, 0}, std::move(record));
  // The staff joins the global list below the others; its name becomes a text block.
  std::vector<Staff> staves = document_.staves();
  // Appending to the current order makes setStaves place the new staff 300 EVPU below the last one
  // and put its name into a text block.
  staves.push_back({id, std::move(name)});
  document_.setStaves(std::move(staves));
  return *this;
}

DocumentBuilder& DocumentBuilder::timeSignature(int beats, int32_t beatDuration) {
  // Both values must fit the measure record's 16-bit fields; they apply only to measures added
  // after this call.
  if (beats < 1 || beats > 32767 || beatDuration < 1 || beatDuration > 32767)
    throw std::invalid_argument("a time signature needs 1..32767 beats of 1..32767 EDU");
  beats_ = int16_t(beats);
  beatDuration_ = int16_t(beatDuration);
  return *this;
}

DocumentBuilder& DocumentBuilder::keySignature(int key) {
  // Like the time signature, the key is used only by later measures() calls.
  if (key < -32768 || key > 32767) throw std::invalid_argument("a key signature is a 16-bit value");
  key_ = int16_t(key);
  return *this;
}

DocumentBuilder& DocumentBuilder::measures(int count) {
  // Measures are appended after the current count, each with its own record, and the count is
  // raised one by one; a count of 0 or less adds none.
  for (int i = 0; i < count; ++i) {
    const int32_t measure = document_.measureCount() + 1;
    Bytes record(records::measure::kSize, 0);
    records::measure::beats.set(record.data(), beats_);
    records::measure::beatDuration.set(record.data(), beatDuration_);
    records::measure::keySignature.set(record.data(), key_);
    document_.setRecord({records::measure::kTag, measure, 0, 0}, std::move(record));
    document_.setMeasureCount(measure);
  }
  return *this;
}

DocumentBuilder::Voice DocumentBuilder::voice(int32_t staffId, int32_t measure, int32_t layer) {
  // The measure record is read without a null check; measures() writes it for every number up to
  // measureCount, and the check below requires a measure in that range.
  if (document_.slotOfStaff(staffId) == 0) throw std::invalid_argument("no staff with id " + std::to_string(staffId));
  if (measure < 1 || measure > document_.measureCount())
    throw std::invalid_argument("no measure " + std::to_string(measure));
  if (layer < 1 || layer > kLayers) throw std::invalid_argument("no layer " + std::to_string(layer));
  const Bytes* soms = document_.record({records::measure::kTag, measure, 0, 0});
  // The measure's length in EDU is beats times beat duration, e.g. 4 × 1024 = 4096; an entry that
  // would end past it is refused.
  const int32_t measureDuration =
      int32_t(records::measure::beats.get(soms->data())) * records::measure::beatDuration.get(soms->data());
  const FrameKey frame{staffId, measure, layer};
  int32_t position = 0;
  // A Voice continues after the frame's last entry: an entry at 2048 that sounds 1024 EDU puts the
  // next entry at 3072.
  if (const Bytes* entries = document_.frame(frame); entries && !entries->empty()) {
    const uint8_t* last = entries->data() + entries->size() - ex::kSize;
    position = ex::position.get(last) + ex::actualDuration.get(last);
  }
  return Voice(*this, frame, position, measureDuration);
}

// A note is a one-pitch entry, and a rest is an entry with no pitches, which leaves the note flag
// clear.
DocumentBuilder::Voice& DocumentBuilder::Voice::note(int32_t duration, Pitch pitch) { return add(duration, {&pitch, 1}); }

DocumentBuilder::Voice& DocumentBuilder::Voice::chord(int32_t duration, std::initializer_list<Pitch> pitches) {
  return add(duration, {pitches.begin(), pitches.size()});
}

DocumentBuilder::Voice& DocumentBuilder::Voice::chord(int32_t duration, std::span<const Pitch> pitches) {
  if (pitches.empty()) throw std::invalid_argument("a chord needs at least one pitch");
  return add(duration, pitches);
}

DocumentBuilder::Voice& DocumentBuilder::Voice::rest(int32_t duration) { return add(duration, {}); }

DocumentBuilder::Voice& DocumentBuilder::Voice::voice2(int32_t position) {
  // Voice 2 may start anywhere inside the measure; the flag stays on every later entry of this
  // Voice, and the position jumps back to `position`.
  if (position < 0 || position >= measureDuration_) throw std::invalid_argument("voice 2 starts inside the measure");
  voiceFlag_ = ex::kVoice2;
  position_ = position;
  return *this;
}

DocumentBuilder::Voice& DocumentBuilder::Voice::expression(int16_t definition, int16_t horizontalOffset,
                                                           int16_t verticalOffset, uint16_t extraFlags) {
  // The expression attaches to the entry this Voice made last, through the builder's
  // noteExpression.
  if (lastEntry_ == 0) throw std::invalid_argument("an expression needs an entry to attach to");
  builder_.noteExpression(lastEntry_, definition, horizontalOffset, verticalOffset, extraFlags);
  return *this;
}

DocumentBuilder::Voice& DocumentBuilder::Voice::add(int32_t duration, std::span<const Pitch> pitches) {
  if (duration < 1) throw std::invalid_argument("durations are positive");
  if (pitches.size() > size_t(ex::kMaxNotes)) throw std::invalid_argument("an entry holds at most 12 notes");
  int32_t actual = duration;
  // Inside a tuplet, `actual` is the exact end time rounded down minus the current position. For 3
  // eighths (512 EDU each) in the time of 2, the notated total is 1536 and the actual total 1024,
  // so the entries get 341, 341 and 342 EDU and end exactly on 1024.
  if (tupletLeft_ > 0) {
    // Positions inside the tuplet are rounded down from its exact times, so that
    // its notes end exactly where the tuplet does.
    const int64_t done = tupletDone_ + duration;
    actual = int32_t(tupletStart_ + done * tupletActual_ / tupletNotated_ - position_);
  }
  // The measure check uses the sounding duration, not the notated one.
  if (position_ + actual > measureDuration_)
    throw std::invalid_argument("staff " + std::to_string(frame_.staff) + ", measure " + std::to_string(frame_.measure) +
                                ", layer " + std::to_string(frame_.layer) + ": an entry of " + std::to_string(duration) +
                                " EDU (" + std::to_string(actual) + " sounding) at " + std::to_string(position_) + " overfills the measure of " +
                                std::to_string(measureDuration_) + " EDU");
  Document& document = builder_.document_;
  uint8_t entry[ex::kSize] = {};
  lastEntry_ = document.newEntryNumber();
  ex::number.set(entry, lastEntry_);
  ex::position.set(entry, position_);
  ex::duration.set(entry, duration);
  ex::actualDuration.set(entry, actual);
  // An entry with pitches is a note; the tuplet-start flag goes only on the first entry after
  // tuplet().
  ex::flags.set(entry, (pitches.empty() ? 0u : ex::kIsNote) | voiceFlag_ | (tupletPending_ ? ex::kTupletStart : 0u));
  ex::noteCount.set(entry, uint8_t(pitches.size()));
  for (size_t i = 0; i < pitches.size(); ++i) {
    // Note ids run from 1 in pitch order; notehead() counts on this when it keys its record by
    // noteIndex + 1.
    uint8_t* note = entry + ex::noteOffset(int(i));
    records::exnote::displacement.set(note, pitches[i].displacement);
    records::exnote::alteration.set(note, pitches[i].alteration);
    records::exnote::noteId.set(note, uint16_t(i + 1));
  }
  // The whole frame is copied, extended by one entry and written back through setFrame, so a
  // recording document logs the old frame.
  Bytes frame = document.frame(frame_) ? *document.frame(frame_) : Bytes{};
  frame.insert(frame.end(), entry, entry + ex::kSize);
  document.setFrame(frame_, std::move(frame));
  position_ += actual;
  // The tuplet record is keyed by the number of the tuplet's first entry and written only once.
  if (tupletPending_) {
    namespace tu = records::tuplet;
    Bytes record(tu::kSize, 0);
    tu::count.set(record.data(), pendingTuplet_[0]);
    tu::unit.set(record.data(), pendingTuplet_[1]);
    tu::referenceCount.set(record.data(), pendingTuplet_[2]);
    tu::referenceUnit.set(record.data(), pendingTuplet_[3]);
    document.setRecord({tu::kTag, lastEntry_, 0, 0}, std::move(record));
    tupletPending_ = false;
  }
  if (tupletLeft_ > 0) {
    // Progress is counted in notated durations; the tuplet closes once they reach the notated
    // total, e.g. 1536 after three 512 EDU eighths.
    tupletDone_ += duration;
    if (tupletDone_ >= tupletNotated_) tupletLeft_ = 0;
  }
  return *this;
}

DocumentBuilder::Voice& DocumentBuilder::Voice::tuplet(int count, int32_t unit, int referenceCount,
                                                       int32_t referenceUnit) {
  if (count < 1 || unit < 1 || referenceCount < 1 || referenceUnit < 1 || count > 32767 || unit > 32767 ||
      referenceCount > 32767 || referenceUnit > 32767)
    throw std::invalid_argument("a tuplet needs positive 16-bit counts and units");
  // Only one tuplet can be open at a time; a new one may start once the previous one has closed.
  if (tupletLeft_ > 0) throw std::invalid_argument("tuplets here do not nest");
  // Totals are kept in 64 bits because the products of two 16-bit values, and their products in
  // add, can pass the int32 range.
  tupletActual_ = int64_t(referenceCount) * referenceUnit;
  tupletNotated_ = int64_t(count) * unit;
  // tupletLeft_ is only tested for being above 0: it marks an open tuplet and is cleared when the
  // notated total is reached.
  tupletLeft_ = int32_t(tupletActual_);
  tupletStart_ = position_;
  tupletDone_ = 0;
  tupletPending_ = true;
  pendingTuplet_[0] = int16_t(count);
  pendingTuplet_[1] = int16_t(unit);
  pendingTuplet_[2] = int16_t(referenceCount);
  pendingTuplet_[3] = int16_t(referenceUnit);
  return *this;
}

// Like the other per-entry helpers it ORs flag bits into the last entry and throws when this Voice
// has made none.
DocumentBuilder::Voice& DocumentBuilder::Voice::beamStart() { return flags(ex::kBeamStart); }

DocumentBuilder::Voice& DocumentBuilder::Voice::secondaryBreak(int fromLevel) {
  namespace sb = records::secondary_beam_break;
  if (fromLevel < 1 || fromLevel > sb::kLevels) throw std::invalid_argument("beam levels are 1..10");
  // flags() throws first when there is no entry, so no beam-break record is written without one.
  flags(ex::kSecondaryBeamBreak);
  Bytes record(sb::kSize, 0);
  // Every level from fromLevel up to kLevels is marked as broken, so fromLevel 2 breaks all beams
  // below the primary one.
  for (int level = fromLevel; level <= sb::kLevels; ++level) sb::level(level - 1).set(record.data(), 1);
  builder_.document_.setRecord({sb::kTag, lastEntry_, 0, 0}, std::move(record));
  return *this;
}

DocumentBuilder::Voice& DocumentBuilder::Voice::notehead(uint16_t character, int16_t sizePercent, int noteIndex) {
  namespace nh = records::notehead;
  if (lastEntry_ == 0) throw std::invalid_argument("a notehead needs an entry");
  flags(ex::kHasNoteheads);
  Bytes record(nh::kSize, 0);
  nh::character.set(record.data(), character);
  nh::size.set(record.data(), sizePercent);
  // key2 is noteIndex + 1, the 1-based note id add() gave that note.
  builder_.document_.setRecord({nh::kTag, lastEntry_, noteIndex + 1, 0}, std::move(record));
  return *this;
}

namespace {

// The first free index (key2) of a dense list of records under tag and key1.
int32_t nextIndex(const Document& document, uint32_t tag, int32_t key1) {
  // Counts up from 0 to the first missing index, so records later in the list past a gap are not
  // seen.
  int32_t index = 0;
  while (document.record({tag, key1, index, 0})) ++index;
  return index;
}

}  // namespace

DocumentBuilder::Voice& DocumentBuilder::Voice::syllable(int lyricType, int32_t lyric, int32_t syllable) {
  namespace la = records::lyric_assignment;
  if (lastEntry_ == 0) throw std::invalid_argument("a syllable needs an entry");
  if (lyricType < 0 || lyricType > 2) throw std::invalid_argument("lyric types are 0..2");
  // The lyric type picks the assignment tag; the assignment goes at the next free index under the
  // entry, so an entry can carry several syllables.
  const uint32_t tag = records::kLyricTypes[lyricType].assignmentTag;
  flags(ex::kHasLyrics);
  Bytes record(la::kSize, 0);
  la::lyric.set(record.data(), int16_t(lyric));
  la::syllable.set(record.data(), int16_t(syllable));
  builder_.document_.setRecord({tag, lastEntry_, nextIndex(builder_.document_, tag, lastEntry_), 0}, std::move(record));
  return *this;
}

DocumentBuilder::Voice& DocumentBuilder::Voice::articulation(int16_t definition) {
  namespace ar = records::articulation;
  if (lastEntry_ == 0) throw std::invalid_argument("an articulation needs an entry");
  // Articulations also go at the next free index under the entry number, after any already
  // attached.
  flags(ex::kHasArticulations);
  Bytes record(ar::kSize, 0);
  ar::definition.set(record.data(), definition);
  builder_.document_.setRecord({ar::kTag, lastEntry_, nextIndex(builder_.document_, ar::kTag, lastEntry_), 0},
                               std::move(record));
  return *this;
}

DocumentBuilder& DocumentBuilder::lyric(int lyricType, int32_t number, std::string_view text) {
  if (lyricType < 0 || lyricType > 2) throw std::invalid_argument("lyric types are 0..2");
  // The lyric text is stored with a trailing zero under the type's text tag and replaces any text
  // with the same number.
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  document_.setRecord({records::kLyricTypes[lyricType].textTag, number, 0, 0}, std::move(bytes));
  return *this;
}

DocumentBuilder& DocumentBuilder::articulationDefinition(int32_t number, uint16_t character, int16_t font) {
  namespace ad = records::articulation_definition;
  // Writes a new definition record that replaces any record with the same number.
  Bytes record(ad::kSize, 0);
  ad::character.set(record.data(), character);
  ad::font.set(record.data(), font);
  ad::size.set(record.data(), 24);
  document_.setRecord({ad::kTag, number, 0, 0}, std::move(record));
  return *this;
}

DocumentBuilder& DocumentBuilder::clefOctaveShift(int32_t staffId, int16_t octaves) {
  // staff() writes a staff record for every listed staff, so after requireStaff the record is
  // there to copy.
  requireStaff(staffId);
  Bytes record = *document_.record({records::staff::kTag, staffId, 0, 0});
  records::staff::clefOctaveShift.set(record.data(), octaves);
  document_.setRecord({records::staff::kTag, staffId, 0, 0}, std::move(record));
  return *this;
}

DocumentBuilder::Voice& DocumentBuilder::Voice::flags(uint32_t extraFlags) {
  // The bits are ORed in, so flags already set stay set.
  if (lastEntry_ == 0) throw std::invalid_argument("flags need an entry");
  builder_.entryFlags(lastEntry_, extraFlags);
  return *this;
}

DocumentBuilder& DocumentBuilder::entryFlags(int32_t entryNumber, uint32_t extraFlags) {
  // The frames are scanned in key order for the first entry with this number; the frame is copied,
  // changed and written back whole.
  for (const auto& [key, frame] : document_.frames()) {
    for (size_t at = 0; at + ex::kSize <= frame.size(); at += ex::kSize) {
      if (ex::number.get(frame.data() + at) != entryNumber) continue;
      // The key is copied out of the map before setFrame changes the map, and the function returns
      // right after the write, so the loop never goes on over changed frames.
      const FrameKey where = key;
      Bytes marked = frame;
      ex::flags.set(marked.data() + at, ex::flags.get(marked.data() + at) | extraFlags);
      document_.setFrame(where, std::move(marked));
      return *this;
    }
  }
  throw std::invalid_argument("no entry " + std::to_string(entryNumber));
}

// --- how a measure is laid out

Bytes DocumentBuilder::measureRecord(int32_t measure) const {
  // Returns a copy for the caller to change; several callers use it only to check that the measure
  // exists.
  const Bytes* record = document_.record({records::measure::kTag, measure, 0, 0});
  if (measure < 1 || measure > document_.measureCount() || !record)
    throw std::invalid_argument("no measure " + std::to_string(measure));
  return *record;
}

void DocumentBuilder::requireStaff(int32_t staffId) const {
  // A staff counts as existing only when it is in the global list.
  if (document_.slotOfStaff(staffId) == 0) throw std::invalid_argument("no staff with id " + std::to_string(staffId));
}

DocumentBuilder& DocumentBuilder::measureWidth(int32_t measure, int16_t width) {
  if (width < 0) throw std::invalid_argument("a measure width is not negative");
  // The width replaces the stored one in a copy of the measure record, which is then written back.
  Bytes record = measureRecord(measure);
  records::measure::width.set(record.data(), width);
  document_.setRecord({records::measure::kTag, measure, 0, 0}, std::move(record));
  return *this;
}

DocumentBuilder& DocumentBuilder::positioning(int32_t measure, uint16_t mode) {
  namespace m = records::measure;
  // Only the mode bits change; bits outside kPositioningModeMask, such as the smart-shape flag,
  // are kept.
  if (mode > m::kPositioningModeMask) throw std::invalid_argument("positioning modes are 0..7");
  Bytes record = measureRecord(measure);
  m::positioning.set(record.data(), uint16_t((m::positioning.get(record.data()) & ~m::kPositioningModeMask) | mode));
  document_.setRecord({m::kTag, measure, 0, 0}, std::move(record));
  return *this;
}

DocumentBuilder& DocumentBuilder::beatChart(int32_t measure, std::span<const ChartElement> elements, int16_t barline,
                                            int16_t minimumWidth) {
  namespace bc = records::beatchart;
  const Bytes soms = measureRecord(measure);
  const int32_t duration = int32_t(records::measure::beats.get(soms.data())) * records::measure::beatDuration.get(soms.data());
  if (elements.empty()) throw std::invalid_argument("a beat chart needs at least one element");
  // Times must rise strictly and stay inside the measure; starting from -1 lets the first element
  // sit at time 0.
  int32_t previous = -1;
  for (const ChartElement& element : elements) {
    if (element.time <= previous || element.time >= duration)
      throw std::invalid_argument("measure " + std::to_string(measure) + ": beat chart times must rise inside the measure of " +
                                  std::to_string(duration) + " EDU; " + std::to_string(element.time) + " does not");
    previous = element.time;
  }
  // A chart the measure had goes first, so that no element of it stays behind.
  std::vector<RecordKey> old;
  for (const auto& [key, bytes] : document_.records())
    if (key.tag == bc::kTag && key.key1 == measure) old.push_back(key);
  for (const RecordKey& key : old) document_.eraseRecord(key);

  Bytes header(bc::kSize, 0);
  bc::header::totalDuration.set(header.data(), duration);
  bc::header::totalWidth.set(header.data(), barline);
  bc::header::minimumWidth.set(header.data(), minimumWidth);
  // The header sits at kHeaderIndex and the elements at indices from 1 in the given order.
  document_.setRecord({bc::kTag, measure, bc::kHeaderIndex, 0}, std::move(header));
  int32_t index = 1;
  for (auto it = elements.begin(); it != elements.end(); ++it, ++index) {
    Bytes element(bc::kSize, 0);
    bc::element::time.set(element.data(), it->time);
    bc::element::position.set(element.data(), it->position);
    // Each element ends where the next one starts, and the last at the barline: positions 0, 200,
    // 400 with barline 600 give ends 200, 400, 600.
    bc::element::end.set(element.data(), std::next(it) == elements.end() ? barline : std::next(it)->position);
    bc::element::minimumPosition.set(element.data(), it->minimumPosition);
    document_.setRecord({bc::kTag, measure, index, 0}, std::move(element));
  }
  return *this;
}

DocumentBuilder& DocumentBuilder::multimeasureRest(int32_t firstMeasure, int16_t width) {
  // Only checks that the first measure exists; the rest record is keyed by that measure and
  // replaces any earlier one.
  measureRecord(firstMeasure);
  Bytes record(records::multimeasure_rest::kSize, 0);
  records::multimeasure_rest::width.set(record.data(), width);
  document_.setRecord({records::multimeasure_rest::kTag, firstMeasure, 0, 0}, std::move(record));
  return *this;
}

// --- dynamics

DocumentBuilder& DocumentBuilder::noteExpression(int32_t entryNumber, int16_t definition, int16_t horizontalOffset,
                                                 int16_t verticalOffset, uint16_t extraFlags) {
  namespace ne = records::note_expression;
  // Finds the entry as entryFlags does, sets its expressions flag, and appends the expression at
  // the next free index under the entry number; it throws when no frame holds the entry.
  for (const auto& [key, frame] : document_.frames()) {
    for (size_t at = 0; at + ex::kSize <= frame.size(); at += ex::kSize) {
      if (ex::number.get(frame.data() + at) != entryNumber) continue;
      const FrameKey where = key;
      Bytes marked = frame;
      ex::flags.set(marked.data() + at, ex::flags.get(marked.data() + at) | ex::kHasExpressions);
      document_.setFrame(where, std::move(marked));
      Bytes record(ne::kSize, 0);
      ne::definition.set(record.data(), definition);
      ne::horizontalOffset.set(record.data(), horizontalOffset);
      ne::verticalOffset.set(record.data(), verticalOffset);
      // The text-expression bit is always set, whatever extraFlags holds.
      ne::flags.set(record.data(), uint16_t(ne::kTextExpression | extraFlags));
      document_.setRecord({ne::kTag, entryNumber, nextIndex(document_, ne::kTag, entryNumber), 0}, std::move(record));
      return *this;
    }
  }
  throw std::invalid_argument("no entry " + std::to_string(entryNumber));
}

DocumentBuilder& DocumentBuilder::measureExpression(int32_t staffId, int32_t measure, int32_t position,
                                                    int16_t definition, int16_t verticalOffset, int16_t horizontalOffset) {
  namespace me = records::measure_expression;
  namespace m = records::measure;
  requireStaff(staffId);
  // The staff id shares the flags word with kSingleStaff, so it must fit inside kStaffMask.
  if (staffId > me::kStaffMask) throw std::invalid_argument("a single-staff expression needs a staff id up to 1023");
  Bytes soms = measureRecord(measure);
  const int32_t duration = int32_t(m::beats.get(soms.data())) * m::beatDuration.get(soms.data());
  // The position must lie inside the measure and fit the record's 16-bit field.
  if (position < 0 || position >= duration || position > INT16_MAX)
    throw std::invalid_argument("measure " + std::to_string(measure) + ": an expression at " + std::to_string(position) +
                                " EDU lies outside the measure");
  Bytes record(me::kSize, 0);
  me::definition.set(record.data(), definition);
  me::position.set(record.data(), int16_t(position));
  me::verticalOffset.set(record.data(), verticalOffset);
  me::flags.set(record.data(), uint16_t(me::kSingleStaff | staffId));
  me::staff.set(record.data(), int16_t(staffId));
  me::horizontalOffset.set(record.data(), horizontalOffset);
  document_.setRecord({me::kTag, measure, nextIndex(document_, me::kTag, measure), 0}, std::move(record));
  // The measure record is marked as having measure expressions, in the same call that adds the
  // expression.
  m::flags.set(soms.data(), uint16_t(m::flags.get(soms.data()) | m::kHasMeasureExpressions));
  document_.setRecord({m::kTag, measure, 0, 0}, std::move(soms));
  return *this;
}

DocumentBuilder& DocumentBuilder::hairpin(int32_t staffId, int16_t type, ShapeEnd start, ShapeEnd end,
                                          int16_t openingWidth) {
  namespace ss = records::smart_shape;
  // Only the two hairpin types get through; smartShape itself accepts any type.
  if (type != ss::kCrescendo && type != ss::kDecrescendo)
    throw std::invalid_argument("a hairpin is a crescendo or a decrescendo");
  return smartShape(staffId, type, start, end, openingWidth);
}

DocumentBuilder& DocumentBuilder::smartShape(int32_t staffId, int16_t type, ShapeEnd start, ShapeEnd end,
                                             int16_t openingWidth) {
  namespace ss = records::smart_shape;
  namespace m = records::measure;
  requireStaff(staffId);
  // (measure, position) pairs are compared in order: a start at (3, 0) with an end at (2, 500) is
  // refused, while an end at (3, 0) is accepted.
  if (start.position < 0 || end.position < 0 ||
      std::tie(end.measure, end.position) < std::tie(start.measure, start.position))
    throw std::invalid_argument("a hairpin ends before it starts or lies before its measure");
  Bytes startMeasure = measureRecord(start.measure);
  measureRecord(end.measure);
  Bytes record(ss::kSize, 0);
  ss::type.set(record.data(), type);
  ss::staff.set(record.data(), int16_t(staffId));
  // Both ends are written the same way, through the field group of each end.
  for (const auto& [field, value] : {std::pair{ss::start, start}, std::pair{ss::end, end}}) {
    field.measure.set(record.data(), int16_t(value.measure));
    field.position.set(record.data(), value.position);
    field.verticalOffset.set(record.data(), value.verticalOffset);
  }
  ss::openingWidth.set(record.data(), openingWidth);
  // The shape takes a number one above the highest stored smart-shape number, or 1 when there are
  // none.
  int32_t number = 1;
  for (const auto& [key, bytes] : document_.records())
    if (key.tag == ss::kTag) number = std::max(number, key.key1 + 1);
  document_.setRecord({ss::kTag, number, 0, 0}, std::move(record));
  // Only the start measure is flagged as having smart shapes.
  m::positioning.set(startMeasure.data(), uint16_t(m::positioning.get(startMeasure.data()) | m::kHasSmartShapes));
  document_.setRecord({m::kTag, start.measure, 0, 0}, std::move(startMeasure));
  return *this;
}

// --- playback

DocumentBuilder& DocumentBuilder::playbackTempo(int16_t tempo, int16_t unit) {
  namespace pt = records::playback_tempo;
  // One playback tempo record exists, under key 0; each call replaces it.
  Bytes record(pt::kSize, 0);
  pt::tempo.set(record.data(), tempo);
  pt::unit.set(record.data(), unit);
  document_.setRecord({pt::kTag, 0, 0, 0}, std::move(record));
  return *this;
}

namespace {

void addTempoChange(Document& document, int32_t measure, int32_t position, int32_t value, int16_t unit,
                    uint16_t flags) {
  namespace tc = records::tempo_change;
  Bytes record(tc::kSize, 0);
  tc::position.set(record.data(), position);
  tc::value.set(record.data(), value);
  tc::unit.set(record.data(), unit);
  tc::flags.set(record.data(), flags);
  // Tempo changes stack up under their measure at the next free index, in call order.
  document.setRecord({tc::kTag, measure, nextIndex(document, tc::kTag, measure), 0}, std::move(record));
}

}  // namespace

DocumentBuilder& DocumentBuilder::tempoChange(int32_t measure, int32_t position, double quartersPerMinute) {
  // Only checks the measure; the position is not compared with its length.
  measureRecord(measure);
  // value x 0.05859375 x unit / 65536 quarters per minute, with a quarter as the unit.
  const double value = quartersPerMinute * 65536.0 / (0.05859375 * 1024);
  addTempoChange(document_, measure, position, int32_t(value + 0.5), 1024, 0);
  return *this;
}

DocumentBuilder& DocumentBuilder::relativeTempoChange(int32_t measure, int32_t position, int32_t perMille) {
  measureRecord(measure);
  // A relative change stores the per-mille value with unit 0 and the relative flag.
  addTempoChange(document_, measure, position, perMille, 0, records::tempo_change::kRelative);
  return *this;
}

DocumentBuilder& DocumentBuilder::tempoPlayback(int16_t number, int16_t tempo, int16_t unit) {
  namespace xd = records::expression_definition;
  const Bytes* existing = document_.record({xd::kTag, number, 0, 0});
  // The older form must hold at least its header, because the playback, header and flags words are
  // set in place.
  if (!existing || existing->size() < xd::kHeaderSize) throw std::invalid_argument("no text expression definition " + std::to_string(number));
  Bytes record = *existing;
  xd::playback1.set(record.data(), tempo);
  xd::playback2.set(record.data(), unit);
  xd::headerWord.set(record.data(), int16_t(xd::headerWord.get(record.data()) | records::expression_tempo::kPlaysTempo));
  // The playback-type bits are replaced by tempo playback; other flag bits are kept.
  xd::flags.set(record.data(), uint16_t((xd::flags.get(record.data()) & ~xd::kPlaybackTypeMask) | records::expression_tempo::kTempoPlayback));
  // The newer form shares the playback, header and flags words (bytes 4 to 11).
  if (const Bytes* newer = document_.record({kNewerDefinitionTag, number, 0, 0}); newer && newer->size() >= 12) {
    Bytes shared = *newer;
    std::copy(record.begin() + 4, record.begin() + 12, shared.begin() + 4);
    document_.setRecord({kNewerDefinitionTag, number, 0, 0}, std::move(shared));
  }
  // The older form is written after the newer one; both writes go through setRecord, so a
  // recording document logs both.
  document_.setRecord({xd::kTag, number, 0, 0}, std::move(record));
  return *this;
}

// --- text expression definitions

DocumentBuilder& DocumentBuilder::font(int32_t number, std::string name) {
  // Sets or replaces the table entry through setFont, so the change is journalled like any other
  // font change.
  if (number < 0 || name.empty()) throw std::invalid_argument("a font has a number of 0 or more and a name");
  document_.setFont(number, std::move(name));
  return *this;
}

DocumentBuilder& DocumentBuilder::measureExpressionOnList(int32_t measure, int32_t position, int16_t definition,
                                                          int16_t verticalOffset, int32_t list, uint16_t extraFlags) {
  namespace me = records::measure_expression;
  namespace m = records::measure;
  // The list number takes the staff bits of the flags word, which is why extraFlags may not touch
  // them or the single-staff bit.
  if (list < 0 || list > me::kStaffMask) throw std::invalid_argument("staff list numbers are 0..1023");
  if (extraFlags & (me::kSingleStaff | me::kStaffMask)) throw std::invalid_argument("extra flags name no staff");
  Bytes soms = measureRecord(measure);
  // The position is checked only against the 16-bit range, not against the measure's length.
  if (position < 0 || position > INT16_MAX) throw std::invalid_argument("an expression's position is 0..32767 EDU");
  Bytes record(me::kSize, 0);
  me::definition.set(record.data(), definition);
  me::position.set(record.data(), int16_t(position));
  me::verticalOffset.set(record.data(), verticalOffset);
  me::flags.set(record.data(), uint16_t(list | extraFlags));
  document_.setRecord({me::kTag, measure, nextIndex(document_, me::kTag, measure), 0}, std::move(record));
  m::flags.set(soms.data(), uint16_t(m::flags.get(soms.data()) | m::kHasMeasureExpressions));
  document_.setRecord({m::kTag, measure, 0, 0}, std::move(soms));
  return *this;
}

DocumentBuilder& DocumentBuilder::expressionStaffList(uint32_t tag, int32_t list, int32_t staff) {
  namespace sl = records::expression_staff_list;
  // Each staff list record is keyed by list and staff, with zeroed bytes as its content.
  if (tag != sl::kScoreTag && tag != sl::kPartsTag && tag != sl::kScoreTag2 && tag != sl::kPartsTag2)
    throw std::invalid_argument("not a staff list tag");
  // The top and bottom markers are accepted without a staff; any other value must be a listed
  // staff.
  if (staff != sl::kTopStaff && staff != sl::kBottomStaff) requireStaff(staff);
  document_.setRecord({tag, list, staff, 0}, Bytes(records::other::kSize, 0));
  return *this;
}

DocumentBuilder& DocumentBuilder::expressionStaffPosition(int32_t measure, int32_t expression, int32_t staffId,
                                                          int16_t horizontalOffset, int16_t verticalOffset) {
  namespace mp = records::measure_expression_position;
  // The position is appended at the next free index under the measure.
  requireStaff(staffId);
  Bytes record(mp::kSize, 0);
  mp::expression.set(record.data(), int16_t(expression));
  mp::staff.set(record.data(), int16_t(staffId));
  mp::horizontalOffset.set(record.data(), horizontalOffset);
  mp::verticalOffset.set(record.data(), verticalOffset);
  document_.setRecord({mp::kTag, measure, nextIndex(document_, mp::kTag, measure), 0}, std::move(record));
  return *this;
}

DocumentBuilder& DocumentBuilder::textBlock(int32_t staffId, int32_t measure, std::string_view text,
                                            int16_t horizontalPosition, int16_t verticalPosition, bool bounded) {
  namespace ta = records::text_block_assignment;
  requireStaff(staffId);
  measureRecord(measure);
  if (text.find('\0') != std::string_view::npos) throw std::invalid_argument("a text block's text has no zero byte");
  // The block number must be free under both the header and the text tag, as in addTextBlock, so
  // an orphaned text is never overwritten.
  int32_t block = 1;
  while (document_.record({records::text_block::kTag, block, 0, 0}) || document_.record({records::block_text::kTag, block, 0, 0}))
    ++block;
  Bytes header(records::text_block::kSize, 0);
  records::text_block::bounded.set(header.data(), int16_t(bounded ? 1 : 0));
  document_.setRecord({records::text_block::kTag, block, 0, 0}, std::move(header));
  Bytes blockText(text.begin(), text.end());
  blockText.push_back(0);
  document_.setRecord({records::block_text::kTag, block, 0, 0}, std::move(blockText));
  // Each staff and measure pair can hold several blocks; this one takes the first free index
  // there.
  int32_t index = 0;
  while (document_.record({ta::kTag, staffId, measure, index})) ++index;
  Bytes assignment(ta::kSize, 0);
  ta::textBlock.set(assignment.data(), int16_t(block));
  ta::horizontalPosition.set(assignment.data(), horizontalPosition);
  ta::verticalPosition.set(assignment.data(), verticalPosition);
  document_.setRecord({ta::kTag, staffId, measure, index}, std::move(assignment));
  return *this;
}

DocumentBuilder& DocumentBuilder::expressionFontDefaults(int32_t font, int size, int16_t style) {
  namespace fd = records::font_defaults;
  // The font must already be in the table; the defaults are stored under kTextExpressions and
  // replace earlier ones.
  if (document_.fonts().find(font) == document_.fonts().end())
    throw std::invalid_argument("font " + std::to_string(font) + " is not in the font table");
  Bytes record(fd::kSize, 0);
  fd::font.set(record.data(), int16_t(font));
  fd::size.set(record.data(), int16_t(size));
  fd::style.set(record.data(), style);
  document_.setRecord({fd::kTag, fd::kTextExpressions, 0, 0}, std::move(record));
  return *this;
}

DocumentBuilder& DocumentBuilder::expressionDefinition(int16_t number, std::string_view text, int32_t font, int size,
                                                       int16_t style) {
  namespace older = records::expression_definition;
  namespace newer = records::expression_definition2004;
  // The font must be in the table and fit a byte, since the older form packs the font into the low
  // byte of its font word.
  if (number < 1) throw std::invalid_argument("definition numbers start at 1");
  const auto fontName = document_.fonts().find(font);
  if (font > 0xFF || fontName == document_.fonts().end())
    throw std::invalid_argument("font " + std::to_string(font) + " is not in the font table");
  if (size < 1 || size > 127) throw std::invalid_argument("a definition's size is 1..127 points");
  if (older::sizeForText(text.size()) > older::kReadSize || text.find('\0') != std::string_view::npos)
    throw std::invalid_argument("a definition's text is at most " + std::to_string(older::kReadSize - older::kHeaderSize - 1) +
                                " characters without a zero byte");

  // The text follows the header at kTextOffset; sizeForText sizes the record and the remaining
  // bytes stay zero.
  Bytes plain(older::sizeForText(text.size()), 0);
  // Font and size share one word: font 3 at size 24 gives 3 | 24 << 8 = 6147.
  older::fontWord.set(plain.data(), int16_t(uint16_t(font | (size << 8))));
  older::styleWord.set(plain.data(), style);
  std::copy(text.begin(), text.end(), plain.begin() + older::kTextOffset);
  document_.setRecord({older::kTag, number, 0, 0}, std::move(plain));

  // Only headers are checked here, so the first number without a header is used, and its text
  // record is written or replaced next.
  int32_t block = 1;
  while (document_.record({records::text_block::kTag, block, 0, 0})) ++block;
  document_.setRecord({records::text_block::kTag, block, 0, 0}, Bytes(records::text_block::kSize, 0));
  // The block text carries the older form's font, size and style as commands before the text:
  // Times, 24, style 1, "f" gives "^font(Times)^size(24)^nfx(1)f"; the style is printed as
  // unsigned.
  const std::string formatted = "^font(" + fontName->second + ")^size(" + std::to_string(size) + ")^nfx(" +
                                std::to_string(uint16_t(style)) + ")" + std::string(text);
  Bytes blockText(formatted.begin(), formatted.end());
  blockText.push_back(0);
  document_.setRecord({records::block_text::kTag, block, 0, 0}, std::move(blockText));

  // The newer form names the block and gets an empty description.
  Bytes newerForm(newer::sizeForDescription(0), 0);
  newer::textBlock.set(newerForm.data(), int16_t(block));
  newer::kindWord.set(newerForm.data(), newer::kNewDefinitionKind);
  document_.setRecord({kNewerDefinitionTag, number, 0, 0}, std::move(newerForm));
  return *this;
}

namespace {
int32_t listLength(const Document& document, int32_t system) {
  // Counts the system's usage records from index 0 to the first missing one, and never past
  // kMaxIndex + 1.
  int32_t index = 0;
  while (index <= records::staff_usage::kMaxIndex &&
         document.record({records::staff_usage::kTag, system, index, 0}))
    ++index;
  return index;
}
}  // namespace

DocumentBuilder& DocumentBuilder::staffPosition(int32_t staffId, int32_t position) {
  namespace u = records::staff_usage;
  // A slot maps to index slot - 1 of the global list; writing that record marks the staff list
  // stale again.
  const int32_t slot = document_.slotOfStaff(staffId);
  if (slot == 0) throw std::invalid_argument("no staff with id " + std::to_string(staffId));
  Bytes usage = *document_.record({u::kTag, u::kGlobalSystem, slot - 1, 0});
  u::position.set(usage.data(), position);
  document_.setRecord({u::kTag, u::kGlobalSystem, slot - 1, 0}, std::move(usage));
  return *this;
}

DocumentBuilder& DocumentBuilder::staffShortName(int32_t staffId, std::string_view name) {
  // Each call makes a new text block and points the short name at it; an earlier short-name block
  // is left as it is.
  requireStaff(staffId);
  Bytes spec = *document_.record({records::staff::kTag, staffId, 0, 0});
  records::staff::shortNameText.set(spec.data(), int16_t(document_.addTextBlock(name)));
  document_.setRecord({records::staff::kTag, staffId, 0, 0}, std::move(spec));
  return *this;
}

DocumentBuilder& DocumentBuilder::system(int32_t number, int32_t firstMeasure, int32_t endMeasure, int32_t top,
                                         uint32_t tag) {
  namespace sy = records::staff_system;
  if (number < 1 || number > INT16_MAX) throw std::invalid_argument("systems are numbered 1..32767");
  // endMeasure is exclusive, so first 1 and end 5 hold measures 1 to 4, and endMeasure may be one
  // past the last measure.
  if (firstMeasure < 1 || endMeasure <= firstMeasure || endMeasure > document_.measureCount() + 1)
    throw std::invalid_argument("system " + std::to_string(number) + " must hold measures of the document");
  Bytes record(sy::kSize, 0);
  sy::firstMeasure.set(record.data(), int16_t(firstMeasure));
  sy::endMeasure.set(record.data(), int16_t(endMeasure));
  sy::top.set(record.data(), top);
  // Tag 0 stands for the default system tag; any other tag is stored as given.
  document_.setRecord({tag == 0 ? sy::kTag : tag, number, 0, 0}, std::move(record));
  return *this;
}

DocumentBuilder& DocumentBuilder::systemStaff(int32_t system, int32_t staffId, int32_t position) {
  namespace u = records::staff_usage;
  namespace sy = records::staff_system;
  requireStaff(staffId);
  // The current tag is preferred and the older tag is tried when there is none; the system is
  // marked optimized before the staff is appended to its usage list.
  uint32_t tag = sy::kTag;
  if (!document_.record({tag, system, 0, 0})) tag = sy::kOlderTag;
  const Bytes* spec = document_.record({tag, system, 0, 0});
  if (!spec) throw std::invalid_argument("no system " + std::to_string(system));
  Bytes flagged = *spec;
  sy::flags.set(flagged.data(), uint16_t(sy::flags.get(flagged.data()) | sy::kOptimized));
  document_.setRecord({tag, system, 0, 0}, std::move(flagged));
  Bytes usage(u::kSize, 0);
  u::staff.set(usage.data(), int16_t(staffId));
  u::position.set(usage.data(), position);
  // The usage goes at the end of this system's dense list, after the staves already there.
  document_.setRecord({u::kTag, system, listLength(document_, system), 0}, std::move(usage));
  return *this;
}

DocumentBuilder& DocumentBuilder::page(int32_t number, int32_t firstSystem, int32_t height) {
  namespace pg = records::page;
  if (number < 1 || number > INT16_MAX) throw std::invalid_argument("pages are numbered 1..32767");
  // The page record is keyed by its number and replaces any earlier one.
  Bytes record(pg::kSize, 0);
  pg::firstSystem.set(record.data(), int16_t(firstSystem));
  pg::height.set(record.data(), height);
  document_.setRecord({pg::kTag, number, 0, 0}, std::move(record));
  return *this;
}

DocumentBuilder& DocumentBuilder::group(int32_t system, int32_t id, int32_t firstStaff, int32_t lastStaff,
                                        std::string_view name, int16_t bracketKind) {
  namespace g = records::staff_group;
  requireStaff(firstStaff);
  requireStaff(lastStaff);
  // Both end staves must be listed; a non-empty name becomes a new text block, and the group is
  // keyed by system and id.
  if (id < g::kFirstId || id > g::kLastId) throw std::invalid_argument("group ids are 1..1000");
  Bytes record(g::kSize, 0);
  g::firstStaff.set(record.data(), int16_t(firstStaff));
  g::lastStaff.set(record.data(), int16_t(lastStaff));
  g::bracketKind.set(record.data(), bracketKind);
  if (!name.empty()) g::fullNameText.set(record.data(), int16_t(document_.addTextBlock(name)));
  document_.setRecord({g::kTag, system, id, 0}, std::move(record));
  return *this;
}

}  // namespace simhost
