// Entry frames through FX_LoadTGF, SaveTGF, FreeTGF, InsertEXENTRY,
// DeleteEXENTRY and GetTGFDuration.
#include <gtest/gtest.h>

#include <functional>

#include "tests/simhost/test_host.h"

namespace {

using namespace simhost;
using namespace simhost::testing;

// Entries lie back to back in the frame, each e::kSize bytes long, so entry 1 starts e::kSize
// bytes in. The index is widened to size_t before the multiply.
uint8_t* entryAt(const fx::Frame& frame, int index) { return frame.entries + size_t(index) * e::kSize; }

TEST(HostFrames, LoadGivesAWorkingCopyThatOnlySaveWritesBack) {
  PluginOnHost p;
  fx::Frame frame;
  // Staff 10, measure 2, layer 1 of the small score holds two entries. The first is number 3, and
  // the second starts at position 1024.
  ASSERT_EQ(p.fx.LoadTGF(10, 2, 1, &frame), 1);
  ASSERT_EQ(frame.count, 2);
  EXPECT_EQ(e::number.get(entryAt(frame, 0)), 3);
  EXPECT_EQ(e::position.get(entryAt(frame, 1)), 1024);

  e::horizontalOffset.set(entryAt(frame, 1), -12);
  EXPECT_TRUE(p.host.document() == smallScore()) << "edits stay in the working copy until saved";
  ASSERT_EQ(p.fx.SaveTGF(&frame), 1);
  const Bytes& stored = *p.host.document().frame(FrameKey{10, 2, 1});
  // The saved frame is read back from the document itself. The second entry sits one entry size
  // into the stored bytes.
  EXPECT_EQ(e::horizontalOffset.get(stored.data() + e::kSize), -12);

  ASSERT_EQ(p.fx.FreeTGF(&frame), 1);
  // Freeing clears the entry pointer and drops the frame from the host's count of open frames.
  EXPECT_EQ(frame.entries, nullptr);
  EXPECT_EQ(p.host.openFrames(), 0u);
}

TEST(HostFrames, EmptyFrameLoadsWithNoEntries) {
  PluginOnHost p;
  fx::Frame frame;
  // Staff 30, measure 4, layer 4 exists but has no entries. Saving that empty copy stores no frame
  // record at all, so frame() returns null.
  ASSERT_EQ(p.fx.LoadTGF(30, 4, 4, &frame), 1);
  EXPECT_EQ(frame.count, 0);
  EXPECT_EQ(p.fx.GetTGFDuration(&frame), 0);
  EXPECT_EQ(p.fx.SaveTGF(&frame), 1);
  EXPECT_EQ(p.host.document().frame(FrameKey{30, 4, 4}), nullptr);
}

TEST(HostFrames, InsertGivesDocumentUniqueNumbersAndDeleteRemoves) {
  PluginOnHost p;
  fx::Frame frame;
  ASSERT_EQ(p.fx.LoadTGF(20, 4, 1, &frame), 1);
  const Bytes quarter = entryBytes(0, 0, 1024);
  // New numbers come from above the highest number anywhere in the document, so the highest, 9,
  // gives 10 and then 11. Inserting at index 0 each time pushes the earlier entry down, which
  // leaves second at index 0 and first at index 1.
  const int32_t first = p.fx.InsertEXENTRY(&frame, 0, quarter.data());
  const int32_t second = p.fx.InsertEXENTRY(&frame, 0, nullptr);
  EXPECT_EQ(first, 10) << "above every number in the document (the highest is 9)";
  EXPECT_EQ(second, 11);
  ASSERT_EQ(frame.count, 2);
  EXPECT_EQ(e::number.get(entryAt(frame, 0)), second);
  EXPECT_EQ(e::number.get(entryAt(frame, 1)), first);
  // The supplied bytes keep their duration of 1024, but the number inside them is replaced by the
  // one the host hands out.
  EXPECT_EQ(e::duration.get(entryAt(frame, 1)), 1024);

  // Deleting index 0 removes second, so the saved frame holds first with the bytes that were
  // passed in.
  ASSERT_EQ(p.fx.DeleteEXENTRY(&frame, 0), 1);
  ASSERT_EQ(frame.count, 1);
  ASSERT_EQ(p.fx.SaveTGF(&frame), 1);
  EXPECT_EQ(*p.host.document().frame(FrameKey{20, 4, 1}), entryBytes(first, 0, 1024));
  p.fx.FreeTGF(&frame);

  // Two copies of one frame both get numbers no one else has.
  fx::Frame a, b;
  // Two working copies of the same frame are open at once. Even unsaved, the numbers each copy
  // receives must not collide.
  p.fx.LoadTGF(10, 1, 1, &a);
  p.fx.LoadTGF(10, 1, 1, &b);
  // Index 2 equals the count of two, which appends at the end. Index 3 is refused further down.
  EXPECT_NE(p.fx.InsertEXENTRY(&a, 2, nullptr), p.fx.InsertEXENTRY(&b, 2, nullptr));
}

TEST(HostFrames, DurationIsTheEndOfTheLatestEntry) {
  PluginOnHost p;
  fx::Frame frame;
  p.fx.LoadTGF(10, 1, 1, &frame);
  // To start with, the latest entry ends at 2048.
  EXPECT_EQ(p.fx.GetTGFDuration(&frame), 2048);
  // A triplet quarter sounding 2/3 of its notated length, starting last.
  e::position.set(entryAt(frame, 0), 2048);
  e::actualDuration.set(entryAt(frame, 0), 683);
  // 2048 plus 683 gives 2731, which is later than the other entry's end, so the frame's duration
  // is the maximum of position plus actual duration.
  EXPECT_EQ(p.fx.GetTGFDuration(&frame), 2731);
}

TEST(HostFrames, RefusesFramesThatDoNotExist) {
  PluginOnHost p;
  fx::Frame frame;
  struct Case {
    const char* what;
    int32_t staff, measure, layer;
  } cases[] = {
      {"unknown staff", 40, 1, 1}, {"measure 0", 10, 0, 1}, {"measure past the end", 10, 5, 1},
      {"layer 0", 10, 1, 0},       {"layer 5", 10, 1, 5},
  };
  // The cases show what is valid: layers 1 through 4, measures from 1 up to a last one below 5,
  // and known staves only.
  for (const Case& c : cases) EXPECT_EQ(p.fx.LoadTGF(c.staff, c.measure, c.layer, &frame), 0) << c.what;
  EXPECT_EQ(p.fx.LoadTGF(10, 1, 1, nullptr), 0);
  // None of the refused loads, including the one with a null frame pointer, may leave a frame
  // open.
  EXPECT_EQ(p.host.openFrames(), 0u);
}

TEST(HostFrames, SaveRefusesAnInvalidWorkingCopy) {
  struct Case {
    const char* what;
    std::function<void(fx::Frame&)> damage;
  } cases[] = {
      {"thirteen notes", [](fx::Frame& f) { e::noteCount.set(entryAt(f, 0), 13); }},
      {"a changed entry number", [](fx::Frame& f) { e::number.set(entryAt(f, 1), 77); }},
      {"a duplicated entry number", [](fx::Frame& f) { e::number.set(entryAt(f, 1), e::number.get(entryAt(f, 0))); }},
      {"a negative position", [](fx::Frame& f) { e::position.set(entryAt(f, 0), -1); }},
      {"a position at the measure end", [](fx::Frame& f) { e::position.set(entryAt(f, 1), 3 * 1024); }},
      {"a count the plug-in changed", [](fx::Frame& f) { f.count = 1; }},
      {"an entry pointer the plug-in changed", [](fx::Frame& f) { f.entries += e::kSize; }},
      {"a handle never given out", [](fx::Frame& f) { f.handle += 1; }},
  };
  // Every case gets a fresh host, so damage from one case cannot leak into the next.
  for (const Case& c : cases) {
    PluginOnHost p;
    fx::Frame frame;
    ASSERT_EQ(p.fx.LoadTGF(10, 3, 1, &frame), 1);  // 3/4: the measure ends at 3072
    c.damage(frame);
    // Each damaged copy must be refused with the document left exactly as loaded. Positions must
    // lie within [0, 3072), entry numbers must be the ones handed out and distinct, and the count,
    // entry pointer and handle must be those the host gave.
    EXPECT_EQ(p.fx.SaveTGF(&frame), 0) << c.what;
    EXPECT_TRUE(p.host.document() == smallScore()) << c.what;
  }
}

TEST(HostFrames, SwappingEntriesKeepsTheirNumbersValid) {
  PluginOnHost p;
  fx::Frame frame;
  p.fx.LoadTGF(10, 1, 1, &frame);
  // The two entries are swapped in place, which keeps the same set of numbers. Save accepts this,
  // so reordering is allowed where renumbering is not.
  Bytes first(entryAt(frame, 0), entryAt(frame, 1));
  std::memmove(entryAt(frame, 0), entryAt(frame, 1), e::kSize);
  std::memcpy(entryAt(frame, 1), first.data(), e::kSize);
  EXPECT_EQ(p.fx.SaveTGF(&frame), 1);
}

TEST(HostFrames, AFreedHandleIsRefusedEvenWhenItsSlotIsReused) {
  PluginOnHost p;
  fx::Frame old;
  p.fx.LoadTGF(10, 1, 1, &old);
  // A copy of the handle is taken before the free. The next load may then reuse the same slot for
  // fresh.
  const fx::Frame stale = old;
  p.fx.FreeTGF(&old);
  fx::Frame fresh;
  p.fx.LoadTGF(10, 1, 1, &fresh);

  fx::Frame copy = stale;
  EXPECT_EQ(p.fx.SaveTGF(&copy), 0);
  EXPECT_EQ(p.fx.InsertEXENTRY(&copy, 0, nullptr), 0);
  EXPECT_EQ(p.fx.DeleteEXENTRY(&copy, 0), 0);
  EXPECT_EQ(p.fx.GetTGFDuration(&copy), 0);
  EXPECT_EQ(p.fx.FreeTGF(&copy), 0);
  // Every call through the stale handle fails, and fresh stays open as the only frame.
  EXPECT_EQ(p.host.openFrames(), 1u);
  // Fresh has two entries, so index 2 has nothing to delete and index 3 lies past the append
  // position.
  EXPECT_EQ(p.fx.DeleteEXENTRY(&fresh, 2), 0) << "index past the last entry";
  EXPECT_EQ(p.fx.InsertEXENTRY(&fresh, 3, nullptr), 0) << "index past the end";
}

TEST(HostFrames, SaveWithoutChangesWritesNothing) {
  PluginOnHost p;
  fx::Frame frame;
  p.fx.StartFinaleEdit("NV Look only");
  p.fx.LoadTGF(10, 1, 1, &frame);
  // Saving a copy that was loaded and never changed still succeeds, but leaves no undo entry for
  // the block.
  EXPECT_EQ(p.fx.SaveTGF(&frame), 1);
  p.fx.EndFinaleEdit();
  EXPECT_TRUE(p.host.undoHistory().empty()) << "an unchanged save leaves nothing to undo";
}

}  // namespace
