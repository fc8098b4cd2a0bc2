// FX_GetEntryMetrics: the replacement host's layout of an entry (noteheads by
// clef and key, stems, seconds in chords, rests, horizontal places from the beat
// chart or the measure width) and what it refuses.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>

#include "simhost/document/document_builder.h"
#include "tests/simhost/test_host.h"

namespace {

using namespace simhost;
using simhost::testing::PluginOnHost;
namespace em = records::entry_metrics;
namespace ex = records::exentry;

// Clef numbers passed as staff()'s third argument through oneMeasure.
constexpr int16_t kTreble = 0, kAlto = 1, kBass = 3;

// EVPU boxes with y growing upward from the top staff line at 0, so top is greater than bottom:
// the bottom line is at −96 and lines are 24 apart.
struct Box {
  int32_t top, bottom, left, right;
  bool operator==(const Box&) const = default;
};
void PrintTo(const Box& b, std::ostream* out) {
  *out << "{top " << b.top << ", bottom " << b.bottom << ", left " << b.left << ", right " << b.right << "}";
}

struct Metrics {
  int32_t noteCount;
  Box entry;
  // metricsOf reads at most kMaxNotes boxes, even when noteCount is larger.
  std::vector<Box> notes;  // the first min(noteCount, 12)
};

// The metrics the plug-in reads for an entry; nothing when the host refuses.
std::optional<Metrics> metricsOf(PluginOnHost& p, int32_t entry, int32_t staff, int32_t measure) {
  uint8_t bytes[em::kSize];
  // A filler byte ensures that a field the host leaves unwritten does not read back as zero by
  // chance.
  std::fill(std::begin(bytes), std::end(bytes), uint8_t(0xEE));
  // A zero return from the host means it refused; that call yields std::nullopt and nothing is
  // read from the buffer.
  if (!p.fx.GetEntryMetrics(entry, staff, measure, bytes, em::kSize)) return std::nullopt;
  Metrics m{em::noteCount.get(bytes), {em::top.get(bytes), em::bottom.get(bytes), em::left.get(bytes), em::right.get(bytes)}, {}};
  for (int i = 0; i < std::min<int>(m.noteCount, em::kMaxNotes); ++i) {
    const em::NoteBox n = em::note(i);
    m.notes.push_back({n.top.get(bytes), n.bottom.get(bytes), n.left.get(bytes), n.right.get(bytes)});
  }
  return m;
}

// One staff with the clef, one 4/4 measure of width 288 in the key, positioned by
// time: an entry at time 0 starts at x = 24.
Document oneMeasure(int16_t clef, int key, std::initializer_list<Pitch> chord, int32_t duration = kQuarter) {
  DocumentBuilder b;
  b.staff(1, "Staff", clef).keySignature(key).measures(1).measureWidth(1, 288);
  b.voice(1, 1).chord(duration, chord);
  return b.build();
}

// Each staff step is 12 EVPU; in the treble clef, centre = −96 + (displacement − 2) × 12.
// Displacement counts from the key's tonic: in G major (key 1), displacement 0 is G4 at −72, and
// in F major (key −1) it is F4 at −84.
TEST(EntryMetrics, NoteheadsSitOnTheirStaffPositionThroughClefAndKey) {
  struct Case {
    const char* what;
    int16_t clef;
    int key;
    int displacement;
    int32_t centre;  // EVPU from the top line
  } cases[] = {
      {"treble E4 on the bottom line", kTreble, 0, 2, -96},
      {"treble B4 on the middle line", kTreble, 0, 6, -48},
      {"treble F5 on the top line", kTreble, 0, 10, 0},
      {"bass C3 in the second space", kBass, 0, -7, -60},
      {"alto middle C on the middle line", kAlto, 0, 0, -48},
      {"G major: the tonic G4 in the second line", kTreble, 1, 0, -72},
      {"F major: the tonic F4 in the first space", kTreble, -1, 0, -84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PluginOnHost p(oneMeasure(c.clef, c.key, {c.displacement}));
    const auto m = metricsOf(p, 1, 1, 1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->noteCount, 1);
    ASSERT_EQ(m->notes.size(), 1u);
    // Each head is 24 high around its centre and spans x from 24 to 52; for example, E4 at −96
    // gives {−84, −108, 24, 52}.
    EXPECT_EQ(m->notes[0], (Box{c.centre + 12, c.centre - 12, 24, 52}));
  }
}

// E4 at −96 has its stem up to −96 + 84 = −12, and E5 at −12 has its stem down to −96. For G3 at
// −156 the stem is longer, so that its top reaches the middle line at −48. In the E4/G5 chord, G5
// at 12 is 60 from the middle line and E4 is 48, so the stem goes down from E4 to −180.
TEST(EntryMetrics, StemsGoAwayFromTheFarthestNoteAndReachTheMiddleLine) {
  struct Case {
    const char* what;
    std::initializer_list<Pitch> chord;
    int32_t duration;
    Box entry;
  } cases[] = {
      {"E4: stem up 84 EVPU", {2}, kQuarter, {-12, -108, 24, 52}},
      {"E5: stem down 84 EVPU", {9}, kQuarter, {0, -96, 24, 52}},
      {"B4 on the middle line: down", {6}, kQuarter, {-36, -132, 24, 52}},
      {"G3 far below: the stem reaches the middle line", {-3}, kQuarter, {-48, -168, 24, 52}},
      {"E4 and G5: the higher note is farther, down from the lower", {2, 11}, kHalf, {24, -180, 24, 52}},
      {"a whole note has no stem and a wider head", {2}, kWhole, {-84, -108, 24, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PluginOnHost p(oneMeasure(kTreble, 0, c.chord, c.duration));
    const auto m = metricsOf(p, 1, 1, 1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->entry, c.entry);
  }
}

TEST(EntryMetrics, ASecondInAChordPutsANoteOnTheOtherSideOfTheStem) {
  // Stem up (all below the middle line): walking up from E4, F4 a second above
  // goes to the right; A4 a third above F4 stays left. Boxes in the entry's note order.
  PluginOnHost up(oneMeasure(kTreble, 0, {5, 2, 3}));
  // With the stem up, the top is the highest note A4 at −60 plus 84, which gives 24. F4's head is
  // moved one head width (28) to the right, so the entry's right edge grows to 80.
  const auto m = metricsOf(up, 1, 1, 1);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->notes, (std::vector<Box>{{-48, -72, 24, 52}, {-84, -108, 24, 52}, {-72, -96, 52, 80}}));
  EXPECT_EQ(m->entry, (Box{24, -108, 24, 80}));

  // Stem down: walking down from G5, F5 a second below goes to the left.
  PluginOnHost down(oneMeasure(kTreble, 0, {10, 11}));
  const auto d = metricsOf(down, 1, 1, 1);
  ASSERT_TRUE(d);
  // With the stem down, F5 at 0 moves left by 28 to span −4 to 24, and G5 keeps the usual 24 to
  // 52.
  EXPECT_EQ(d->notes, (std::vector<Box>{{12, -12, -4, 24}, {24, 0, 24, 52}}));
}

TEST(EntryMetrics, ARestStandsOnTheMiddleLine) {
  DocumentBuilder b;
  b.staff(1, "Staff").measures(1).measureWidth(1, 288);
  b.voice(1, 1).note(kHalf, 0).rest(kHalf);
  PluginOnHost p(b.build());
  const auto m = metricsOf(p, 2, 1, 1);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->noteCount, 0);
  // The rest's box is centred on the middle line at −48, 24 above and below it, and is 24 wide.
  EXPECT_EQ(m->entry, (Box{-24, -72, 144, 168}));  // 24 + 2048 x 240 / 4096
}

// With the chart, 2048 lies halfway between the pinned times 1024 (at 50) and 3072 (at 190), which
// gives 120. By width, lefts are 24 + t × (width − 48) / 4096; for width 264 and t = 1024 that is
// 24 + 54 = 78.
TEST(EntryMetrics, HorizontalPlacesComeFromTheBeatChartOrTheMeasureWidth) {
  // Four quarters at 0, 1024, 2048, 3072; the chart pins 0, 1024 and 3072 only.
  auto score = [](uint16_t mode, bool chart, int16_t width) {
    DocumentBuilder b;
    b.staff(1, "Staff").measures(1).measureWidth(1, width).positioning(1, mode);
    b.voice(1, 1).note(kQuarter, 0).note(kQuarter, 0).note(kQuarter, 0).note(kQuarter, 0);
    if (chart) b.beatChart(1, {{0, 30}, {1024, 50}, {3072, 190}}, 250);
    return b.build();
  };
  struct Case {
    const char* what;
    Document document;
    int32_t lefts[4];
  } cases[] = {
      {"mode 2: chart elements, and between them the straight line", score(2, true, 274), {30, 50, 120, 190}},
      {"mode 6 reads the chart too", score(6, true, 274), {30, 50, 120, 190}},
      {"mode 0 ignores the chart: spread over the width less 24 at each end", score(0, true, 264), {24, 78, 132, 186}},
      {"mode 2 without a chart: by the width", score(2, false, 264), {24, 78, 132, 186}},
      {"width 0: 72 EVPU per quarter", score(0, false, 0), {24, 84, 144, 204}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PluginOnHost p(c.document);
    for (int32_t entry = 1; entry <= 4; ++entry) {
      const auto m = metricsOf(p, entry, 1, 1);
      ASSERT_TRUE(m);
      EXPECT_EQ(m->entry.left, c.lefts[entry - 1]) << "entry " << entry;
    }
  }
}

TEST(EntryMetrics, TheEntrysOwnHorizontalOffsetMovesIt) {
  Document document = oneMeasure(kTreble, 0, {2});
  Bytes frame = *document.frame({1, 1, 1});
  ex::horizontalOffset.set(frame.data(), -10);
  document.setFrame({1, 1, 1}, frame);
  PluginOnHost p(document);
  const auto m = metricsOf(p, 1, 1, 1);
  ASSERT_TRUE(m);
  // The offset of −10 moves both the entry and its notehead from 24 to 14.
  EXPECT_EQ(m->entry.left, 14);
  EXPECT_EQ(m->notes[0].left, 14);
}

TEST(EntryMetrics, MoreThanTwelveNotesAreAnsweredAsTheEntrySaysWithTwelveBoxes) {
  // A file or a host save cannot hold such an entry; the layout still answers
  // the count the entry carries, which tells the plug-in to update the layout.
  Document document = oneMeasure(kTreble, 0, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22});
  Bytes frame = *document.frame({1, 1, 1});
  // The stored note count is raised past the twelve notes the entry actually holds.
  ex::noteCount.set(frame.data(), 13);
  document.setFrame({1, 1, 1}, frame);
  PluginOnHost p(document);
  const auto m = metricsOf(p, 1, 1, 1);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->noteCount, 13);
  EXPECT_EQ(m->notes.size(), 12u);
}

TEST(EntryMetrics, RefusesWhatIsNotLaidOut) {
  DocumentBuilder b;
  b.staff(1, "Flute").staff(2, "Oboe").measures(2);
  b.voice(1, 1).note(kWhole, 0);      // entry 1
  b.voice(2, 2, 3).note(kWhole, 0);   // entry 2, layer 3
  Document document = b.build();
  // The Oboe staff record is copied before the host takes the document, so it can later be changed
  // and stored back as hidden.
  Bytes oboe = *document.record({records::staff::kTag, 2, 0, 0});
  PluginOnHost p(document);
  // Entry 2 sits in layer 3; a staff and measure alone are enough to find it.
  EXPECT_TRUE(metricsOf(p, 2, 2, 2)) << "any layer of the staff and measure";

  struct Case {
    const char* what;
    int32_t entry, staff, measure;
  } cases[] = {
      {"no such entry", 9, 1, 1},
      {"the entry is in another measure", 1, 1, 2},
      {"the entry is on another staff", 1, 2, 1},
      {"no such staff", 1, 7, 1},
      {"no such measure", 1, 1, 3},
  };
  for (const Case& c : cases) EXPECT_FALSE(metricsOf(p, c.entry, c.staff, c.measure)) << c.what;

  uint8_t small[em::kSize - 1] = {};
  EXPECT_EQ(p.fx.GetEntryMetrics(1, 1, 1, small, sizeof small), 0) << "a buffer too small";
  EXPECT_EQ(p.fx.GetEntryMetrics(1, 1, 1, nullptr, em::kSize), 0) << "no buffer";

  records::staff::notation.set(oboe.data(), records::staff::kHidden);
  p.host.document().setRecord({records::staff::kTag, 2, 0, 0}, oboe);
  EXPECT_FALSE(metricsOf(p, 2, 2, 2)) << "a hidden staff is not laid out";
  // Nine calls were made above, refused ones included, so each call reaches the host.
  EXPECT_EQ(p.host.callCount(fx::FunctionId::GetEntryMetrics), 9u);
}

TEST(EntryMetrics, AnEntryLeftOutOfTheLayoutIsRefusedUntilTheUpdateItWaitsFor) {
  DocumentBuilder b;
  b.staff(1, "Flute").measures(1);
  b.voice(1, 1).note(kQuarter, 0).note(kQuarter, 2).note(kQuarter, 4);  // entries 1, 2, 3
  PluginOnHost p(b.build());
  // With true the entry is laid out again by the next UpdateLayout; with false it stays out even
  // after later updates, as the checks below show.
  p.host.leaveOutOfLayout(1, true);
  p.host.leaveOutOfLayout(2, false);
  EXPECT_FALSE(metricsOf(p, 1, 1, 1));
  EXPECT_FALSE(metricsOf(p, 2, 1, 1));
  EXPECT_TRUE(metricsOf(p, 3, 1, 1)) << "the other entries are laid out";

  ASSERT_EQ(p.fx.UpdateLayout(1, 0), 1);
  EXPECT_TRUE(metricsOf(p, 1, 1, 1)) << "laid out by the update";
  EXPECT_FALSE(metricsOf(p, 2, 1, 1)) << "out for good";
  ASSERT_EQ(p.fx.UpdateLayout(1, 0), 1);
  EXPECT_FALSE(metricsOf(p, 2, 1, 1));
}

}  // namespace
