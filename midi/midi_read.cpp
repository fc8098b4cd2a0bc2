/*
 * Reads a Standard MIDI file into a time-ordered list of records, each holding the meta events of
 * one tick with the measure, offset, beat, metre and track in force. read resets the object, reads
 * the header, then every track in turn. Track 1 is read first and its time signatures go into
 * grid_, which later tracks follow so that all tracks share its measure grid. Every byte read
 * stays inside the current chunk; fail() keeps its message and throws Failure, which read catches
 * while still handing out the records gathered so far. Channel and system-exclusive messages are
 * only skipped over.
 */
#include "midi/midi_read.h"

#include <algorithm>

namespace midi {

namespace {
constexpr std::uint8_t kMetaStatus = 0xFF;
constexpr std::uint8_t kSysexStatus = 0xF0;
constexpr std::uint8_t kSysexContinuation = 0xF7;
constexpr std::uint8_t kEndOfTrack = 0x2F;
constexpr std::uint8_t kTempo = 0x51;
constexpr std::uint8_t kSmpteOffset = 0x54;
constexpr std::uint8_t kTimeSignature = 0x58;
constexpr std::int32_t kDefaultTempo = 500000;  // 120 quarter notes per minute
constexpr int kMaxVariableLengthBytes = 4;
// Larger powers are refused before 1 << power is formed.
constexpr int kMaxDenominatorPower = 30;

// Only these three kinds are kept as texts; other meta types add no text.
bool isMetaText(std::uint8_t type) {
  return type == static_cast<std::uint8_t>(MetaText::kText) || type == static_cast<std::uint8_t>(MetaText::kMarker) ||
         type == static_cast<std::uint8_t>(MetaText::kCuePoint);
}

// Beats count from 1 and are given only on a beat: with 480 ticks per beat, offset 960 gives 3 and
// offset 500 gives 0.
std::int32_t beatOf(std::int64_t offset, std::int64_t ticksPerBeat) {
  if (ticksPerBeat <= 0 || offset % ticksPerBeat != 0) return 0;
  return static_cast<std::int32_t>(offset / ticksPerBeat + 1);
}
}  // namespace

// The first text of the kind, or null when the record has none.
const std::string* LEventRec::text(MetaText kind) const {
  for (const TimedText& t : texts)
    if (t.kind == kind) return &t.bytes;
  return nullptr;
}

// --- byte level

std::uint8_t TMidiRead::readByte() {
  // Reads end at the current chunk's end as well as at the file's end.
  if (position_ >= chunkEnd_ || position_ >= bytes_.size()) fail(messages::kBeyondEof);
  return static_cast<std::uint8_t>(bytes_[position_++]);
}

std::uint32_t TMidiRead::readNumber(int width) {
  std::uint32_t value = 0;
  // Big-endian: bytes 0x01 0xE0 give 480.
  for (int i = 0; i < width; ++i) value = (value << 8) | readByte();
  return value;
}

// Seven bits per byte, with the high bit set on all but the last: 0x81 0x00 gives 128. A fifth
// byte is never read; the number fails instead.
std::uint32_t TMidiRead::readVariableLength() {
  std::uint32_t value = 0;
  for (int i = 0; i < kMaxVariableLengthBytes; ++i) {
    const std::uint8_t byte = readByte();
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return value;
  }
  fail(messages::kLongNumber);
}

std::string TMidiRead::readBytes(std::uint32_t count) {
  const std::size_t limit = std::min<std::size_t>(chunkEnd_, bytes_.size());
  // Compares count with the room left, so position_ + count is never formed.
  if (count > limit - position_) fail(messages::kBeyondEof);
  std::string out(bytes_.substr(position_, count));
  position_ += count;
  return out;
}

void TMidiRead::skipBytes(std::uint64_t count) {
  const std::size_t limit = std::min<std::size_t>(chunkEnd_, bytes_.size());
  if (count > limit - position_) fail(messages::kBeyondEof);
  position_ += static_cast<std::size_t>(count);
}

// Reads the 8-byte chunk header; the chunk's bytes end `chunkLength_` later. A
// length past the end of the file is found when the chunk is entered.
void TMidiRead::readChunkHeader() {
  // The bound is lifted to the file's end first so the header's own bytes can be read past the
  // previous chunk.
  chunkEnd_ = bytes_.size();
  chunkId_.clear();
  for (int i = 0; i < 4; ++i) chunkId_ += static_cast<char>(readByte());
  chunkLength_ = readNumber(4);
  // A length running past the file is left for the callers to catch.
  chunkEnd_ = position_ + static_cast<std::size_t>(chunkLength_);
}

// --- messages

void TMidiRead::warn(std::string_view text) {
  // Each text is kept once, in the order first met.
  if (std::find(messages_.begin(), messages_.end(), text) == messages_.end()) messages_.emplace_back(text);
}

void TMidiRead::fail(std::string_view text) {
  warn(text);
  throw Failure{};
}

// --- header

void TMidiRead::readHeader() {
  readChunkHeader();
  if (chunkId_ != "MThd") fail(messages::kHeaderId);
  if (chunkLength_ < 6) fail(messages::kHeaderLength);
  if (chunkLength_ > 6) warn(messages::kHeaderLonger);
  if (chunkEnd_ > bytes_.size()) fail(messages::kBeyondEof);
  // Formats above 2 fail; format 0 must hold one track, and format 2 is read for its first track
  // only.
  format_ = static_cast<int>(readNumber(2));
  if (format_ > 2) fail(messages::kFormat);
  trackCount_ = static_cast<int>(readNumber(2));
  if (trackCount_ == 0) fail(messages::kNoTracks);
  if (format_ == 0 && trackCount_ > 1) fail(messages::kFormat0Tracks);
  if (format_ == 2 && trackCount_ > 1) {
    warn(messages::kFormat2Tracks);
    trackCount_ = 1;
  }
  const std::uint32_t division = readNumber(2);
  if (division & 0x8000) {
    // SMPTE time: the high byte is the negated frame rate, the low byte ticks per frame.
    warn(messages::kSmpteDivision);
    // The high byte read as signed is minus the frame rate, so 0xE7 gives 25; 25 frames of 40
    // ticks make division_ 1000.
    int framesPerSecond = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
    // A rate of 29 is counted as 30.
    if (framesPerSecond == 29) framesPerSecond = 30;
    if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 30) warn(messages::kUnusualFrames);
    division_ = static_cast<std::int64_t>(framesPerSecond) * (division & 0xFF);
  } else {
    division_ = division;
  }
  if (division_ == 0) fail(messages::kZeroDivision);
  // Skips whatever a longer header holds past its six bytes.
  skipBytes(chunkEnd_ - position_);  // a longer header's extra bytes
}

// --- tracks

LEventRec TMidiRead::stateRecord(int track) const {
  LEventRec record;
  record.time = time_;
  record.measure = measure_;
  record.offset = offset_;
  // 1024 EDU per division ticks: offset 240 with division 480 gives 512.
  record.offsetEdu = offset_ * 1024 / division_;
  record.beat = beatOf(offset_, ticksPerBeat_);
  record.numerator = numerator_;
  record.denominator = denominator_;
  record.ticksPerBeat = ticksPerBeat_;
  record.ticksPerMeasure = ticksPerMeasure_;
  record.track = track;
  // Sequence numbers follow the order in which records were opened.
  record.sequence = nextSequence_;
  return record;
}

void TMidiRead::openRecordAt(int track) {
  open_ = stateRecord(track);
  ++nextSequence_;
  // The open record belongs to this tick; readMetaEvent opens a new one once time_ moves.
  openTime_ = time_;
}

void TMidiRead::closeRecord() {
  if (!open_) return;
  insert(std::move(*open_));
  open_.reset();
}

// Records stay in time order, a new one after every record not later than it;
// nothing is kept past the end of track 1.
void TMidiRead::insert(LEventRec record) {
  // Nothing after track 1's end-of-track time is kept; since track 1 is read first, this bound
  // holds for every later track.
  if (endOfTrack1_ && record.time > *endOfTrack1_) return;
  if (record.endOfTrack && record.track == 1) endOfTrack1_ = record.time;
  const std::int64_t time = record.time;
  list_.emplace(time, std::move(record));
}

// A record on the first beat of `measure`, reached by stepping whole measures
// from the current one, with the state in force.
void TMidiRead::markMeasure(std::int64_t measure) {
  closeRecord();
  LEventRec record = stateRecord(1);
  // At measure 3, offset 600, with 1920 ticks per measure, measure 5 begins at time_ + 1320 +
  // 1920.
  record.time = time_ + (ticksPerMeasure_ - offset_) + (measure - measure_ - 1) * ticksPerMeasure_;
  record.measure = measure;
  record.offset = 0;
  record.offsetEdu = 0;
  record.beat = 1;
  // Only these marks carry the tempo in force; stateRecord leaves the tempo fields to the tempo
  // events.
  record.tempo = tempo_;
  record.quartersPerMinute = 60000000.0L / tempo_;
  record.synthetic = true;
  insert(std::move(record));
}

void TMidiRead::readDeltaTime(int track) {
  const std::uint32_t delta = readVariableLength();
  // reached is taken before the position moves, so a delta that jumps over a measure start still
  // marks it. Only track 1 marks, each of the two measures at most once, and the first measure
  // only from measure 2 on.
  const std::int64_t reached = measure_ + (offset_ + delta) / ticksPerMeasure_;
  if (track == 1) {
    if (!firstMeasureReached_ && range_.firstMeasure >= 2 && measure_ < range_.firstMeasure &&
        reached >= range_.firstMeasure) {
      firstMeasureReached_ = true;
      markMeasure(range_.firstMeasure);
    }
    const std::int64_t afterLast = range_.lastMeasure + 1;
    if (!afterLastReached_ && range_.lastMeasure != MidiReadRange::kToTheEnd && measure_ < afterLast &&
        reached >= afterLast) {
      afterLastReached_ = true;
      markMeasure(afterLast);
    }
  }
  time_ += delta;
  // With 1920 ticks per measure, offset 1800 and a delta of 240, the offset becomes 2040, then the
  // measure goes up by 1 and the offset becomes 120.
  offset_ += delta;
  measure_ += offset_ / ticksPerMeasure_;
  offset_ %= ticksPerMeasure_;
  if (track != 1) followGrid();
}

// Takes over every time signature of track 1 reached by now, and the position it
// gives: the measure and offset where track 1 stood at that time, plus the ticks since.
void TMidiRead::followGrid() {
  // Each grid point at or before time_ sets the metre and moves the position to the point's
  // measure and offset plus the ticks since, wrapping whole measures.
  while (nextGridPoint_ < grid_.size() && grid_[nextGridPoint_].time <= time_) {
    const GridPoint& point = grid_[nextGridPoint_++];
    numerator_ = point.numerator;
    denominator_ = point.denominator;
    ticksPerBeat_ = point.ticksPerBeat;
    ticksPerMeasure_ = point.numerator * point.ticksPerBeat;
    measure_ = point.measure;
    offset_ = point.offset + (time_ - point.time);
    measure_ += offset_ / ticksPerMeasure_;
    offset_ %= ticksPerMeasure_;
  }
}

// A status byte, or the running status when the byte is a data byte; the data
// byte is then the message's first one (kept in lastData_).
std::uint8_t TMidiRead::readStatus(bool& running) {
  const std::uint8_t byte = readByte();
  // A byte below 0x80 is data. Only channel statuses (below 0xF0) become the running status; meta
  // and system-exclusive bytes leave it unchanged.
  running = (byte & 0x80) == 0;
  if (!running) {
    if (byte < 0xF0) runningStatus_ = byte;
    lastStatus_ = byte;
    return byte;
  }
  // Data before any channel status cannot be read.
  if (runningStatus_ == 0) fail(messages::kRunningStatus);
  lastData_ = byte;
  return runningStatus_;
}

void TMidiRead::readTimeSignature(std::string_view data) {
  if (data.size() < 2) fail(messages::kShortMeta);
  const std::int32_t numerator = static_cast<std::uint8_t>(data[0]);
  const int power = static_cast<std::uint8_t>(data[1]);
  if (numerator == 0) fail(messages::kZeroNumerator);
  if (power > kMaxDenominatorPower) fail(messages::kZeroBeat);
  const std::int64_t denominator = std::int64_t{1} << power;
  // With division 480, a denominator of 8 gives 240 ticks per beat and a denominator of 2 gives
  // 960.
  const std::int64_t ticksPerBeat = 4 * division_ / denominator;
  if (ticksPerBeat == 0) fail(messages::kZeroBeat);

  // A time signature off the old beat restarts the measure here: the offset becomes 0 and the open
  // record's time moves back by the old offset.
  if (offset_ % ticksPerBeat_ != 0) {
    warn(messages::kOffbeatTimeSignature);
    open_->time -= offset_;
    offset_ = 0;
  }
  numerator_ = numerator;
  denominator_ = static_cast<std::int32_t>(denominator);
  ticksPerBeat_ = ticksPerBeat;
  // Switching 4/4 at offset 1440 (480 ticks per beat) to 3/4 gives 1440 ticks per measure, so the
  // lines below start the next measure at offset 0.
  ticksPerMeasure_ = numerator * ticksPerBeat;
  // A shorter measure may already be full at this offset.
  measure_ += offset_ / ticksPerMeasure_;
  offset_ %= ticksPerMeasure_;

  // Only track 1 writes the grid that other tracks follow.
  if (open_->track == 1)
    grid_.push_back({time_, measure_, offset_, numerator_, denominator_, ticksPerBeat_});

  // The open record is brought up to the new metre and position.
  open_->measure = measure_;
  open_->offset = offset_;
  open_->offsetEdu = offset_ * 1024 / division_;
  open_->beat = beatOf(offset_, ticksPerBeat_);
  open_->numerator = numerator_;
  open_->denominator = denominator_;
  open_->ticksPerBeat = ticksPerBeat_;
  open_->ticksPerMeasure = ticksPerMeasure_;
}

void TMidiRead::readTempo(std::string_view data) {
  if (data.size() < 3) fail(messages::kShortMeta);
  // Three big-endian bytes of microseconds per quarter: 500000 gives 60000000 / 500000 = 120
  // quarters per minute.
  const std::int32_t tempo = (static_cast<std::uint8_t>(data[0]) << 16) | (static_cast<std::uint8_t>(data[1]) << 8) |
                             static_cast<std::uint8_t>(data[2]);
  if (tempo == 0) fail(messages::kZeroTempo);
  tempo_ = tempo;
  open_->tempo = tempo;
  open_->quartersPerMinute = 60000000.0L / tempo;
}

void TMidiRead::setInitialState(const LEventRec& record, std::uint8_t type) {
  // Track 1's events at time 0 set the initial state; an SMPTE offset and the texts share
  // initialText_.
  if (type == kTimeSignature) initialTimeSignature_ = record;
  else if (type == kTempo) initialTempo_ = record;
  else if (type == kSmpteOffset || isMetaText(type)) initialText_ = record;
}

void TMidiRead::readMetaEvent(int track) {
  const std::uint8_t type = readByte();
  const std::uint32_t length = readVariableLength();
  const std::string data = readBytes(length);
  // Meta events at one tick share one record; a new record opens when none is open or when time
  // has moved.
  if (!open_ || openTime_ != time_) {
    closeRecord();
    openRecordAt(track);
  }
  if (type == kEndOfTrack) {
    // Only track 1's end marks a record as an end of track; closing the record leaves none open,
    // which readTrack takes as the track's end.
    open_->endOfTrack = track == 1;
    closeRecord();
    return;
  }
  if (isMetaText(type)) {
    const auto kind = static_cast<MetaText>(type);
    if (open_->text(kind)) {  // a second text of one kind at one tick gets a record of its own
      closeRecord();
      openRecordAt(track);
    }
    open_->texts.push_back({kind, data});
  } else if (type == kTempo) {
    readTempo(data);
  } else if (type == kSmpteOffset) {
    if (data.size() < 5) fail(messages::kShortMeta);
    open_->smpteOffset = SmpteOffset{static_cast<std::uint8_t>(data[0]), static_cast<std::uint8_t>(data[1]),
                                     static_cast<std::uint8_t>(data[2]), static_cast<std::uint8_t>(data[3]),
                                     static_cast<std::uint8_t>(data[4])};
  } else if (type == kTimeSignature) {
    readTimeSignature(data);
  }
  if (track == 1 && time_ == 0) setInitialState(*open_, type);
}

void TMidiRead::readTrack(int track) {
  readChunkHeader();
  if (chunkId_ != "MTrk") fail(messages::kTrackId);
  if (chunkEnd_ > bytes_.size()) fail(messages::kBeyondEof);

  // Every track starts at measure 1 in 4/4 at the default tempo, with no running status.
  time_ = 0;
  measure_ = 1;
  offset_ = 0;
  numerator_ = 4;
  denominator_ = 4;
  ticksPerBeat_ = division_;
  ticksPerMeasure_ = 4 * division_;
  tempo_ = kDefaultTempo;
  runningStatus_ = 0;
  open_.reset();
  nextGridPoint_ = 0;
  // Later tracks take track 1's time-0 metre at once.
  if (track != 1) followGrid();

  bool ended = false;
  while (!ended && position_ < chunkEnd_) {
    readDeltaTime(track);
    bool running = false;
    const std::uint8_t status = readStatus(running);
    if (status == kMetaStatus) {
      readMetaEvent(track);
      // The end-of-track event closes the record it made; it is the only meta
      // event that leaves no record open.
      ended = !open_;
    } else if (status == kSysexStatus || status == kSysexContinuation) {
      skipBytes(readVariableLength());
    } else if (status >= 0xF0) {
      fail(messages::kStatusByte);
    } else {
      // Messages from 0xC0 to 0xDF have one data byte and the rest have two; under running status
      // the first data byte was already read.
      const int dataBytes = (status >= 0xC0 && status <= 0xDF) ? 1 : 2;
      skipBytes(dataBytes - (running ? 1 : 0));
    }
  }
  // A track without an end event gets a record at its last position and a warning.
  if (!ended) {
    closeRecord();
    LEventRec end = stateRecord(track);
    end.endOfTrack = track == 1;
    insert(std::move(end));
    warn(messages::kMissingEnd);
  }
  // Moves to the next chunk even when the end event came before the chunk's end.
  position_ = chunkEnd_;  // bytes after the end-of-track event are not read
}

bool TMidiRead::read(std::string_view bytes, MidiReadRange range) {
  *this = TMidiRead{};
  bytes_ = bytes;
  range_ = range;
  bool ok = true;
  try {
    readHeader();
    // Defaults for a file without time-0 events on track 1: a quarter-note beat, four beats per
    // measure and tempo 120.
    initialTimeSignature_ = LEventRec{};
    initialTimeSignature_.ticksPerBeat = division_;
    initialTimeSignature_.ticksPerMeasure = 4 * division_;
    initialTempo_ = LEventRec{};
    initialTempo_.ticksPerBeat = division_;
    initialTempo_.ticksPerMeasure = 4 * division_;
    initialTempo_.tempo = kDefaultTempo;
    initialTempo_.quartersPerMinute = 120;
    for (int track = 1; track <= trackCount_; ++track) readTrack(track);
  } catch (const Failure&) {
    ok = false;
  }
  // Records read before a failure are still handed out in time order.
  events_.clear();
  events_.reserve(list_.size());
  for (auto& [time, record] : list_) events_.push_back(std::move(record));
  list_.clear();
  return ok;
}

}  // namespace midi
