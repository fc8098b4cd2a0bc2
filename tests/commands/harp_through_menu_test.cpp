// Harp pedaling (code 147) chosen from the product menu of the replacement
// Finale on the harp example (simhost::exampleHarp(): a grand staff in E flat).
// Every mark is told by what it shows: "m/index: text@position,height font size"
// for the measure-expression records a host of 2009 keeps, and
// "entry/index: text h,v" for the note-attached records of older hosts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/document/example_scores.h"
#include "tests/commands/menu_session.h"

namespace menu_test {
namespace {

namespace me = records::measure_expression;
namespace ne = records::note_expression;
namespace xd = records::expression_definition;

constexpr int32_t kHarp = 147;

// The text, font and size of a text expression definition (its older form).
std::string definitionText(const Document& d, int32_t number) {
  const simhost::Bytes* record = d.record({xd::kTag, number, 0, 0});
  if (!record || record->size() <= xd::kTextOffset) return "(no definition " + std::to_string(number) + ")";
  const int16_t fontWord = xd::fontWord.get(record->data());
  const auto font = d.fonts().find(fontWord & 0xFF);
  return std::string(reinterpret_cast<const char*>(record->data() + xd::kTextOffset)) + " " +
         (font == d.fonts().end() ? "?" : font->second) + " " + std::to_string(fontWord >> 8);
}

std::vector<std::string> measureMarks(const Document& d) {
  std::vector<std::string> marks;
  for (const auto& [key, bytes] : d.records()) {
    if (key.tag != me::kTag) continue;
    const uint8_t* r = bytes.data();
    marks.push_back(std::to_string(key.key1) + "/" + std::to_string(key.key2) + ": " +
                    definitionText(d, me::definition.get(r)) + "@" + std::to_string(me::position.get(r)) + "," +
                    std::to_string(me::verticalOffset.get(r)) + " staff " + std::to_string(me::flags.get(r) & me::kStaffMask));
  }
  return marks;
}

std::vector<std::string> noteMarks(const Document& d) {
  std::vector<std::string> marks;
  for (const auto& [key, bytes] : d.records()) {
    if (key.tag != ne::kTag) continue;
    const uint8_t* r = bytes.data();
    marks.push_back(std::to_string(key.key1) + "/" + std::to_string(key.key2) + ": " +
                    definitionText(d, ne::definition.get(r)) + " " + std::to_string(ne::horizontalOffset.get(r)) + "," +
                    std::to_string(ne::verticalOffset.get(r)));
  }
  return marks;
}

// The two staves, all eight measures.
RegionRecord wholeHarp() { return region(1, 1, 2, 8); }

// With its defaults (Shift): changes and the diagram in the text font, to the end.
// The diagram (D C B | E F G A: natural, natural, flat | flat, natural, natural,
// flat) is complete when A flat first sounds in measure 7 and stands at measure 1
// on the staff of that note. The chord of measure 4 carries two changes, the
// second 50 EVPU lower.
const std::vector<std::string> kDefaultMarks2009 = {
    "1/0: OOoPoOOo EngraverTextT 12@0,0 staff 1",
    "2/0: Fs EngraverTextT 14@0,-200 staff 1",
    "3/0: Bn EngraverTextT 14@0,-200 staff 1",
    "3/1: Fn EngraverTextT 14@1024,-200 staff 1",
    "4/0: Cs EngraverTextT 14@0,-200 staff 1",
    "4/1: Fs EngraverTextT 14@0,-250 staff 1",
    "5/0: Fn EngraverTextT 14@0,-200 staff 1",
    "5/1: Gf EngraverTextT 14@1024,-200 staff 1",
    "6/0: Fs EngraverTextT 14@0,-200 staff 1",
};

TEST(HarpThroughMenu, DefaultsOnFinale2009MarkEveryChangeAndTheDiagram) {
  MenuSession session(2009, simhost::exampleHarp());
  const Document before = session.document();
  ASSERT_EQ(session.choose(kHarp, wholeHarp(), true), 1);
  EXPECT_EQ(measureMarks(session.document()), kDefaultMarks2009);
  EXPECT_TRUE(session.messagesShown().empty());
  EXPECT_TRUE(before.frames() == session.document().frames()) << "no note is respelled, no entry flagged";
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST(HarpThroughMenu, BeforeFinale2009ChangesAreAttachedToTheirNotes) {
  MenuSession session(2004, simhost::exampleHarp());
  const Document before = session.document();
  ASSERT_EQ(session.choose(kHarp, wholeHarp(), true), 1);
  // Measured from the highest note: F sharp 4 lies 7 steps (-84 EVPU) under the
  // treble staff's top line, so -200 - (-84) = -116.
  const std::vector<std::string> marks = noteMarks(session.document());
  ASSERT_EQ(marks.size(), 8u);
  EXPECT_EQ(marks[0].substr(marks[0].find(':')), ": Fs EngraverTextT 14 -14,-116");
  EXPECT_EQ(measureMarks(session.document()), std::vector<std::string>{"1/0: OOoPoOOo EngraverTextT 12@0,0 staff 1"});
  // Every marked entry is flagged as carrying expressions.
  for (const auto& [key, frame] : session.document().frames())
    for (size_t at = 0; at + records::exentry::kSize <= frame.size(); at += records::exentry::kSize) {
      const int32_t number = records::exentry::number.get(frame.data() + at);
      const bool marked = session.document().record({ne::kTag, number, 0, 0}) != nullptr;
      EXPECT_EQ((records::exentry::flags.get(frame.data() + at) & records::exentry::kHasExpressions) != 0, marked)
          << "entry " << number;
    }
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST(HarpThroughMenu, RespellingWritesTheFSharpOfMeasure6AsGFlat) {
  MenuSession session(2009, simhost::exampleHarp());
  session.answerOptionsDialog({UserAction::check("Option0", true), UserAction::check("Option2", true),
                               UserAction::check("Option4", true)});
  const Document before = session.document();
  ASSERT_EQ(session.choose(kHarp, wholeHarp(), false), 1);
  // The pedal font: a change is the letter's key in "ZXCVBNM" (sharp), "ASDFGHJ"
  // (natural), "QWERTYU" (flat); the diagram 7 4 1 with "|". The F sharps of
  // measures 2 and 4 stay changes (G stands natural), as do the B and F naturals
  // (C and E are not sharp); measure 6's F sharp is G flat on the flat G pedal.
  EXPECT_EQ(measureMarks(session.document()), (std::vector<std::string>{
                                                  "1/0: 447|7447 Harp Pedals 1.1 12@0,0 staff 1",
                                                  "2/0: V Harp Pedals 1.1 14@0,-200 staff 1",
                                                  "3/0: J Harp Pedals 1.1 14@0,-200 staff 1",
                                                  "3/1: F Harp Pedals 1.1 14@1024,-200 staff 1",
                                                  "4/0: Z Harp Pedals 1.1 14@0,-200 staff 1",
                                                  "4/1: V Harp Pedals 1.1 14@0,-250 staff 1",
                                                  "5/0: F Harp Pedals 1.1 14@0,-200 staff 1",
                                                  "5/1: T Harp Pedals 1.1 14@1024,-200 staff 1",
                                              }));
  const std::vector<std::string> changed = changedRecords(before, session.document());
  EXPECT_NE(std::find(changed.begin(), changed.end(), "frame 1/6/1 changed"), changed.end());
  // The respelled note: G flat 4 is displacement 2, alteration -1 in E flat.
  const simhost::Bytes* frame = session.document().frame({1, 6, 1});
  ASSERT_NE(frame, nullptr);
  const uint8_t* note = frame->data() + records::exentry::noteOffset(0);
  EXPECT_EQ(records::exnote::displacement.get(note), 2);
  EXPECT_EQ(records::exnote::alteration.get(note), -1);
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST(HarpThroughMenu, WithoutToEndTheWalkLooksAheadOnlyForTheOpenPedal) {
  MenuSession session(2009, simhost::exampleHarp());
  session.answerOptionsDialog({UserAction::check("Option6", false)});
  ASSERT_EQ(session.choose(kHarp, region(1, 1, 2, 4), false), 1);
  // Marks up to measure 4; the diagram learns A flat from measure 7.
  const std::vector<std::string> expected(kDefaultMarks2009.begin(), kDefaultMarks2009.begin() + 6);
  EXPECT_EQ(measureMarks(session.document()), expected);
}

TEST(HarpThroughMenu, APedalThatNeverSoundsIsShownFlat) {
  MenuSession session(2009, simhost::exampleHarp());
  session.answerOptionsDialog({UserAction::check("Option6", false), UserAction::check("Option1", false)});
  // Only the lower staff: C, D, E flat; F, G, A, B never sound there.
  ASSERT_EQ(session.choose(kHarp, region(2, 1, 2, 2), false), 1);
  EXPECT_EQ(measureMarks(session.document()), std::vector<std::string>{"1/0: OOoPoooo EngraverTextT 12@0,0 staff 2"});
}

TEST(HarpThroughMenu, AFromMeasurePastTheEndChangesNothing) {
  MenuSession session(2009, simhost::exampleHarp());
  session.answerOptionsDialog({UserAction::type("Option5", "12")});
  const Document before = session.document();
  EXPECT_EQ(session.choose(kHarp, wholeHarp(), false), 1);
  EXPECT_TRUE(changedRecords(before, session.document()).empty());
}

TEST(HarpThroughMenu, ADoubleSharpStopsTheRunAndLeavesItsMeasureUnchanged) {
  simhost::Document score = simhost::exampleHarp();
  // Measure 3's B natural becomes B double sharp (alteration 1 + 2 in E flat).
  simhost::Bytes frame = *score.frame({1, 3, 1});
  records::exnote::alteration.set(frame.data() + records::exentry::noteOffset(0), 3);
  score.setFrame({1, 3, 1}, frame);
  MenuSession session(2009, std::move(score));
  const Document before = session.document();
  EXPECT_EQ(session.choose(kHarp, wholeHarp(), true), 0);
  EXPECT_EQ(session.messagesShown(), std::vector<std::string>{"No double sharps or flats please!"});
  // Measure 2's change stays; nothing of measure 3 is written; no diagram (A never sounded).
  EXPECT_EQ(measureMarks(session.document()), std::vector<std::string>{"2/0: Fs EngraverTextT 14@0,-200 staff 1"});
  EXPECT_EQ(session.host().openFrames(), 0u) << "no frame is left open";
  (void)before;
}

TEST(HarpThroughMenu, CancelLeavesFinishedMeasuresAndNoFrameOpen) {
  MenuSession session(2009, simhost::exampleHarp());
  session.host().massEdits().cancelAt(4);
  EXPECT_EQ(session.choose(kHarp, wholeHarp(), true), 0);
  const std::vector<std::string> expected(kDefaultMarks2009.begin() + 1, kDefaultMarks2009.begin() + 4);
  EXPECT_EQ(measureMarks(session.document()), expected);
  EXPECT_EQ(session.host().openFrames(), 0u);
}

}  // namespace
}  // namespace menu_test
