// The staff list manager (menu command 3) chosen from the product menu of the
// replacement Finale on the example orchestra, its user scripted: what it shows,
// what it writes (each write one undo block), and what it leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "simhost/document/example_scores.h"
#include "staffsys/manager/slm_kernel.h"
#include "tests/commands/menu_session.h"

namespace menu_test {
namespace {

namespace usage = records::staff_usage;

constexpr int32_t kManager = 3;

// "staff@position ..." of a system's staff list as the document holds it.
std::string stavesOf(const Document& d, int32_t system) {
  std::string text;
  for (int32_t index = 0;; ++index) {
    const simhost::Bytes* rec = d.record({usage::kTag, system, index, 0});
    if (!rec) break;
    text += (text.empty() ? "" : " ") + std::to_string(usage::staff.get(rec->data())) + "@" +
            std::to_string(usage::position.get(rec->data()));
  }
  return text;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class StaffListManager : public ::testing::Test {
 protected:
  StaffListManager() : session(2009, simhost::exampleOrchestra()), before(session.document()) {
    staffsys::managerState() = {};
  }
  ~StaffListManager() override { staffsys::managerState() = {}; }

  void script(std::vector<UserAction> actions) { session.finale.ui().answer("StaffListManager", std::move(actions)); }
  int16_t open() { return session.chooseWithNothingSelected(kManager, false); }
  std::vector<std::string> changes() { return changedRecords(before, session.document()); }

  MenuSession session;
  Document before;
};

TEST_F(StaffListManager, HidesAStaffAndMovesOneWithTheStavesBelowItInOneUndoBlock) {
  // System 6 is not optimized: Reset gives it the score's list, the oboe goes and
  // the violas move 60 lower (the violoncello below the fields follows them).
  script({UserAction::type("SysNum", "6"), UserAction::leave("SysNum"), UserAction::click("Reset"),
          UserAction::checkItem("StaffListBox", 2, false), UserAction::type("dist13", "330"),
          UserAction::click("StaffListOk")});
  EXPECT_EQ(open(), 1);
  EXPECT_EQ(stavesOf(session.document(), 6),
            "1@0 2@-270 4@-540 5@-810 6@-1080 7@-1350 8@-1620 9@-1890 10@-2160 11@-2430 12@-2700 13@-3030 14@-3300");
  EXPECT_TRUE(contains(changes(), "SOS2 6/0 flags 16384"));
  for (const std::string& line : changes())
    EXPECT_TRUE(line.rfind("SOIu 6/", 0) == 0 || line.rfind("SOS2 6/", 0) == 0) << line;
  EXPECT_EQ(session.editBlocksOpened(), std::vector<std::string>{"NV Staff List Manager"});
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST_F(StaffListManager, CancelKeepsTheSystemsWrittenBeforeAsUndoableBlocks) {
  // System 1 loses horn 1 when the user moves on to system 2; the change in
  // system 2 is cancelled.
  script({UserAction::type("SysNum", "1"), UserAction::leave("SysNum"),
          UserAction::checkItem("StaffListBox", 5, false), UserAction::type("SysNum", "2"),
          UserAction::leave("SysNum"), UserAction::checkItem("StaffListBox", 6, false),
          UserAction::click("StaffListCancel")});
  EXPECT_EQ(open(), 0);
  EXPECT_EQ(stavesOf(session.document(), 1), "7@0 8@-240 9@-480 10@-720 11@-960 12@-1200 13@-1440 14@-1680");
  EXPECT_EQ(stavesOf(session.document(), 2), stavesOf(before, 2));
  EXPECT_EQ(session.editBlocksOpened(), std::vector<std::string>{"NV Staff List Manager"});
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST_F(StaffListManager, TheErrorSearchStopsAtTheHiddenOboeAndWritesNothing) {
  script({UserAction::type("SysNum", "1"), UserAction::leave("SysNum"), UserAction::click("FindErrorBtn"),
          UserAction::click("StaffListOk")});
  session.finale.ui().answer("Optimization error found", {UserAction::close(1)});
  EXPECT_EQ(open(), 1);
  const std::vector<std::string> shown = session.messagesShown();
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back().find("Optimization error found in this system, instrument Oboe"), std::string::npos)
      << shown.back();
  EXPECT_TRUE(session.document() == before) << ::testing::PrintToString(changes());
  EXPECT_EQ(staffsys::managerState().currentSystem, 5);
}

TEST_F(StaffListManager, TheErrorSearchOnTheLastSystemFindsNoneAtOnce) {
  script({UserAction::type("SysNum", "10"), UserAction::leave("SysNum"), UserAction::click("FindErrorBtn"),
          UserAction::click("StaffListOk")});
  EXPECT_EQ(open(), 1);
  const std::vector<std::string> shown = session.messagesShown();
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back().find("No optimization errors found"), std::string::npos) << shown.back();
  EXPECT_TRUE(session.document() == before);
}

TEST_F(StaffListManager, ChangingTheTopDistanceMovesEveryStaffBelowEvenOutOfView) {
  // System 2: rows 5.. are checked; the first checked row shows its absolute
  // position, the violoncello (row 13) lies below the thirteen fields.
  script({UserAction::type("SysNum", "2"), UserAction::leave("SysNum"), UserAction::type("dist6", "100"),
          UserAction::click("StaffListOk")});
  EXPECT_EQ(open(), 1);
  EXPECT_EQ(stavesOf(session.document(), 2),
            "6@-100 7@-340 8@-580 9@-820 10@-1060 11@-1300 12@-1540 13@-1840 14@-2080");
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST_F(StaffListManager, AScrolledListReadsItsFieldsForTheLinesTheyShowed) {
  // Scrolled down by four lines, field 2 shows row 5 (horn 1, absolute: no checked
  // row above) and field 3 the distance of horn 2 below it.
  script({UserAction::type("SysNum", "2"), UserAction::leave("SysNum"), UserAction::scroll("StaffListBox", 4),
          UserAction::wait(150), UserAction::type("dist3", "300"), UserAction::click("StaffListOk")});
  EXPECT_EQ(open(), 1);
  EXPECT_EQ(stavesOf(session.document(), 2),
            "6@0 7@-300 8@-540 9@-780 10@-1020 11@-1260 12@-1500 13@-1800 14@-2040");
}

TEST_F(StaffListManager, NavigatesByPageAndMeasureWithFallBacks) {
  // Page 9 does not exist: the field shows the last page and the system stays.
  script({UserAction::type("PgNum", "3"), UserAction::leave("PgNum"), UserAction::type("PgNum", "9"),
          UserAction::leave("PgNum"), UserAction::close(2)});
  open();
  EXPECT_EQ(staffsys::managerState().currentSystem, 5);
  // Measure 99 lies past the end of the last system, which takes it.
  script({UserAction::type("Measure", "99"), UserAction::leave("Measure"), UserAction::close(2)});
  open();
  EXPECT_EQ(staffsys::managerState().currentSystem, 10);
  // An unparsable system number keeps the system.
  script({UserAction::type("SysNum", "x"), UserAction::leave("SysNum"), UserAction::close(2)});
  open();
  EXPECT_EQ(staffsys::managerState().currentSystem, 10);
  EXPECT_TRUE(session.document() == before);
}

TEST_F(StaffListManager, ShowsTheSystemZeroHintOncePerOpening) {
  script({UserAction::type("SysNum", "1"), UserAction::leave("SysNum"), UserAction::type("SysNum", "0"),
          UserAction::leave("SysNum"), UserAction::click("StaffListOk")});
  open();
  const std::vector<std::string> shown = session.messagesShown();
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                          [](const std::string& text) { return text.find("System 0 is the global") != std::string::npos; }),
            1);
  EXPECT_TRUE(session.document() == before);
}

TEST_F(StaffListManager, TheViewFollowsTheSystemAboutASecondAfterItChanged) {
  const auto scrolls = [&] { return session.host().callCount(fx::FunctionId::ScrollTo); };
  const uint64_t start = scrolls();
  script({UserAction::type("SysNum", "3"), UserAction::leave("SysNum"), UserAction::wait(500),
          UserAction::click("StaffListCancel")});
  open();
  EXPECT_EQ(scrolls(), start) << "not while the user may still be stepping through systems";
  script({UserAction::type("SysNum", "3"), UserAction::leave("SysNum"), UserAction::wait(1100),
          UserAction::click("StaffListCancel")});
  open();
  EXPECT_EQ(scrolls(), start + 1);
}

TEST_F(StaffListManager, ResizingAddsFieldsAndRemembersTheHeight) {
  script({UserAction::type("SysNum", "1"), UserAction::leave("SysNum"), UserAction::resize(700, 600),
          UserAction::type("dist30", "1"), UserAction::click("StaffListCancel")});
  // dist30 exists only once the window is tall enough for it; the rows end at 14,
  // so the field is hidden and the script cannot type into it.
  session.finale.ui().setCancelOnScriptFault(true);
  open();
  ASSERT_TRUE(session.finale.ui().scriptFault().has_value());
  EXPECT_NE(session.finale.ui().scriptFault()->problem.find("dist30"), std::string::npos)
      << session.finale.ui().scriptFault()->problem;
  EXPECT_EQ(session.finale.ui().scriptFault()->problem.find("has no control"), std::string::npos)
      << session.finale.ui().scriptFault()->problem;
  EXPECT_EQ(session.finale.settings().readText("Software\\OSTRALIN", "StaffListManagerHeight"), "600");
}


TEST_F(StaffListManager, CopyToHandsTheSystemOnToTheSystemsWithTheSameStaves) {
  // Copy to... from system 2 presets 116 with FROM 2, systems 3 to 9999, the same
  // staves only; its options dialog (the next entry) shows them and is confirmed.
  script({UserAction::type("SysNum", "2"), UserAction::leave("SysNum"), UserAction::click("CopyTo"),
          UserAction::click("StaffListOk")});
  session.finale.ui().answer("DActOpt", {UserAction::click("OKBtn")});
  EXPECT_EQ(session.choose(kManager, region(1, 1, 14, 40), false), 1);
  for (int32_t system : {3, 4}) EXPECT_EQ(stavesOf(session.document(), system), stavesOf(before, 2)) << system;
  EXPECT_EQ(stavesOf(session.document(), 5), stavesOf(before, 5)) << "other staves";
  EXPECT_EQ(stavesOf(session.document(), 6), "") << "not optimized";
  EXPECT_EQ(session.editBlocksOpened(), std::vector<std::string>{"NV Copy System Optimization"});
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST(StaffListManagerWithoutSystems, ClosesAtTheFirstTimerTick) {
  simhost::DocumentBuilder b;
  b.staff(1, "Flute").staff(2, "Oboe").measures(2);
  MenuSession session(2009, b.build());
  staffsys::managerState() = {};
  session.finale.ui().answer("StaffListManager", {UserAction::wait(150), UserAction::click("StaffListOk")});
  EXPECT_EQ(session.chooseWithNothingSelected(kManager, false), 0);
  const auto& shown = session.finale.ui().transcript();
  const auto manager = std::find_if(shown.begin(), shown.end(), [](const auto& d) { return d.form == "StaffListManager"; });
  ASSERT_NE(manager, shown.end());
  EXPECT_EQ(manager->result, 2) << "closed as by Cancel";
  staffsys::managerState() = {};
}

}  // namespace
}  // namespace menu_test
