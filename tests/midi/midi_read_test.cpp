/*
 * Tests of TMidiRead that build Standard MIDI File bytes with the smf helpers, pass them to
 * read(), and check its result, its messages() and the event records it keeps. Each record holds a
 * tick time, a 1-based measure, an offset in ticks, an offset in EDU at 1024 per quarter, and the
 * meta texts found at that tick. The cases cover header checks, variable-length numbers, running
 * status, system exclusive and meta events, the meter grid, range records, later tracks, and
 * damaged files. Every case reads with a fresh reader, so no messages carry over between cases.
 */
#include "midi/midi_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/midi/smf_writer.h"

namespace {

using midi::LEventRec;
using midi::MetaText;
using midi::TMidiRead;
namespace msg = midi::messages;

// Turns message constants and literals into the same std::vector<std::string> type that messages()
// and markers() are compared with; an empty list gives an empty vector.
std::vector<std::string> texts(std::initializer_list<std::string_view> list) { return {list.begin(), list.end()}; }

// The markers the reader kept, as "measure:offsetEdu:text".
std::vector<std::string> markers(const TMidiRead& reader) {
  // Events are visited in reader order, and only those holding a marker text are kept. Their EDU
  // offset is truncated: 5 ticks at 96 per quarter are 5 * 1024 / 96 = 53.3, shown as 53.
  std::vector<std::string> out;
  for (const LEventRec& r : reader.events())
    if (const std::string* m = r.text(MetaText::kMarker))
      out.push_back(std::to_string(r.measure) + ":" + std::to_string(r.offsetEdu) + ":" + *m);
  return out;
}

// One complete track chunk holding a marker at tick 0 and an end of track; header cases append it
// so a good header has a track to read.
const std::string kOneTrack = smf::Track().marker(0, "A").end().bytes();

// Division is only compared when ok is true, so the 1024 given for failing cases is never checked.
struct HeaderCase {
  const char* name;
  std::string bytes;
  bool ok;
  std::vector<std::string> messages;
  std::int64_t division;
};

// SMPTE divisions hold a negative frame rate in the high byte and ticks per frame in the low byte.
// 0xE728 is 25 frames of 40 ticks, so the expected 1000; 0xE30A has 29 frames counted as 30, times
// 10 = 300. The "longer header" case has 8 content bytes instead of 6; it only warns, and the
// division 96 shows the extra bytes were skipped.
TEST(MidiReadHeader, ChecksInOrderAndDivision) {
  const HeaderCase cases[] = {
      {"plain", smf::header(0, 1, 480) + kOneTrack, true, {}, 480},
      {"wrong id", smf::chunk("MThx", std::string(6, '\0')) + kOneTrack, false, texts({msg::kHeaderId}), 1024},
      {"short header", smf::chunk("MThd", std::string(5, '\0')), false, texts({msg::kHeaderLength}), 1024},
      {"longer header", smf::chunk("MThd", smf::bigEndian(0, 2) + smf::bigEndian(1, 2) + smf::bigEndian(96, 2) + "xy") +
                            kOneTrack,
       true, texts({msg::kHeaderLonger}), 96},
      {"format 3", smf::header(3, 1, 96) + kOneTrack, false, texts({msg::kFormat}), 1024},
      {"no tracks", smf::header(1, 0, 96), false, texts({msg::kNoTracks}), 1024},
      {"format 0 two tracks", smf::header(0, 2, 96) + kOneTrack + kOneTrack, false, texts({msg::kFormat0Tracks}), 1024},
      // Only track 1 of a format 2 file is read: the broken second track is never reached.
      {"format 2 two tracks", smf::header(2, 2, 96) + kOneTrack + "junk", true, texts({msg::kFormat2Tracks}), 96},
      {"smpte 25 x 40", smf::header(1, 1, 0xE728) + kOneTrack, true, texts({msg::kSmpteDivision}), 1000},
      {"smpte 29 as 30", smf::header(1, 1, 0xE30A) + kOneTrack, true, texts({msg::kSmpteDivision}), 300},
      {"smpte 20 unusual", smf::header(1, 1, 0xEC0A) + kOneTrack, true,
       texts({msg::kSmpteDivision, msg::kUnusualFrames}), 200},
      {"zero division", smf::header(1, 1, 0) + kOneTrack, false, texts({msg::kZeroDivision}), 0},
      {"smpte zero ticks per frame", smf::header(1, 1, 0xE700) + kOneTrack, false,
       texts({msg::kSmpteDivision, msg::kZeroDivision}), 0},
      {"empty file", "", false, texts({msg::kBeyondEof}), 1024},
      {"cut in the header", smf::header(1, 1, 96).substr(0, 11), false, texts({msg::kBeyondEof}), 1024},
      {"header length past the file", "MThd" + smf::bigEndian(1000, 4) + std::string(6, '\0'), false,
       texts({msg::kHeaderLonger, msg::kBeyondEof}), 1024},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMidiRead reader;
    // read() returns false on any error that stops reading, while warnings such as kHeaderLonger
    // or kSmpteDivision still give true.
    EXPECT_EQ(reader.read(c.bytes), c.ok);
    EXPECT_EQ(reader.messages(), c.messages);
    if (c.ok) {
      EXPECT_EQ(reader.division(), c.division);
    }
  }
}

TEST(MidiReadHeader, SmpteDivisionPlacesMarkersByItsTicksPerQuarter) {
  // 25 frames of 40 ticks: 1000 ticks per quarter, a measure of 4/4 is 4000 ticks.
  TMidiRead reader;
  // 4500 ticks at 1000 per quarter lie 500 ticks past the 4000-tick first measure, and 500 * 1024
  // / 1000 = 512 EDU.
  ASSERT_TRUE(reader.read(smf::header(1, 1, 0xE728) + smf::Track().marker(4500, "Hit").end().bytes()));
  EXPECT_EQ(markers(reader), texts({"2:512:Hit"}));
}

// Each boundary pair is where the 7-bit groups grow by one byte. The expected measure and offset
// use 384 ticks, one 4/4 measure at 96 per quarter; 4/4 is the meter in force before any time
// signature.
TEST(MidiReadNumbers, VariableLengthDeltaTimes) {
  struct Case {
    std::uint32_t delta;
    std::size_t encodedBytes;
  };
  for (const Case c : {Case{0, 1}, {0x7F, 1}, {0x80, 2}, {0x3FFF, 2}, {0x4000, 3}, {0x1FFFFF, 3}, {0x200000, 4},
                       {0x0FFFFFFF, 4}}) {
    SCOPED_TRACE(c.delta);
    EXPECT_EQ(smf::variableLength(c.delta).size(), c.encodedBytes);
    TMidiRead reader;
    ASSERT_TRUE(reader.read(smf::file(0, 96, {smf::Track().marker(c.delta, "m").end()})));
    ASSERT_FALSE(reader.events().empty());
    EXPECT_EQ(reader.events().front().time, c.delta);
    EXPECT_EQ(reader.events().front().measure, 1 + c.delta / 384);
    EXPECT_EQ(reader.events().front().offset, c.delta % 384);
  }
}

TEST(MidiReadNumbers, FiveByteNumberIsRefused) {
  TMidiRead reader;
  // The first four bytes all set the continuation bit, so the number would need a fifth byte,
  // which is refused.
  EXPECT_FALSE(reader.read(smf::file(0, 96, {smf::Track().raw("\x81\x80\x80\x80\x00").marker(0, "m").end()})));
  EXPECT_EQ(reader.messages(), texts({msg::kLongNumber}));
}

// 20 deltas of 0x0FFFFFFF add up to about 5.4e9 ticks, past 32 bits. A division of 1 makes a 4/4
// measure 4 ticks, and the expectations use 64-bit arithmetic to match.
TEST(MidiReadNumbers, TimesPastThirtyTwoBitsKeepCounting) {
  smf::Track track;
  for (int i = 0; i < 20; ++i) track.marker(0x0FFFFFFF, "m" + std::to_string(i));
  TMidiRead reader;
  ASSERT_TRUE(reader.read(smf::file(0, 1, {track.end()})));
  const LEventRec& last = reader.events()[19];
  EXPECT_EQ(last.time, 20LL * 0x0FFFFFFF);
  EXPECT_EQ(last.measure, 1 + 20LL * 0x0FFFFFFF / 4);
  EXPECT_EQ(last.offset, 20LL * 0x0FFFFFFF % 4);
  EXPECT_EQ(*last.text(MetaText::kMarker), "m19");
}

// Program change and channel pressure take one data byte and pitch bend takes two; a wrong count
// would misalign every later byte. The marker's time is the sum of the deltas: 0 + 10 * 8 = 80.
// Note-ons and other channel messages make no records of their own.
TEST(MidiReadEvents, RunningStatusAndChannelMessagesAreSteppedOver) {
  smf::Track track(/*runningStatus=*/true);
  track.noteOn(0, 60).noteOn(10, 64).noteOn(10, 67)  // two running-status note-ons
      .channel(10, 0xC0, {5}).channel(10, 0xC0, {6})  // program changes: one data byte, second one running
      .channel(10, 0xD0, {40})                        // channel pressure: one data byte
      .channel(10, 0xE0, {0, 64}).channel(10, 0xE0, {1, 64})
      .marker(10, "after");
  TMidiRead reader;
  ASSERT_TRUE(reader.read(smf::file(0, 96, {track.end()})));
  EXPECT_EQ(reader.messages(), texts({}));
  ASSERT_EQ(reader.events().size(), 1u);  // the end of track shares the marker's tick
  EXPECT_EQ(reader.events()[0].time, 80);
  EXPECT_TRUE(reader.events()[0].endOfTrack);
  EXPECT_EQ(*reader.events()[0].text(MetaText::kMarker), "after");
}

// A meta event between running-status notes does not clear the running status, so the note at tick
// 10 still parses. The markers are at ticks 5 and 15, which are 53 and 160 EDU.
TEST(MidiReadEvents, RunningStatusSurvivesMetaEvents) {
  smf::Track track(/*runningStatus=*/true);
  track.noteOn(0, 60).marker(5, "between").noteOn(5, 62).marker(5, "after");
  TMidiRead reader;
  ASSERT_TRUE(reader.read(smf::file(0, 96, {track.end()})));
  EXPECT_EQ(markers(reader), texts({"1:53:between", "1:160:after"}));
}

// The raw bytes are a zero delta, an F7 escape and a length of 2, so both sysex forms are skipped
// by their lengths. The marker at tick 96 is then one quarter, 1024 EDU, into measure 1.
TEST(MidiReadEvents, SystemExclusiveTakesItsLength) {
  // The sysex data holds an F7 and a byte that looks like a meta status: both are data.
  std::string data = std::string("\x43\x10\x4C\xF7\xFF\x06\x01X", 8);
  smf::Track track;
  track.sysex(0, data).raw(std::string("\x00\xF7\x02\x01\x02", 5)).marker(96, "after");
  TMidiRead reader;
  ASSERT_TRUE(reader.read(smf::file(0, 96, {track.end()})));
  EXPECT_EQ(reader.messages(), texts({}));
  EXPECT_EQ(markers(reader), texts({"1:1024:after"}));
}

// Each listed status is a system status other than F0, F7 or FF; it fails the read even after a
// good marker.
TEST(MidiReadEvents, SystemStatusesOtherThanSysexAndMetaAreInvalid) {
  for (int status : {0xF1, 0xF2, 0xF6, 0xF8, 0xFE}) {
    SCOPED_TRACE(status);
    smf::Track track;
    track.marker(0, "before").raw(std::string(1, '\0') + static_cast<char>(status) + std::string(3, '\0'));
    TMidiRead reader;
    EXPECT_FALSE(reader.read(smf::file(0, 96, {track.end()})));
    EXPECT_EQ(reader.messages(), texts({msg::kStatusByte}));
  }
}

TEST(MidiReadEvents, RunningStatusWithoutStatusFails) {
  TMidiRead reader;
  // 0x3C is a data byte with no earlier status to run on.
  EXPECT_FALSE(reader.read(smf::file(0, 96, {smf::Track().raw(std::string("\x00\x3C\x40", 3)).end()})));
  EXPECT_EQ(reader.messages(), texts({msg::kRunningStatus}));
}

// Texts at one tick join the current record until a second marker arrives, which starts a new
// record. So "words" stays with "first", the cue goes with "second", and the end of track marks
// only the last record.
TEST(MidiReadEvents, TwoMarkersAtOneTickGetRecordsOfTheirOwnInFileOrder) {
  smf::Track track;
  track.marker(48, "first").text(0, "words").marker(0, "second").cue(0, "cue");
  TMidiRead reader;
  ASSERT_TRUE(reader.read(smf::file(0, 96, {track.end()})));
  const auto& events = reader.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].time, 48);
  EXPECT_EQ(events[1].time, 48);
  EXPECT_EQ(*events[0].text(MetaText::kMarker), "first");
  EXPECT_EQ(*events[0].text(MetaText::kText), "words");
  EXPECT_EQ(events[0].text(MetaText::kCuePoint), nullptr);
  EXPECT_EQ(*events[1].text(MetaText::kMarker), "second");
  EXPECT_EQ(*events[1].text(MetaText::kCuePoint), "cue");
  EXPECT_FALSE(events[0].endOfTrack);
  EXPECT_TRUE(events[1].endOfTrack);
}

// Tempo is microseconds per quarter: 60,000,000 / 600000 = 100 and / 400000 = 150 quarters per
// minute. The tick-0 SMPTE offset and tempo share one record, and they are also the reader's
// initial state.
TEST(MidiReadEvents, TempoAndSmpteOffset) {
  smf::Track track;
  track.smpte(0, 1, 2, 3, 4, 5).tempo(0, 600000).tempo(96, 400000);
  TMidiRead reader;
  ASSERT_TRUE(reader.read(smf::file(0, 96, {track.end()})));
  const auto& events = reader.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].smpteOffset, (midi::SmpteOffset{1, 2, 3, 4, 5}));
  EXPECT_EQ(events[0].tempo, 600000);
  EXPECT_DOUBLE_EQ(static_cast<double>(events[0].quartersPerMinute), 100.0);
  EXPECT_EQ(events[1].tempo, 400000);
  EXPECT_DOUBLE_EQ(static_cast<double>(events[1].quartersPerMinute), 150.0);
  EXPECT_EQ(reader.initialTempo().tempo, 600000);
  EXPECT_EQ(reader.initialText().smpteOffset, (midi::SmpteOffset{1, 2, 3, 4, 5}));
}

struct MeterCase {
  const char* name;
  smf::Track track;
  std::vector<std::string> markers;
  bool warned;
};

// The second timeSignature argument is a power of two, so (3, 2) is 3/4, (6, 3) is 6/8 and (2, 2)
// is 2/4. In "3/4 from the start", tick 600 is 24 ticks into measure 3 (which starts at 576), so
// 256 EDU. In "between beats", the 3/4 at tick 120 restarts measure 1 there, so 120 + 288 = 408 is
// measure 2. In "shorter measure already full", the 2/4 measure of 192 ticks has already ended by
// tick 288, so 288 is 96 ticks, 1024 EDU, into measure 2.
TEST(MidiReadMeter, TimeSignaturesAndTheOffBeatShift) {
  // 96 ticks per quarter; a 4/4 measure is 384 ticks.
  const MeterCase cases[] = {
      {"3/4 from the start", smf::Track().timeSignature(0, 3, 2).marker(288, "m2").marker(312, "m2.25"),
       {"2:0:m2", "3:256:m2.25"}, false},
      {"6/8: beats are eighths", smf::Track().timeSignature(0, 6, 3).marker(48 * 7, "m2b2"), {"2:512:m2b2"}, false},
      {"on beat 2 stays there", smf::Track().timeSignature(96, 2, 2).marker(0, "at").marker(96, "next"),
       {"1:1024:at", "2:0:next"}, false},
      {"between beats: shifted onto beat 1", smf::Track().timeSignature(120, 3, 2).marker(0, "at").marker(288, "next"),
       {"1:0:at", "2:0:next"}, true},
      // A measure that the new signature has already filled ends there.
      {"shorter measure already full", smf::Track().marker(288, "b4").timeSignature(0, 2, 2).marker(0, "same"),
       {"2:1024:b4", "2:1024:same"}, false},
  };
  for (const MeterCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMidiRead reader;
    smf::Track track = c.track;
    ASSERT_TRUE(reader.read(smf::file(0, 96, {track.end()})));
    EXPECT_EQ(markers(reader), c.markers);
    EXPECT_EQ(reader.messages(), c.warned ? texts({msg::kOffbeatTimeSignature}) : texts({}));
  }
}

// Tick 514 is 130 ticks into measure 2, not on a beat. The record is reported at that measure's
// downbeat, tick 384, but the new grid starts at 514; that is why the 5/8 at 814 is 12 ticks past
// the 288-tick 3/4 measure. Its eighth beat is 48 ticks.
TEST(MidiReadMeter, ShiftedSignatureMovesItsRecordToBeatOne) {
  TMidiRead reader;
  ASSERT_TRUE(reader.read(smf::file(0, 96, {smf::Track().timeSignature(384 + 130, 3, 2).timeSignature(300, 5, 3).end()})));
  const auto& events = reader.events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].time, 384);
  EXPECT_EQ(events[0].measure, 2);
  EXPECT_EQ(events[0].offset, 0);
  EXPECT_EQ(events[0].beat, 1);
  EXPECT_EQ(events[0].numerator, 3);
  EXPECT_EQ(events[0].ticksPerMeasure, 288);
  // The second one, 300 ticks on (past one 3/4 measure, 12 ticks in), is also off-beat;
  // the warning is given once.
  EXPECT_EQ(events[1].measure, 3);
  EXPECT_EQ(events[1].offset, 0);
  EXPECT_EQ(events[1].denominator, 8);
  EXPECT_EQ(events[1].ticksPerBeat, 48);
  EXPECT_EQ(reader.messages(), texts({msg::kOffbeatTimeSignature}));
  // Before the first signature arrives, the reader's initial meter is the default 4/4.
  EXPECT_EQ(reader.initialTimeSignature().numerator, 4);
}

TEST(MidiReadRange, FirstAndAfterLastMeasuresGetRecordsWithTheStateInForce) {
  smf::Track track;
  track.timeSignature(0, 3, 2).tempo(0, 600000).marker(10, "early").marker(288 * 8, "late");
  TMidiRead reader;
  // The range {3, 5} asks for a record at the start of measure 3 (2 * 288 = 576) and one at the
  // measure after measure 5 (5 * 288 = 1440). Each carries the meter, beat and tempo in force at
  // that point.
  ASSERT_TRUE(reader.read(smf::file(0, 96, {track.end()}), {3, 5}));
  std::vector<std::string> seen;
  for (const LEventRec& r : reader.events())
    if (r.synthetic) {
      seen.push_back(std::to_string(r.measure) + "@" + std::to_string(r.time));
      EXPECT_EQ(r.numerator, 3);
      EXPECT_EQ(r.beat, 1);
      EXPECT_EQ(r.tempo, 600000);
    }
  EXPECT_EQ(seen, texts({"3@576", "6@1440"}));
  // "late" lies 10 ticks past 8 * 288, so it is 106 EDU into measure 9, like "early" is in measure
  // 1.
  EXPECT_EQ(markers(reader), texts({"1:106:early", "9:106:late"}));
}

TEST(MidiReadRange, LaterTracksMakeNoRangeRecordsAndStopAtTrackOnesEnd) {
  smf::Track conductor;
  // The conductor ends at 1536 ticks, four 4/4 measures. The note track's markers fall at 768
  // (measure 3) and 1536 (measure 5), and "past" at 1537 is dropped.
  conductor.marker(0, "start").end(384 * 4);
  smf::Track notes;
  notes.noteOn(0, 60).marker(384 * 2, "inside").marker(384 * 2, "at end").marker(1, "past");
  TMidiRead reader;
  ASSERT_TRUE(reader.read(smf::file(1, 96, {conductor, notes.end()}), {2, 3}));
  EXPECT_EQ(markers(reader), texts({"1:0:start", "3:0:inside", "5:0:at end"}));
  int synthetic = 0;
  for (const LEventRec& r : reader.events()) synthetic += r.synthetic;
  // Range records come only from track 1; the note track adds none.
  EXPECT_EQ(synthetic, 2);
  for (const LEventRec& r : reader.events()) EXPECT_LE(r.time, 384 * 4);
}

// The time signatures of a format 1 file live in its first (conductor) track;
// a note track's markers fall into the measures that track makes, also after an
// off-beat signature moved the grid back onto a downbeat.
TEST(MidiReadTracks, LaterTracksFollowTheFirstTracksMeasures) {
  smf::Track conductor;
  // Measure 3 starts at 576, so the 6/8 at 624 falls half a quarter in. The note track's markers
  // are at 288, 336 and 720, and 720 - 624 = 96 ticks is a quarter into the restarted measure.
  conductor.timeSignature(0, 3, 2).timeSignature(96 * 3 * 2 + 48, 6, 3).marker(0, "shifted").end(96 * 3 * 4);
  smf::Track notes;
  notes.marker(96 * 3, "bar 2").marker(48, "bar 2 half").marker(384, "bar 3 after").end();
  TMidiRead reader;
  ASSERT_TRUE(reader.read(smf::file(1, 96, {conductor, notes})));
  EXPECT_EQ(reader.messages(), texts({msg::kOffbeatTimeSignature}));
  // The 6/8 arrives half a beat into measure 3 and restarts it there: 96 ticks later is
  // a quarter into that measure.
  EXPECT_EQ(markers(reader), texts({"2:0:bar 2", "2:512:bar 2 half", "3:0:shifted", "3:1024:bar 3 after"}));
  for (const LEventRec& r : reader.events())
    if (r.track == 2 && r.text(MetaText::kMarker)) EXPECT_EQ(r.numerator, r.measure >= 3 ? 6 : 3);
}

TEST(MidiReadTracks, MissingEndIsWarnedAndClosesTheTrack) {
  TMidiRead reader;
  // The track has no end event; the reader warns, still returns true, and closes the track with a
  // record at the last event's tick, 10 + 20 = 30.
  ASSERT_TRUE(reader.read(smf::file(0, 96, {smf::Track().marker(10, "m").noteOn(20, 60)})));
  EXPECT_EQ(reader.messages(), texts({msg::kMissingEnd}));
  ASSERT_EQ(reader.events().size(), 2u);
  EXPECT_TRUE(reader.events()[1].endOfTrack);
  EXPECT_EQ(reader.events()[1].time, 30);
}

TEST(MidiReadTracks, BytesAfterTheEndOfTrackAreSkipped) {
  TMidiRead reader;
  // The bytes after the end of track, including an invalid F1, lie inside the chunk's length and
  // are skipped, so the second track is still read.
  ASSERT_TRUE(reader.read(smf::file(1, 96, {smf::Track().marker(0, "a").end(10).raw("\xF1garbage"),
                                            smf::Track().marker(5, "b").end()})));
  EXPECT_EQ(markers(reader), texts({"1:0:a", "1:53:b"}));
}

struct DamagedCase {
  const char* name;
  std::string bytes;
  std::string_view message;
};

// good.substr(8) drops the good chunk's id and length, so the bad length 500 replaces them.
// Denominator power 9 makes a 512th-note beat of 384 / 512 ticks, which truncates to 0. The "long
// delta" is five bytes with continuation bits on the first four.
TEST(MidiReadDamaged, EachDamagedFileGivesOneMessage) {
  const std::string good = smf::Track().marker(0, "m").end().bytes();
  const std::string header = smf::header(0, 1, 96);
  const DamagedCase cases[] = {
      {"track id", header + smf::chunk("MTrx", "\x00\xFF\x2F\x00"), msg::kTrackId},
      {"track length past the file", header + "MTrk" + smf::bigEndian(500, 4) + good.substr(8), msg::kBeyondEof},
      {"cut inside an event", (header + good).substr(0, header.size() + 8 + 3), msg::kBeyondEof},
      {"meta length past the chunk", header + smf::Track().raw(std::string("\x00\xFF\x06\x40" "abc", 7)).bytes(),
       msg::kBeyondEof},
      {"sysex length past the chunk", header + smf::Track().raw(std::string("\x00\xF0\x7F\x01", 4)).bytes(),
       msg::kBeyondEof},
      {"note cut short", header + smf::Track().raw(std::string("\x00\x90\x3C", 3)).bytes(), msg::kBeyondEof},
      {"second track missing", smf::header(1, 2, 96) + good, msg::kBeyondEof},
      {"zero tempo", header + smf::Track().tempo(0, 0).end().bytes(), msg::kZeroTempo},
      {"short tempo", header + smf::Track().meta(0, 0x51, "\x07").end().bytes(), msg::kShortMeta},
      {"zero numerator", header + smf::Track().timeSignature(0, 0, 2).end().bytes(), msg::kZeroNumerator},
      {"beat below one tick", header + smf::Track().timeSignature(0, 4, 9).end().bytes(), msg::kZeroBeat},
      {"denominator power past any width", header + smf::Track().timeSignature(0, 4, 200).end().bytes(), msg::kZeroBeat},
      {"short time signature", header + smf::Track().meta(0, 0x58, "\x04").end().bytes(), msg::kShortMeta},
      {"short smpte offset", header + smf::Track().meta(0, 0x54, "\x01\x02").end().bytes(), msg::kShortMeta},
      {"long delta", header + smf::Track().raw("\xFF\xFF\xFF\xFF\x7F").end().bytes(), msg::kLongNumber},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMidiRead reader;
    EXPECT_FALSE(reader.read(c.bytes));
    EXPECT_EQ(reader.messages(), texts({c.message}));
  }
}

// Every prefix of a valid file, from empty up to one byte short, must fail with exactly one
// message, never zero or several.
TEST(MidiReadDamaged, EveryCutOfAGoodFileFailsWithOneMessage) {
  smf::Track track(true);
  track.timeSignature(0, 3, 2).tempo(0, 500000).marker(96, "A").noteOn(0, 60).noteOn(10, 62).sysex(5, "\x01\x02")
      .cue(40, "C").noteOff(30, 60);
  const std::string bytes = smf::file(0, 96, {track.end()});
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    TMidiRead reader;
    EXPECT_FALSE(reader.read(std::string_view(bytes).substr(0, size)));
    EXPECT_EQ(reader.messages().size(), 1u);
  }
}

}  // namespace
