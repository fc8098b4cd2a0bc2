// Menu command 1, the harmonics dialog, on the harmonics example: chosen from the
// product menu, filled in and Go pressed as a user would in the modeless dialog.
// Each chord is told as "entry: notehead characters, playback version, added note".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/harmonics/harmonics_engine.h"
#include "host/records/layouts.h"
#include "host/records/playback.h"
#include "simhost/document/example_scores.h"
#include "tests/commands/menu_session.h"

namespace menu_test {
namespace {

namespace e = records::exentry;
namespace n = records::exnote;
namespace nh = records::notehead;
namespace h = commands::harmonics;

// Menu code of the harmonics dialog, passed to MenuSession::choose.
constexpr int32_t kHarmonics = 1;

// Per entry of a staff and measure: what sounds, the notes (key), and each
// notehead modification as character/size/x-offset (P when parenthesized).
std::vector<std::string> chords(const Document& d, int32_t staff, int32_t measure) {
  std::vector<std::string> lines;
  // Entries are read from frame key {staff, measure, 1}; with no such frame the list is empty.
  const simhost::Bytes* frame = d.frame({staff, measure, 1});
  if (!frame) return lines;
  // The frame is walked in fixed-size entries, and a trailing piece shorter than kSize is ignored.
  for (size_t at = 0; at + e::kSize <= frame->size(); at += e::kSize) {
    const uint8_t* entry = frame->data() + at;
    // Only entries flagged as notes are listed.
    if (!(e::flags.get(entry) & e::kIsNote)) continue;
    const int32_t number = e::number.get(entry);
    std::vector<int16_t> version;
    // Playback-version records are read with their third key counting up from 0 until the first
    // missing one. Their MIDI keys are passed with the entry to soundingKeys.
    for (int32_t i = 0; const simhost::Bytes* v = d.record({records::playback_version::kTag, number, i, 0}); ++i)
      version.push_back(records::playback_version::midiKey.get(v->data()));
    std::string line = "sounds";
    for (const int32_t key : records::playback::soundingKeys(entry, 0, version)) line += " " + std::to_string(key);
    line += " |";
    // Each note is written as its displacement, then "a" and the alteration when that is nonzero,
    // then its notehead record if it has one. For example, "7a1(79/100/0)" is displacement 7,
    // alteration 1, character 79, size 100 and offset 0; a trailing P marks the parenthesized
    // flag.
    for (int i = 0; i < e::noteCount.get(entry); ++i) {
      const uint8_t* note = entry + e::noteOffset(i);
      line += " " + std::to_string(n::displacement.get(note));
      if (n::alteration.get(note)) line += "a" + std::to_string(n::alteration.get(note));
      // The notehead record is keyed by entry number and the note's id.
      if (const simhost::Bytes* head = d.record({nh::kTag, number, n::noteId.get(note), 0})) {
        const uint8_t* r = head->data();
        line += "(" + std::to_string(nh::character.get(r)) + "/" + std::to_string(nh::size.get(r)) + "/" +
                std::to_string(nh::horizontalOffset.get(r)) + ((nh::flags.get(r) & nh::kParenthesized) ? "P" : "") +
                ")";
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// Returns the open harmonics dialog, or null once it has closed.
forms::Form* harmonicsForm(MenuSession& session) {
  return session.finale.assembly().forms().app.findForm("HarmonicsForm");
}

TEST(HarmonicsThroughMenu, DefaultsMakeDiamondsAndLetTheHarmonicsSound) {
  MenuSession session(2009, simhost::exampleHarmonics());
  const Document before = session.document();
  // choose returns 1 while the modeless dialog is still open; nothing is written until Go.
  ASSERT_EQ(session.choose(kHarmonics, region(1, 1, 2, 3), false), 1);
  forms::Form* form = harmonicsForm(session);
  ASSERT_NE(form, nullptr) << "the dialog stays open";
  session.finale.ui().perform(*form, {UserAction::click("HarmonicsGo")});
  // Fourths sound two octaves above the lower note, the fifth a twelfth, the major
  // sixth two octaves and a major third; the augmented fourth has no harmonic here.
  EXPECT_EQ(chords(session.document(), 1, 1),
            (std::vector<std::string>{"sounds 91 | 4 7(79/100/0)", "sounds 93 | 5 8(79/100/0)",
                                      "sounds 81 | 1 5(79/100/0)"}));
  // The second chord, an augmented fourth, gets no notehead record and keeps sounding its written
  // keys.
  EXPECT_EQ(chords(session.document(), 1, 2),
            (std::vector<std::string>{"sounds 92 | 2 7a1(79/100/0)", "sounds 65 71 | 3 6"}));
  // A whole note's diamond moves 6 EVPU toward the side of an upward stem.
  EXPECT_EQ(chords(session.document(), 1, 3), (std::vector<std::string>{"sounds 91 | 4 7(79/100/6)"}));
  // The staff-2 note is untouched because harp harmonics are off by default.
  EXPECT_EQ(chords(session.document(), 2, 1), (std::vector<std::string>{"sounds 72 | 7"})) << "no harp harmonics";
  // All changes go into one edit block with the command's name.
  EXPECT_EQ(session.editBlocksOpened(), std::vector<std::string>{"NV Harmonics"});
  ASSERT_NE(harmonicsForm(session), nullptr);
  session.expectUndoRestoresAndRedoReapplies(before);
  // HarmCancel closes the dialog, so the lookup finds nothing afterwards.
  session.finale.ui().perform(*harmonicsForm(session), {UserAction::click("HarmCancel")});
  EXPECT_EQ(harmonicsForm(session), nullptr) << "Close ends the dialog";
}

// This run uses a 2004 host, WorkOn index 4, added sounding notes and harp harmonics. The added
// note of each accepted chord sits at displacement 18 or 19 with character 0, size 60 and the
// parenthesized flag, while the third chord of measure 1 stays as written.
TEST(HarmonicsThroughMenu, AddedSoundingNotesAreSmallAndInParentheses) {
  MenuSession session(2004, simhost::exampleHarmonics());
  ASSERT_EQ(session.choose(kHarmonics, region(1, 1, 2, 3), false), 1);
  session.finale.ui().perform(*harmonicsForm(session),
                              {UserAction::select("WorkOn", 4), UserAction::check("AddSound", true),
                               UserAction::check("cbHarpHarmonics", true), UserAction::click("HarmonicsGo")});
  // Only true fourths (J 4, H 5): the added G6 stands above the chord at 60 %.
  EXPECT_EQ(chords(session.document(), 1, 1),
            (std::vector<std::string>{"sounds 91 | 4 7(79/100/0) 18(0/60/0P)", "sounds 93 | 5 8(79/100/0) 19(0/60/0P)",
                                      "sounds 62 69 | 1 5"}));
  EXPECT_EQ(chords(session.document(), 1, 2), (std::vector<std::string>{"sounds 64 73 | 2 7a1", "sounds 65 71 | 3 6"}));
  // The circled harp note is not a fourth.
  EXPECT_EQ(chords(session.document(), 2, 1), (std::vector<std::string>{"sounds 72 | 7"}));
}

// With Parenthesize off, the added notes carry no P.
TEST(HarmonicsThroughMenu, HarpHarmonicsAndTheSixthsSoundingNote) {
  MenuSession session(2009, simhost::exampleHarmonics());
  ASSERT_EQ(session.choose(kHarmonics, region(1, 1, 2, 3), false), 1);
  session.finale.ui().perform(*harmonicsForm(session),
                              {UserAction::check("AddSound", true), UserAction::check("Parenthesize", false),
                               UserAction::check("cbHarpHarmonics", true), UserAction::click("HarmonicsGo")});
  // The major sixth's harmonic is G sharp 6: the plain G6 gets a sharp.
  EXPECT_EQ(chords(session.document(), 1, 2)[0], "sounds 92 | 2 7a1(79/100/0) 18a1(0/60/0)");
  // With harp harmonics on, the staff-2 note keeps displacement 7 but sounds 84 instead of 72,
  // twelve semitones higher, and gets an added note at 14, seven steps above.
  EXPECT_EQ(chords(session.document(), 2, 1), (std::vector<std::string>{"sounds 84 | 7(79/100/0) 14(0/60/0)"}));
}

TEST(HarmonicsThroughMenu, NothingMatchingShowsItsMessageAndChangesNothing) {
  MenuSession session(2009, simhost::exampleHarmonics());
  const Document before = session.document();
  // Only staff 1, measure 2 is chosen, and WorkOn index 3 accepts neither of its chords, so the
  // command shows its message and writes nothing.
  ASSERT_EQ(session.choose(kHarmonics, region(1, 2, 1, 2), false), 1);
  session.finale.ui().perform(*harmonicsForm(session), {UserAction::select("WorkOn", 3), UserAction::click("HarmonicsGo")});
  EXPECT_EQ(session.messagesShown(),
            std::vector<std::string>{"This plug-in makes string harmonics. However, no two-note chords with the "
                                     "interval you selected have been found."});
  EXPECT_TRUE(changedRecords(before, session.document()).empty());
}

// Runs twice: first the existing record must survive, then OverWrite must replace it.
TEST(HarmonicsThroughMenu, AnExistingNoteheadStaysUnlessOverwritten) {
  for (const bool overwrite : {false, true}) {
    simhost::Document score = simhost::exampleHarmonics();
    const simhost::Bytes* frame = score.frame({1, 1, 1});
    const int32_t first = e::number.get(frame->data());
    // A zero-filled notehead record given character 225 and size 100, keyed to the first entry and
    // note id 2, which chords shows on the note at displacement 7.
    simhost::Bytes head(nh::kSize, 0);
    nh::character.set(head.data(), 225);
    nh::size.set(head.data(), 100);
    score.setRecord({nh::kTag, first, 2, 0}, head);
    MenuSession session(2009, std::move(score));
    ASSERT_EQ(session.choose(kHarmonics, region(1, 1, 1, 1), false), 1);
    session.finale.ui().perform(*harmonicsForm(session),
                                {UserAction::check("OverWrite", overwrite), UserAction::click("HarmonicsGo")});
    EXPECT_EQ(chords(session.document(), 1, 1)[0],
              overwrite ? "sounds 91 | 4 7(79/100/0)" : "sounds 91 | 4 7(225/100/0)");
  }
}

TEST(HarmonicsThroughMenu, AFrameTheHostRefusesStopsTheRunWithItsMessage) {
  simhost::Document score = simhost::exampleHarmonics();
  // Measure 1 shrinks to 2/4: its third chord (at 3072) lies past the barline, so the host refuses the frame.
  simhost::Bytes measure = *score.record({records::measure::kTag, 1, 0, 0});
  records::measure::beats.set(measure.data(), 2);
  score.setRecord({records::measure::kTag, 1, 0, 0}, measure);
  MenuSession session(2009, std::move(score));
  const Document before = session.document();
  ASSERT_EQ(session.choose(kHarmonics, region(1, 1, 1, 3), false), 1);
  session.finale.ui().perform(*harmonicsForm(session), {UserAction::click("HarmonicsGo")});
  // The run ends with a message naming the measure it stopped at.
  EXPECT_EQ(session.messagesShown(),
            std::vector<std::string>{"Finale did not store the changes of measure 1, so the command stopped there."});
  // Measure 1's frame is unchanged, and so is measure 2's, since the run never reached it.
  EXPECT_TRUE(*session.document().frame({1, 1, 1}) == *before.frame({1, 1, 1}));
  EXPECT_TRUE(*session.document().frame({1, 2, 1}) == *before.frame({1, 2, 1})) << "the run stopped at measure 1";
  // No frame may be left open after the refusal.
  EXPECT_EQ(session.host().openFrames(), 0u);
  session.expectUndoRestoresAndRedoReapplies(before);
}

// One row of the acceptance table; interval is nonzero only in the IntervalOnly rows.
struct AcceptCase {
  h::WorkOn workOn;
  int32_t interval, j, h;
  bool accepted;
};

// For example, FourthsFifths accepts 4,5 but not 4,6 or 6,9, and FourthsFifthsSixths adds 6,9.
// IntervalOnly accepts 4,5 with interval 4 but rejects it with interval 5.
TEST(HarmonicsRules, WhichChordsEachChoiceAccepts) {
  using W = h::WorkOn;
  const AcceptCase cases[] = {
      {W::FourthsFifths, 0, 4, 5, true},        {W::FourthsFifths, 0, 4, 6, false},
      {W::FourthsFifths, 0, 6, 9, false},       {W::FourthsFifthsSixths, 0, 6, 9, true},
      {W::FourthsFifthsSixths, 0, 3, 4, false}, {W::AllViolin, 0, 3, 4, true},
      {W::AllViolin, 0, 8, 12, false},          {W::AllTheoretical, 0, 8, 12, true},
      {W::AllTheoretical, 0, 25, 41, true},     {W::AllTheoretical, 0, 4, 6, false},
      {W::IntervalOnly, 4, 4, 6, false},        {W::IntervalOnly, 4, 4, 5, true},
      {W::IntervalOnly, 3, 3, 2, false},        {W::IntervalOnly, 6, 6, 8, true},
      {W::IntervalOnly, 5, 4, 5, false},        {W::AllIntervals, 0, 2, 1, true},
  };
  for (const AcceptCase& c : cases)
    EXPECT_EQ(h::accepts(c.workOn, c.interval, c.j, c.h), c.accepted)
        << int(c.workOn) << " J " << c.j << " H " << c.h;
  // soundingPitch gives 28 semitones for 9 and no value for 6.
  EXPECT_EQ(h::soundingPitch(9, false)->semitones, 28);
  EXPECT_FALSE(h::soundingPitch(6, false).has_value());
  h::HarmonicsSettings settings;
  settings.diamond = 300;
  settings.blackDiamond = 80;
  // With the diamond setting at 300, a code of 256 or more, 2048 yields 225; 1024 yields the
  // blackDiamond setting, 80, as it stands.
  EXPECT_EQ(h::diamondCharacter(settings, 2048), 225) << "a code of 256 or more";
  EXPECT_EQ(h::diamondCharacter(settings, 1024), 80);
}

}  // namespace
}  // namespace menu_test
