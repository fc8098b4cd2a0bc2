/*
 * Runs beams::breakBeams on hand-built entry lists and checks the result as a short text picture.
 * rhythm lays the entries end to end as a single beam, and picture draws each entry's hidden flag,
 * beam start, secondary break and note or rest. The table test also checks that the value
 * breakBeams returns matches whether the entries changed. Further tests cover tuplet splits
 * through tupletTable and the two patterns, overWrite dropping stale breaks, hidden and
 * zero-length entries, and rests beside a split point. Each test copies its entries first, because
 * breakBeams edits the vector in place.
 */
#include "commands/beams/beam_breaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using beams::BeamBreakerSettings;
using beams::BeamEntry;
using beams::BeamMeasure;

// Entries one after the other from `start`; a negative duration is a rest.
std::vector<BeamEntry> rhythm(std::initializer_list<int> durations, std::int32_t start = 0) {
  std::vector<BeamEntry> out;
  std::int32_t position = start;
  for (int d : durations) {
    BeamEntry e;
    e.position = position;
    // Both duration fields take the absolute value, so rhythm({512, -512}) gives two entries 512
    // long, the second a rest.
    e.duration = e.actualDuration = d < 0 ? -d : d;
    e.isNote = d > 0;
    out.push_back(e);
    // Positions advance by the actual length: {256, 256, 128} starts its entries at 0, 256 and
    // 512.
    position += e.actualDuration;
  }
  // Only the first entry starts a beam, so the input is one unbroken beam; an empty list stays
  // empty.
  if (!out.empty()) out.front().beamStart = true;
  return out;
}

// One character per entry: '|' starts a beam, 'k0'..'k9' a secondary break
// keeping k beams, '.' nothing; rests are written in upper case ('R' plain).
std::string picture(const std::vector<BeamEntry>& entries) {
  std::string out;
  for (const BeamEntry& e : entries) {
    if (!out.empty()) out += ' ';
    // Hidden entries get an 'h' prefix, which the header comment leaves out.
    if (e.hidden) out += 'h';
    if (e.beamStart) out += '|';
    if (e.secondaryBreak) {
      int kept = 0;
      while (kept < beams::kSecondaryLevels && !e.secondaryBreak->broken[kept]) ++kept;
      out += 'k' + std::to_string(kept);
    }
    out += e.isNote ? "n" : "R";
  }
  return out;
}

// Sets only these two switches; every other field keeps the BeamBreakerSettings default.
BeamBreakerSettings only(bool primary, bool secondary) {
  BeamBreakerSettings s;
  s.breakPrimary = primary;
  s.secondary = secondary;
  return s;
}

// One table row: the input entries, the settings to run with, and the picture expected afterwards.
struct Case {
  const char* name;
  std::vector<BeamEntry> entries;
  BeamBreakerSettings settings;
  std::string expected;
};

// As the first two cases show, breakFour is what lets four equal sixteenths be halved.
BeamBreakerSettings withBreakFour() {
  BeamBreakerSettings s;
  s.breakFour = true;
  return s;
}

// Primary and secondary breaking are off here, so any change in the rest case comes from
// simpleBreakAllRests alone.
BeamBreakerSettings simpleRests() {
  BeamBreakerSettings s = only(false, false);
  s.simpleBreakAllRests = true;
  return s;
}

TEST(BeamBreaker, RhythmsToFlagsAndBreakRecords) {
  const Case cases[] = {
      {"four equal sixteenths stay whole without break4", rhythm({256, 256, 256, 256}), {}, "|n n n n"},
      {"four equal sixteenths with break4: 2 + 2", rhythm({256, 256, 256, 256}), withBreakFour(), "|n n k0n n"},
      {"sixteenths and an eighth: 2 + 2 by length", rhythm({256, 256, 128, 128, 256}), {}, "|n n k0n n n"},
      {"eight 32nds in a quarter keep the sixteenth beam", rhythm({128, 128, 128, 128, 128, 128, 128, 128}), {},
       "|n n n n k1n n n n"},
      {"four equal eighths are untouched", rhythm({512, 512, 512, 512}), {}, "|n n n n"},
      {"a sixteenth run across a beat breaks at the beat",
       rhythm({256, 256, 256, 256, 256, 256, 256, 256}), {}, "|n n n n k0n n n n"},
      {"eighths with a sixteenth: primary on every beat",
       rhythm({512, 512, 512, 256, 256, 512, 512, 512, 512}), only(true, false), "|n n |n n n |n n |n n"},
      {"eighths only: no primary breaks", rhythm({512, 512, 512, 512, 512, 512, 512, 512}), only(true, false),
       "|n n n n n n n n"},
      {"beamed rests broken out", rhythm({512, -512, 512, 512}), simpleRests(), "|n |R |n n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The copy keeps c.entries untouched as the reference for the changed check below.
    std::vector<BeamEntry> entries = c.entries;
    const bool changed = beams::breakBeams(entries, BeamMeasure{}, c.settings);
    EXPECT_EQ(picture(entries), c.expected);
    // The return value must be true exactly when the entries differ, so the untouched-eighths case
    // must return false.
    EXPECT_EQ(changed, entries != c.entries);
  }
}

// Four notes of 205 and one of 204 fill 1024 units (4 × 205 + 204), each with nominal duration
// 256, and the first carries the tuplet start.
std::vector<BeamEntry> quintuplet() {
  std::vector<BeamEntry> entries = rhythm({205, 205, 205, 205, 204});
  for (BeamEntry& e : entries) e.duration = 256;
  entries.front().tuplet = beams::TupletStart{5, 256, 1024};
  return entries;
}

TEST(BeamBreaker, TupletsFollowTheTableOrAPattern) {
  std::vector<BeamEntry> plain = quintuplet();
  beams::breakBeams(plain, BeamMeasure{}, {});
  EXPECT_EQ(picture(plain), "|n n n n n") << "five parts of one note each leave nothing to break";

  BeamBreakerSettings settings;
  settings.pattern1.on = true;  // 5 into 2 + 3
  std::vector<BeamEntry> patterned = quintuplet();
  beams::breakBeams(patterned, BeamMeasure{}, settings);
  // Pattern 1 switched on with its default numbers puts the break on the third note.
  EXPECT_EQ(picture(patterned), "|n n k0n n n");

  settings.pattern2 = {true, 5, {3, 0, 0, 0, 0}};  // pattern 2 wins for the same number
  std::vector<BeamEntry> second = quintuplet();
  beams::breakBeams(second, BeamMeasure{}, settings);
  // A pattern-2 split of 3 moves the break to the fourth note.
  EXPECT_EQ(picture(second), "|n n n k0n n");
}

TEST(BeamBreaker, TupletTableAndPatternNumbersOutsideItsRange) {
  BeamBreakerSettings settings;
  const auto table = beams::tupletTable(settings);
  // Pairs of tuplet count and expected parts; counts 6, 11 and 31 expect 0 parts.
  const std::vector<std::pair<int, int>> expected = {{2, 2},  {3, 3},  {4, 4},  {5, 5},  {6, 0},  {7, 7},
                                                     {8, 2},  {9, 3},  {11, 0}, {18, 6}, {31, 0}, {32, 8}};
  for (auto [count, parts] : expected) EXPECT_EQ(table[count].parts, parts) << count;
  // Tuplet numbers 40 and 0 match no table row, so neither pattern is attached to any row.
  settings.pattern1 = {true, 40, {1, 1, 0, 0, 0}};
  settings.pattern2 = {true, 0, {1, 1, 0, 0, 0}};
  const auto unchanged = beams::tupletTable(settings);
  for (int n = 0; n <= beams::kMaxTupletCount; ++n) EXPECT_EQ(unchanged[n].pattern, nullptr) << n;
}

TEST(BeamBreaker, OverWriteRemovesOldBreaksBeforeWritingNew) {
  std::vector<BeamEntry> entries = rhythm({256, 256, 128, 128, 256});
  // A stale level-0 break on the second sixteenth, drawn as k0.
  entries[1].secondaryBreak = beams::SecondaryBreaks{};
  entries[1].secondaryBreak->broken[0] = true;

  std::vector<BeamEntry> kept = entries;
  beams::breakBeams(kept, BeamMeasure{}, {});
  // The old break starts a group of its own, which is then halved (its 3 parts do not match at the middle).
  EXPECT_EQ(picture(kept), "|n k0n n k0n n");

  BeamBreakerSettings settings;
  settings.overWrite = true;
  // With overWrite the stale record goes first, giving the same 2 + 2 picture as the table case
  // for this rhythm.
  beams::breakBeams(entries, BeamMeasure{}, settings);
  EXPECT_EQ(picture(entries), "|n n k0n n n");
}

TEST(BeamBreaker, HiddenEntriesAndZeroDurationsAreSafe) {
  std::vector<BeamEntry> entries = rhythm({256, 256, 256, 256, 256});
  entries[2].hidden = true;
  // A hidden, zero-length entry inside a breakFour run must come out without a break record.
  entries[2].actualDuration = 0;
  EXPECT_NO_FATAL_FAILURE(beams::breakBeams(entries, BeamMeasure{}, withBreakFour()));
  EXPECT_FALSE(entries[2].secondaryBreak);

  // Twelve default-constructed entries, used as zero-length input.
  std::vector<BeamEntry> zeros(12);
  BeamBreakerSettings settings = withBreakFour();
  settings.breakPrimary = true;
  settings.primaryBeat = 0;  // clamped to 128
  beams::breakBeams(zeros, BeamMeasure{}, settings);  // zero-length groups cannot be halved forever
  for (const BeamEntry& e : zeros) EXPECT_FALSE(e.secondaryBreak);
}

TEST(BeamBreaker, PrimaryBreakInsteadOfSecondaryBesideRests) {
  // A rest beside the split point: with the wrong-direction switch on, the primary beam breaks.
  std::vector<BeamEntry> entries = rhythm({256, 256, -256, 128, 128});
  // With default settings the split beside the rest breaks the primary beam.
  beams::breakBeams(entries, BeamMeasure{}, {});
  EXPECT_EQ(picture(entries), "|n n |R n n");

  BeamBreakerSettings settings;
  // With the switch off, the same split becomes a secondary break on the rest.
  settings.primaryIfWrongDirection = false;
  std::vector<BeamEntry> secondary = rhythm({256, 256, -256, 128, 128});
  beams::breakBeams(secondary, BeamMeasure{}, settings);
  EXPECT_EQ(picture(secondary), "|n n k0R n n");
}

}  // namespace
