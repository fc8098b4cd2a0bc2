/*
 * Checks that DocumentBuilder turns staves, measures and voices into a Document. Entries are
 * numbered in order across all voices and placed back to back in their frame. Measures take the
 * signatures in force when they are added. Calls that a document cannot hold throw
 * std::invalid_argument. entriesOf reads a built frame back into plain EntryView values, so each
 * expectation can be written as a literal list.
 */
#include "simhost/document_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "host/records/layouts.h"

namespace {

using namespace simhost;
namespace ex = records::exentry;
namespace note = records::exnote;

// One decoded entry. pitches holds one (displacement, alteration) pair per note. The defaulted
// equality lets whole lists of entries be compared at once.
struct EntryView {
  int32_t number, position, duration;
  bool isNote;
  std::vector<std::pair<int, int>> pitches;
  bool operator==(const EntryView&) const = default;
};

// Walks the frame in steps of ex::kSize, one entry per step, and an absent frame gives an empty
// list. Along the way it checks that actualDuration equals duration and that note ids run 1, 2, 3
// in slot order.
std::vector<EntryView> entriesOf(const Document& document, FrameKey key) {
  std::vector<EntryView> entries;
  const Bytes* frame = document.frame(key);
  if (!frame) return entries;
  for (size_t offset = 0; offset < frame->size(); offset += ex::kSize) {
    const uint8_t* e = frame->data() + offset;
    EntryView view{ex::number.get(e), ex::position.get(e), ex::duration.get(e), (ex::flags.get(e) & ex::kIsNote) != 0, {}};
    EXPECT_EQ(ex::actualDuration.get(e), view.duration);
    for (int n = 0; n < ex::noteCount.get(e); ++n) {
      const uint8_t* p = e + ex::noteOffset(n);
      EXPECT_EQ(note::noteId.get(p), n + 1) << "entry " << view.number;
      view.pitches.emplace_back(note::displacement.get(p), note::alteration.get(p));
    }
    entries.push_back(view);
  }
  return entries;
}

TEST(DocumentBuilder, PlacesEntriesOneAfterAnotherWithFreshNumbers) {
  DocumentBuilder b;
  b.staff(5, "Oboe").staff(2, "Bassoon").measures(2);
  // Positions add up within the voice: the quarter starts at 0, the half at 1024 and the rest at
  // 1024 + 2048 = 3072. These three entries take numbers 1 to 3.
  b.voice(5, 1).note(kQuarter, {3, 1}).chord(kHalf, {0, 2, {4, -1}}).rest(kQuarter);
  b.voice(2, 2, 3).rest(dotted(kHalf));
  b.voice(5, 1, 1);  // a voice of a full frame adds nothing by itself
  // Reopening voice 2/2/3 continues after the dotted half, so the quarter starts at 3072. It takes
  // number 5, because the rest was given number 4.
  b.voice(2, 2, 3).note(kQuarter, -7);
  const Document d = b.build();

  EXPECT_EQ(entriesOf(d, {5, 1, 1}), (std::vector<EntryView>{
                                         {1, 0, 1024, true, {{3, 1}}},
                                         {2, 1024, 2048, true, {{0, 0}, {2, 0}, {4, -1}}},
                                         {3, 3072, 1024, false, {}},
                                     }));
  EXPECT_EQ(entriesOf(d, {2, 2, 3}), (std::vector<EntryView>{{4, 0, 3072, false, {}}, {5, 3072, 1024, true, {{-7, 0}}}}));
  EXPECT_EQ(d.highestEntryNumber(), 5);
  EXPECT_EQ(d.staffIdAtSlot(1), 5);
  EXPECT_EQ(d.staffIdAtSlot(2), 2);
  EXPECT_NE(d.record({records::staff::kTag, 2, 0, 0}), nullptr);
}

TEST(DocumentBuilder, MeasuresTakeTheSignaturesInForceWhenAdded) {
  DocumentBuilder b;
  b.measures(2).timeSignature(3, kQuarter).keySignature(-3).measures(1).timeSignature(2, dotted(kQuarter)).measures(1);
  const Document d = b.build();
  ASSERT_EQ(d.measureCount(), 4);
  struct Expected {
    int beats, beatDuration, key;
  } expected[] = {{4, 1024, 0}, {4, 1024, 0}, {3, 1024, -3}, {2, 1536, -3}};
  for (int m = 1; m <= 4; ++m) {
    SCOPED_TRACE(m);
    const Bytes* soms = d.record({records::measure::kTag, m, 0, 0});
    ASSERT_NE(soms, nullptr);
    EXPECT_EQ(records::measure::beats.get(soms->data()), expected[m - 1].beats);
    EXPECT_EQ(records::measure::beatDuration.get(soms->data()), expected[m - 1].beatDuration);
    EXPECT_EQ(records::measure::keySignature.get(soms->data()), expected[m - 1].key);
  }
}

TEST(DocumentBuilder, RefusesWhatADocumentCannotHold) {
  DocumentBuilder b;
  b.staff(1, "Flute").timeSignature(3, kQuarter).measures(1);
  EXPECT_THROW(b.staff(1, "Again"), std::invalid_argument);
  EXPECT_THROW(b.voice(9, 1), std::invalid_argument);
  EXPECT_THROW(b.voice(1, 2), std::invalid_argument);
  // An unknown staff, a measure that was never added and layer 5 are each refused.
  EXPECT_THROW(b.voice(1, 1, 5), std::invalid_argument);
  auto v = b.voice(1, 1);
  v.note(kHalf, 0);
  EXPECT_THROW(v.note(kHalf, 0), std::invalid_argument);  // 3/4 holds no second half note
  EXPECT_THROW(v.chord(kQuarter, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), std::invalid_argument);
  EXPECT_THROW(v.rest(0), std::invalid_argument);
  // The refused calls leave the voice unchanged, so only the first half note is in the frame.
  EXPECT_EQ(entriesOf(b.build(), {1, 1, 1}).size(), 1u);
}

}  // namespace
