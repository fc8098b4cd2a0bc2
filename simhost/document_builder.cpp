/*
 * Implements the fluent builder by writing straight into the held Document. staff and measures add
 * staves and their 'SOIS' and 'SOMS' records at once, while the signature setters only change the
 * values that later measures copy. voice finds where its frame's next entry starts and how long
 * the measure is. A Voice then appends one fixed-size entry record per call by copying the whole
 * frame, adding the entry and storing it back, and advances its position by the entry's duration.
 */
#include "simhost/document_builder.h"

#include <stdexcept>

#include "host/records/layouts.h"

namespace simhost {

namespace ex = records::exentry;

DocumentBuilder& DocumentBuilder::staff(int32_t id, std::string name, int16_t clef) {
  if (id < 1) throw std::invalid_argument("staff ids start at 1");
  // A nonzero slot means the id is already among the staves.
  if (document_.slotOfStaff(id) != 0) throw std::invalid_argument("staff id " + std::to_string(id) + " is used twice");
  std::vector<Staff> staves = document_.staves();
  staves.push_back({id, std::move(name)});
  document_.setStaves(std::move(staves));
  // Zero-filled, so every field but the clef starts at 0.
  Bytes record(records::staff::kSize, 0);
  records::staff::clef.set(record.data(), clef);
  document_.setRecord({records::staff::kTag, id, 0, 0}, std::move(record));
  return *this;
}

DocumentBuilder& DocumentBuilder::timeSignature(int beats, int32_t beatDuration) {
  if (beats < 1 || beats > 32767 || beatDuration < 1 || beatDuration > 32767)
    throw std::invalid_argument("a time signature needs 1..32767 beats of 1..32767 EDU");
  beats_ = int16_t(beats);
  beatDuration_ = int16_t(beatDuration);
  return *this;
}

DocumentBuilder& DocumentBuilder::keySignature(int key) {
  if (key < -32768 || key > 32767) throw std::invalid_argument("a key signature is a 16-bit value");
  key_ = int16_t(key);
  return *this;
}

DocumentBuilder& DocumentBuilder::measures(int count) {
  for (int i = 0; i < count; ++i) {
    // Numbering continues from the document's current count, so repeated calls append after
    // earlier measures; the count is raised with each record.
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
  if (document_.slotOfStaff(staffId) == 0) throw std::invalid_argument("no staff with id " + std::to_string(staffId));
  if (measure < 1 || measure > document_.measureCount())
    throw std::invalid_argument("no measure " + std::to_string(measure));
  if (layer < 1 || layer > kLayers) throw std::invalid_argument("no layer " + std::to_string(layer));
  const Bytes* soms = document_.record({records::measure::kTag, measure, 0, 0});
  // Widened before multiplying: 3 beats of kQuarter give 3 × 1024 = 3072 EDU.
  const int32_t measureDuration =
      int32_t(records::measure::beats.get(soms->data())) * records::measure::beatDuration.get(soms->data());
  const FrameKey frame{staffId, measure, layer};
  int32_t position = 0;
  if (const Bytes* entries = document_.frame(frame); entries && !entries->empty()) {
    // The next entry starts where the frame's last entry ends: one at 1024 with an actual duration
    // of 512 puts the next at 1536.
    const uint8_t* last = entries->data() + entries->size() - ex::kSize;
    position = ex::position.get(last) + ex::actualDuration.get(last);
  }
  return Voice(*this, frame, position, measureDuration);
}

DocumentBuilder::Voice& DocumentBuilder::Voice::note(int32_t duration, Pitch pitch) { return add(duration, {&pitch, 1}); }

DocumentBuilder::Voice& DocumentBuilder::Voice::chord(int32_t duration, std::initializer_list<Pitch> pitches) {
  return add(duration, {pitches.begin(), pitches.size()});
}

DocumentBuilder::Voice& DocumentBuilder::Voice::chord(int32_t duration, std::span<const Pitch> pitches) {
  if (pitches.empty()) throw std::invalid_argument("a chord needs at least one pitch");
  return add(duration, pitches);
}

DocumentBuilder::Voice& DocumentBuilder::Voice::rest(int32_t duration) { return add(duration, {}); }

DocumentBuilder::Voice& DocumentBuilder::Voice::add(int32_t duration, std::span<const Pitch> pitches) {
  if (duration < 1) throw std::invalid_argument("durations are positive");
  if (pitches.size() > size_t(ex::kMaxNotes)) throw std::invalid_argument("an entry holds at most 12 notes");
  // With a 4096 EDU measure and position 3072, a 1024 entry fills the measure exactly, while a
  // 2048 one throws and nothing is written.
  if (position_ + duration > measureDuration_)
    throw std::invalid_argument("staff " + std::to_string(frame_.staff) + ", measure " + std::to_string(frame_.measure) +
                                ", layer " + std::to_string(frame_.layer) + ": an entry of " + std::to_string(duration) +
                                " EDU at " + std::to_string(position_) + " overfills the measure of " +
                                std::to_string(measureDuration_) + " EDU");
  Document& document = builder_.document_;
  uint8_t entry[ex::kSize] = {};
  ex::number.set(entry, document.newEntryNumber());
  ex::position.set(entry, position_);
  ex::duration.set(entry, duration);
  // Both durations match, so voice() later finds the frame's end from position plus
  // actualDuration.
  ex::actualDuration.set(entry, duration);
  ex::flags.set(entry, pitches.empty() ? 0u : ex::kIsNote);
  ex::noteCount.set(entry, uint8_t(pitches.size()));
  for (size_t i = 0; i < pitches.size(); ++i) {
    uint8_t* note = entry + ex::noteOffset(int(i));
    records::exnote::displacement.set(note, pitches[i].displacement);
    records::exnote::alteration.set(note, pitches[i].alteration);
    // Note ids run 1, 2, 3 in the order the pitches were given.
    records::exnote::noteId.set(note, uint16_t(i + 1));
  }
  // The document hands frames out as const Bytes, so the entry is appended to a copy that is then
  // stored back whole.
  Bytes frame = document.frame(frame_) ? *document.frame(frame_) : Bytes{};
  frame.insert(frame.end(), entry, entry + ex::kSize);
  document.setFrame(frame_, std::move(frame));
  // Advanced only after the frame was stored, so a throw leaves the Voice where it was.
  position_ += duration;
  return *this;
}

}  // namespace simhost
