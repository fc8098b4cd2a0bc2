// Update Groups: the groups of optimized systems rebuilt from, or matched with
// and updated from, the score's groups trimmed to each system's staves.
#include <gtest/gtest.h>

#include "staffsys/model/groups.h"
#include "staffsys/tools/update_groups.h"
#include "tests/staffsys/staff_fixtures.h"

namespace staffsys::testing {
namespace {

namespace g = records::staff_group;

// Six staves; score groups "Winds" 1..3 (bracket 1, name at x 11), "Strings" 4..6
// (bracket 2), "Brass" 3..3. Three systems of two measures: system 1 shows 2, 3, 5
// and 6; system 2 shows 1 and 4; system 3 is not optimized.
DocumentBuilder groupsScore() {
  // Each group call takes a system (0 is the score), an id, a first and last staff, a name and a
  // bracket kind. The expected "id:first-last name bracket" strings below show this order.
  DocumentBuilder b = systemsScore(6, 3);
  b.group(0, 1, 1, 3, "Winds", 1).group(0, 2, 4, 6, "Strings", 2).group(0, 3, 3, 3, "Brass", 1);
  optimize(b, 1, {{2, 0}, {3, -250}, {5, -500}, {6, -750}});
  optimize(b, 2, {{1, 0}, {4, -250}});
  return b;
}

// Copies the group record of (system, id), sets one 16-bit word at a byte offset and stores the
// whole record back. The record must already exist, because the lookup result is dereferenced
// unchecked.
void setWord(Document& d, int32_t system, int32_t id, uint16_t offset, int16_t value) {
  simhost::Bytes record = *d.record({g::kTag, system, id, 0});
  records::Field<int16_t>{offset}.set(record.data(), value);
  d.setRecord({g::kTag, system, id, 0}, std::move(record));
}

// Holds what one run leaves: the result, the English text of every notice shown or asked in order,
// and the groups of systems 1 and 2 read after the run.
struct Ran {
  UpdateGroupsResult result;
  std::vector<std::string> shown;
  std::vector<std::string> groups1, groups2;  // "id:first-last name bracket"
};

// Loads the groups of one system (0 would be the score) and formats each in list order, e.g.
// "1:2-3 Winds 1". An empty vector means the system has no groups.
std::vector<std::string> groupsOf(StaffHost& host, int32_t system) {
  TGroups groups(host);
  groups.load(system);
  std::vector<std::string> lines;
  for (const TGroupRec& group : groups.list())
    lines.push_back(std::to_string(group.id) + ":" + std::to_string(group.first()) + "-" + std::to_string(group.last()) +
                    " " + group.name + " " + std::to_string(group.bracketKind()));
  return lines;
}

// The defaults cover measures 1 to 6, which is all three systems, with no cancel and a yes to
// every question. progress returns false from step cancelAtStep on, so cancelAtStep 2 lets step 1
// finish. startMassEdit accepts only a positive step count. Both notice kinds append to shown, and
// ask answers answerYes. The groups are read after updateGroups returns, so they show what was
// written.
Ran run(StaffOnHost& on, const UpdateGroupsOptions& options, int32_t firstMeasure = 1, int32_t lastMeasure = 6,
        int cancelAtStep = 0, bool answerYes = true) {
  Ran ran;
  UpdateGroupsHost host{on.staff, firstMeasure, lastMeasure};
  host.startMassEdit = [](int steps) { return steps > 0; };
  host.progress = [&](int step) { return cancelAtStep == 0 || step < cancelAtStep; };
  host.endMassEdit = [](bool) {};
  StaffNotices notices;
  notices.show = [&](const Bilingual& text) { ran.shown.push_back(text.english); };
  notices.ask = [&](const Bilingual& text) {
    ran.shown.push_back(text.english);
    return answerYes;
  };
  ran.result = updateGroups(host, options, notices);
  ran.groups1 = groupsOf(on.staff, 1);
  ran.groups2 = groupsOf(on.staff, 2);
  return ran;
}

// Default options rebuild: system 1's "Old" (id 9) is dropped. System 1 keeps staves 2, 3, 5 and
// 6, so Winds 1..3 becomes 2-3, Strings 4..6 becomes 5-6, and Brass stays 3-3. System 2 keeps
// staves 1 and 4, so Brass has no staff there and gets no group. Each group keeps its score id.
TEST(UpdateGroups, RebuildTrimsEveryScoreGroupToEachSystem) {
  DocumentBuilder b = groupsScore();
  b.group(1, 9, 5, 6, "Old");
  StaffOnHost on(b.build());
  const Ran ran = run(on, {});
  EXPECT_TRUE(ran.result.success);
  EXPECT_EQ(ran.groups1, (std::vector<std::string>{"1:2-3 Winds 1", "2:5-6 Strings 2", "3:3-3 Brass 1"}));
  EXPECT_EQ(ran.groups2, (std::vector<std::string>{"1:1-1 Winds 1", "2:4-4 Strings 2"}));
  EXPECT_TRUE(groupsOf(on.staff, 3).empty()) << "a system without staves of its own gets no groups";
  // Each system group has a name text of its own.
  TGroups score(on.staff), system(on.staff);
  score.load(0);
  system.load(1);
  EXPECT_NE(system.list()[0].fullNameText(), score.list()[0].fullNameText());
}

struct MatchCase {
  const char* what;
  UpdateGroupsOptions options;
  std::vector<std::string> groups1;
  std::vector<std::string> shown;
};

// Lets gtest print a case by its label rather than its raw bytes.
void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.what; }

class UpdateGroupsMatching : public ::testing::TestWithParam<MatchCase> {};

// System 1 has "Winds" over 2..3 with bracket kind 3, and "Other" over 5..6.
TEST_P(UpdateGroupsMatching, MatchesAndCopiesWhatTheOptionsSay) {
  const MatchCase& c = GetParam();
  DocumentBuilder b = groupsScore();
  b.group(1, 1, 2, 3, "Winds", 3).group(1, 2, 5, 6, "Other", 4);
  StaffOnHost on(b.build());
  const Ran ran = run(on, c.options);
  EXPECT_EQ(ran.groups1, c.groups1) << c.what;
  EXPECT_EQ(ran.shown, c.shown) << c.what;
}

// rebuild is off, so the system's existing groups are matched and updated rather than replaced.
// byName matches on name alone; otherwise name and trimmed range both count. addNew adds score
// groups that match nothing.
UpdateGroupsOptions matching(bool byName, bool addNew, bool instruments = false) {
  return {.rebuild = false, .identifyByName = byName, .instruments = instruments, .addNew = addNew};
}

// In the first case, Winds matches by name and takes the score's bracket 1. "Other" matches
// nothing and keeps bracket 4, and without addNew neither Strings nor Brass is added. In the third
// case "Other" keeps its own name but takes Strings' bracket 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateGroupsMatching,
    ::testing::Values(
        MatchCase{"by name: the bracket follows the score", matching(true, false),
                  {"1:2-3 Winds 1", "2:5-6 Other 4"}, {}},
        // Strings' id 2 is taken by "Other": it takes 3, and Brass the next free one.
        MatchCase{"by name, adding the unmatched", matching(true, true),
                  {"1:2-3 Winds 1", "2:5-6 Other 4", "3:5-6 Strings 2", "4:3-3 Brass 1"}, {}},
        // By name and range: "Other" has Strings' trimmed range and scores 1.
        MatchCase{"by range too", matching(false, false), {"1:2-3 Winds 1", "2:5-6 Other 2"}, {}}));

// Each of systems 1 and 2 has two "Winds" groups that fit the score's Winds equally. The notice
// appears once for the whole run, and both groups keep their brackets 3 and 4.
TEST(UpdateGroups, AnAmbiguousMatchIsReportedOnceAndLeftAlone) {
  DocumentBuilder b = groupsScore();
  b.group(1, 1, 2, 3, "Winds", 3).group(1, 2, 2, 2, "Winds", 4);
  b.group(2, 1, 1, 1, "Winds", 3).group(2, 2, 1, 1, "Winds", 4);
  StaffOnHost on(b.build());
  const Ran ran = run(on, matching(true, false));
  EXPECT_EQ(ran.shown, std::vector<std::string>{"Cannot positively identify at least one group. Please use the option "
                                                "'Rebuild all groups from scratch'."});
  EXPECT_EQ(ran.groups1, (std::vector<std::string>{"1:2-3 Winds 3", "2:2-2 Winds 4"}));
}

TEST(UpdateGroups, FieldCopiesFollowTheirOptions) {
  DocumentBuilder b = groupsScore();
  b.group(1, 1, 3, 3, "Winds", 3);
  // Marks each copied word of the score's Winds with 100 plus its offset, e.g. offset 6 holds 106,
  // so every copy can be traced.
  for (uint16_t offset : {6, 8, 14, 18, 20, 24, 26, 28}) setWord(b.document(), 0, 1, offset, int16_t(100 + offset));
  StaffOnHost on(b.build());
  UpdateGroupsOptions options = matching(true, false, true);
  options.namePositions = true;
  options.brackets = false;
  options.otherFlags = true;
  run(on, options);
  const simhost::Bytes& record = *on.document().record({g::kTag, 1, 1, 0});
  const auto word = [&](uint16_t offset) { return records::Field<int16_t>{offset}.get(record.data()); };
  // With instruments on, words 0 and 2 take Winds 1..3 trimmed to system 1's staves 2 and 3. The
  // system group was built over 3-3.
  EXPECT_EQ(word(0), 2) << "the instruments: the trimmed range";
  EXPECT_EQ(word(2), 3);
  for (uint16_t offset : {6, 8, 24, 26, 20, 28}) EXPECT_EQ(word(offset), 100 + offset) << offset;
  for (uint16_t offset : {14, 18}) EXPECT_EQ(word(offset), 0) << "brackets were not asked for: " << offset;
  EXPECT_EQ(word(10), 3);
}

// The run covers measures 1 to 2, which is system 1 only. Names are on, and matching is by name
// and range. System 1's "Wnds" over 2-3 matches Winds and is renamed. System 2 shares the text but
// keeps "Wnds", so the new name went into a text of system 1's own.
TEST(UpdateGroups, NamesGoIntoTextsOfTheGroupsOwn) {
  DocumentBuilder b = groupsScore();
  b.group(1, 1, 2, 3, "Wnds", 1);
  StaffOnHost on(b.build());
  // System 2's group names the same text as system 1's.
  {
    TGroups one(on.staff);
    one.load(1);
    // Copies system 1's record, name text reference included, into system 2 id 1, trimmed to staff
    // 1, the only Winds staff that system shows.
    simhost::Bytes record(one.list()[0].record.begin(), one.list()[0].record.end());
    g::firstStaff.set(record.data(), 1);
    g::lastStaff.set(record.data(), 1);
    on.host().document().setRecord({g::kTag, 2, 1, 0}, record);
  }
  UpdateGroupsOptions options = matching(false, false);
  options.names = true;
  run(on, options, 1, 2);
  TGroups one(on.staff), two(on.staff);
  one.load(1);
  two.load(2);
  EXPECT_EQ(one.list()[0].name, "Winds");
  EXPECT_EQ(two.list()[0].name, "Wnds") << "system 2 is outside the selection and keeps its name";
}

TEST(UpdateGroups, AnAddedGroupTakesAFreeIdInsteadOfOverwritingAnother) {
  DocumentBuilder b = groupsScore();
  b.group(1, 3, 5, 6, "Keep", 4);  // id 3 is Brass's id in the score
  StaffOnHost on(b.build());
  UpdateGroupsOptions options = matching(true, true);
  // Only the third score group, Brass, is selected. Winds and Strings are not added despite
  // addNew. Brass's id 3 is held by "Keep", so Brass takes 4 and "Keep" is left untouched.
  options.selectedGroups = {0, 0, 1};  // Brass only
  const Ran ran = run(on, options);
  EXPECT_EQ(ran.groups1, (std::vector<std::string>{"3:5-6 Keep 4", "4:3-3 Brass 1"}));
}

TEST(UpdateGroups, AnUnrecognizedSelectionAsksAndNoChangesNothing) {
  StaffOnHost on(groupsScore().build());
  const Document before = on.document();
  // Measures 5 to 2 put the first after the last. The question is answered no, so the run fails
  // and the whole document compares equal to the copy taken before.
  const Ran ran = run(on, {}, 5, 2, 0, false);
  EXPECT_FALSE(ran.result.success);
  EXPECT_EQ(ran.shown, std::vector<std::string>{"Measure selection not recognized. Would you like to update all systems?"});
  EXPECT_TRUE(on.document() == before);
}

TEST(UpdateGroups, CancelKeepsTheSystemsFinishedBefore) {
  StaffOnHost on(groupsScore().build());
  // Cancelling at step 2 keeps system 1's rebuilt groups, while system 2 gets none. As these
  // expectations show, system 1 is finished before the cancel lands.
  const Ran ran = run(on, {}, 1, 6, 2);
  EXPECT_TRUE(ran.result.cancelled);
  EXPECT_FALSE(ran.groups1.empty());
  EXPECT_TRUE(ran.groups2.empty());
}

}  // namespace
}  // namespace staffsys::testing
