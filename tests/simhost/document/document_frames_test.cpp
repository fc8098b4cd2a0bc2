// Frame lookups of the document stay right through replacement, removal, copies,
// moves and written working copies; numbers of stored frames are never handed
// out again.
#include <gtest/gtest.h>

#include "tests/simhost/test_host.h"

namespace {

using namespace simhost;
using namespace simhost::testing;

// The bytes stored under `key` (empty when there is no frame), read through both
// lookups, which must agree.
Bytes found(const Document& document, const FrameKey& key) {
  const std::span<const uint8_t> bytes = document.frameBytes(key);
  const Bytes* frame = document.frame(key);
  EXPECT_EQ(frame ? *frame : Bytes{}, Bytes(bytes.begin(), bytes.end())) << "frame() and frameBytes() disagree";
  return Bytes(bytes.begin(), bytes.end());
}

TEST(DocumentFrames, LookupFollowsEveryChange) {
  Document document;
  const FrameKey key{10, 2, 1};
  EXPECT_EQ(document.frame(key), nullptr);
  document.setFrame(key, entryBytes(1, 0, 1024));
  ASSERT_NE(document.frame(key), nullptr);
  const Bytes two = join({entryBytes(1, 0, 1024), entryBytes(2, 1024, 1024)});
  document.setFrame(key, two);
  EXPECT_EQ(found(document, key), two);
  document.setFrame(key, {});
  EXPECT_EQ(document.frame(key), nullptr);
  EXPECT_TRUE(found(document, key).empty());
  EXPECT_TRUE(document.frames().empty());
}

TEST(DocumentFrames, UnusualKeysAreFoundToo) {
  Document document;
  const FrameKey keys[] = {{10, 0, 1}, {10, 40000, 2}, {10, 1, 9}, {-5, 1, 1}, {0, 1, 1}, {4096, 1, 1}, {5000, 1, 1}};
  for (FrameKey key : keys) {
    document.setFrame(key, entryBytes(1, 0, 1024));
    EXPECT_NE(document.frame(key), nullptr) << key.staff << "/" << key.measure << "/" << key.layer;
  }
  EXPECT_EQ(document.frame(FrameKey{10, 1, 1}), nullptr);
  for (FrameKey key : keys) {
    document.setFrame(key, {});
    EXPECT_EQ(document.frame(key), nullptr) << key.staff << "/" << key.measure << "/" << key.layer;
  }
  EXPECT_TRUE(document.frames().empty());
}

TEST(DocumentFrames, CopiesAndMovesLookUpTheirOwnFrames) {
  Document original = smallScore();
  const FrameKey key{10, 1, 1};
  ASSERT_NE(original.frame(key), nullptr);  // builds the original's index

  Document copy = original;
  EXPECT_NE(copy.frame(key), original.frame(key));
  copy.setFrame(key, {});
  EXPECT_EQ(copy.frame(key), nullptr);
  EXPECT_NE(original.frame(key), nullptr);

  Document assigned;
  assigned = original;
  EXPECT_EQ(*assigned.frame(key), *original.frame(key));

  const Bytes expected = *original.frame(key);
  Document moved = std::move(original);
  EXPECT_EQ(*moved.frame(key), expected);
  EXPECT_EQ(original.frame(key), nullptr) << "the moved-from document must not reach the moved frames";
  original = Document{};
  EXPECT_EQ(original.frame(key), nullptr);
}

// A working copy written back over a stored frame (which reuses the frame's own
// block when nothing records) must read back exactly, and inside an undo block
// must revert to the exact document before it.
TEST(DocumentFrames, WritingAWorkingCopyStoresItAndRevertsExactly) {
  const FrameKey stored{10, 2, 1};  // entries 3 and 4
  struct Case {
    const char* what;
    FrameKey key;
    Bytes entries;
    int32_t highestNumber;  // the score's own numbers end at 9
  } cases[] = {
      {"same size", stored, join({entryBytes(3, 0, 512), entryBytes(4, 1024, 1024)}), 9},
      {"longer", stored, join({entryBytes(3, 0, 1024), entryBytes(4, 1024, 1024), entryBytes(20, 2048, 1024)}), 20},
      {"shorter", stored, entryBytes(4, 0, 1024), 9},
      {"emptied", stored, {}, 9},
      {"new", FrameKey{30, 4, 4}, entryBytes(21, 0, 4096), 21},
  };
  for (const Case& c : cases) {
    for (const bool inUndoBlock : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (inUndoBlock ? " frame, in an undo block" : " frame"));
      Document document = smallScore();
      ASSERT_NE(document.frame(stored), nullptr);  // builds the index the write goes through
      const Document before = document;
      if (inUndoBlock) document.startRecording();

      EXPECT_TRUE(document.writeFrame(c.key, c.entries));
      EXPECT_EQ(found(document, c.key), c.entries);
      EXPECT_EQ(document.frame(c.key) == nullptr, c.entries.empty());
      EXPECT_EQ(document.highestEntryNumber(), c.highestNumber) << "written numbers are never handed out again";
      EXPECT_FALSE(document.writeFrame(c.key, c.entries)) << "the same bytes again change nothing";

      if (!inUndoBlock) continue;
      const std::vector<Change> changes = document.stopRecording();
      EXPECT_EQ(changes.size(), 1u) << "the unchanged write records nothing";
      const Document after = document;
      const std::vector<Change> redo = document.revert(changes);
      EXPECT_TRUE(document == before);
      EXPECT_EQ(found(document, c.key), found(before, c.key));
      document.revert(redo);
      EXPECT_TRUE(document == after);
      EXPECT_EQ(found(document, c.key), c.entries);
    }
  }
}

TEST(DocumentFrames, NumbersOfStoredFramesAreNeverHandedOutAgain) {
  Document document;
  document.setFrame(FrameKey{10, 1, 1}, entryBytes(50, 0, 1024));
  EXPECT_EQ(document.newEntryNumber(), 51);
}

}  // namespace
