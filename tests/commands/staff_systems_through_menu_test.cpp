// The staff-system commands chosen from the product menu of the replacement Finale:
// Copy System Optimization (116), Scale Staff Positions (114) and Update Groups
// (143). Each changes exactly its records, one undo restores the document, and a
// cancel in the progress display keeps the systems finished before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "tests/commands/menu_session.h"

namespace menu_test {
namespace {

using simhost::DocumentBuilder;

// Four staves, eight measures in four systems of two measures on two pages.
// System 1 shows staves 1, 2 and 4 with a bracket over 1..2 named "Winds" (its own
// name text); systems 2..4 are not optimized. The score groups: "Winds" over 1..2
// and "Low" over 3..4.
Document systemsScore() {
  DocumentBuilder b;
  b.staff(1, "Flute").staff(2, "Oboe").staff(3, "Horn").staff(4, "Tuba").measures(8);
  for (int32_t s = 1; s <= 4; ++s) b.system(s, 2 * s - 1, 2 * s + 1, -200 - 1000 * ((s - 1) % 2));
  b.page(1, 1, 3000).page(2, 3, 3000);
  b.staffPosition(2, -250).staffPosition(3, -500).staffPosition(4, -750);
  b.systemStaff(1, 1, 0).systemStaff(1, 2, -300).systemStaff(1, 4, -600);
  b.group(0, 1, 1, 2, "Winds").group(0, 2, 3, 4, "Low").group(1, 1, 1, 2, "Winds");
  b.voice(1, 1).note(simhost::kWhole, 0);
  return b.build();
}

std::vector<std::string> sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(StaffSystemsFromTheMenu, CopyOptimizationToTheSystemsThatAreNotOptimized) {
  MenuSession session(2009, systemsScore());
  const Document before = session.document();
  // From system 1 to 2..3, also to systems not optimized, any staves.
  session.answerOptionsDialog({UserAction::type("Option2", "3"), UserAction::check("Option3", false),
                               UserAction::check("Option4", true)});
  EXPECT_EQ(session.choose(116, region(1, 1, 4, 8), false), 1);
  const std::vector<std::string> changes = changedRecords(before, session.document());
  for (int32_t system : {2, 3}) {
    const std::string s = std::to_string(system);
    for (const std::string& line :
         {"SOIu " + s + "/0 created", "SOIu " + s + "/1 created", "SOIu " + s + "/2 created",
          "SDNG " + s + "/1 created", "SOS2 " + s + "/0 flags 16384"})
      EXPECT_NE(std::find(changes.begin(), changes.end(), line), changes.end()) << line;
  }
  for (const std::string& line : changes)
    EXPECT_EQ(line.find("SOIu 4/"), std::string::npos) << "system 4 lies outside the range: " << line;
  EXPECT_EQ(session.editBlocksOpened(), std::vector<std::string>{"NV Copy System Optimization"});
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST(StaffSystemsFromTheMenu, CancelInCopyKeepsTheSystemsCopiedBefore) {
  MenuSession session(2009, systemsScore());
  const Document before = session.document();
  session.host().massEdits().cancelAt(2);
  session.answerOptionsDialog({UserAction::type("Option2", "4"), UserAction::check("Option3", false),
                               UserAction::check("Option4", true)});
  session.choose(116, region(1, 1, 4, 8), false);
  const std::vector<std::string> changes = changedRecords(before, session.document());
  EXPECT_NE(std::find(changes.begin(), changes.end(), "SOIu 2/0 created"), changes.end());
  for (const std::string& line : changes) EXPECT_EQ(line.find("SOIu 3/"), std::string::npos) << line;
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST(StaffSystemsFromTheMenu, ScaleStavesOnTheScalePage) {
  MenuSession session(2009, systemsScore());
  const Document before = session.document();
  // Twice the distances in system 1.
  session.answerOptionsDialog({UserAction::selectTab("PageControl1", 1), UserAction::check("Option7", true),
                               UserAction::type("Option8", "200")});
  EXPECT_EQ(session.choose(114, region(1, 1, 4, 8), false), 1);
  EXPECT_EQ(sorted(changedRecords(before, session.document())),
            sorted({"SOIu 1/1 position -600", "SOIu 1/2 position -1200"}));
  EXPECT_EQ(session.messagesShown(),
            std::vector<std::string>{"At least one system could not be processed because it is not optimized."});
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST(StaffSystemsFromTheMenu, ScaleWithNothingSelectedAsksFirst) {
  MenuSession session(2009, systemsScore());
  const Document before = session.document();
  session.answerOptionsDialog({UserAction::selectTab("PageControl1", 1)});
  session.finale.ui().answer("No region selected", {UserAction::click("No")});
  EXPECT_EQ(session.chooseWithNothingSelected(114, false), 0);
  EXPECT_TRUE(session.document() == before);
}

TEST(StaffSystemsFromTheMenu, UpdateGroupsRebuildsTheGroupsOfTheSelectedSystems) {
  Document score = systemsScore();
  {
    // System 2 gets staves 2..4 and a stale bracket over 2..3.
    DocumentBuilder b;
    b.document() = score;
    b.systemStaff(2, 2, 0).systemStaff(2, 3, -300).systemStaff(2, 4, -600).group(2, 5, 2, 3, "Stale");
    score = b.build();
  }
  MenuSession session(2009, score);
  const Document before = session.document();
  session.answerOptionsDialog({});
  EXPECT_EQ(session.choose(143, region(1, 3, 4, 4), false), 1);
  const std::vector<std::string> changes = changedRecords(before, session.document());
  // System 2 only (measures 3 and 4): "Winds" trimmed to staff 2, "Low" over 3..4, the stale group gone.
  for (const std::string& line : {"SDNG 2/5 deleted", "SDNG 2/1 created", "SDNG 2/1 firstStaff 2", "SDNG 2/1 lastStaff 2",
                                  "SDNG 2/2 created", "SDNG 2/2 firstStaff 3", "SDNG 2/2 lastStaff 4"})
    EXPECT_NE(std::find(changes.begin(), changes.end(), line), changes.end()) << line;
  for (const std::string& line : changes) EXPECT_EQ(line.find("SDNG 1/"), std::string::npos) << line;
  session.expectUndoRestoresAndRedoReapplies(before);
}

}  // namespace
}  // namespace menu_test
