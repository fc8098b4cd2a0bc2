// The pedal walk: what each note asks of the seven pedals, and the glyphs of the
// diagram and the change marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/harp/pedal_walk.h"

namespace commands::harp {
namespace {

using records::pitch::Spelling;

// Steps from middle C: C4 0, D4 1, E4 2, F4 3, G4 4, A4 5, B4 6.
struct Step {
  // The spelling gives a step from middle C and an alteration, so {10, 1} is F sharp 5.
  Spelling note;
  // In look-ahead a note may still open a pedal but yields None where it would change one, as the
  // LookAheadOnlyLearns case shows.
  bool lookAhead = false;
  NoteOutcome outcome;
  int letter;       // the pedal that moved, was set or was respelled to
  // True only on the note that completes the diagram.
  bool complete = false;
};

struct WalkCase {
  const char* name;
  // Passed to every note call; it lets a note be respelled to the neighbouring letter.
  bool respell;
  std::vector<Step> steps;
  std::string diagram;  // text font, after the walk (open pedals shown flat)
};

// Names each case in gtest output.
void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

// In FNaturalThenFSharpIsOneChange, F natural opens pedal 3 and F sharp changes it. The F sharp an
// octave higher then needs nothing, because the pedal already stands sharp.
const WalkCase kWalks[] = {
    {"AllSevenLettersCompleteTheDiagramAtTheSeventh", false,
     {{{0, 0}, false, NoteOutcome::Opened, 0},
      {{1, 0}, false, NoteOutcome::Opened, 1},
      {{2, -1}, false, NoteOutcome::Opened, 2},
      {{3, 0}, false, NoteOutcome::Opened, 3},
      {{4, 0}, false, NoteOutcome::Opened, 4},
      {{5, -1}, false, NoteOutcome::Opened, 5},
      {{6, -1}, false, NoteOutcome::Opened, 6, true},
      {{7, 0}, false, NoteOutcome::None, 0}},
     "OOoPoOOo"},
    {"FNaturalThenFSharpIsOneChange", false,
     {{{3, 0}, false, NoteOutcome::Opened, 3},
      {{3, 1}, false, NoteOutcome::Changed, 3},
      {{10, 1}, false, NoteOutcome::None, 3}},
     "oooPoOoo"},
    {"RespelledToAnOpenPedal", true,
     {{{3, 0}, false, NoteOutcome::Opened, 3},
      {{3, 1}, false, NoteOutcome::Respelled, 4},
      {{4, -1}, false, NoteOutcome::None, 4}},
     "oooPoOoo"},
    {"RespelledToAPedalAlreadyThere", true,
     {{{3, 0}, false, NoteOutcome::Opened, 3},
      {{4, -1}, false, NoteOutcome::Opened, 4},
      {{3, 1}, false, NoteOutcome::Respelled, 4}},
     "oooPoOoo"},
    {"NotRespelledWhenTheOtherPedalStandsElsewhere", true,
     {{{3, 0}, false, NoteOutcome::Opened, 3},
      {{4, 0}, false, NoteOutcome::Opened, 4},
      {{3, 1}, false, NoteOutcome::Changed, 3}},
     "oooPoOOo"},
    {"DNaturalHasNoOtherSpelling", true,
     {{{1, -1}, false, NoteOutcome::Opened, 1},
      {{1, 0}, false, NoteOutcome::Changed, 1}},
     "oooPoooo"},
    {"LookAheadOnlyLearns", false,
     {{{3, 0}, false, NoteOutcome::Opened, 3},
      {{3, 1}, true, NoteOutcome::None, 3},
      {{6, 1}, true, NoteOutcome::Opened, 6}},
     "oopPoOoo"},
    {"ADoubleSharpStops", false, {{{3, 2}, false, NoteOutcome::DoubleAccidental, 3}}, "oooPoooo"},
    {"ADoubleFlatStopsInLookAheadToo", false, {{{6, -2}, true, NoteOutcome::DoubleAccidental, 6}}, "oooPoooo"},
};

class PedalWalkCases : public ::testing::TestWithParam<WalkCase> {};

TEST_P(PedalWalkCases, OutcomesAndTheDiagram) {
  const WalkCase& c = GetParam();
  PedalWalk walk;
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Step& s = c.steps[i];
    // note() takes the spelling, the look-ahead flag and the respelling choice.
    const NoteResult result = walk.note(s.note, s.lookAhead, c.respell);
    EXPECT_EQ(result.outcome, s.outcome) << "note " << i;
    EXPECT_EQ(result.letter, s.letter) << "note " << i;
    EXPECT_EQ(result.diagramComplete, s.complete) << "note " << i;
  }
  // Pedals still open are closed flat before the diagram is read from the start state.
  walk.closeOpenPedalsFlat();
  EXPECT_EQ(diagramText(walk.start(), false), c.diagram);
}

// The case name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Walks, PedalWalkCases, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

// In the text font a change is the letter followed by s, n or f. In the pedal font it is one
// character, and letter 7, past B, gives empty text.
TEST(PedalGlyphs, ChangesInBothFontsAndTheDiagramInThePedalFont) {
  EXPECT_EQ(changeText(3, kSharp, false), "Fs");
  EXPECT_EQ(changeText(6, kNatural, false), "Bn");
  EXPECT_EQ(changeText(0, kFlat, false), "Cf");
  EXPECT_EQ(changeText(3, kSharp, true), "V");
  EXPECT_EQ(changeText(6, kNatural, true), "J");
  EXPECT_EQ(changeText(4, kFlat, true), "T");
  EXPECT_EQ(changeText(7, kFlat, true), "");
  // The diagram lists D, C, B, |, E, F, G, A. With these states that reads sharp, natural, natural
  // | flat, natural, sharp, flat, so in the pedal font sharp is 1, natural 4 and flat 7.
  EXPECT_EQ(diagramText({kNatural, kSharp, kFlat, kNatural, kSharp, kFlat, kNatural}, true), "144|7417");
}

}  // namespace
}  // namespace commands::harp
