// Calculate Duration (code 183) chosen from the product menu on the tempo study
// (simhost::exampleTempoStudy()): the duration is the host's alert, the document
// is not changed, and Cancel in the progress shortens only the collection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simhost/document/example_scores.h"
#include "tests/commands/menu_session.h"

namespace menu_test {
namespace {

constexpr int32_t kDuration = 183;

std::vector<std::string> alerts(MenuSession& session) {
  std::vector<std::string> texts;
  for (const auto& call : session.host().callLog())
    if (call.function == fx::FunctionId::AlertMessage) texts.push_back(call.text);
  return texts;
}

TEST(DurationThroughMenu, TellsTheDurationOnBothHostGenerations) {
  for (const int32_t year : {2003, 2009}) {
    SCOPED_TRACE(year);
    MenuSession session(year, simhost::exampleTempoStudy());
    const Document before = session.document();
    ASSERT_EQ(session.choose(kDuration, region(1, 1, 1, 10), true), 1);
    EXPECT_EQ(alerts(session),
              std::vector<std::string>{"Calculated duration of the selected region is 0 minutes,   26.000 seconds."});
    EXPECT_TRUE(changedRecords(before, session.document()).empty());
    EXPECT_TRUE(session.host().undoHistory().empty());
    EXPECT_EQ(session.host().openFrames(), 0u);
  }
}

TEST(DurationThroughMenu, CancelShortensTheCollectionAndStillTells) {
  MenuSession session(2009, simhost::exampleTempoStudy());
  // Cancelled at measure 9: the 500 per mille change is not collected.
  session.host().massEdits().cancelAt(9);
  session.choose(kDuration, region(1, 1, 1, 10), true);
  EXPECT_EQ(alerts(session),
            std::vector<std::string>{"Calculated duration of the selected region is 0 minutes,   22.000 seconds."});
}

}  // namespace
}  // namespace menu_test
