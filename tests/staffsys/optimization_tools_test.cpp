// Copying system optimization and scaling or aligning staff positions.
#include <gtest/gtest.h>

#include "staffsys/model/groups.h"
#include "staffsys/model/instruments.h"
#include "staffsys/tools/system_optimization.h"
#include "tests/staffsys/staff_fixtures.h"

namespace staffsys::testing {
namespace {

// Records the English text of every show or ask call in shown and answers every ask, plain or
// numbered, with true. Tests can then compare the exact messages in order, and no tool waits on a
// reply.
struct Notices {
  std::vector<std::string> shown;
  StaffNotices notices() {
    StaffNotices n;
    n.show = [this](const Bilingual& text) { shown.push_back(text.english); };
    n.ask = [this](const Bilingual& text) {
      shown.push_back(text.english);
      return true;
    };
    n.askNumbered = [](int) { return true; };
    return n;
  }
};

// ---------------------------------------------------------------- copy

TEST(CopyOptimization, FromTheGlobalListToEverySystemFromTheSecond) {
  // The source 0 is the global list. A last of 999 reaches past the twelve systems, yet the result
  // counts 11 changed systems (2 through 12), so the range stops at the last existing system.
  StaffOnHost on(systemsScore(3, 12).build());
  Notices notices;
  const ToolResult result =
      copyOptimization(on.staff, {.from = 0, .first = 2, .last = 999, .sameStavesOnly = false, .toNotOptimized = true},
                       nullptr, notices.notices());
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.systemsChanged, 11);
  EXPECT_TRUE(notices.shown.empty());
  // System 1 lies before first, so it keeps its empty list and gets no optimized flag.
  EXPECT_TRUE(listOf(on.document(), 1).empty());
  EXPECT_FALSE(optimizedFlag(on.document(), 1));
  for (int32_t system = 2; system <= 12; ++system) {
    EXPECT_EQ(listOf(on.document(), system), listOf(on.document(), 0)) << system;
    EXPECT_TRUE(optimizedFlag(on.document(), system)) << system;
  }
}

struct CopyFilterCase {
  const char* what;
  bool sameStavesOnly;
  bool toNotOptimized;
  std::vector<int32_t> changed;  // systems 2..4 that took the copy
};

class CopyFilters : public ::testing::TestWithParam<CopyFilterCase> {};

TEST_P(CopyFilters, TargetsTakeTheCopyOnlyWhenTheFiltersLetThem) {
  const CopyFilterCase& c = GetParam();
  DocumentBuilder b = systemsScore(4, 4);
  // System 2 holds the same staves as system 1 in another order, system 3 swaps staff 3 for staff
  // 4, and system 4 stays unoptimized, so each filter combination picks a different subset.
  optimize(b, 1, {{1, 0}, {2, -300}, {3, -600}});
  optimize(b, 2, {{1, 0}, {3, -200}, {2, -400}});  // the same staves
  optimize(b, 3, {{1, 0}, {2, -300}, {4, -600}});  // one staff different
  // system 4 is not optimized
  StaffOnHost on(b.build());
  const Document before = on.document();
  Notices notices;
  copyOptimization(on.staff, {.from = 1, .first = 2, .last = 4, .sameStavesOnly = c.sameStavesOnly,
                              .toNotOptimized = c.toNotOptimized},
                   nullptr, notices.notices());
  for (int32_t system = 2; system <= 4; ++system) {
    const bool changed = std::find(c.changed.begin(), c.changed.end(), system) != c.changed.end();
    EXPECT_EQ(listOf(on.document(), system) == listOf(on.document(), 1), changed) << c.what << ", system " << system;
    if (!changed) {
      // A system that takes no copy must keep exactly the list it had before the run, not merely
      // differ from the source.
      EXPECT_EQ(listOf(on.document(), system), listOf(before, system)) << c.what << ", system " << system;
    }
  }
}

// sameStavesOnly alone admits only system 2. Dropping it admits the optimized system 3 with other
// staves. toNotOptimized adds the unoptimized system 4, and both settings together reach all
// three.
INSTANTIATE_TEST_SUITE_P(Cases, CopyFilters,
                         ::testing::Values(CopyFilterCase{"same staves only", true, false, {2}},
                                           CopyFilterCase{"any optimized system", false, false, {2, 3}},
                                           CopyFilterCase{"also systems not optimized", true, true, {2, 4}},
                                           CopyFilterCase{"every system", false, true, {2, 3, 4}}));

TEST(CopyOptimization, RefusesAnUnknownOrUnoptimizedSourceWithoutWriting) {
  DocumentBuilder b = systemsScore(2, 3);
  StaffOnHost on(b.build());
  const Document before = on.document();
  Notices notices;
  // The first call fails because no system 4 exists among the three. The second fails because
  // system 2 has no optimization. Each refusal shows one message, in call order.
  EXPECT_FALSE(copyOptimization(on.staff, {.from = 4}, nullptr, notices.notices()).success);
  EXPECT_FALSE(copyOptimization(on.staff, {.from = 2}, nullptr, notices.notices()).success);
  EXPECT_EQ(notices.shown, (std::vector<std::string>{"Invalid FROM system specified.",
                                                     "FROM system doesn't seem to be optimized."}));
  // Neither refusal may leave any record changed.
  EXPECT_TRUE(on.document() == before);
}

TEST(CopyOptimization, GroupsAreReplacedWithTextsOfTheirOwnAndOldTextsGo) {
  DocumentBuilder b = systemsScore(3, 3);
  optimize(b, 1, {{1, 0}, {2, -300}, {3, -600}});
  optimize(b, 2, {{1, 0}, {2, -250}, {3, -500}});
  // System 1's group is the one to copy. System 2's own group, with id 4 and name "Old name", must
  // disappear with its text.
  b.group(1, 1, 1, 2, "Winds");
  b.group(2, 4, 2, 3, "Old name");
  StaffOnHost on(b.build());
  Notices notices;
  ASSERT_TRUE(copyOptimization(on.staff, {.from = 1, .first = 2, .last = 2}, nullptr, notices.notices()).success);
  TGroups source(on.staff), target(on.staff);
  source.load(1);
  target.load(2);
  ASSERT_EQ(target.list().size(), 1u);
  EXPECT_EQ(target.list()[0].id, 1);
  EXPECT_EQ(target.list()[0].name, "Winds");
  // The copied group keeps id and name but refers to a full-name text of its own rather than
  // sharing the source's.
  EXPECT_NE(target.list()[0].fullNameText(), source.list()[0].fullNameText());
  for (const auto& [key, bytes] : on.document().records())
    if (key.tag == records::block_text::kTag) {
      EXPECT_NE(on.document().blockPlainText(key.key1), "Old name") << "the removed group's name text is gone";
    }
}

TEST(CopyOptimization, CancelKeepsTheSystemsCopiedSoFar) {
  StaffOnHost on(systemsScore(2, 6).build());
  Notices notices;
  // The callback returns false once the step reaches 3. System 3 is already filled and system 4 is
  // not, and the result reports cancelled with the earlier copies left in place.
  const ToolResult result = copyOptimization(
      on.staff, {.from = 0, .first = 2, .last = 6, .sameStavesOnly = false, .toNotOptimized = true},
      [](int step) { return step < 3; }, notices.notices());
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(listOf(on.document(), 3).empty());
  EXPECT_TRUE(listOf(on.document(), 4).empty());
}

TEST(CopyOptimization, Finale2001KeepsTheFirstStaffPositionInTheSystemRecord) {
  for (int32_t year : {2000, 2001, 2002, 2003}) {
    DocumentBuilder b = systemsScore(2, 2);
    b.staffPosition(1, -40);
    b.staffPosition(2, -300);
    StaffOnHost on(b.build(), year);
    // Hosts before 2001 keep the system records under their older tag.
    if (year < 2001)
      for (int32_t s : {1, 2}) {
        // The bytes are copied before eraseRecord so they can be stored again under the older tag.
        // The dereference relies on the builder having created both system records.
        simhost::Bytes record = *on.document().record({records::staff_system::kTag, s, 0, 0});
        on.host().document().eraseRecord({records::staff_system::kTag, s, 0, 0});
        on.host().document().setRecord({records::staff_system::kOlderTag, s, 0, 0}, record);
      }
    Notices notices;
    ASSERT_TRUE(copyOptimization(on.staff, {.from = 0, .first = 2, .last = 2, .sameStavesOnly = false,
                                            .toNotOptimized = true},
                                 nullptr, notices.notices())
                    .success);
    // The tool has to write back under whichever tag the host year uses. Looking under the wrong
    // tag returns null and fails the assertion.
    const uint32_t tag = year < 2001 ? records::staff_system::kOlderTag : records::staff_system::kTag;
    const simhost::Bytes* record = on.document().record({tag, 2, 0, 0});
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(records::staff_system::flags.get(record->data()) & records::staff_system::kOptimized) << year;
    // Only years 2001 and 2002 store the first staff position (-40) in the copied system record.
    // Years 2000 and 2003 leave the word at 0.
    EXPECT_EQ(records::staff_system::firstWord.get(record->data()), year == 2001 || year == 2002 ? -40 : 0) << year;
  }
}

// ---------------------------------------------------------------- scale

struct ScaleCase {
  const char* what;
  std::vector<int32_t> positions;
  size_t first, last;
  ScaleOptions options;
  std::vector<int32_t> expected;
  bool applied;
};

class ScalePositions : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScalePositions, ScalesTheDistancesBelowTheTopStaff) {
  const ScaleCase& c = GetParam();
  std::vector<int32_t> positions = c.positions;
  const ScaleOutcome outcome = scalePositions(positions, c.first, c.last, c.options);
  EXPECT_EQ(positions, c.expected) << c.what;
  EXPECT_EQ(outcome.applied, c.applied) << c.what;
}

// bottom is the target position for the lowest scaled staff. expand and compress control whether
// growing or shrinking the span is allowed.
ScaleOptions scale(int32_t bottom, bool expand, bool compress) {
  return {.bottom = bottom, .expand = expand, .compress = compress};
}
// Scales the selected distances by percentage. adjust controls whether staves below the range
// shift by the same amount as the range's bottom.
ScaleOptions percent(int32_t percentage, bool adjust = true) {
  return {.specifyPercentage = true, .percentage = percentage, .adjustSubsequent = adjust};
}

// The span from -100 to -500 is 400. A bottom of -4000 makes it 3900, so 975 % and the middle -300
// becomes -100 - 200 × 9.75 = -2050. A bottom of -400 gives 75 %, so the middle becomes -250. At
// 50 %, -1.5 and -2.5 round to -2 and -3. In the subset case -400 doubles its 200 distance to
// -600, and -600 follows it down to -800 only when adjusting. -1 - 999999999 × 20 saturates at
// INT32_MIN.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScalePositions,
    ::testing::Values(
        ScaleCase{"975 % but nothing allowed", {-100, -300, -500}, 0, 2, scale(4000, false, false), {-100, -300, -500}, false},
        ScaleCase{"975 % expanding", {-100, -300, -500}, 0, 2, scale(4000, true, false), {-100, -2050, -4000}, true},
        ScaleCase{"75 % compressing", {-100, -300, -500}, 0, 2, scale(400, true, true), {-100, -250, -400}, true},
        ScaleCase{"75 % without compressing", {-100, -300, -500}, 0, 2, scale(400, true, false), {-100, -300, -500}, false},
        ScaleCase{"a given percentage", {-100, -300, -500}, 0, 2, percent(50), {-100, -200, -300}, true},
        ScaleCase{"rounding half away from zero", {0, -3, -5}, 0, 2, percent(50), {0, -2, -3}, true},
        ScaleCase{"a subset moves the staves below", {0, -200, -400, -600}, 1, 2, percent(200), {0, -200, -600, -800}, true},
        ScaleCase{"a subset without adjusting", {0, -200, -400, -600}, 1, 2, percent(200, false), {0, -200, -600, -600}, true},
        ScaleCase{"the top staff alone: bottom 0", {0, -200}, 0, 0, scale(4000, true, true), {0, -200}, false},
        // Every staff at one height has no distance to scale (a division by zero otherwise).
        ScaleCase{"one height", {-300, -300}, 0, 1, scale(4000, true, true), {-300, -300}, false},
        ScaleCase{"far beyond 32 bits", {-1, -1000000000}, 0, 1, percent(2000), {-1, INT32_MIN}, true}));

TEST(ScaleStaffPositions, SkipsSystemsNotOptimizedAndSystemsWithoutTheSelectedStaves) {
  DocumentBuilder b = systemsScore(4, 4);
  // Staff 3 lies 100 below staff 2, so 200 % puts it at -300. System 2 lacks staves 2 and 3 and
  // stays as it was without a message.
  optimize(b, 1, {{1, 0}, {2, -100}, {3, -200}});
  optimize(b, 2, {{1, 0}, {4, -100}});
  optimize(b, 3, {{2, 0}, {3, -100}, {4, -300}});
  StaffOnHost on(b.build());
  Notices notices;
  // Staves 2 and 3 (slots 2..3) to twice their distances.
  const ToolResult result =
      scaleStaffPositions(on.staff, {.specifyPercentage = true, .percentage = 200}, {false, 2, 3}, notices.notices());
  EXPECT_TRUE(result.success);
  EXPECT_EQ(listOf(on.document(), 1), (std::vector<StaffAt>{{1, 0}, {2, -100}, {3, -300}}));
  EXPECT_EQ(listOf(on.document(), 2), (std::vector<StaffAt>{{1, 0}, {4, -100}}));
  // Staff 2 is the top of the scaled staves here; staff 4 below them moves with the new bottom.
  EXPECT_EQ(listOf(on.document(), 3), (std::vector<StaffAt>{{2, 0}, {3, -200}, {4, -400}}));
  // The only message comes from system 4, which was never optimized. Repeated cases are reported
  // once.
  EXPECT_EQ(notices.shown,
            std::vector<std::string>{"At least one system could not be processed because it is not optimized."});
}

// ---------------------------------------------------------------- facing pages

struct AlignCase {
  const char* what;
  AlignOptions options;
  int32_t rightHeight;       // height of page 3
  std::vector<StaffAt> left;   // system 3 (page 2) after the run
  std::vector<StaffAt> right;  // system 5 (page 3) after the run
};

class FacingPages : public ::testing::TestWithParam<AlignCase> {};

TEST_P(FacingPages, StavesMoveOnlyDownToMeetTheirPartner) {
  const AlignCase& c = GetParam();
  DocumentBuilder b = systemsScore(3, 6);
  // All six systems start alike, then system 5 on page 3 gets staff 2 at -250 and staff 3 at -700.
  // Its staves differ from system 3 on the facing page 2 in both directions.
  for (int32_t s = 1; s <= 6; ++s) optimize(b, s, {{1, 0}, {2, -300}, {3, -600}});
  b.document().eraseRecord({records::staff_usage::kTag, 5, 1, 0});
  b.document().eraseRecord({records::staff_usage::kTag, 5, 2, 0});
  optimize(b, 5, {{2, -250}, {3, -700}});
  b.page(3, 5, c.rightHeight);
  StaffOnHost on(b.build());
  Notices notices;
  ASSERT_TRUE(alignFacingPages(on.staff, c.options, notices.notices()).success);
  EXPECT_EQ(listOf(on.document(), 3), c.left) << c.what;
  EXPECT_EQ(listOf(on.document(), 5), c.right) << c.what;
  EXPECT_EQ(listOf(on.document(), 1), (std::vector<StaffAt>{{1, 0}, {2, -300}, {3, -600}})) << "page 1 faces nothing";
}

// Defaults: staff 2 on the right moves down 50 to -300, carrying staff 3 to -750, and the left
// staff 3 follows to -750. Without moving later staves, each staff only takes the deeper partner:
// -300 and -700. When the range ends at system 4, only the left side moves. With a height of 0,
// nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Cases, FacingPages,
    ::testing::Values(
        // Page 2 is the left page of pages 2 and 3; both systems sit 200 below their page's top.
        AlignCase{"defaults", {}, 3000, {{1, 0}, {2, -300}, {3, -750}}, {{1, 0}, {2, -300}, {3, -750}}},
        AlignCase{"only the staves moved", {.moveSubsequent = false}, 3000, {{1, 0}, {2, -300}, {3, -700}},
                  {{1, 0}, {2, -300}, {3, -700}}},
        AlignCase{"the right system outside the range", {.from = 1, .to = 4}, 3000,
                  {{1, 0}, {2, -300}, {3, -700}}, {{1, 0}, {2, -250}, {3, -700}}},
        // Pages 1 and 2 face, then 3 and 4: page 3 has no partner.
        AlignCase{"first page even", {.firstPageEven = true}, 3000, {{1, 0}, {2, -300}, {3, -600}},
                  {{1, 0}, {2, -250}, {3, -700}}},
        AlignCase{"a page without height", {}, 0, {{1, 0}, {2, -300}, {3, -600}}, {{1, 0}, {2, -250}, {3, -700}}},
        // The right page is half as tall: its staves lie twice as deep on the left page's scale.
        AlignCase{"pages of unequal height", {}, 1500, {{1, -200}, {2, -700}, {3, -1600}},
                  {{1, 0}, {2, -250}, {3, -700}}},
        AlignCase{"only staff 3 selected", {.staves = {3}}, 3000, {{1, 0}, {2, -300}, {3, -700}},
                  {{1, 0}, {2, -250}, {3, -700}}}));

}  // namespace
}  // namespace staffsys::testing
