// Staff groups: loading and saving, the adjustments when a staff leaves or joins
// a system, and the names built for staves and groups.
#include <gtest/gtest.h>

#include "staffsys/model/groups.h"
#include "staffsys/model/instruments.h"
#include "tests/staffsys/staff_fixtures.h"

namespace staffsys::testing {
namespace {

// A group reduced to what the adjustments change: its id, its first and last values, and whether
// it is marked for deletion. The equality and printing operators below let EXPECT_EQ compare whole
// lists and print them when they differ.
struct Range {
  int16_t id;
  int32_t first;
  int32_t last;
  bool deleted = false;
};
bool operator==(const Range& a, const Range& b) {
  return a.id == b.id && a.first == b.first && a.last == b.last && a.deleted == b.deleted;
}
std::ostream& operator<<(std::ostream& out, const Range& r) {
  return out << r.id << ":" << r.first << ".." << r.last << (r.deleted ? " deleted" : "");
}

// deleteMark is stored as a number, and any non-zero value counts as deleted.
std::vector<Range> rangesOf(const TGroups& groups) {
  std::vector<Range> out;
  for (const TGroupRec& g : groups.list()) out.push_back({g.id, g.first(), g.last(), g.deleteMark != 0});
  return out;
}

// bracketKind is written straight into the group's record, defaulting to 1. GroupRegroup relies on
// it to tell brackets of another kind apart.
TGroupRec groupOf(int16_t id, int32_t first, int32_t last, std::string name = {}, int16_t bracket = 1) {
  TGroupRec g;
  g.id = id;
  g.setFirst(first);
  g.setLast(last);
  records::staff_group::bracketKind.set(g.record.data(), bracket);
  g.name = std::move(name);
  return g;
}

// Stacks the staves in the given order at 0, -200, -400 and so on, giving the list order that
// adjustForRemoved and regroupForInserted read.
TInstruments listOfStaves(StaffHost& host, std::initializer_list<int32_t> staves) {
  TInstruments list(host);
  int32_t position = 0;
  for (int32_t staff : staves) {
    list.list().push_back(TInstrRec::of(staff, position));
    position -= 200;
  }
  return list;
}

struct AdjustCase {
  int32_t removed;
  std::vector<Range> expected;
};

class GroupAdjust : public ::testing::TestWithParam<AdjustCase> {};

// Groups start as 1:2..4, 2:2..2, 3:1..2, 4:4..5 and 5:3..3. Removing a group's first staff moves
// its first to the next staff, and removing its last moves its last to the staff before. A group
// left with no staff keeps its range and is only marked deleted. Every case reports a
// modification.
TEST_P(GroupAdjust, GroupsFollowTheStavesThatRemain) {
  StaffOnHost on(scoreWith({{1, "A"}}, {0}).build());
  TGroups groups(on.staff);
  groups.list() = {groupOf(1, 2, 4), groupOf(2, 2, 2), groupOf(3, 1, 2), groupOf(4, 4, 5), groupOf(5, 3, 3)};
  groups.adjustForRemoved(GetParam().removed, listOfStaves(on.staff, {1, 2, 3, 4, 5}));
  EXPECT_EQ(rangesOf(groups), GetParam().expected);
  EXPECT_TRUE(groups.modified());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupAdjust,
    ::testing::Values(
        AdjustCase{2, {{1, 3, 4}, {2, 2, 2, true}, {3, 1, 1}, {4, 4, 5}, {5, 3, 3}}},
        AdjustCase{5, {{1, 2, 4}, {2, 2, 2}, {3, 1, 2}, {4, 4, 4}, {5, 3, 3}}},
        AdjustCase{1, {{1, 2, 4}, {2, 2, 2}, {3, 2, 2}, {4, 4, 5}, {5, 3, 3}}},
        AdjustCase{3, {{1, 2, 4}, {2, 2, 2}, {3, 1, 2}, {4, 4, 5}, {5, 3, 3, true}}}));

struct RegroupCase {
  const char* what;
  std::vector<int32_t> system;  // after the insertion
  std::vector<TGroupRec> systemGroups;
  int32_t inserted;
  std::vector<Range> expected;
};

class GroupRegroup : public ::testing::TestWithParam<RegroupCase> {};

// The score list holds staves 1 to 6, with a Strings bracket over 2..5 and a Flute bracket over
// 1..1. The system's list already contains the inserted staff. Only system staves that lie inside
// the inserted staff's score group end up in the new or grown bracket.
TEST_P(GroupRegroup, TheStaffJoinsTheBracketsOfTheScore) {
  const RegroupCase& c = GetParam();
  StaffOnHost on(scoreWith({{1, "A"}}, {0}).build());
  TInstruments global = listOfStaves(on.staff, {1, 2, 3, 4, 5, 6});
  TGroups score(on.staff);
  score.list() = {groupOf(1, 2, 5, "Strings"), groupOf(2, 1, 1, "Flute")};
  TInstruments system(on.staff);
  for (int32_t staff : c.system) system.list().push_back(TInstrRec::of(staff, 0));
  TGroups groups(on.staff);
  groups.list() = c.systemGroups;
  groups.regroupForInserted(c.inserted, system, global, score);
  EXPECT_EQ(rangesOf(groups), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupRegroup,
    ::testing::Values(
        // A score bracket over 2..5 of which 3 and 4 are in the system.
        RegroupCase{"a new system bracket", {1, 3, 4, 6}, {}, 3, {{1, 3, 4}}},
        RegroupCase{"the matching bracket grows", {1, 3, 4, 6}, {groupOf(7, 4, 4, "Strings.")}, 3, {{7, 3, 4}}},
        RegroupCase{"another bracket kind does not match",
                    {1, 3, 4, 6},
                    {groupOf(7, 4, 4, "Strings", 2)},
                    3,
                    {{7, 4, 4}, {8, 3, 4}}},
        RegroupCase{"a staff outside every score group", {1, 6}, {}, 6, {}},
        RegroupCase{"the first staff of the score", {1, 4}, {}, 1, {{1, 1, 1}}}));

// Each b.group call gives the system (0), the group id, the first and last staff, and the name. A
// two-staff group marks its staves upper and lower, while a larger group marks them by place, as
// in 1/3. A non-empty staff name follows in parentheses.
TEST(GroupNames, ExtendedNamesOfStavesAndGroups) {
  DocumentBuilder b = scoreWith({{1, "Oboe"}, {2, "1."}, {3, "2."}, {4, ""}, {5, ""}, {6, "II"}, {7, ""}, {8, ""}, {9, ""}},
                                {0, -200, -400, -600, -800, -1000, -1200, -1400, -1600});
  b.group(0, 1, 2, 3, "Flute");
  b.group(0, 2, 4, 5, "");
  b.group(0, 3, 6, 8, "Horn");
  StaffOnHost on(b.build());
  const auto name = [&](int32_t staff) { return extendedStaffName(on.staff, staff, 0); };
  EXPECT_EQ(name(1), "Oboe");
  EXPECT_EQ(name(2), "Flute [upper] (1.)");
  EXPECT_EQ(name(3), "Flute [lower] (2.)");
  // Staff 4 lies in the unnamed group and staff 9 in none, and both fall back to the staff number.
  EXPECT_EQ(name(4), "Staff #4");
  EXPECT_EQ(name(6), "Horn [1/3] (II)");
  EXPECT_EQ(name(7), "Horn [2/3]");
  EXPECT_EQ(name(9), "Staff #9");

  TGroups groups(on.staff);
  groups.load(0, {.makeNames = false, .skipOneStaff = false, .extendedNames = true});
  ASSERT_EQ(groups.list().size(), 3u);
  // With extendedNames, the unnamed group's name is built from the names of its first and last
  // staff.
  EXPECT_EQ(groups.list()[1].name, "[Staff #4...Staff #5]");

  // Language 1 changes the words used in these names, but not the group name or the staff name in
  // parentheses.
  StaffOnHost german(b.build(), 2009, 1);
  EXPECT_EQ(extendedStaffName(german.staff, 4, 0), "System #4");
  EXPECT_EQ(extendedStaffName(german.staff, 2, 0), "Flute [oben] (1.)");
}

// Staff 1 lies in both Woodwinds (1..4) and Flutes (1..2), and the smaller Flutes group gives the
// prefix, with a trailing space. Staff 3 sits in a one-staff group whose name was made up when
// loading as [Group 3], so Woodwinds is used instead.
TEST(GroupNames, MadeUpNamesAndTheSmallestNamedGroupAroundAStaff) {
  DocumentBuilder b = scoreWith({{1, "Fl 1"}, {2, "Fl 2"}, {3, "Ob"}, {4, "Cl"}}, {0, -200, -400, -600});
  b.group(0, 1, 1, 4, "Woodwinds");
  b.group(0, 2, 1, 2, "Flutes");
  b.group(0, 3, 3, 3, "");
  StaffOnHost on(b.build());
  TInstruments global(on.staff);
  global.load(0);
  TGroups groups(on.staff);
  groups.load(0, {.makeNames = true, .skipOneStaff = false, .extendedNames = false});
  const StaffOrder order = StaffOrder::of(global);
  EXPECT_EQ(groups.smallestGroupPrefix(1, order), "Flutes ");
  EXPECT_EQ(groups.smallestGroupPrefix(3, order), "Woodwinds ") << "made-up names are left out";
  EXPECT_EQ(groups.list()[2].name, "[Group 3]");
  // Both Woodwinds and Flutes start at staff 1, and startingAt(1, 1) returns the one with id 2.
  EXPECT_EQ(groups.countStartingAt(1), 2);
  EXPECT_EQ(groups.startingAt(1, 1)->id, 2);

  // skipOneStaff drops the one-staff group on loading, leaving two.
  groups.load(0, {.makeNames = false, .skipOneStaff = true, .extendedNames = false});
  EXPECT_EQ(groups.list().size(), 2u);
}

// Saving system groups with the score groups passed in makes a new full-name text for each group
// that shares one, so the system copy keeps the name Choir under a different text.
TEST(GroupSave, SystemGroupsGetTheirOwnCopiesOfTextsTheScoreGroupsUse) {
  DocumentBuilder b = scoreWith({{1, "A"}, {2, "B"}}, {0, -200});
  b.group(0, 1, 1, 2, "Choir");
  StaffOnHost on(b.build());
  TGroups score(on.staff);
  score.load(0);
  TGroups system(on.staff);
  system.list() = score.list();
  ASSERT_TRUE(system.save(1, &score));
  TGroups saved(on.staff);
  saved.load(1);
  ASSERT_EQ(saved.list().size(), 1u);
  EXPECT_NE(saved.list()[0].fullNameText(), score.list()[0].fullNameText());
  EXPECT_EQ(saved.list()[0].name, "Choir");

  // Marked groups are deleted from the document.
  saved.list()[0].deleteMark = 1;
  ASSERT_TRUE(saved.save(1, nullptr));
  saved.load(1);
  EXPECT_TRUE(saved.list().empty());
}

// The alert is shown once per process, so resetNameAlert clears that state first. Names built by
// extendedNames are never written; the document is copied beforehand so the two saves can be
// compared against it.
TEST(GroupSave, NamesOfTheExtendedRulesAreNeverWrittenAndTheAlertShowsOnce) {
  DocumentBuilder b = scoreWith({{1, "A"}, {2, "B"}}, {0, -200});
  b.group(0, 1, 1, 2, "");
  StaffOnHost on(b.build());
  TGroups::resetNameAlert();
  TGroups score(on.staff);
  score.load(0);
  TGroups groups(on.staff);
  groups.load(0, {.makeNames = false, .skipOneStaff = false, .extendedNames = true});
  const Document before = on.document();
  groups.save(0, &score);
  groups.save(0, &score);
  int alerts = 0;
  for (const simhost::LoggedCall& call : on.host().callLog())
    if (call.function == fx::FunctionId::AlertMessage) {
      ++alerts;
      EXPECT_EQ(call.text, "Group names will not be saved - we loaded Quirebench names!");
    }
  EXPECT_EQ(alerts, 1);
  EXPECT_TRUE(on.document() == before) << "no name text was written";
}

}  // namespace
}  // namespace staffsys::testing
