// Process extracted parts (code 126) chosen from the product menu of the
// replacement Finale on the winds example (simhost::exampleWinds()).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/document/example_scores.h"
#include "tests/commands/menu_session.h"

namespace menu_test {
namespace {

constexpr int32_t kProcessParts = 126;
constexpr int16_t kFlutes = 1, kFlute2 = 3, kViolins = 6;

// The flutes' staff, all four measures.
RegionRecord flutes() { return region(kFlutes, 1, kFlutes, 4); }

TEST(ProcessPartsThroughMenu, DefaultsKeepTheFirstFluteAndUndoRestoresExactly) {
  MenuSession session(2009, simhost::exampleWinds());
  const Document before = session.document();
  EXPECT_EQ(session.choose(kProcessParts, flutes(), true), 1);
  // Measure 1's chords keep their top notes; the second flute's rest under the
  // first (2) and the second flute alone under a rest (3) go; the unison stays (4).
  EXPECT_EQ(changedRecords(before, session.document()),
            (std::vector<std::string>{"frame 1/1/1 changed", "frame 1/2/2 changed", "frame 1/3/1 changed",
                                      "frame 1/3/2 changed"}));
  EXPECT_EQ(session.editBlocksOpened(), (std::vector<std::string>{"NV Process extracted parts"}));
  EXPECT_TRUE(session.messagesShown().empty()) << session.messagesShown().front();
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST(ProcessPartsThroughMenu, TheDialogChoosesTheSecondLineOfEveryStaff) {
  MenuSession session(2009, simhost::exampleWinds());
  const Document before = session.document();
  session.answerOptionsDialog({UserAction::type("Option0", "2")});
  EXPECT_EQ(session.choose(kProcessParts, region(kFlute2, 1, kViolins, 4), false), 1);
  EXPECT_EQ(session.optionsDialogsShown(), 1);
  const std::vector<std::string> changed = changedRecords(before, session.document());
  for (const std::string& line : changed) EXPECT_EQ(line.rfind("frame ", 0), 0u) << line;
  EXPECT_FALSE(changed.empty());
  for (const auto& [key, frame] : session.document().frames())
    if (key.staff < kFlute2) {
      EXPECT_TRUE(*before.frame(key) == frame) << "outside the selection";
    }
  session.expectUndoRestoresAndRedoReapplies(before);
}

TEST(ProcessPartsThroughMenu, CancelAtAMeasureKeepsTheMeasuresBefore) {
  MenuSession session(2009, simhost::exampleWinds());
  const Document before = session.document();
  session.host().massEdits().cancelAt(3);
  EXPECT_EQ(session.choose(kProcessParts, flutes(), true), 0);
  EXPECT_EQ(changedRecords(before, session.document()),
            (std::vector<std::string>{"frame 1/1/1 changed", "frame 1/2/2 changed"}));
  EXPECT_EQ(session.host().openFrames(), 0u);
}

TEST(ProcessPartsThroughMenu, AFrameTheHostRefusesStopsTheRunWithAMessage) {
  Document score = simhost::exampleWinds();
  // A note at the end of measure 2 of the flutes, where no save of that frame is
  // taken; the second line makes layer 1 of that measure change.
  simhost::Bytes frame = *score.frame({kFlutes, 2, 1});
  simhost::Bytes late(records::exentry::kSize, 0);
  records::exentry::number.set(late.data(), 900);
  records::exentry::position.set(late.data(), 4096);
  records::exentry::flags.set(late.data(), records::exentry::kIsNote);
  records::exentry::noteCount.set(late.data(), 1);
  frame.insert(frame.end(), late.begin(), late.end());
  score.setFrame({kFlutes, 2, 1}, frame);
  MenuSession session(2009, score);
  session.answerOptionsDialog({UserAction::type("Option0", "2")});
  EXPECT_EQ(session.choose(kProcessParts, flutes(), false), 0);
  const std::vector<std::string> messages = session.messagesShown();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("measure 2"), std::string::npos) << messages[0];
  EXPECT_EQ(session.host().openFrames(), 0u);
}

}  // namespace
}  // namespace menu_test

namespace menu_test {
namespace {

bool contains(const std::vector<std::string>& list, const std::string& wanted) {
  for (const std::string& item : list)
    if (item.find(wanted) != std::string::npos) return true;
  return false;
}

TEST(ProcessPartsThroughMenu, TheMoreButtonSetsTheSharedPartOptions) {
  MenuSession session(2009, simhost::exampleWinds());
  const Document before = session.document();
  // "Clear empty measures" (option 8 of 128) off: the layers without notes stay.
  session.finale.ui().answer("DActOpt", {UserAction::click("SubMask1"), UserAction::click("OKBtn")});
  session.finale.ui().answer("DActOpt", {UserAction::check("Option7", false), UserAction::click("OKBtn")});
  EXPECT_EQ(session.choose(kProcessParts, region(1, 1, 1, 4), false), 1);
  EXPECT_EQ(changedRecords(before, session.document()),
            (std::vector<std::string>{"frame 1/1/1 changed", "frame 1/2/2 changed", "frame 1/3/2 changed"}));
  bool sawMain = false, sawMore = false;
  for (const simhost::ShownDialog& shown : session.finale.ui().transcript()) {
    if (contains(shown.buttons, "More ...")) sawMain = true;
    if (contains(shown.texts, "Maintain voice order:") && contains(shown.texts, "Synonyms for 12(34)...")) sawMore = true;
  }
  EXPECT_TRUE(sawMain) << "the options dialog offers the part options";
  EXPECT_TRUE(sawMore) << "the part options";
}

}  // namespace
}  // namespace menu_test
