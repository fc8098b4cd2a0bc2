// Import (code 159) chosen from the product menu of the replacement Finale, on its
// "/Midi/" page: the markers of a MIDI file become text expressions at their
// measure and beat, a one-line click staff takes the target staff's place with a
// click note on every beat, time signatures are checked or imported, and hit
// points hang from click notes. Every run is one undo block that the host's undo
// takes back exactly; a file that cannot be read changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "midi/marker_import.h"
#include "simhost/document/document_builder.h"
#include "simhost/document/example_scores.h"
#include "tests/commands/menu_session.h"
#include "tests/midi/film_cue_midi.h"

namespace menu_test {
namespace {

using simhost::DocumentBuilder;
using simhost::kQuarter;
namespace ex = records::exentry;
namespace me = records::measure_expression;
namespace ne = records::note_expression;
namespace nh = records::notehead;
namespace ms = records::measure;
namespace st = records::staff;
namespace su = records::staff_usage;
namespace dt = records::expression_definition;

constexpr int32_t kImport = 159;
constexpr const char* kCueFile = "C:\\Cues\\film-cue.mid";

std::string definitionText(const Document& d, int32_t number) {
  const simhost::Bytes* record = d.record({dt::kTag, number, 0, 0});
  if (!record || record->size() <= dt::kTextOffset) return "?";
  std::string text(reinterpret_cast<const char*>(record->data() + dt::kTextOffset), record->size() - dt::kTextOffset);
  return text.substr(0, text.find('\0'));
}

// Measure expressions as "measure:position staff vertical text" (24-byte form, with
// the horizontal offset when it is not 0).
std::vector<std::string> measureMarkers(const Document& d) {
  std::vector<std::string> out;
  for (const auto& [key, bytes] : d.records()) {
    if (key.tag != me::kTag) continue;
    const uint8_t* r = bytes.data();
    std::string line = std::to_string(key.key1) + ":" + std::to_string(me::position.get(r)) + " " +
                       std::to_string(me::staff.get(r)) + " " + std::to_string(me::verticalOffset.get(r)) + " " +
                       definitionText(d, me::definition.get(r));
    if (me::horizontalOffset.get(r) != 0) line += " +" + std::to_string(me::horizontalOffset.get(r));
    out.push_back(line);
  }
  return out;
}

// The entries of a staff's layer 1 in a measure as "position/duration[:character@size]".
std::string layerOne(const Document& d, int32_t staff, int32_t measure) {
  std::string out;
  const std::span<const uint8_t> frame = d.frameBytes({staff, measure, 1});
  for (size_t at = 0; at + ex::kSize <= frame.size(); at += ex::kSize) {
    const uint8_t* e = frame.data() + at;
    out += (out.empty() ? "" : " ") + std::to_string(ex::position.get(e)) + "/" + std::to_string(ex::duration.get(e));
    const uint16_t id = records::exnote::noteId.get(e + ex::noteOffset(0));
    if (const simhost::Bytes* head = d.record({nh::kTag, ex::number.get(e), id, 0}))
      out += ":" + std::to_string(nh::character.get(head->data())) + "@" + std::to_string(nh::size.get(head->data()));
  }
  return out;
}

std::string globalList(const Document& d) {
  std::string out;
  for (int32_t index = 0; const simhost::Bytes* usage = d.record({su::kTag, su::kGlobalSystem, index, 0}); ++index)
    out += (out.empty() ? "" : " ") + std::to_string(su::staff.get(usage->data())) + "@" +
           std::to_string(su::position.get(usage->data()));
  return out;
}

std::vector<UserAction> midiPage(std::vector<UserAction> more = {}) {
  std::vector<UserAction> actions = {UserAction::selectTab("PageControl1", 1), UserAction::type("Option12", kCueFile)};
  actions.insert(actions.end(), more.begin(), more.end());
  return actions;
}

void addCueFile(MenuSession& finale) { finale.finale.files().addFile(kCueFile, smf::filmCueMidi()); }

const RegionRecord kPianoAllMeasures = region(1, 1, 1, 10);

// The click staff, the click notes and the markers of examples/film-cue.mid with
// the default options: the markers are measure-attached, 40 EVPU above the click
// staff, with their beat; the click note nearest each marker (a third of a beat
// before it) gets the hit-point notehead.
TEST(MarkerImportFromTheMenu, ClickStaffClickNotesAndMarkersInOneUndoBlock) {
  MenuSession finale(2009, simhost::exampleFilmCue());
  addCueFile(finale);
  const Document before = finale.document();
  finale.answerOptionsDialog(midiPage());

  EXPECT_EQ(finale.choose(kImport, kPianoAllMeasures, false), 1) << "a mismatch is only a warning";
  EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{"Time signature mismatch at measure 9"});
  const Document& d = finale.document();
  // The click staff (3) took the piano's place; every staff below the first moved 25 down.
  EXPECT_EQ(globalList(d), "3@0 1@-325 2@-625");
  const simhost::Bytes* spec = d.record({st::kTag, 3, 0, 0});
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(st::fullNameText.get(spec->data()), 0);
  EXPECT_EQ(st::notation.get(spec->data()), st::kCustomLines);
  EXPECT_EQ(st::lineMask.get(spec->data()), 0x4u);
  EXPECT_EQ(records::region::lastSlot.get(finale.host().selection().data()), 2) << "the selection took one staff more";

  EXPECT_EQ(layerOne(d, 3, 1), "0/1024:220@120 1024/1024:192@100 2048/1024:192@100 3072/1024:192@100");
  EXPECT_EQ(layerOne(d, 3, 2), "0/1024:220@120 1024/1024:192@100 2048/1024:220@120 3072/1024:192@100");
  EXPECT_EQ(layerOne(d, 3, 6), "0/1024:192@100 1024/1024:220@120 2048/1024:192@100");
  EXPECT_EQ(layerOne(d, 3, 7), "0/1536:192@100 1536/1536:220@120");
  EXPECT_EQ(layerOne(d, 3, 10), "0/1024:192@100 1024/1024:192@100 2048/1024:192@100 3072/1024:192@100");
  EXPECT_EQ(layerOne(d, 1, 1), layerOne(before, 1, 1).substr(0, layerOne(d, 1, 1).size()))
      << "the piano keeps its music";
  EXPECT_EQ(d.frameBytes({1, 1, 1}).size(), before.frameBytes({1, 1, 1}).size());

  EXPECT_EQ(measureMarkers(d), (std::vector<std::string>{
                                   "1:0 3 40 Opening titles 1.00",
                                   "2:0 3 40 Strings enter 1.00",
                                   "2:2560 3 40 Door slams 3.50",
                                   "3:0 3 40 Cut to exterior 1.00",
                                   "3:0 3 40 Car passes 1.00",
                                   "4:213 3 40 Glance 1.21",
                                   "6:1536 3 40 Hit 2.50",
                                   "7:1536 3 40 Turns away 2.50",
                                   "9:3584 3 40 Explosion 4.50",
                               }));
  EXPECT_TRUE(ms::flags.get(d.record({ms::kTag, 6, 0, 0})->data()) & ms::kHasMeasureExpressions);
  EXPECT_EQ(finale.host().openFrames(), 0u);
  EXPECT_TRUE(savedAndLoaded(d) == d);
  EXPECT_EQ(finale.host().undoHistory(), std::vector<std::string>{"NV Import"});
  finale.expectUndoRestoresAndRedoReapplies(before);
}

// Time signatures: checked (one warning), imported, or left alone when neither a
// click staff nor clearing is asked for.
TEST(MarkerImportFromTheMenu, TimeSignaturesAreImportedOnlyWhenAsked) {
  struct Case {
    const char* name;
    std::vector<UserAction> more;
    std::vector<std::string> messages;
    int16_t beatsOfMeasure9;
    const char* clickNotesOfMeasure9;
  };
  const Case cases[] = {
      {"checked",
       {},
       {"Time signature mismatch at measure 9"},
       4,
       "0/1024:192@100 1024/1024:192@100 2048/1024:192@100 3072/1024:220@120"},
      {"imported",
       {UserAction::check("Option15", true)},
       {},
       5,
       "0/1024:192@100 1024/1024:192@100 2048/1024:192@100 3072/1024:220@120 4096/1024:192@100"},
      {"neither compared nor imported",
       {UserAction::check("Option13", false), UserAction::check("Option14", false),
        UserAction::check("Option15", true)},
       {},
       4,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuSession finale(2009, simhost::exampleFilmCue());
    addCueFile(finale);
    const Document before = finale.document();
    finale.answerOptionsDialog(midiPage(c.more));
    finale.choose(kImport, kPianoAllMeasures, false);
    EXPECT_EQ(finale.messagesShown(), c.messages);
    EXPECT_EQ(ms::beats.get(finale.document().record({ms::kTag, 9, 0, 0})->data()), c.beatsOfMeasure9);
    if (*c.clickNotesOfMeasure9) {
      EXPECT_EQ(layerOne(finale.document(), 3, 9), c.clickNotesOfMeasure9);
    }
    finale.expectUndoRestoresAndRedoReapplies(before);
  }
}

// Hit points on a host of 2004: the marker hangs from the nearest click note, as
// far right of it as its time lies on the page (proportionally: 300 EVPU for 4096
// EDU), 40 EVPU above the note; the note is marked as carrying an expression.
// From 2009 on the hit point is the staff's measure expression at the note's time
// with that distance as its offset.
TEST(MarkerImportFromTheMenu, HitPointsHangFromTheNearestClickNote) {
  const std::vector<UserAction> attach = {UserAction::check("Option16", true), UserAction::check("Option21", false)};
  {
    MenuSession finale(2004, simhost::exampleFilmCue());
    addCueFile(finale);
    const Document before = finale.document();
    finale.answerOptionsDialog(midiPage(attach));
    finale.choose(kImport, region(1, 6, 1, 6), false);
    EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{});
    const Document& d = finale.document();
    EXPECT_EQ(measureMarkers(d), std::vector<std::string>{});
    // Measure 6 (3/4, 300 EVPU): "Hit" at 1536 EDU hangs from the note at 1024: 150 - 100 = 50 EVPU.
    const std::span<const uint8_t> frame = d.frameBytes({3, 6, 1});
    ASSERT_EQ(frame.size(), 3u * ex::kSize);
    const uint8_t* hit = frame.data() + ex::kSize;
    EXPECT_TRUE(ex::flags.get(hit) & ex::kHasExpressions);
    const simhost::Bytes* note = d.record({ne::kTag, ex::number.get(hit), 0, 0});
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(definitionText(d, ne::definition.get(note->data())), "Hit");
    EXPECT_EQ(ne::horizontalOffset.get(note->data()), 50);
    // The click note sits on the one line, the middle line (-48): 40 above it is 88 higher.
    EXPECT_EQ(ne::verticalOffset.get(note->data()), 40 + 48);
    EXPECT_EQ(ne::flags.get(note->data()), ne::kTextExpression);
    finale.expectUndoRestoresAndRedoReapplies(before);
  }
  {
    MenuSession finale(2009, simhost::exampleFilmCue());
    addCueFile(finale);
    finale.answerOptionsDialog(midiPage(attach));
    finale.choose(kImport, region(1, 6, 1, 6), false);
    EXPECT_EQ(measureMarkers(finale.document()), std::vector<std::string>{"6:1024 3 40 Hit +50"});
  }
}

// Without a click staff, "Clear staff" empties the user's own layer 1 and
// removes the measure expressions on that staff alone, then fills it with clicks;
// without "Clear staff" the user's staff keeps its music and only gets markers.
TEST(MarkerImportFromTheMenu, ClearStaffWorksOnTheUsersStaffWithoutAClickStaff) {
  DocumentBuilder b;
  b.staff(1, "Piano").staff(2, "Strings").measures(2);
  b.font(0, "Times New Roman").expressionDefinition(1, "dolce", 0, 12, 0);
  b.voice(1, 1).note(kQuarter * 2, 0).expression(1, 0, -40).note(kQuarter * 2, 2);
  b.measureExpression(1, 1, 0, 1, 30).measureExpression(2, 1, 0, 1, 30);
  DocumentBuilder::Voice second = b.voice(1, 2);
  second.note(kQuarter * 4, 0);
  const Document score = b.build();
  const std::string midi = smf::file(0, 96, {smf::Track().marker(96, "Bang").end(4 * 96 * 2 - 96)});

  for (const bool clear : {true, false}) {
    SCOPED_TRACE(clear ? "clear staff" : "keep staff");
    MenuSession finale(2009, score);
    finale.finale.files().addFile(kCueFile, midi);
    const Document before = finale.document();
    finale.answerOptionsDialog(midiPage({UserAction::check("Option13", false), UserAction::check("Option14", clear)}));
    EXPECT_EQ(finale.choose(kImport, region(1, 1, 1, 2), false), 1);
    EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{});
    const Document& d = finale.document();
    EXPECT_EQ(globalList(d), globalList(before));
    if (clear) {
      EXPECT_EQ(layerOne(d, 1, 1), "0/1024:192@100 1024/1024:220@120 2048/1024:192@100 3072/1024:192@100");
      EXPECT_EQ(measureMarkers(d), (std::vector<std::string>{"1:0 2 30 dolce", "1:1024 1 40 Bang 2.00"}));
      // The old entries' details went with them.
      for (const auto& [key, bytes] : d.records())
        if (key.tag == ne::kTag) ADD_FAILURE() << "note expression of entry " << key.key1 << " is left";
    } else {
      EXPECT_EQ(layerOne(d, 1, 2), layerOne(before, 1, 2));
      EXPECT_EQ(measureMarkers(d),
                (std::vector<std::string>{"1:0 1 30 dolce", "1:0 2 30 dolce", "1:1024 1 40 Bang 2.00"}));
    }
    finale.expectUndoRestoresAndRedoReapplies(before);
  }
}

// A cancel during the click notes keeps the measures finished before it.
TEST(MarkerImportFromTheMenu, CancelKeepsTheFinishedMeasures) {
  MenuSession finale(2009, simhost::exampleFilmCue());
  addCueFile(finale);
  const Document before = finale.document();
  finale.answerOptionsDialog(midiPage());
  finale.host().massEdits().cancelAt(3);
  EXPECT_EQ(finale.choose(kImport, kPianoAllMeasures, false), 0);
  const Document& d = finale.document();
  EXPECT_NE(layerOne(d, 3, 2), "");
  EXPECT_EQ(layerOne(d, 3, 3), "");
  EXPECT_EQ(measureMarkers(d), std::vector<std::string>{}) << "the markers come after the click notes";
  EXPECT_EQ(finale.host().openFrames(), 0u);
  finale.expectUndoRestoresAndRedoReapplies(before);
}

// Files that cannot be used say why and change nothing; so does OK on the cue page.
TEST(MarkerImportFromTheMenu, BadFilesAndTheCuePageChangeNothing) {
  struct Case {
    const char* name;
    std::string file;  // what C:\Cues\film-cue.mid holds; empty: there is no such file
    std::vector<UserAction> dialog;
    std::vector<std::string> messages;
  };
  const std::string good = smf::filmCueMidi();
  const Case cases[] = {
      {"missing file", "", midiPage(), {"Error opening this file"}},
      {"not a MIDI file", "RIFF....WAVEfmt ", midiPage(), {"Invalid header chunk ID"}},
      {"cut short", good.substr(0, good.size() / 2), midiPage(), {"Parsing error - trying to read beyond EOF."}},
      {"cue page", good, {UserAction::type("Option0", kCueFile)}, {"This command is not available in this version."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuSession finale(2009, simhost::exampleFilmCue());
    if (!c.file.empty()) finale.finale.files().addFile(kCueFile, c.file);
    const Document before = finale.document();
    finale.answerOptionsDialog(c.dialog);
    EXPECT_EQ(finale.choose(kImport, kPianoAllMeasures, false), 0);
    EXPECT_EQ(finale.messagesShown(), c.messages);
    EXPECT_TRUE(finale.document() == before);
    EXPECT_EQ(finale.host().undoHistory(), std::vector<std::string>{});
  }
}

// A file longer than the document: the time signatures are compared up to the
// document's end, the markers placed up to it, and the user is told once.
TEST(MarkerImportFromTheMenu, MarkersPastTheLastMeasureStopWithOneMessage) {
  DocumentBuilder b;
  b.staff(1, "Piano").measures(2);
  b.font(0, "Times New Roman");
  smf::Track track;
  track.marker(0, "A").marker(4 * 96, "B").marker(4 * 96, "C").marker(4 * 96, "D").end();
  for (const bool clickTrack : {false, true}) {
    SCOPED_TRACE(clickTrack ? "with a click staff" : "markers only");
    MenuSession finale(2009, b.build());
    finale.finale.files().addFile(kCueFile, smf::file(0, 96, {track}));
    finale.answerOptionsDialog(
        midiPage({UserAction::check("Option13", clickTrack), UserAction::check("Option14", false)}));
    EXPECT_EQ(finale.choose(kImport, region(1, 1, 1, 2), false), 0);
    EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{"Not enough measures in Finale document."});
    const std::string staff = clickTrack ? "2" : "1";
    EXPECT_EQ(measureMarkers(finale.document()),
              (std::vector<std::string>{"1:0 " + staff + " 40 A 1.00", "2:0 " + staff + " 40 B 1.00"}));
    EXPECT_EQ(layerOne(finale.document(), 2, 2),
              clickTrack ? "0/1024:220@120 1024/1024:192@100 2048/1024:192@100 3072/1024:192@100" : "");
  }
}

TEST(MarkerText, ControlCharactersBecomeBlanksAndTheBeatFollows) {
  EXPECT_EQ(midi::markerText("Hit", 1536, true), "Hit 2.50");
  EXPECT_EQ(midi::markerText("Hit", 1536, false), "Hit");
  EXPECT_EQ(midi::markerText(std::string("a\tb\nc\0d", 7), 0, true), "a b c d 1.00");
  EXPECT_EQ(midi::markerText("x", 213, true), "x 1.21");
  EXPECT_EQ(midi::markerText(std::string(400, 'm'), 0, false).size(), 255u);
}

}  // namespace
}  // namespace menu_test
