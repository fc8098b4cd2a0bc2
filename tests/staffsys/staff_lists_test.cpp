// The staff lists of staff systems: loading and saving through the host, and the
// edits that keep the staves' distances when a staff joins or leaves a system.
#include <gtest/gtest.h>

#include "staffsys/model/instruments.h"
#include "tests/staffsys/staff_fixtures.h"

namespace staffsys::testing {
namespace {

// Reduces a list to staff and position pairs for comparison, in list order.
std::vector<StaffAt> positionsOf(const TInstruments& list) {
  std::vector<StaffAt> out;
  for (const TInstrRec& rec : list.list()) out.push_back({rec.staff(), rec.position()});
  return out;
}

TInstruments listFrom(StaffHost& host, const std::vector<StaffAt>& staves) {
  TInstruments list(host);
  for (const StaffAt& s : staves) list.list().push_back(TInstrRec::of(s.id, s.position));
  return list;
}

// after is the staff the new one follows; 0 puts it at the top. global supplies the gaps that the
// inserted staff brings into the system.
struct InsertCase {
  const char* what;
  std::vector<StaffAt> global;
  std::vector<StaffAt> system;
  int32_t staff;
  int32_t after;
  std::vector<StaffAt> expected;
};

class StaffListInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(StaffListInsert, PlacesTheStaffAndMovesTheStavesBelow) {
  const InsertCase& c = GetParam();
  StaffOnHost on(scoreWith({{1, "A"}}, {0}).build());
  TInstruments global = listFrom(on.staff, c.global);
  TInstruments system = listFrom(on.staff, c.system);
  system.insertAfter(c.staff, c.after, global);
  EXPECT_EQ(positionsOf(system), c.expected) << c.what;
}

// At the top, staff 1 takes position 0 and the staves below move down by its global gap of 220, so
// -250 becomes -470. Inserting into an empty list uses the staff's global position. A staff
// already in the list changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaffListInsert,
    ::testing::Values(
        // 150 apart in the system, 180 below its neighbour globally: 165 below, the rest by the averaged gap.
        InsertCase{"between two staves", {{1, 0}, {2, -180}, {3, -360}}, {{1, 0}, {3, -150}}, 2, 1,
                   {{1, 0}, {2, -165}, {3, -330}}},
        // Below the bottom staff nothing is read past the list and nothing moves.
        InsertCase{"after the bottom staff", {{1, 0}, {2, -200}, {3, -500}}, {{1, 0}, {2, -200}}, 3, 2,
                   {{1, 0}, {2, -200}, {3, -450}}},
        InsertCase{"after the bottom staff, last in the score too", {{1, 0}, {3, -300}}, {{1, 0}}, 3, 1,
                   {{1, 0}, {3, -250}}},
        InsertCase{"at the top", {{1, 0}, {2, -220}, {3, -470}}, {{2, 0}, {3, -250}}, 1, 0,
                   {{1, 0}, {2, -220}, {3, -470}}},
        InsertCase{"into an empty list", {{1, 0}, {2, -300}}, {}, 2, 0, {{2, -300}}},
        // Gaps of less than 100 EVPU downward become 200.
        InsertCase{"crowded staves", {{1, 0}, {2, -50}, {3, -100}}, {{1, 0}, {3, -60}}, 2, 1,
                   {{1, 0}, {2, -200}, {3, -255}}},
        InsertCase{"a staff already there", {{1, 0}, {2, -200}}, {{1, 0}, {2, -250}}, 2, 1, {{1, 0}, {2, -250}}}));

struct RemoveCase {
  int32_t staff;
  std::vector<StaffAt> expected;
};

class StaffListRemove : public ::testing::TestWithParam<RemoveCase> {};

// The staves below move up by the gap between the removed staff and the next one. Removing staff 1
// lifts staff 2 from -200 to 0 and staff 3 from -450 to -250. A staff not in the list changes
// nothing.
TEST_P(StaffListRemove, TheStavesBelowMoveUpByTheSpaceItTook) {
  StaffOnHost on(scoreWith({{1, "A"}}, {0}).build());
  TInstruments system = listFrom(on.staff, {{1, 0}, {2, -200}, {3, -450}});
  system.remove(GetParam().staff);
  EXPECT_EQ(positionsOf(system), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StaffListRemove,
                         ::testing::Values(RemoveCase{3, {{1, 0}, {2, -200}}},  // the bottom staff: nothing moves
                                           RemoveCase{2, {{1, 0}, {3, -200}}},
                                           RemoveCase{1, {{2, 0}, {3, -250}}},
                                           RemoveCase{9, {{1, 0}, {2, -200}, {3, -450}}}));

TEST(StaffListRecords, LoadStopsAtTheFirstMissingIndexAndSaveDeletesTheTail) {
  DocumentBuilder b = scoreWith({{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}}, {0, -200, -400, -600});
  b.system(1, 1, 5, -100).systemStaff(1, 1, 0).systemStaff(1, 2, -250).systemStaff(1, 3, -500).systemStaff(1, 4, -700);
  b.document().eraseRecord({records::staff_usage::kTag, 1, 2, 0});  // a gap at index 2
  StaffOnHost on(b.build());

  // Loading reads indexes upward and stops at the first missing index, so the staves at indexes 2
  // and 3 are never read.
  TInstruments list(on.staff);
  list.load(1);
  EXPECT_EQ(positionsOf(list), (std::vector<StaffAt>{{1, 0}, {2, -250}}));
  list.list().pop_back();
  ASSERT_TRUE(list.save(1));
  // Index 3 lies after the gap; the save deletes from index 1 while records exist.
  EXPECT_EQ(listOf(on.document(), 1), (std::vector<StaffAt>{{1, 0}}));
}

// Staff 1 appears again at index 2 with position -500. Loading keeps only its first entry at 0.
TEST(StaffListRecords, AStaffListedTwiceCountsAtItsFirstPlace) {
  DocumentBuilder b = scoreWith({{1, "A"}, {2, "B"}}, {0, -200});
  b.system(1, 1, 5, -100).systemStaff(1, 1, 0).systemStaff(1, 2, -250).systemStaff(1, 1, -500);
  StaffOnHost on(b.build());
  TInstruments list(on.staff);
  list.load(1);
  EXPECT_EQ(positionsOf(list), (std::vector<StaffAt>{{1, 0}, {2, -250}}));
}

// System 0 is the score's own list. Its order matches the host's slots from 1 up, and staffAt
// counts from 1 too.
TEST(StaffListRecords, TheGlobalListIsTheScoreOrder) {
  DocumentBuilder b = scoreWith({{5, "Flute"}, {3, "Oboe"}, {9, "Horn"}}, {0, -250, -500});
  StaffOnHost on(b.build());
  TInstruments global(on.staff);
  global.load(0);
  ASSERT_EQ(global.size(), 3u);
  for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(on.plugin.fx.SlotToInst(slot), global.staffAt(slot));
  EXPECT_EQ(global.list()[1].name, "Oboe");

  // Reordering the global list reorders the score.
  std::swap(global.list()[0], global.list()[2]);
  ASSERT_TRUE(global.save(0));
  EXPECT_EQ(on.plugin.fx.SlotToInst(1), 9);
  EXPECT_EQ(on.plugin.fx.InstToSlot(5), 3);
}

// A staff's name comes from its full name, then its abbreviated name, then its bracketed number.
// Only that last fallback depends on the language, as [Staff 3] or [System 3].
TEST(StaffListNames, PlainNamesFallBackToTheAbbreviatedNameThenTheId) {
  DocumentBuilder b = scoreWith({{1, "Flute"}, {2, ""}, {3, ""}}, {0, -200, -400});
  b.staffShortName(2, "Ob.");
  for (int32_t language : {0, 1}) {
    StaffOnHost on(b.build(), 2009, language);
    TInstruments list(on.staff);
    list.load(0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.list()[0].name, "Flute");
    EXPECT_EQ(list.list()[1].name, "Ob.");
    EXPECT_EQ(list.list()[2].name, language == 1 ? "[System 3]" : "[Staff 3]");
  }
}

// The copy of Oboe gets the next free id, 4. It takes the position of the staff below at -500, and
// Horn moves down by the same 300 gap to -800. Because it runs inside one edit, a single undo
// restores the document and the slot order.
TEST(StaffCopy, LandsBelowItsOriginalWithItsOwnNamesAndUndoRemovesIt) {
  DocumentBuilder b = scoreWith({{1, "Flute"}, {2, "Oboe"}, {3, "Horn"}}, {0, -200, -500});
  StaffOnHost on(b.build());
  const Document before = on.document();
  TInstruments global(on.staff);
  global.load(0);
  ASSERT_TRUE(on.plugin.fx.StartFinaleEdit("copy"));
  const int32_t created = global.createCopy(2, true, true);
  on.plugin.fx.EndFinaleEdit();
  ASSERT_EQ(created, 4);
  EXPECT_EQ(positionsOf(global), (std::vector<StaffAt>{{1, 0}, {2, -200}, {4, -500}, {3, -800}}));
  EXPECT_EQ(global.list()[2].name, "Oboe");
  const StaffNameTexts copyTexts = staffNameTexts(on.staff, 4);
  EXPECT_NE(copyTexts.full, staffNameTexts(on.staff, 2).full) << "the copy has a text of its own";
  EXPECT_EQ(on.plugin.fx.SlotToInst(3), 4);

  ASSERT_TRUE(on.host().undo());
  EXPECT_TRUE(on.document() == before);
  EXPECT_EQ(on.plugin.fx.SlotToInst(3), 3);
}

// Without names, the copy's full-name text is 0 and its list name falls back to the bracketed
// number.
TEST(StaffCopy, WithoutNamesTheCopyHasNone) {
  StaffOnHost on(scoreWith({{1, "Flute"}}, {0}).build());
  TInstruments global(on.staff);
  global.load(0);
  const int32_t created = global.createCopy(1, false, false);
  ASSERT_NE(created, 0);
  EXPECT_EQ(staffNameTexts(on.staff, created).full, 0);
  EXPECT_EQ(global.list()[1].name, "[Staff " + std::to_string(created) + "]");
  // A staff the score lacks cannot be copied.
  int32_t none = 0;
  EXPECT_EQ(on.plugin.fx.CreateStaffCopy(77, &none), 0);
}

}  // namespace
}  // namespace staffsys::testing
