// The measure step of the part commands on the replacement host: one measure of
// one staff reduced to one player's line, with its clean-ups. Each layer is shown
// as its entries, "position:what/duration" where what is the notes' staff steps
// (a "~" after a note that starts a tie), "r" a rest, "h" a hidden rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "simhost/document/stored_records.h"
#include "staffsys/parts/part_measure_step.h"
#include "tests/staffsys/staff_fixtures.h"

namespace staffsys::parts {
namespace {

using simhost::Bytes;
using simhost::Document;
using simhost::DocumentBuilder;
using simhost::FrameKey;
using simhost::kHalf;
using simhost::kQuarter;
using simhost::kWhole;
using staffsys::testing::StaffOnHost;
namespace ex = records::exentry;
namespace en = records::exnote;
namespace ss = records::smart_shape;

constexpr int32_t kStaff = 1;

std::string layerOf(const Document& d, int32_t layer, int32_t measure = 1) {
  const Bytes* frame = d.frame(FrameKey{kStaff, measure, layer});
  std::string text;
  if (!frame) return text;
  for (size_t at = 0; at + ex::kSize <= frame->size(); at += ex::kSize) {
    const uint8_t* e = frame->data() + at;
    if (!text.empty()) text += " ";
    text += std::to_string(ex::position.get(e)) + ":";
    const uint32_t flags = ex::flags.get(e);
    if (flags & ex::kIsNote) {
      for (int n = 0; n < ex::noteCount.get(e); ++n) {
        const uint8_t* note = e + ex::noteOffset(n);
        text += (n ? "," : "") + std::to_string(en::displacement.get(note));
        if (en::flags.get(note) & en::kTieStart) text += "~";
      }
    } else {
      text += (flags & ex::kHidden) ? "h" : "r";
    }
    text += "/" + std::to_string(ex::duration.get(e));
    if (flags & ex::kVoice2) text += "v2";
  }
  return text;
}

std::vector<std::string> layersOf(const Document& d, int32_t measure = 1) {
  return {layerOf(d, 1, measure), layerOf(d, 2, measure), layerOf(d, 3, measure), layerOf(d, 4, measure)};
}

DocumentBuilder oneStaff(int measures = 1) {
  DocumentBuilder b;
  b.staff(kStaff, "Flutes 1.2").measures(measures);
  return b;
}

ProcessPartsOptions line(int number, bool fromBottom = false) {
  ProcessPartsOptions options;
  options.voiceLine = number;
  options.fromBottom = fromBottom;
  return options;
}

struct Ran {
  bool stored = false;
  Document after;
  std::vector<EntryLink> links;
  StepStatistics statistics;
};

Ran runStep(Document document, ProcessPartsOptions options, PartOptions more = {}, int32_t year = 2009,
            int page = kStandardPage, int32_t measure = 1) {
  StaffOnHost on(std::move(document), year);
  PartMeasureStep step(PartHost{on.plugin.fx, on.records, year}, std::move(options), std::move(more), page);
  step.begin();
  Ran ran;
  ran.stored = step.run(measure, kStaff, &ran.statistics);
  ran.after = on.document();
  ran.links = step.entryLinks();
  return ran;
}

// The first entry of a layer, mutable, for planting flags a builder has no words for.
uint8_t* firstEntry(Document& d, int32_t layer, int index = 0) {
  Bytes bytes = *d.frame(FrameKey{kStaff, 1, layer});
  d.setFrame(FrameKey{kStaff, 1, layer}, bytes);
  return const_cast<uint8_t*>(d.frame(FrameKey{kStaff, 1, layer})->data()) + size_t(index) * ex::kSize;
}

TEST(PartMeasureStep, TwoNoteChordsKeepTheLineOfOnePlayer) {
  DocumentBuilder b = oneStaff();
  b.voice(kStaff, 1).chord(kQuarter, {7, 9}).chord(kQuarter, {6, 8}).chord(kHalf, {5, 7});
  EXPECT_EQ(layerOf(runStep(b.build(), line(1)).after, 1), "0:9/1024 1024:8/1024 2048:7/2048");
  EXPECT_EQ(layerOf(runStep(b.build(), line(2)).after, 1), "0:7/1024 1024:6/1024 2048:5/2048");
  // From 2 notes = 0 on the Custom page: every chord a rest, the layer emptied, a measure rest.
  ProcessPartsOptions none;
  none.fromNotes[2] = 0;
  EXPECT_EQ(layersOf(runStep(b.build(), none, {}, 2009, 2).after), (std::vector<std::string>{"", "", "", ""}));
  PartOptions keepEmpty;
  keepEmpty.clearEmptyMeasures = false;
  keepEmpty.optimizeRests = false;
  EXPECT_EQ(layerOf(runStep(b.build(), none, keepEmpty, 2009, 2).after, 1), "0:r/1024 1024:r/1024 2048:r/2048");
}

// Player 1 holds a whole note in layer 1; player 2 rests a beat in layer 2, then plays.
Document heldNote() {
  DocumentBuilder b = oneStaff();
  b.voice(kStaff, 1).note(kWhole, 11);
  b.voice(kStaff, 1, 2).rest(kQuarter).note(kQuarter, 4).note(kQuarter, 5).note(kQuarter, 6);
  return b.build();
}

TEST(PartMeasureStep, SecondPlayerRestingUnderAHeldNote) {
  // The first player keeps the held note; the second player's entries starting under
  // it become hidden rests and the layer goes.
  EXPECT_EQ(layersOf(runStep(heldNote(), line(1)).after), (std::vector<std::string>{"0:11/4096", "", "", ""}));
  // The second player keeps the rest and the notes; the held note (which started long
  // before them) is made a hidden rest only where it starts, with the player's rest.
  // Layer 1 has no note left and goes; layer 2's music becomes layer 1.
  EXPECT_EQ(layersOf(runStep(heldNote(), line(2)).after),
            (std::vector<std::string>{"0:r/1024 1024:4/1024 2048:5/1024 3072:6/1024", "", "", ""}));
}

TEST(PartMeasureStep, LayerRepairCutsHiddenRestsToTheRhythmBelow) {
  PartOptions keep;
  keep.clearEmptyMeasures = false;
  const Ran ran = runStep(heldNote(), line(2), keep);
  EXPECT_EQ(layersOf(ran.after), (std::vector<std::string>{"0:h/1024 1024:h/1024 2048:h/1024 3072:h/1024",
                                                           "0:r/1024 1024:4/1024 2048:5/1024 3072:6/1024", "", ""}));
}

TEST(PartMeasureStep, AVoiceKeepsItsLayerWhereAPlayerPauses) {
  // Players 1 and 2 in layer 1, player 3 in layer 2. At beat 2 the second player
  // pauses (layer 1 has a single note): the second line stays in layer 1 and does not
  // take the third player's note.
  DocumentBuilder b = oneStaff();
  b.voice(kStaff, 1).chord(kQuarter, {9, 11}).note(kQuarter, 11).chord(kHalf, {9, 11});
  b.voice(kStaff, 1, 2).note(kQuarter, 5).note(kQuarter, 4).note(kHalf, 5);
  const Ran ran = runStep(b.build(), line(2));
  EXPECT_EQ(layersOf(ran.after), (std::vector<std::string>{"0:9/1024 1024:11/1024 2048:9/2048", "", "", ""}));
}

TEST(PartMeasureStep, EntriesStartingWithinSevenEduBecomeHiddenRests) {
  DocumentBuilder b = oneStaff();
  b.voice(kStaff, 1).chord(kQuarter, {7, 9}).rest(3 * kQuarter);
  b.voice(kStaff, 1, 2).note(kQuarter, 4).rest(3 * kQuarter);
  Document d = b.build();
  ex::position.set(firstEntry(d, 2), 2);  // layer 2's note starts 2 EDU late
  ex::duration.set(firstEntry(d, 2), kQuarter - 2);
  ex::actualDuration.set(firstEntry(d, 2), kQuarter - 2);
  PartOptions keep;
  keep.clearEmptyMeasures = false;
  keep.optimizeRests = false;
  EXPECT_EQ(layerOf(runStep(d, line(1), keep).after, 2), "2:h/1022 1024:h/3072");
}

TEST(PartMeasureStep, TransferGivesTheUpperEntryTheKeptPitch) {
  // Layer 1 (player 1) carries an articulation, layer 2 (player 2) none.
  const auto build = [](bool articulationBelow) {
    DocumentBuilder b = oneStaff();
    b.voice(kStaff, 1).note(kQuarter, 9).flags(ex::kHasArticulations).rest(3 * kQuarter);
    auto below = b.voice(kStaff, 1, 2);
    below.note(kQuarter, 5);
    if (articulationBelow) below.flags(ex::kHasArticulations);
    below.rest(3 * kQuarter);
    return b.build();
  };
  ProcessPartsOptions inherit = line(2);
  inherit.inherit = true;
  PartOptions keep;
  keep.clearEmptyMeasures = false;
  keep.optimizeRests = false;
  // The second player's rest is kept at beat 2, so the first player's rest is hidden there.
  EXPECT_EQ(layersOf(runStep(build(false), inherit, keep).after),
            (std::vector<std::string>{"0:5/1024 1024:h/3072", "0:h/1024 1024:r/3072", "", ""}));
  // Without the option, or when the kept entry has details of its own, no transfer.
  EXPECT_EQ(layersOf(runStep(build(false), line(2), keep).after),
            (std::vector<std::string>{"0:h/1024 1024:h/3072", "0:5/1024 1024:r/3072", "", ""}));
  EXPECT_EQ(layersOf(runStep(build(true), inherit, keep).after),
            (std::vector<std::string>{"0:h/1024 1024:h/3072", "0:5/1024 1024:r/3072", "", ""}));
}

TEST(PartMeasureStep, TheKeptNoteTakesATieFromAnEqualPitch) {
  DocumentBuilder b = oneStaff(2);
  b.voice(kStaff, 1).note(kWhole, 7);
  b.voice(kStaff, 1, 2).note(kWhole, 7);
  b.voice(kStaff, 2).note(kWhole, 7);
  Document d = b.build();
  uint8_t* upper = firstEntry(d, 1);
  en::flags.set(upper + ex::noteOffset(0), en::kTieStart);
  EXPECT_EQ(layersOf(runStep(d, line(2)).after), (std::vector<std::string>{"0:7~/4096", "", "", ""}));
}

TEST(PartMeasureStep, RotationMovesTheDetailsWithTheEntries) {
  DocumentBuilder b = oneStaff();
  b.voice(kStaff, 1).rest(kWhole);
  auto below = b.voice(kStaff, 1, 2);
  below.note(kHalf, 4);
  const int32_t articulated = below.lastEntry();
  below.note(kHalf, 5);
  Document d = b.build();
  Bytes articulation(records::articulation::kSize, 0);
  records::articulation::definition.set(articulation.data(), 3);
  d.setRecord({records::articulation::kTag, articulated, 0, 0}, articulation);
  ex::flags.set(firstEntry(d, 2), ex::flags.get(firstEntry(d, 2)) | ex::kHasArticulations);
  const Ran ran = runStep(d, line(2));
  EXPECT_EQ(layersOf(ran.after), (std::vector<std::string>{"0:4/2048 2048:5/2048", "", "", ""}));
  const int32_t moved = ex::number.get(ran.after.frame(FrameKey{kStaff, 1, 1})->data());
  EXPECT_NE(moved, articulated);
  EXPECT_FALSE(ran.after.record({records::articulation::kTag, articulated, 0, 0}));
  EXPECT_TRUE(ran.after.record({records::articulation::kTag, moved, 0, 0}));
  EXPECT_EQ(ran.statistics.layersMoved, 1);
}

TEST(PartMeasureStep, AnIgnoredCueLayerIsNeitherReadNorChanged) {
  DocumentBuilder b = oneStaff();
  b.voice(kStaff, 1).chord(kWhole, {7, 9});
  b.voice(kStaff, 1, 4).chord(kHalf, {0, 2}).rest(kHalf);
  const Document d = b.build();
  const Ran ignored = runStep(d, line(2));
  EXPECT_EQ(layersOf(ignored.after), (std::vector<std::string>{"0:7/4096", "", "", "0:0,2/2048 2048:r/2048"}));
  ProcessPartsOptions all = line(2);
  all.ignoreLayers = "";
  EXPECT_NE(layerOf(runStep(d, all).after, 4), "0:0,2/2048 2048:r/2048");
}

TEST(PartMeasureStep, AnEmptiedMeasureDetachesItsSmartShapes) {
  DocumentBuilder b = oneStaff();
  auto voice = b.voice(kStaff, 1);
  voice.chord(kHalf, {7, 9});
  const int32_t first = voice.lastEntry();
  voice.chord(kHalf, {6, 8});
  const int32_t second = voice.lastEntry();
  Document d = b.build();
  Bytes slur(ss::kSize, 0);
  ss::type.set(slur.data(), ss::kSlur);
  ss::flags.set(slur.data(), ss::kNoteAttached);
  ss::staff.set(slur.data(), kStaff);
  ss::start.measure.set(slur.data(), 1);
  ss::start.entry.set(slur.data(), first);
  ss::end.measure.set(slur.data(), 1);
  ss::end.entry.set(slur.data(), second);
  ss::end.position.set(slur.data(), kHalf);
  d.setRecord({ss::kTag, 1, 0, 0}, slur);
  ProcessPartsOptions none;
  none.fromNotes[2] = 0;
  const Ran ran = runStep(d, none, {}, 2009, 2);
  EXPECT_EQ(layersOf(ran.after), (std::vector<std::string>{"", "", "", ""}));
  const Bytes& detached = *ran.after.record({ss::kTag, 1, 0, 0});
  EXPECT_EQ(ss::flags.get(detached.data()) & ss::kNoteAttached, 0);
  EXPECT_EQ(ss::start.entry.get(detached.data()), 0);
  EXPECT_EQ(ss::end.entry.get(detached.data()), 0);
  EXPECT_EQ(ss::end.position.get(detached.data()), kHalf) << "the times stay";
}

TEST(PartMeasureStep, LayersThatDoNotLineUpStay) {
  // Thirteen notes at one position: more than the grid holds.
  DocumentBuilder b = oneStaff();
  b.voice(kStaff, 1).chord(kWhole, {0, 1, 2, 3, 4, 5, 6, 7});
  b.voice(kStaff, 1, 2).chord(kWhole, {8, 9, 10, 11, 12});
  const Document d = b.build();
  const Ran ran = runStep(d, line(1));
  EXPECT_TRUE(ran.stored);
  EXPECT_TRUE(ran.after.frames() == d.frames());
  EXPECT_EQ(ran.statistics.notLinedUp, 1);
}

TEST(PartMeasureStep, ARefusedSaveIsReportedAndZeroDurationsEnd) {
  DocumentBuilder b = oneStaff();
  b.voice(kStaff, 1).chord(kWhole, {7, 9});
  Document d = b.build();
  // A rest the host would not store: it starts at the measure's end.
  Bytes frame = *d.frame(FrameKey{kStaff, 1, 1});
  Bytes late(ex::kSize, 0);
  ex::number.set(late.data(), 99);
  ex::position.set(late.data(), kWhole);
  frame.insert(frame.end(), late.begin(), late.end());
  d.setFrame(FrameKey{kStaff, 1, 1}, frame);
  EXPECT_FALSE(runStep(d, line(1)).stored);

  // Rests of no duration: the clean-ups end.
  DocumentBuilder z = oneStaff();
  z.voice(kStaff, 1).chord(kWhole, {7, 9});
  Document zero = z.build();
  Bytes rests = *zero.frame(FrameKey{kStaff, 1, 1});
  for (int32_t number : {100, 101}) {
    Bytes rest(ex::kSize, 0);
    ex::number.set(rest.data(), number);
    ex::position.set(rest.data(), 0);
    rests.insert(rests.begin(), rest.begin(), rest.end());
  }
  zero.setFrame(FrameKey{kStaff, 1, 1}, rests);
  EXPECT_TRUE(runStep(zero, line(1)).stored);
}

TEST(PartMeasureStep, KeptEntriesAreCleanedUp) {
  DocumentBuilder b = oneStaff();
  auto voice = b.voice(kStaff, 1);
  voice.tuplet(3, 512, 2, 512);
  voice.chord(512, {7, 9}).flags(ex::kTieFlip | ex::kStemOverride | ex::kBeamOverride);
  const int32_t kept = voice.lastEntry();
  voice.chord(512, {6, 8}).chord(512, {5, 7}).rest(3 * kQuarter);
  Document d = b.build();
  uint8_t* first = firstEntry(d, 1);
  ex::horizontalOffset.set(first, 14);
  en::flags.set(first + ex::noteOffset(1), en::kStemSideOverride);
  namespace tu = records::tuplet;
  Bytes tuplet = *d.record({tu::kTag, kept, 0, 0});
  tu::flags.set(tuplet.data(), tu::kHidden);
  d.setRecord({tu::kTag, kept, 0, 0}, tuplet);
  d.setRecord({records::tie_alteration::kTag, kept, 2, 0}, Bytes(records::tie_alteration::kSize, 1));
  Bytes slur(ss::kSize, 0);
  ss::type.set(slur.data(), ss::kSlur);
  ss::flags.set(slur.data(), ss::kNoteAttached | ss::kDirectionFrozen);
  ss::staff.set(slur.data(), kStaff);
  ss::start.measure.set(slur.data(), 1);
  ss::start.entry.set(slur.data(), kept);
  ss::end.measure.set(slur.data(), 1);
  ss::end.entry.set(slur.data(), kept + 2);
  d.setRecord({ss::kTag, 1, 0, 0}, slur);

  const Ran cleaned = runStep(d, line(1));
  const uint8_t* e = cleaned.after.frame(FrameKey{kStaff, 1, 1})->data();
  EXPECT_EQ(ex::flags.get(e) & (ex::kTieFlip | ex::kOverrides), 0u);
  EXPECT_EQ(ex::horizontalOffset.get(e), 0);
  EXPECT_EQ(en::flags.get(e + ex::noteOffset(0)) & en::kOverrides, 0u);
  EXPECT_EQ(tu::flags.get(cleaned.after.record({tu::kTag, kept, 0, 0})->data()) & tu::kHidden, 0);
  EXPECT_FALSE(cleaned.after.record({records::tie_alteration::kTag, kept, 2, 0}));
  EXPECT_EQ(ss::flags.get(cleaned.after.record({ss::kTag, 1, 0, 0})->data()), ss::kNoteAttached);

  // With the clean-ups off, only the host's overrides go.
  PartOptions off;
  off.clearDisplacements = off.resetFlippedTies = off.unfreezeSlurs = off.unhideTuplets = false;
  const Ran kept2 = runStep(d, line(1), off);
  const uint8_t* k = kept2.after.frame(FrameKey{kStaff, 1, 1})->data();
  EXPECT_EQ(ex::flags.get(k) & ex::kTieFlip, ex::kTieFlip);
  EXPECT_EQ(ex::flags.get(k) & ex::kOverrides, 0u);
  EXPECT_EQ(ex::horizontalOffset.get(k), 14);
  EXPECT_TRUE(kept2.after.record({records::tie_alteration::kTag, kept, 2, 0}));
  EXPECT_EQ(tu::flags.get(kept2.after.record({tu::kTag, kept, 0, 0})->data()) & tu::kHidden, tu::kHidden);
}

TEST(PartMeasureStep, ExpressionsKeepTheirPlaceOnTheKeptNote) {
  namespace ne = records::note_expression;
  namespace newer = records::expression_definition2004;
  namespace cat = records::expression_category;
  // A chord (steps 5 and 9) with an expression measured from its top note (-30) and
  // one measured from below (-50); the lower note is kept, four steps under the top.
  struct Case {
    int32_t year;
    int16_t categoryType;  // 0: the definition has no category
    int16_t fromTop;
  };
  const Case cases[] = {{2003, 1, 18}, {2009, 0, 18}, {2009, 3, 18}, {2009, 4, 18}, {2009, 1, -30}};
  for (const Case& c : cases) {
    DocumentBuilder b = oneStaff();
    b.font(0, "Times New Roman").expressionDefinition(1, "p", 0, 12);
    auto voice = b.voice(kStaff, 1);
    voice.chord(kWhole, {5, 9}).expression(1, 0, -30).expression(1, 0, -50, ne::kBelow);
    const int32_t entry = voice.lastEntry();
    Document d = b.build();
    if (c.categoryType != 0) {
      Bytes definition = *d.record({simhost::kNewerDefinitionTag, 1, 0, 0});
      newer::category.set(definition.data(), 7);
      d.setRecord({simhost::kNewerDefinitionTag, 1, 0, 0}, definition);
      Bytes category(cat::kSize, 0);
      cat::type.set(category.data(), c.categoryType);
      d.setRecord({cat::kTag, 7, 0, 0}, category);
    }
    const Ran ran = runStep(d, line(2), {}, c.year);
    EXPECT_EQ(ne::verticalOffset.get(ran.after.record({ne::kTag, entry, 0, 0})->data()), c.fromTop)
        << c.year << " category type " << c.categoryType;
    EXPECT_EQ(ne::verticalOffset.get(ran.after.record({ne::kTag, entry, 1, 0})->data()), -50);
  }
}

TEST(PartMeasureStep, EntryLinksAreTheLastTwoEntriesOfEachFrame) {
  DocumentBuilder b = oneStaff();
  auto voice = b.voice(kStaff, 1);
  voice.chord(kHalf, {7, 9});
  voice.chord(kQuarter, {6, 8});
  const int32_t before = voice.lastEntry();
  voice.chord(kQuarter, {5, 7});
  const int32_t last = voice.lastEntry();
  const Ran ran = runStep(b.build(), line(1));
  ASSERT_EQ(ran.links.size(), 1u);
  EXPECT_EQ(ran.links[0].layer, 1);
  EXPECT_EQ(ran.links[0].before, before);
  EXPECT_EQ(ran.links[0].last, last);
}


TEST(PartMeasureStep, DistributionModeTakesTheNoteItsChoiceNames) {
  // The part distribution chooses by chord size: here the lowest note of chords,
  // no note from single notes.
  struct Lowest : NoteChoice {
    int choose(int n) const override { return n >= 2 ? n : 0; }
  };
  DocumentBuilder b = oneStaff();
  b.voice(kStaff, 1).chord(kHalf, {5, 7, 9}).note(kHalf, 11);
  StaffOnHost on(b.build());
  PartMeasureStep step(PartHost{on.plugin.fx, on.records, 2009}, line(1), {}, kStandardPage);
  const Lowest lowest;
  step.setNoteChoice(&lowest);
  step.begin();
  StepStatistics statistics;
  ASSERT_TRUE(step.run(1, kStaff, &statistics));
  EXPECT_EQ(layerOf(on.document(), 1), "0:5/2048 2048:r/2048");
  EXPECT_EQ(statistics.measures, 1);
  EXPECT_EQ(statistics.chords, 1);
  EXPECT_EQ(statistics.entriesRested, 1);
}


TEST(PartMeasureStep, GapsCloseWithinEachVoice) {
  DocumentBuilder b = oneStaff();
  b.voice(kStaff, 1).chord(kQuarter, {7, 9}).chord(kQuarter, {6, 8});
  Document d = b.build();
  ex::position.set(firstEntry(d, 1, 1), kHalf);  // the second chord stands a beat late
  EXPECT_EQ(layerOf(runStep(d, line(1)).after, 1), "0:9/1024 1024:8/1024");
}

}  // namespace
}  // namespace staffsys::parts
