// The rules of the harmonica tablature and the look-alike noteheads of the
// pitch list, as tables of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/pitches/harmonica.h"
#include "commands/pitches/pitch_collection.h"

namespace {

namespace hp = commands::pitches;
using Candidates = std::vector<hp::Candidate>;

// One note's case: step and alteration, whether it is marked under the line, and the candidate
// list harmonicaCandidates must return, in order.
struct CandidateCase {
  const char* name;
  int32_t step, alteration;
  bool lineMarked;
  Candidates expected;
};

TEST(HarmonicaRules, CandidatesOfANote) {
  const CandidateCase cases[] = {
      {"MiddleCUnmarked", 0, 0, false, {{-2, 0}, {3, 2}}},
      {"MiddleCUnderTheLine", 0, 0, true, {{1, 0}, {6, 0}}},
      {"BFlat3UnderTheLine", -1, -1, true, {{-3, 2}}},
      {"D4UnderTheLine", 1, 0, true, {{5, 2}}},
      {"A4Unmarked", 5, 0, false, {{5, 0}, {1, 2}}},
      {"A2UnmarkedHasNoFirstRowButton", -9, 0, false, {{-7, 2}}},
      {"C6UnmarkedKeepsOnlyTheThirdRow", 14, 0, false, {{11, 2}}},
      {"GSharpHasNone", 4, 1, false, {}},
      {"GSharpUnderTheLineHasNone", 4, 1, true, {}},
  };
  // Each row carries its name so a failure shows which case broke.
  for (const CandidateCase& c : cases)
    EXPECT_EQ(hp::harmonicaCandidates(c.step, c.alteration, c.lineMarked), c.expected) << c.name;
}

// The candidate list of each note in sequence, with the index chosen for each; -1 marks a note
// with no candidates.
struct ChoiceCase {
  const char* name;
  std::vector<Candidates> notes;
  std::vector<int> picks;
};

TEST(HarmonicaRules, TheClosestFingeringWins) {
  const ChoiceCase cases[] = {
      {"SingleNoteTakesTheFirst", {{{-2, 0}, {3, 2}}}, {0}},
      {"NeighboursCloseTogether", {{{-2, 0}, {3, 2}}, {{0, 0}}}, {0, 0}},
      // Distance 1 counts as 3: 5 and 7 (2, rows differ: 96) beat 5 and 6 (3 + 2: 95).
      {"ADistanceOfOneCountsThree", {{{5, 2}}, {{7, 0}, {6, 0}}}, {0, 0}},
      {"TheSecondCandidateWhenCloser", {{{10, 0}}, {{0, 0}, {9, 0}}}, {0, 1}},
      {"EqualScoresTakeTheLowerCombination", {{{0, 0}, {2, 0}}, {{1, 0}}}, {0, 0}},
      {"NoValidCombinationUsesTheFirstCandidates", {{{4, 0}, {8, 2}}, {}}, {0, -1}},
  };
  // chooseFingering receives all notes at once, so a pick can depend on the note after it, as the
  // closeness cases show.
  for (const ChoiceCase& c : cases) EXPECT_EQ(hp::chooseFingering(c.notes), c.picks) << c.name;
}

// bassButton takes a syllable and a direction flag. Lower case in gives lower case out, and a
// trailing space yields no button.
TEST(HarmonicaRules, BassLettersByDirection) {
  EXPECT_EQ(hp::bassButton("Bb", true), "C");
  EXPECT_EQ(hp::bassButton("Bb", false), std::nullopt);
  EXPECT_EQ(hp::bassButton("G", false), "A");
  EXPECT_EQ(hp::bassButton("g", false), "a");
  EXPECT_EQ(hp::bassButton("C", true), "A");
  EXPECT_EQ(hp::bassButton("C", false), "B");
  EXPECT_EQ(hp::bassButton("C ", false), std::nullopt) << "the syllable must equal the letter";
}

TEST(PitchCollection, LookAlikeNoteheadsCountAsOne) {
  // noteheadKey maps look-alike characters to a shared small key and returns any other character
  // unchanged, as 192 does.
  EXPECT_EQ(hp::noteheadKey(111), 6);
  EXPECT_EQ(hp::noteheadKey(226), 5);
  EXPECT_EQ(hp::noteheadKey(198), 4);
  EXPECT_EQ(hp::noteheadKey(224), 4);
  EXPECT_EQ(hp::noteheadKey(192), 192);
  hp::PitchCollection collection(true, true);
  // Arguments are step, alteration, key number and notehead character; all three notes are step 0
  // at key 60.
  collection.add(0, 0, 60, 76);
  collection.add(0, 0, 60, 247);  // looks like 76: the same pitch
  collection.add(0, 0, 60, 0);
  // 76 and 247 share a key and merge, leaving two pitches. noteheads() lists 0 before 76 although
  // 76 was added first.
  EXPECT_EQ(collection.pitches().size(), 2u);
  EXPECT_EQ(collection.noteheads(), (std::vector<uint16_t>{0, 76}));
  hp::PitchCollection byKey(false, false);
  // With both constructor flags false, step 0 raised and step 1 lowered, both at key 61, count as
  // one pitch.
  byKey.add(0, 1, 61, 76);
  byKey.add(1, -1, 61, 0);
  EXPECT_EQ(byKey.pitches().size(), 1u) << "C sharp and D flat are one key";
}

}  // namespace
