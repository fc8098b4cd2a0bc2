// Named undo blocks: what a block changes is undone to the exact document before
// it and redone to the exact document after it.
#include <gtest/gtest.h>

#include "tests/simhost/test_host.h"

namespace {

using namespace simhost;
using namespace simhost::testing;
using Names = std::vector<std::string>;

// A command's worth of changes: a record saved and one created, an entry moved,
// an entry inserted into an empty frame, a frame emptied.
void editLikeACommand(host::FinaleHost& fx) {
  // Changes several kinds of data: it saves measure 2, creates measure 5, moves the second entry
  // of staff 10, measure 1 to 2048, and inserts a rest into frame 30/2/3. It also deletes the
  // first entry of frame 20/2/2, which empties that frame.
  Bytes measure = measureRecord(2, 1024, 3);
  EXPECT_EQ(fx.SaveEData(kMeasureTag, 2, 0, 0, measure.data(), uint32_t(measure.size())), 1);
  int32_t key = 0;
  EXPECT_EQ(fx.CreateEData(kMeasureTag, 5, 0, 0, fx::kKey1, measure.data(), uint32_t(measure.size()), &key), 1);

  fx::Frame frame;
  EXPECT_EQ(fx.LoadTGF(10, 1, 1, &frame), 1);
  e::position.set(frame.entries + e::kSize, 2048);
  EXPECT_EQ(fx.SaveTGF(&frame), 1);
  fx.FreeTGF(&frame);

  EXPECT_EQ(fx.LoadTGF(30, 2, 3, &frame), 1);
  const Bytes rest = entryBytes(0, 0, 4096, 0);
  EXPECT_NE(fx.InsertEXENTRY(&frame, 0, rest.data()), 0);
  EXPECT_EQ(fx.SaveTGF(&frame), 1);
  fx.FreeTGF(&frame);

  EXPECT_EQ(fx.LoadTGF(20, 2, 2, &frame), 1);
  EXPECT_EQ(fx.DeleteEXENTRY(&frame, 0), 1);
  EXPECT_EQ(fx.SaveTGF(&frame), 1);
  fx.FreeTGF(&frame);
}

TEST(HostUndo, UndoRestoresTheDocumentBeforeTheBlockAndRedoTheOneAfter) {
  PluginOnHost p;
  const Document before = p.host.document();
  ASSERT_EQ(p.fx.StartFinaleEdit("NV Test command"), 1);
  editLikeACommand(p.fx);
  ASSERT_EQ(p.fx.EndFinaleEdit(), 1);
  const Document after = p.host.document();
  // The block has to change something, otherwise the undo checks below would prove nothing.
  ASSERT_FALSE(after == before);
  EXPECT_EQ(p.host.undoHistory(), Names{"NV Test command"});

  ASSERT_TRUE(p.host.undo());
  EXPECT_TRUE(p.host.document() == before);
  EXPECT_EQ(p.host.redoHistory(), Names{"NV Test command"});
  ASSERT_TRUE(p.host.redo());
  EXPECT_TRUE(p.host.document() == after);
  // A second undo after redo must again give the exact earlier document, so redo leaves the
  // history able to undo once more.
  ASSERT_TRUE(p.host.undo());
  EXPECT_TRUE(p.host.document() == before);
}

TEST(HostUndo, NestedBlocksFoldIntoTheOutermost) {
  PluginOnHost p;
  const Document before = p.host.document();
  p.fx.StartFinaleEdit("NV Outer");
  p.fx.StartFinaleEdit("NV Inner");
  editLikeACommand(p.fx);
  // Ending the inner block does not yet record anything.
  p.fx.EndFinaleEdit();
  EXPECT_TRUE(p.host.undoHistory().empty()) << "nothing to undo while the outer block is open";
  EXPECT_FALSE(p.host.undo());
  p.fx.EndFinaleEdit();
  // Only the outer block's name is recorded, and a single undo reverses the inner block's changes
  // too.
  EXPECT_EQ(p.host.undoHistory(), Names{"NV Outer"});
  ASSERT_TRUE(p.host.undo());
  EXPECT_TRUE(p.host.document() == before);
}

TEST(HostUndo, ANewBlockClearsTheRedoStack) {
  PluginOnHost p;
  p.fx.StartFinaleEdit("NV First");
  editLikeACommand(p.fx);
  p.fx.EndFinaleEdit();
  p.fx.StartFinaleEdit("NV Second");
  p.fx.DeleteEData(kMeasureTag, 3, 0, 0);
  p.fx.EndFinaleEdit();
  EXPECT_EQ(p.host.undoHistory(), (Names{"NV First", "NV Second"}));
  // After this undo, "NV Second" sits on the redo stack.
  ASSERT_TRUE(p.host.undo());
  p.fx.StartFinaleEdit("NV Third");
  p.fx.AlertMessage("no change to the document");
  // A block that only shows an alert changes nothing and records nothing.
  p.fx.EndFinaleEdit();
  EXPECT_EQ(p.host.redoHistory(), Names{"NV Second"}) << "a block that changed nothing leaves the history alone";

  p.fx.StartFinaleEdit("NV Third");
  // This block does change the document, so it drops "NV Second" from redo and is recorded in its
  // place.
  p.fx.DeleteEData(kMeasureTag, 4, 0, 0);
  p.fx.EndFinaleEdit();
  EXPECT_EQ(p.host.undoHistory(), (Names{"NV First", "NV Third"}));
  EXPECT_TRUE(p.host.redoHistory().empty());
  EXPECT_FALSE(p.host.redo());
}

TEST(HostUndo, AChangeOutsideAnyBlockEndsTheHistory) {
  PluginOnHost p;
  p.fx.StartFinaleEdit("NV First");
  editLikeACommand(p.fx);
  p.fx.EndFinaleEdit();
  // This delete is made with no block open.
  p.fx.DeleteEData(kMeasureTag, 4, 0, 0);
  // The change made outside any block wipes the undo history that came before it.
  EXPECT_TRUE(p.host.undoHistory().empty());
  EXPECT_FALSE(p.host.undo());
}

// Saves inside a block reuse the memory of history that was undone or dropped;
// a frame must never end up sharing or keeping bytes of that older history.
TEST(HostUndo, MemoryOfEarlierHistoryIsReusedWithoutLeakingIntoTheDocument) {
  PluginOnHost p;
  fx::Frame frame;
  ASSERT_EQ(p.fx.LoadTGF(30, 2, 3, &frame), 1);
  const int32_t entriesAtStart = frame.count;
  p.fx.FreeTGF(&frame);
  // Four rounds run, and the first, third and later rounds each start on memory freed by the round
  // before: even rounds drop the history outright, odd rounds undo and redo once more.
  for (int32_t round = 0; round < 4; ++round) {
    const Document before = p.host.document();
    ASSERT_EQ(p.fx.StartFinaleEdit("NV Round"), 1);
    ASSERT_EQ(p.fx.LoadTGF(10, 1, 1, &frame), 1);
    // Each round writes a different position, so a frame holding bytes from an earlier round would
    // show the wrong value.
    e::position.set(frame.entries, 100 + round);
    ASSERT_EQ(p.fx.SaveTGF(&frame), 1);
    p.fx.FreeTGF(&frame);
    ASSERT_EQ(p.fx.LoadTGF(30, 2, 3, &frame), 1);  // grows by one entry a round
    const Bytes rest = entryBytes(0, 0, 1024, 0);
    ASSERT_NE(p.fx.InsertEXENTRY(&frame, 0, rest.data()), 0);
    ASSERT_EQ(p.fx.SaveTGF(&frame), 1);
    p.fx.FreeTGF(&frame);
    ASSERT_EQ(p.fx.EndFinaleEdit(), 1);
    const Document after = p.host.document();
    ASSERT_EQ(p.fx.LoadTGF(10, 1, 1, &frame), 1);
    EXPECT_EQ(e::position.get(frame.entries), 100 + round);
    p.fx.FreeTGF(&frame);
    ASSERT_EQ(p.fx.LoadTGF(30, 2, 3, &frame), 1);
    // The frame has gained one entry in every round so far, including this one.
    EXPECT_EQ(frame.count, entriesAtStart + round + 1);
    p.fx.FreeTGF(&frame);

    ASSERT_TRUE(p.host.undo());
    // The document must match exactly after both undo and redo in each round.
    EXPECT_TRUE(p.host.document() == before) << "round " << round;
    ASSERT_TRUE(p.host.redo());
    EXPECT_TRUE(p.host.document() == after) << "round " << round;
    if (round % 2 == 0) {
      p.host.forgetUndoHistory();
    } else {
      ASSERT_TRUE(p.host.undo());
      ASSERT_TRUE(p.host.redo());
      EXPECT_TRUE(p.host.document() == after) << "round " << round;
    }
  }
}

TEST(HostUndo, EndingWithNoOpenBlockDoesNothing) {
  PluginOnHost p;
  // Straight to the host, past the plug-in's own counter.
  EXPECT_EQ(p.host.EndFinaleEdit(), 1);
  EXPECT_EQ(p.host.openEditBlocks(), 0);
  // Nothing at all is logged for such a call.
  EXPECT_TRUE(p.host.callLog().empty());
}

}  // namespace
