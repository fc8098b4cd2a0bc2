// The measure grid: the notes of every layer and voice of one staff and measure
// lined up by time position.
#include <gtest/gtest.h>

#include <string>

#include "host/records/layouts.h"
#include "staffsys/model/measure_grid.h"
#include "tests/staffsys/staff_fixtures.h"

namespace staffsys::testing {
namespace {

namespace ex = records::exentry;
using simhost::kHalf;
using simhost::kQuarter;
using simhost::kWhole;

// Each position as "time:layer.voice.entry.note ..." from the top slot down.
std::vector<std::string> gridOf(const TNInfo& grid) {
  std::vector<std::string> lines;
  for (int p = 0; p < grid.positionCount(); ++p) {
    const TNPosition& position = grid.position(p);
    std::string line = std::to_string(position.time) + ":";
    for (int s = 0; s < position.notes; ++s) {
      const TNSlot& slot = position.slots[size_t(s)];
      line += " " + std::to_string(slot.layer) + "." + std::to_string(slot.voice) + "." + std::to_string(slot.entryIndex) +
              "." + std::to_string(slot.noteIndex);
    }
    lines.push_back(line);
  }
  return lines;
}

struct Filled {
  bool ok = false;
  std::vector<std::string> grid;
  int fullChord = 0;
  size_t regions = 0;
  int realNotesAtStart = 0;
};

Filled fillMeasure(Document document, TNInfo::FillOptions options = {}, std::string_view ignore = {}) {
  StaffOnHost on(std::move(document));
  TNFrames frames;
  TNInfo::loadFrames(on.plugin.fx, 1, 1, ignore, frames);
  auto grid = std::make_unique<TNInfo>();
  Filled filled;
  filled.ok = grid->fill(frames, 0, 4096, ignore, options);
  if (filled.ok) {
    filled.grid = gridOf(*grid);
    filled.fullChord = grid->fullChord();
    filled.regions = grid->regions().size();
    filled.realNotesAtStart = grid->position(0).realNotes;
  }
  TNInfo::freeFrames(on.plugin.fx, frames);
  EXPECT_EQ(on.host().openFrames(), 0u);
  return filled;
}

DocumentBuilder oneStaff() {
  DocumentBuilder b;
  b.staff(1, "Horns").measures(1);
  return b;
}

// Layer 1 holds four quarters (the upper part), layer 2 two half-note dyads below.
TEST(MeasureGrid, SustainedNotesFillTheLaterPositions) {
  DocumentBuilder b = oneStaff();
  b.voice(1, 1, 1).note(kQuarter, 7).note(kQuarter, 8).note(kQuarter, 9).note(kQuarter, 7);
  b.voice(1, 1, 2).chord(kHalf, {0, 2}).chord(kHalf, {1, 3});
  const Filled filled = fillMeasure(b.build());
  ASSERT_TRUE(filled.ok);
  EXPECT_EQ(filled.grid, (std::vector<std::string>{"0: 0.0.0.0 1.0.0.1 1.0.0.0", "1024: 0.0.1.0 1.0.0.1 1.0.0.0",
                                                   "2048: 0.0.2.0 1.0.1.1 1.0.1.0", "3072: 0.0.3.0 1.0.1.1 1.0.1.0"}));
  EXPECT_EQ(filled.fullChord, 3);
  EXPECT_EQ(filled.regions, 2u);
  EXPECT_EQ(filled.realNotesAtStart, 3);
}

TEST(MeasureGrid, AHigherLaterPartTakesTheTopSlots) {
  DocumentBuilder b = oneStaff();
  b.voice(1, 1, 1).note(kHalf, 0).note(kHalf, 1);
  b.voice(1, 1, 2).note(kHalf, 7).note(kHalf, 8);
  EXPECT_EQ(fillMeasure(b.build()).grid, (std::vector<std::string>{"0: 1.0.0.0 0.0.0.0", "2048: 1.0.1.0 0.0.1.0"}));
  // Keeping both orders keeps the layers where they are.
  EXPECT_EQ(fillMeasure(b.build(), {.maintainVoiceOrder = true, .maintainLayerOrder = true}).grid,
            (std::vector<std::string>{"0: 0.0.0.0 1.0.0.0", "2048: 0.0.1.0 1.0.1.0"}));
}

TEST(MeasureGrid, VoiceTwoAndHiddenEntries) {
  DocumentBuilder b = oneStaff();
  b.voice(1, 1, 1).note(kHalf, 7).note(kHalf, 7).voice2(0).note(kQuarter, 0).note(kQuarter, 1).rest(kHalf);
  Document document = b.build();
  const Filled filled = fillMeasure(document);
  ASSERT_TRUE(filled.ok);
  EXPECT_EQ(filled.grid, (std::vector<std::string>{"0: 0.0.0.0 0.1.2.0", "1024: 0.0.0.0 0.1.3.0", "2048: 0.0.1.0 0.1.4.0"}));

  // Hidden entries are left out when asked.
  simhost::Bytes frame = *document.frame({1, 1, 1});
  ex::flags.set(frame.data() + 3 * ex::kSize, ex::flags.get(frame.data() + 3 * ex::kSize) | ex::kHidden);
  document.setFrame({1, 1, 1}, frame);
  EXPECT_EQ(fillMeasure(document, {.ignoreHidden = true}).grid,
            (std::vector<std::string>{"0: 0.0.0.0 0.1.2.0", "1024: 0.0.0.0", "2048: 0.0.1.0 0.1.4.0"}));
  // Ignored layers are neither loaded nor filled: the start position stays empty.
  EXPECT_EQ(fillMeasure(document, {}, "1").grid, std::vector<std::string>{"0:"});
}

// Bit 23: the entry neither sounds on into later positions nor joins a position
// whose notes come from entries without it.
TEST(MeasureGrid, AnEntryKeepingItsOwnPositionNeitherSoundsOnNorSharesAPosition) {
  DocumentBuilder b = oneStaff();
  b.voice(1, 1, 1).note(kQuarter, 7).note(kQuarter, 8).note(kHalf, 9);
  b.voice(1, 1, 2).note(kHalf, 0).note(kHalf, 1);
  Document document = b.build();
  simhost::Bytes frame = *document.frame({1, 1, 2});
  ex::flags.set(frame.data(), ex::flags.get(frame.data()) | ex::kOwnPosition);
  document.setFrame({1, 1, 2}, frame);
  const Filled filled = fillMeasure(document);
  ASSERT_TRUE(filled.ok);
  EXPECT_EQ(filled.grid, (std::vector<std::string>{"0: 0.0.0.0", "1024: 0.0.1.0", "2048: 0.0.2.0 1.0.1.0"}));
}

// Entries out of time order in their frame still reach every position they start
// or sound at.
TEST(MeasureGrid, EntriesOutOfTimeOrder) {
  DocumentBuilder b = oneStaff();
  b.voice(1, 1, 1).note(kHalf, 7).note(kHalf, 8);
  b.voice(1, 1, 2).note(kQuarter, 0).note(kQuarter, 1).note(kHalf, 2);
  Document document = b.build();
  simhost::Bytes frame = *document.frame({1, 1, 1});
  ex::position.set(frame.data(), 2048);
  ex::position.set(frame.data() + ex::kSize, 0);
  document.setFrame({1, 1, 1}, frame);
  const Filled filled = fillMeasure(document);
  ASSERT_TRUE(filled.ok);
  EXPECT_EQ(filled.grid, (std::vector<std::string>{"0: 0.0.1.0 1.0.0.0", "1024: 0.0.1.0 1.0.1.0", "2048: 0.0.0.0 1.0.2.0"}));
}

// One grid refilled measure after measure gives what a fresh grid gives: nothing of
// a fuller earlier measure (positions, slots, regions, chords) stays behind.
TEST(MeasureGrid, ARefilledGridForgetsTheEarlierMeasure) {
  DocumentBuilder b;
  b.staff(1, "Horns").measures(2);
  b.voice(1, 1, 1).chord(kQuarter, {7, 9, 11}).note(kQuarter, 8).note(kQuarter, 9).note(kQuarter, 7);
  b.voice(1, 1, 2).chord(kHalf, {0, 2}).voice2(0).rest(kHalf).rest(kHalf);
  b.voice(1, 2, 1).note(kHalf, 3).rest(kHalf);
  b.voice(1, 2, 3).note(kWhole, 1);
  StaffOnHost on(b.build());
  const auto fillWith = [&](TNInfo& grid, int32_t measure) {
    TNFrames frames;
    TNInfo::loadFrames(on.plugin.fx, measure, 1, "", frames);
    const bool ok = grid.fill(frames, 0, 4096, "", {.allowMidMeasureVoiceChanges = true});
    TNInfo::freeFrames(on.plugin.fx, frames);
    std::vector<std::string> lines = gridOf(grid);
    for (int p = 0; p < grid.positionCount(); ++p)
      lines[size_t(p)] += " real " + std::to_string(grid.position(p).realNotes) +
                      (grid.position(p).allRests ? " rests" : "");
    lines.push_back("ok " + std::to_string(ok) + " chord " + std::to_string(grid.fullChord()) + " regions " +
                    std::to_string(grid.regions().size()));
    return lines;
  };
  TNInfo reused;
  const std::vector<std::string> first = fillWith(reused, 1);
  const std::vector<std::string> second = fillWith(reused, 2);
  TNInfo fresh;
  EXPECT_EQ(second, fillWith(fresh, 2));
  EXPECT_EQ(second, (std::vector<std::string>{"0: 0.0.0.0 2.0.0.0 real 2", "2048: 0.0.1.0 2.0.0.0 real 1",
                                               "ok 1 chord 2 regions 2"}));
  EXPECT_NE(first, second);
}

TEST(MeasureGrid, FailsWhenThePartsDoNotLineUpOrTheGridOverflows) {
  // Two entries at one time in one voice after an entry keeping its own position:
  // the second moves just after it, a position the first pass does not have.
  {
    DocumentBuilder b = oneStaff();
    b.voice(1, 1, 1).note(kHalf, 7).note(kHalf, 7);
    b.voice(1, 1, 2).note(kHalf, 0).note(kHalf, 1);
    Document document = b.build();
    simhost::Bytes frame = *document.frame({1, 1, 2});
    ex::flags.set(frame.data(), ex::flags.get(frame.data()) | ex::kOwnPosition);
    ex::position.set(frame.data() + ex::kSize, 0);
    document.setFrame({1, 1, 2}, frame);
    EXPECT_FALSE(fillMeasure(document).ok);
  }
  // 201 positions.
  {
    DocumentBuilder b = oneStaff();
    DocumentBuilder::Voice voice = b.voice(1, 1, 1);
    for (int i = 0; i < 201; ++i) voice.note(16, 0);
    EXPECT_FALSE(fillMeasure(b.build()).ok);
  }
  // Thirteen notes at one position.
  {
    DocumentBuilder b = oneStaff();
    b.voice(1, 1, 1).chord(kHalf, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    b.voice(1, 1, 2).note(kHalf, 14);
    EXPECT_FALSE(fillMeasure(b.build()).ok);
  }
}

}  // namespace
}  // namespace staffsys::testing
