// Command 160 (pitches used, bells-used chart, harmonica) chosen from the product
// menu of the replacement Finale on the handbells and accordion examples. What a
// chart or a conversion wrote is told entry by entry: "position: notes" with the
// notes spelled in C, "[" and "]" for the marking articulations and "nh79" for a
// notehead character.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/info_form.h"
#include "host/records/layouts.h"
#include "host/records/pitch.h"
#include "simhost/document/document_builder.h"
#include "simhost/document/example_scores.h"
#include "tests/commands/menu_session.h"

namespace menu_test {
namespace {

namespace e = records::exentry;
namespace n = records::exnote;
namespace p = records::pitch;

// Menu code of the command under test; kYes and kNo are the close codes scripted for the overwrite
// question.
constexpr int32_t kSpecialInst = 160;
constexpr int kYes = 6, kNo = 7;

// Spells a note from its displacement and alteration: a letter from the step, accidental text for
// alterations -2 through 2, then the octave. An alteration outside that range leaves the letter
// bare, and alteration 1 on a C gives C#.
std::string noteName(const uint8_t* note) {
  const p::Spelling s{n::displacement.get(note), n::alteration.get(note)};
  static constexpr const char* kAccidentals[5] = {"bb", "b", "", "#", "x"};
  std::string name(1, "CDEFGAB"[p::letterOf(s.step)]);
  if (s.accidental >= -2 && s.accidental <= 2) name += kAccidentals[s.accidental + 2];
  return name + std::to_string(p::octaveOf(s.step));
}

// The entries of staff 1, layer 1 of a measure.
std::vector<std::string> entries(const Document& d, int32_t measure) {
  std::vector<std::string> lines;
  const simhost::Bytes* frame = d.frame({1, measure, 1});
  // A measure with no frame gives an empty list.
  if (!frame) return lines;
  // Entries are read in fixed-size steps; a trailing partial entry is not read.
  for (size_t at = 0; at + e::kSize <= frame->size(); at += e::kSize) {
    const uint8_t* entry = frame->data() + at;
    const int32_t number = e::number.get(entry);
    std::string line = std::to_string(e::position.get(entry)) + ":";
    for (int i = 0; i < e::noteCount.get(entry); ++i) {
      const uint8_t* note = entry + e::noteOffset(i);
      // The first note follows a space and later notes a plus sign, so a chord reads "C5+C6".
      line += (i ? "+" : " ") + noteName(note);
      // A notehead record is keyed by the entry number and the note's id; notes without one get no
      // nh suffix.
      if (const simhost::Bytes* head = d.record({records::notehead::kTag, number, n::noteId.get(note), 0}))
        line += " nh" + std::to_string(records::notehead::character.get(head->data()));
    }
    // Articulations are indexed from 0 per entry and read until the first missing index. Each
    // shows its definition's character, or ? when the definition record is absent.
    for (int32_t index = 0; const simhost::Bytes* mark = d.record({records::articulation::kTag, number, index, 0});
         ++index) {
      const int16_t definition = records::articulation::definition.get(mark->data());
      const simhost::Bytes* def = d.record({records::articulation_definition::kTag, definition, 0, 0});
      line += def ? std::string(" ") + char(records::articulation_definition::character.get(def->data())) : " ?";
    }
    lines.push_back(line);
  }
  return lines;
}

int16_t beatsOf(const Document& d, int32_t measure) {
  return records::measure::beats.get(d.record({records::measure::kTag, measure, 0, 0})->data());
}

// Menu items the plug-in executed and regions it selected, in call order; a selection appears as
// "select first-second".
std::vector<std::string> menuCommands(MenuSession& session) {
  std::vector<std::string> calls;
  for (const simhost::LoggedCall& call : session.host().callLog()) {
    if (call.function == fx::FunctionId::ExecuteMenuItem) calls.push_back(std::to_string(call.first));
    if (call.function == fx::FunctionId::SetCurERegion)
      calls.push_back("select " + std::to_string(call.first) + "-" + std::to_string(call.second));
  }
  return calls;
}

// Eight entries 1024 EDU apart, which is why the test expects the chart measure widened to eight
// beats.
const std::vector<std::string> kWholeChart = {
    "0: C4",  "1024: E4", "2048: C5+C6", "3072: C#5 [", "4096: Db5 ]", "5120: B3 nh79", "6144: G4 nh192",
    "7168: D5 nh192",
};

TEST(PitchesUsedThroughMenu, OneChartMeasureHoldsEveryPitchAndNotehead) {
  // Run under two releases, which differ in the last menu command the plug-in executes.
  for (const int32_t year : {2004, 2009}) {
    MenuSession session(year, simhost::exampleHandbells());
    // Shift is not held, so the dialog's values apply; Option5 is unchecked for the single chart
    // measure this test expects.
    session.answerOptionsDialog({UserAction::check("Option5", false)});
    const Document before = session.document();
    ASSERT_EQ(session.choose(kSpecialInst, region(1, 2, 1, 4), false), 1) << year;
    // C5 and C6 (from C#5 minus an octave up) are one chord; C sharp and D flat are
    // bracketed; the notes of the special noteheads follow in order of appearance.
    EXPECT_EQ(entries(session.document(), 1), kWholeChart) << year;
    EXPECT_EQ(beatsOf(session.document(), 1), 8) << "widened to hold eight quarters";
    // Only the final menu command depends on the release year.
    const std::string apply = year >= 2009 ? "12106" : "16028";
    EXPECT_EQ(menuCommands(session), (std::vector<std::string>{"select 1-1", "33005", "33017", apply})) << year;
    EXPECT_EQ(session.host().openFrames(), 0u);
    // Changed: the chart's frame and measure, the two marking definitions and the
    // records of the new entries; nothing of the music.
    std::vector<std::string> owners;
    // Only created, changed and deleted lines are kept, so each record or frame counts once
    // whatever number of its fields changed.
    for (const std::string& line : changedRecords(before, session.document()))
      if (line.ends_with("created") || line.ends_with("changed") || line.ends_with("deleted")) owners.push_back(line);
    EXPECT_EQ(owners.size(), 1u + 2u + 2u + 3u) << ::testing::PrintToString(owners);
    // Undo must bring back the handbell example exactly, and redo must bring back the chart.
    session.expectUndoRestoresAndRedoReapplies(before);
  }
}

TEST(PitchesUsedThroughMenu, AMeasurePerNoteheadAsksBeforeOverwritingAndNoKeepsFinishedMeasures) {
  MenuSession session(2009, simhost::exampleHandbells());
  // With Shift held the stored option values apply, here one measure per notehead; answering No to
  // measure 2 ends the command with result 0.
  session.finale.ui().answer("Measure 2 is not empty", {UserAction::close(kNo)});
  const Document before = session.document();
  EXPECT_EQ(session.choose(kSpecialInst, region(1, 2, 1, 4), true), 0);
  EXPECT_EQ(entries(session.document(), 1),
            (std::vector<std::string>{"0: C4", "1024: E4", "2048: C5+C6", "3072: C#5 [", "4096: Db5 ]"}));
  // Five entries remain in the chart measure, giving five beats.
  EXPECT_EQ(beatsOf(session.document(), 1), 5);
  EXPECT_TRUE(*session.document().frame({1, 2, 1}) == *before.frame({1, 2, 1})) << "No leaves measure 2 alone";
  EXPECT_EQ(session.host().openFrames(), 0u);
  EXPECT_EQ(session.messagesShown(), std::vector<std::string>{"Measure 2 is not empty. Overwrite?"});
}

TEST(PitchesUsedThroughMenu, YesOverwritesEachNoteheadsMeasure) {
  MenuSession session(2009, simhost::exampleHandbells());
  // Both questions are answered Yes, so measures 2 and 3 are overwritten and the command returns
  // 1.
  session.finale.ui().answer("Measure 2 is not empty", {UserAction::close(kYes)});
  session.finale.ui().answer("Measure 3 is not empty", {UserAction::close(kYes)});
  const Document before = session.document();
  ASSERT_EQ(session.choose(kSpecialInst, region(1, 2, 1, 4), true), 1);
  EXPECT_EQ(entries(session.document(), 2), std::vector<std::string>{"0: B3 nh79"});
  EXPECT_EQ(entries(session.document(), 3), (std::vector<std::string>{"0: G4 nh192", "1024: D5 nh192"}));
  // The selection now spans measures 1 to 3 because the chart fills three measures.
  EXPECT_EQ(menuCommands(session), (std::vector<std::string>{"select 1-3", "33005", "33017", "12106"}));
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST(PitchesUsedThroughMenu, ChartMeasuresPastTheEndAreFoundBeforeAnythingIsWritten) {
  MenuSession session(2009, simhost::exampleHandbells());
  // Measures 6, 7 and 8 are wanted; the document ends at 7.
  session.answerOptionsDialog({UserAction::type("Option4", "6")});
  const Document before = session.document();
  // The missing measure is found before anything is written, so the result is 0 and the diff stays
  // empty.
  EXPECT_EQ(session.choose(kSpecialInst, region(1, 2, 1, 4), false), 0);
  EXPECT_EQ(session.messagesShown(), std::vector<std::string>{"The specified measure does not exist."});
  EXPECT_TRUE(changedRecords(before, session.document()).empty());
}

TEST(PitchesUsedThroughMenu, AnEmptyRegionHasNoNotes) {
  MenuSession session(2009, simhost::exampleHandbells());
  const Document before = session.document();
  // Measures 5 to 7 of the example hold no notes, so the command reports that and changes nothing.
  EXPECT_EQ(session.choose(kSpecialInst, region(1, 5, 1, 7), true), 0);
  EXPECT_EQ(session.messagesShown(), std::vector<std::string>{"No notes were found."});
  EXPECT_TRUE(changedRecords(before, session.document()).empty());
}

// The information window's title followed by its memo lines. When no window exists, a single
// placeholder line makes the comparison fail readably.
std::vector<std::string> infoLines(MenuSession& session) {
  auto* window = dynamic_cast<framework::TFInfoForm*>(
      session.finale.assembly().forms().app.findForm(framework::TFInfoForm::kName));
  if (!window) return {"(no information window)"};
  std::vector<std::string> lines{window->lbTitle.caption()};
  for (const std::string& line : window->Memo1.lines()) lines.push_back(line);
  return lines;
}

struct ListCase {
  const char* name;
  bool enharmonics;
  bool noteheads;
  std::vector<std::string> lines;
};

TEST(PitchesUsedThroughMenu, TheListOfPitchesUnderBothCountingOptions) {
  const ListCase cases[] = {
      {"Separately", true, true,
       {"List Of Pitches Used", "Standard Notehead:", "C5  E5  C6  C#6  Db6  C7  (6 pitches)", "Notehead #79:",
        "B4  (1 pitches)", "Notehead #192:", "G5  D6  (2 pitches)"}},
      {"Together", false, false, {"List Of Pitches Used", "B4  C5  E5  G5  C6  C#6  D6  C7  (8 pitches)"}},
  };
  for (const ListCase& c : cases) {
    MenuSession session(2009, simhost::exampleHandbells());
    // Option3 at index 0 gives the information list; Option1 and Option2 carry the case's
    // enharmonic and notehead settings.
    session.answerOptionsDialog({UserAction::select("Option3", 0), UserAction::check("Option1", c.enharmonics),
                                 UserAction::check("Option2", c.noteheads)});
    const Document before = session.document();
    ASSERT_EQ(session.choose(kSpecialInst, region(1, 1, 1, 7), false), 1) << c.name;
    EXPECT_EQ(infoLines(session), c.lines) << c.name;
    // Showing the list writes no record.
    EXPECT_TRUE(changedRecords(before, session.document()).empty()) << c.name;
  }
}

TEST(PitchesUsedThroughMenu, ListLinesBreakAfterFiftyCharacters) {
  simhost::DocumentBuilder b;
  b.staff(1, "Bells").measures(1);
  // Measure 1 holds steps -1, 0 and 0; the repeated step counts once, so its list has two pitches.
  b.voice(1, 1).note(simhost::kQuarter, -1).note(simhost::kQuarter, 0).note(simhost::kHalf, 0);
  b.measures(3);
  for (int i = 0; i < 3; ++i) {
    simhost::DocumentBuilder::Voice voice = b.voice(1, 2 + i);
    // Measures 2 to 4 each hold four quarters, stepping up from 1 to 12.
    for (int k = 0; k < 4; ++k) voice.note(simhost::kQuarter, 1 + i * 4 + k);
  }
  MenuSession session(2009, b.build());
  session.answerOptionsDialog({UserAction::select("Option3", 0), UserAction::check("Option2", false)});
  ASSERT_EQ(session.choose(kSpecialInst, region(1, 1, 1, 1), false), 1);
  EXPECT_EQ(infoLines(session), (std::vector<std::string>{"List Of Pitches Used", "B4  C5  (2 pitches)"}));
  MenuSession longer(2009, b.build());
  longer.answerOptionsDialog({UserAction::select("Option3", 0), UserAction::check("Option2", false)});
  // Measures 1 to 4 together give fourteen distinct steps, -1 through 12.
  ASSERT_EQ(longer.choose(kSpecialInst, region(1, 1, 1, 4), false), 1);
  // Fourteen pitches of four or five characters: a line is added once it passes 50.
  EXPECT_EQ(infoLines(longer), (std::vector<std::string>{"List Of Pitches Used",
                                                          "B4  C5  D5  E5  F5  G5  A5  B5  C6  D6  E6  F6  G6  ",
                                                          "A6  (14 pitches)"}));
}

TEST(PitchesUsedThroughMenu, NotesOutsideTheKeysAreSkipped) {
  simhost::Document score = simhost::exampleHandbells();
  // The frame is copied, its first two entries edited at fixed offsets, and written back before
  // the session opens the document.
  simhost::Bytes frame = *score.frame({1, 2, 1});
  n::displacement.set(frame.data() + e::noteOffset(0), 200);                 // far above any staff
  n::alteration.set(frame.data() + e::kSize + e::noteOffset(0), 5);          // beyond a double sharp
  score.setFrame({1, 2, 1}, frame);
  MenuSession session(2009, std::move(score));
  session.answerOptionsDialog({UserAction::select("Option3", 0), UserAction::check("Option2", false)});
  ASSERT_EQ(session.choose(kSpecialInst, region(1, 2, 1, 2), false), 1);
  // Only the two untouched pitches of measure 2 remain in the list.
  EXPECT_EQ(infoLines(session), (std::vector<std::string>{"List Of Pitches Used", "C6  C7  (2 pitches)"}));
}

// --- harmonica

std::vector<std::string> lyricsOf(const Document& d) {
  // Verse 1's text, read as a zero-terminated string, or "(none)" when the verse is missing.
  const simhost::Bytes* text = d.record({records::lyric_text::kVerseTag, 1, 0, 0});
  return {text ? std::string(reinterpret_cast<const char*>(text->data())) : "(none)"};
}

TEST(HarmonicaThroughMenu, ConvertsTheAccordionPartIntoButtons) {
  for (const int32_t year : {2004, 2009}) {
    MenuSession session(year, simhost::exampleAccordion());
    // The harmonica conversion is reached through the second tab with Option7 checked.
    session.answerOptionsDialog({UserAction::selectTab("PageControl1", 1), UserAction::check("Option7", true)});
    const Document before = session.document();
    ASSERT_EQ(session.choose(kSpecialInst, region(1, 1, 1, 3), false), 1) << year;
    // Unmarked: C4 -> -2 (row 0), E4 -> 0, G4 -> 2, the chord C4-E4 closest as -2, 0.
    EXPECT_EQ(entries(session.document(), 1),
              (std::vector<std::string>{"0: A3", "1024: C4", "2048: E4", "3072: A3+C4"}));
    // Under the line: C4 -> 1, F4 -> 2, B flat 3 -> -3 in the third row (accidental
    // shown), the chord D4-C5 -> 5 (row 2) and 7: its accidental moves left.
    EXPECT_EQ(entries(session.document(), 2),
              (std::vector<std::string>{"0: D4", "1024: E4", "2048: Gx3", "3072: Ax4+C5"}));
    // G sharp has no button and keeps its pitch; A4 is button 5, where it stands.
    EXPECT_EQ(entries(session.document(), 3), (std::vector<std::string>{"0: G#4", "1024: A4", "2048:"}));
    // The G sharp in measure 3 has no button; the message names its measure and the note keeps its
    // pitch.
    EXPECT_EQ(session.messagesShown(), std::vector<std::string>{"Could not translate a note in measure 3."});
    EXPECT_EQ(lyricsOf(session.document()), std::vector<std::string>{"B A A B C"});
    // The moved accidental of the chord's lower note.
    const simhost::Bytes* chord = session.document().frame({1, 2, 1});
    // The fourth entry of measure 2 is the converted chord.
    const uint8_t* entry = chord->data() + 3 * e::kSize;
    EXPECT_NE(e::flags.get(entry) & e::kHasAccidentalPositions, 0u);
    const simhost::Bytes* moved =
        session.document().record({records::accidental_position::kTag, e::number.get(entry), 1, 0});
    ASSERT_NE(moved, nullptr) << year;
    EXPECT_EQ(records::accidental_position::horizontalOffset.get(moved->data()), -29);
    // Only the accidental of note id 1 gets a position record; note id 2 has none.
    EXPECT_EQ(session.document().record({records::accidental_position::kTag, e::number.get(entry), 2, 0}), nullptr);
    session.expectUndoRestoresAndRedoReapplies(before);
  }
}

TEST(HarmonicaThroughMenu, ASyllableTheLyricLacksIsLeftAlone) {
  simhost::Document score = simhost::exampleAccordion();
  // The first syllable assignment names syllable 9 of a verse of five, the second a verse that is missing.
  const int32_t first = e::number.get(score.frame({1, 1, 1})->data());
  simhost::Bytes assignment = *score.record({records::lyric_assignment::kVerseTag, first, 0, 0});
  records::lyric_assignment::syllable.set(assignment.data(), 9);
  score.setRecord({records::lyric_assignment::kVerseTag, first, 0, 0}, assignment);
  records::lyric_assignment::lyric.set(assignment.data(), 7);
  // The same edited assignment, now pointing at lyric 7, is stored as the entry's second
  // assignment.
  score.setRecord({records::lyric_assignment::kVerseTag, first, 1, 0}, assignment);
  MenuSession session(2009, std::move(score));
  session.answerOptionsDialog({UserAction::selectTab("PageControl1", 1), UserAction::check("Option7", true)});
  const Document before = session.document();
  ASSERT_EQ(session.choose(kSpecialInst, region(1, 1, 1, 1), false), 1);
  EXPECT_EQ(lyricsOf(session.document()), std::vector<std::string>{"C A C F Bb"}) << "only G's syllable changes";
  EXPECT_EQ(entries(session.document(), 1).front(), "0: A3");
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST(HarmonicaThroughMenu, TheSecondTabWithoutItsBoxChangesNothing) {
  MenuSession session(2009, simhost::exampleAccordion());
  // Only the tab is selected and Option7 is left unchecked; the command still returns 1 but writes
  // nothing.
  session.answerOptionsDialog({UserAction::selectTab("PageControl1", 1)});
  const Document before = session.document();
  EXPECT_EQ(session.choose(kSpecialInst, region(1, 1, 1, 3), false), 1);
  EXPECT_TRUE(changedRecords(before, session.document()).empty());
}

}  // namespace
}  // namespace menu_test
