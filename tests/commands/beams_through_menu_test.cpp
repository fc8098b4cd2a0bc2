// The beam breaker (code 108) chosen from the product menu of the replacement
// Finale on the beaming example: which entries start new beams, which own
// secondary-beam-break records (and what they break), that one undo puts the
// whole run back and a Cancel in the progress keeps only the finished measures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/catalogue/catalogue_table.h"
#include "host/records/layouts.h"
#include "simhost/document/example_scores.h"
#include "tests/commands/menu_session.h"

namespace menu_test {
namespace {

namespace ex = records::exentry;
namespace sb = records::secondary_beam_break;

// Each entry of a frame in one word: its position, then "|" when it starts a
// beam, "/k" when it owns a secondary break that keeps the first k beams, "r" for
// a rest.
std::string beaming(const Document& d, int32_t measure) {
  std::string text;
  const simhost::Bytes* frame = d.frame({1, measure, 1});
  if (!frame) return text;
  for (size_t at = 0; at + ex::kSize <= frame->size(); at += ex::kSize) {
    const uint8_t* e = frame->data() + at;
    const uint32_t flags = ex::flags.get(e);
    if (!text.empty()) text += ' ';
    text += std::to_string(ex::position.get(e));
    if (!(flags & ex::kIsNote)) text += 'r';
    if (flags & ex::kBeamStart) text += '|';
    if (flags & ex::kSecondaryBeamBreak) {
      const simhost::Bytes* record = d.record({sb::kTag, ex::number.get(e), 0, 0});
      if (!record) {
        text += "/?";
        continue;
      }
      int kept = 0;
      while (kept < sb::kLevels && sb::level(kept).get(record->data()) == 0) ++kept;
      text += "/" + std::to_string(kept);
    }
  }
  return text;
}

std::vector<std::string> beamingOf(const Document& d) {
  std::vector<std::string> out;
  for (int32_t measure = 1; measure <= d.measureCount(); ++measure) out.push_back(beaming(d, measure));
  return out;
}

// Command 108 has no menu item of its own: the first item's invocation runs it.
int16_t runSecBeamBreaker(MenuSession& finale, const RegionRecord* selection) {
  if (selection)
    EXPECT_TRUE(finale.host().select(*selection));
  else
    finale.host().clearSelection();
  finale.finale.plugin().runNextInvokeAs(108);
  bool clicked = false;
  for (int index = 0; !clicked && index < host::catalogue::kCatalogueSize; ++index)
    clicked = finale.finale.clickProductItem(index);
  finale.finale.desktop().pump();
  EXPECT_TRUE(clicked);
  return finale.finale.finale().lastResult().value_or(0);
}

// Secondary breaking and removing old breaks switched on in the options dialog.
const std::vector<UserAction> kSecondaryOn = {UserAction::selectTab("PageControl1", 1),
                                              UserAction::check("Option6", true),
                                              UserAction::check("Option9", true), UserAction::check("Option11", true)};

// The example as the time signature beams it: "|" on every beat.
const std::vector<std::string> kExampleBeaming = {
    "0| 256 512 768 1024| 1280 1536 1792 2048| 2304 2560 2816 3072| 3328 3584 3840",
    "0| 204 409 614 819 1024| 1170 1316 1462 1609 1755 1901 2048| 2560 2816 3072| 3584",
    "0| 512 1024| 1536 1792 2048| 2560 3072| 3584",
    "0r| 256 512 768 1024r| 1536 2048| 2304 2560r 2816 3072| 3584r",
    "0| 256 512 768/0 1024| 1280 1536 1792 2048|",
};

// Groups of four equal notes are broken in two (the sixteenth beam, k = 0), also
// at a rest; the old break after the third sixteenth of measure 5 is gone. The
// tuplets and the groups of three are left alone.
const std::vector<std::string> kAfterSecBeamBreaker = {
    "0| 256 512/0 768 1024| 1280 1536/0 1792 2048| 2304 2560/0 2816 3072| 3328 3584/0 3840",
    kExampleBeaming[1],
    kExampleBeaming[2],
    "0r| 256 512/0 768 1024r| 1536 2048| 2304 2560r/0 2816 3072| 3584r",
    "0| 256 512/0 768 1024| 1280 1536/0 1792 2048|",
};

TEST(BeamBreakerFromTheMenu, BreaksTheSelectionInOneUndoBlock) {
  MenuSession finale(2009, simhost::exampleBeams());
  const Document before = finale.document();
  ASSERT_EQ(beamingOf(before), kExampleBeaming);
  finale.answerOptionsDialog(kSecondaryOn);
  const RegionRecord all = region(1, 1, 1, 5);
  EXPECT_EQ(runSecBeamBreaker(finale, &all), 1);
  EXPECT_EQ(beamingOf(finale.document()), kAfterSecBeamBreaker);
  EXPECT_EQ(finale.messagesShown(), std::vector<std::string>{});
  EXPECT_EQ(finale.editBlocksOpened(), std::vector<std::string>{"NV Beam Breaker"});
  // The old break's record went with its flag; saved and loaded, the breaks stay.
  EXPECT_EQ(beamingOf(savedAndLoaded(finale.document())), kAfterSecBeamBreaker);
  finale.expectUndoRestoresAndRedoReapplies(before);
}

TEST(BeamBreakerFromTheMenu, CancelKeepsTheFinishedMeasuresOnly) {
  MenuSession finale(2009, simhost::exampleBeams());
  const Document before = finale.document();
  finale.answerOptionsDialog(kSecondaryOn);
  finale.host().massEdits().cancelAt(4);
  const RegionRecord all = region(1, 1, 1, 5);
  EXPECT_EQ(runSecBeamBreaker(finale, &all), 0);
  const std::vector<std::string> expected = {kAfterSecBeamBreaker[0], kAfterSecBeamBreaker[1],
                                             kAfterSecBeamBreaker[2], kExampleBeaming[3], kExampleBeaming[4]};
  EXPECT_EQ(beamingOf(finale.document()), expected);
  EXPECT_TRUE(finale.host().massEdits().last()->failed) << "the mass edit ends with the cancel state";
  finale.expectUndoRestoresAndRedoReapplies(before);
}

TEST(BeamBreakerFromTheMenu, NothingSelectedSaysSoAndChangesNothing) {
  MenuSession finale(2009, simhost::exampleBeams());
  const Document before = finale.document();
  finale.answerOptionsDialog(kSecondaryOn);
  EXPECT_EQ(runSecBeamBreaker(finale, nullptr), 0);
  EXPECT_EQ(finale.messagesShown(),
            std::vector<std::string>{"Please select a region with the mass mover tool before using this command."});
  EXPECT_TRUE(finale.document() == before);
}

// Menu command 2, the dialog with its own defaults (secondary beams on, the
// primary beam broken instead where a rest stands at the break) and pattern 1
// on: the quintuplet breaks 2 + 3.
TEST(BeamBreakerDialogFromTheMenu, RunsWithTheDialogsSettingsInOneUndoBlock) {
  MenuSession finale(2009, simhost::exampleBeams());
  const Document before = finale.document();
  finale.finale.ui().answer("SBBForm", {UserAction::selectTab("PageControl1", 1), UserAction::check("break4", true),
                                        UserAction::check("OverWrite", true), UserAction::check("checkGO1", true),
                                        UserAction::click("SBBGoBtn")});
  EXPECT_EQ(finale.choose(2, region(1, 1, 1, 5), false), 1);
  const std::vector<std::string> expected = {
      kAfterSecBeamBreaker[0],
      "0| 204 409/0 614 819 1024| 1170 1316 1462 1609 1755 1901 2048| 2560 2816 3072| 3584",
      kExampleBeaming[2],
      "0r| 256 512/0 768 1024r| 1536 2048| 2304 2560r| 2816 3072| 3584r",
      kAfterSecBeamBreaker[4],
  };
  EXPECT_EQ(beamingOf(finale.document()), expected);
  EXPECT_EQ(finale.editBlocksOpened(), std::vector<std::string>{"NV Beam Breaker"});
  finale.expectUndoRestoresAndRedoReapplies(before);

  // Cancel runs nothing.
  MenuSession cancelled(2009, simhost::exampleBeams());
  cancelled.finale.ui().answer("SBBForm", {UserAction::click("CancelBtn")});
  EXPECT_EQ(cancelled.choose(2, region(1, 1, 1, 5), false), 0);
  EXPECT_TRUE(cancelled.document() == before);
}

// The beaming example with one impossible record each: whatever the beam breaker
// makes of it, the run ends with a result, closes its undo block, mass edit and
// frames, and one undo restores the document exactly.
struct ImpossibleRow {
  const char* name;
  std::function<void(Document&)> plant;
};

// The number of the entry at `index` of staff 1's layer 1 in that measure.
int32_t entryAt(const Document& d, int32_t measure, size_t index) {
  return ex::number.get(d.frame({1, measure, 1})->data() + index * ex::kSize);
}

void editEntry(Document& d, int32_t measure, size_t index, const std::function<void(uint8_t*)>& edit) {
  simhost::Bytes frame = *d.frame({1, measure, 1});
  edit(frame.data() + index * ex::kSize);
  d.setFrame({1, measure, 1}, std::move(frame));
}

template <typename T>
void setRecordField(Document& d, const simhost::RecordKey& key, records::Field<T> field, T value) {
  simhost::Bytes bytes = *d.record(key);
  field.set(bytes.data(), value);
  d.setRecord(key, std::move(bytes));
}

const ImpossibleRow kImpossibleRows[] = {
    {"SecondaryBreakFlagWithoutItsRecord", [](Document& d) { d.eraseRecord({sb::kTag, entryAt(d, 5, 3), 0, 0}); }},
    {"SecondaryBreakRecordCutShort",
     [](Document& d) {
       simhost::Bytes bytes = *d.record({sb::kTag, entryAt(d, 5, 3), 0, 0});
       bytes.resize(3);
       d.setRecord({sb::kTag, entryAt(d, 5, 3), 0, 0}, std::move(bytes));
     }},
    {"TupletOfNoNotes",
     [](Document& d) { setRecordField(d, {records::tuplet::kTag, entryAt(d, 2, 0), 0, 0}, records::tuplet::count, int16_t(0)); }},
    {"TupletOfNegativeUnits",
     [](Document& d) { setRecordField(d, {records::tuplet::kTag, entryAt(d, 2, 5), 0, 0}, records::tuplet::unit, int16_t(-256)); }},
    {"TupletFlagWithoutItsRecord", [](Document& d) { d.eraseRecord({records::tuplet::kTag, entryAt(d, 2, 0), 0, 0}); }},
    {"MeasureOfZeroBeats",
     [](Document& d) { setRecordField(d, {records::measure::kTag, 1, 0, 0}, records::measure::beats, int16_t(0)); }},
    {"MeasureOfNegativeBeatDuration",
     [](Document& d) {
       setRecordField(d, {records::measure::kTag, 4, 0, 0}, records::measure::beatDuration, int16_t(-1024));
     }},
    {"EntryOfNoDuration",
     [](Document& d) {
       editEntry(d, 1, 5, [](uint8_t* e) {
         ex::duration.set(e, 0);
         ex::actualDuration.set(e, 0);
       });
     }},
    {"EntryOfNegativeDuration", [](Document& d) { editEntry(d, 3, 2, [](uint8_t* e) { ex::actualDuration.set(e, -512); }); }},
    {"EntryFrameCutShort",
     [](Document& d) {
       simhost::Bytes frame = *d.frame({1, 1, 1});
       frame.resize(frame.size() - 7);
       d.setFrame({1, 1, 1}, std::move(frame));
     }},
};

class BeamBreakerOnImpossibleRecords : public ::testing::TestWithParam<ImpossibleRow> {};

TEST_P(BeamBreakerOnImpossibleRecords, EndsCleanlyAndUndoesExactly) {
  Document planted = simhost::exampleBeams();
  GetParam().plant(planted);
  MenuSession finale(2009, planted);
  const Document before = finale.document();
  finale.answerOptionsDialog({UserAction::check("Option0", true), UserAction::selectTab("PageControl1", 1),
                              UserAction::check("Option6", true), UserAction::check("Option9", true),
                              UserAction::check("Option11", true), UserAction::selectTab("PageControl1", 2),
                              UserAction::check("Option12", true), UserAction::check("Option13", true)});
  const RegionRecord all = region(1, 1, 1, 5);
  runSecBeamBreaker(finale, &all);
  EXPECT_TRUE(finale.finale.finale().lastResult().has_value()) << "the run ended without a result";
  EXPECT_EQ(finale.host().openEditBlocks(), 0);
  EXPECT_EQ(finale.host().openFrames(), 0u);
  if (const auto& massEdit = finale.host().massEdits().last()) EXPECT_TRUE(massEdit->ended);
  EXPECT_LE(finale.host().undoHistory().size(), 1u);
  if (finale.host().undoHistory().empty()) {
    EXPECT_TRUE(finale.document() == before) << "changes outside an undo block";
    return;
  }
  ASSERT_TRUE(finale.host().undo());
  EXPECT_EQ(changedRecords(before, finale.document()), std::vector<std::string>{});
  EXPECT_TRUE(finale.document() == before);
}

INSTANTIATE_TEST_SUITE_P(Rows, BeamBreakerOnImpossibleRecords, ::testing::ValuesIn(kImpossibleRows),
                         [](const ::testing::TestParamInfo<ImpossibleRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace menu_test
