// Frame lookups of the document stay right through replacement, removal, copies
// and moves; numbers of frames stored directly are never handed out again.
#include <gtest/gtest.h>

#include "tests/simhost/test_host.h"

namespace {

using namespace simhost;
using namespace simhost::testing;

TEST(DocumentFrames, LookupFollowsEveryChange) {
  Document document;
  const FrameKey key{10, 2, 1};
  EXPECT_EQ(document.frame(key), nullptr);
  document.setFrame(key, entryBytes(1, 0, 1024));
  ASSERT_NE(document.frame(key), nullptr);
  document.setFrame(key, join({entryBytes(1, 0, 1024), entryBytes(2, 1024, 1024)}));
  EXPECT_EQ(document.frame(key)->size(), 2u * e::kSize);
  // Setting an empty byte string removes the frame instead of storing an empty one, so both the
  // lookup and frames() come back empty.
  document.setFrame(key, {});
  EXPECT_EQ(document.frame(key), nullptr);
  EXPECT_TRUE(document.frames().empty());
}

TEST(DocumentFrames, UnusualKeysAreFoundToo) {
  Document document;
  // These keys are stored and found like any other: measure 0, measure 40000 (above the int16
  // maximum), layer 9 and a negative staff. The nearby key {10, 1, 1} stays absent.
  for (FrameKey key : {FrameKey{10, 0, 1}, FrameKey{10, 40000, 2}, FrameKey{10, 1, 9}, FrameKey{-5, 1, 1}}) {
    document.setFrame(key, entryBytes(1, 0, 1024));
    EXPECT_NE(document.frame(key), nullptr) << key.staff << "/" << key.measure << "/" << key.layer;
  }
  EXPECT_EQ(document.frame(FrameKey{10, 1, 1}), nullptr);
}

TEST(DocumentFrames, CopiesAndMovesLookUpTheirOwnFrames) {
  Document original = smallScore();
  const FrameKey key{10, 1, 1};
  ASSERT_NE(original.frame(key), nullptr);  // builds the original's index

  Document copy = original;
  // The copy owns its own frames: the pointers differ, and clearing the copy's frame leaves the
  // original's in place.
  EXPECT_NE(copy.frame(key), original.frame(key));
  copy.setFrame(key, {});
  EXPECT_EQ(copy.frame(key), nullptr);
  EXPECT_NE(original.frame(key), nullptr);

  Document assigned;
  assigned = original;
  EXPECT_EQ(*assigned.frame(key), *original.frame(key));

  const Bytes expected = *original.frame(key);
  // After the move the original must find nothing. Assigning a fresh Document to it must leave a
  // usable, empty lookup.
  Document moved = std::move(original);
  EXPECT_EQ(*moved.frame(key), expected);
  EXPECT_EQ(original.frame(key), nullptr) << "the moved-from document must not reach the moved frames";
  original = Document{};
  EXPECT_EQ(original.frame(key), nullptr);
}

TEST(DocumentFrames, NumbersOfStoredFramesAreNeverHandedOutAgain) {
  Document document;
  document.setFrame(FrameKey{10, 1, 1}, entryBytes(50, 0, 1024));
  // The stored entry 50 counts as used, so the next number handed out is 51.
  EXPECT_EQ(document.newEntryNumber(), 51);
}

}  // namespace
