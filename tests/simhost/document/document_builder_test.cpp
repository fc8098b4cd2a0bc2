/*
 * Tests DocumentBuilder, which builds a Document from chained calls for staves, measures,
 * signatures, voices, beat charts, layout settings and dynamics. The tests read the stored records
 * back through the layout accessors and compare them field by field. entriesOf and chartOf turn
 * frames and beat chart records into small comparable structs. The builder keeps state between
 * calls: the signatures in force when measures() runs apply to the new measures, a voice continues
 * after the last entry already in its frame, and entry numbers rise across all voices. A refused
 * call throws std::invalid_argument and adds nothing to the built document.
 */
#include "simhost/document/document_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/records/layouts.h"

namespace {

using namespace simhost;
namespace ex = records::exentry;
namespace note = records::exnote;

// One stored entry in a comparable form; pitches holds (displacement, alteration) pairs in the
// entry's note order, and is empty for a rest.
struct EntryView {
  int32_t number, position, duration;
  bool isNote;
  std::vector<std::pair<int, int>> pitches;
  bool operator==(const EntryView&) const = default;
};

// Reads the frame as a run of ex::kSize-byte entries, with each note read at noteOffset(n) inside
// its entry; a missing frame gives an empty list.
std::vector<EntryView> entriesOf(const Document& document, FrameKey key) {
  std::vector<EntryView> entries;
  const Bytes* frame = document.frame(key);
  if (!frame) return entries;
  for (size_t offset = 0; offset < frame->size(); offset += ex::kSize) {
    const uint8_t* e = frame->data() + offset;
    EntryView view{ex::number.get(e), ex::position.get(e), ex::duration.get(e), (ex::flags.get(e) & ex::kIsNote) != 0, {}};
    // Each entry's actual duration must match its written duration.
    EXPECT_EQ(ex::actualDuration.get(e), view.duration);
    for (int n = 0; n < ex::noteCount.get(e); ++n) {
      const uint8_t* p = e + ex::noteOffset(n);
      // Note ids must run 1, 2, 3… in storage order.
      EXPECT_EQ(note::noteId.get(p), n + 1) << "entry " << view.number;
      view.pitches.emplace_back(note::displacement.get(p), note::alteration.get(p));
    }
    entries.push_back(view);
  }
  return entries;
}

// Worked numbers: in frame {5,1,1} the quarter sits at 0, the half-note chord at 1024 and ends at
// 3072, where the rest starts. The second voice(2, 2, 3) resumes at 3072, after the dotted half
// (3072 long). Its entry is numbered 5 because numbering continues across voices. A plain int
// pitch such as 0 is stored with alteration 0.
TEST(DocumentBuilder, PlacesEntriesOneAfterAnotherWithFreshNumbers) {
  DocumentBuilder b;
  b.staff(5, "Oboe").staff(2, "Bassoon").measures(2);
  b.voice(5, 1).note(kQuarter, {3, 1}).chord(kHalf, {0, 2, {4, -1}}).rest(kQuarter);
  b.voice(2, 2, 3).rest(dotted(kHalf));
  b.voice(5, 1, 1);  // a voice of a full frame adds nothing by itself
  b.voice(2, 2, 3).note(kQuarter, -7);
  const Document d = b.build();

  EXPECT_EQ(entriesOf(d, {5, 1, 1}), (std::vector<EntryView>{
                                         {1, 0, 1024, true, {{3, 1}}},
                                         {2, 1024, 2048, true, {{0, 0}, {2, 0}, {4, -1}}},
                                         {3, 3072, 1024, false, {}},
                                     }));
  EXPECT_EQ(entriesOf(d, {2, 2, 3}), (std::vector<EntryView>{{4, 0, 3072, false, {}}, {5, 3072, 1024, true, {{-7, 0}}}}));
  EXPECT_EQ(d.highestEntryNumber(), 5);
  // Slots follow the order of the staff() calls, not the staff ids: 5 comes first although 2 is
  // lower.
  EXPECT_EQ(d.staffIdAtSlot(1), 5);
  EXPECT_EQ(d.staffIdAtSlot(2), 2);
  EXPECT_NE(d.record({records::staff::kTag, 2, 0, 0}), nullptr);
}

// Measures 1–2 get the default 4 beats of 1024 in key 0. Measure 3 gets 3/4 in key −3. Measure 4
// keeps key −3 and gets 2 beats of a dotted quarter, 1024 + 512 = 1536. Setting a signature does
// not change measures that already exist.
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
  // A staff id can be added only once.
  EXPECT_THROW(b.staff(1, "Again"), std::invalid_argument);
  // Staff 9 does not exist, measure 2 has not been added, and layer 5 is refused.
  EXPECT_THROW(b.voice(9, 1), std::invalid_argument);
  EXPECT_THROW(b.voice(1, 2), std::invalid_argument);
  EXPECT_THROW(b.voice(1, 1, 5), std::invalid_argument);
  auto v = b.voice(1, 1);
  v.note(kHalf, 0);
  // In 3/4 the measure is 3072 long: the first half note ends at 2048, so a second would end at
  // 4096.
  EXPECT_THROW(v.note(kHalf, 0), std::invalid_argument);  // 3/4 holds no second half note
  // Thirteen pitches is one more than an entry may hold.
  EXPECT_THROW(v.chord(kQuarter, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), std::invalid_argument);
  EXPECT_THROW(v.rest(0), std::invalid_argument);
  // Only the first half note was stored, so none of the refused calls left anything behind.
  EXPECT_EQ(entriesOf(b.build(), {1, 1, 1}).size(), 1u);
}

// --- measure layout and dynamics

namespace bc = records::beatchart;
namespace m = records::measure;

struct ChartRow {
  int32_t key2, a, b, c, d;  // header: duration, barline, minimum width, allotment; element: time, position, end, minimum
  bool operator==(const ChartRow&) const = default;
};

// Collects every beat chart record whose key1 is the measure; key2 0 is decoded as the header and
// any other key2 as an element.
std::vector<ChartRow> chartOf(const Document& d, int32_t measure) {
  std::vector<ChartRow> rows;
  for (const auto& [key, bytes] : d.records()) {
    if (key.tag != bc::kTag || key.key1 != measure) continue;
    const uint8_t* r = bytes.data();
    rows.push_back(key.key2 == 0 ? ChartRow{0, bc::header::totalDuration.get(r), bc::header::totalWidth.get(r),
                                            bc::header::minimumWidth.get(r), bc::header::allotment.get(r)}
                                 : ChartRow{key.key2, bc::element::time.get(r), bc::element::position.get(r),
                                            bc::element::end.get(r), bc::element::minimumPosition.get(r)});
  }
  return rows;
}

// The second beatChart call replaces the first chart whole, so the element at 2048 with minimum
// 100 is gone. Each element ends where the next begins (24 → 80), and the last one ends at the
// total width of 200. The header duration 3072 comes from the 3/4 measure, and an element given
// without a minimum stores 0.
TEST(DocumentBuilder, BeatChartEndsEachElementWhereTheNextBeginsAndReplacesTheOldChart) {
  DocumentBuilder b;
  b.staff(1, "Flute").timeSignature(3, kQuarter).measures(2);
  b.beatChart(2, {{0, 20}, {512, 40}, {1024, 70}, {2048, 150, 100}}, 230);
  b.beatChart(2, {{0, 24}, {1024, 80, 30}}, 200, 120);
  b.positioning(2, kBeatChartPositioning).measureWidth(2, 224);
  const Document d = b.build();
  EXPECT_EQ(chartOf(d, 2), (std::vector<ChartRow>{{0, 3072, 200, 120, 0}, {1, 0, 24, 80, 0}, {2, 1024, 80, 200, 30}}));
  EXPECT_TRUE(chartOf(d, 1).empty());
  const Bytes& soms = *d.record({m::kTag, 2, 0, 0});
  EXPECT_EQ(m::width.get(soms.data()), 224);
  EXPECT_EQ(m::positioning.get(soms.data()), kBeatChartPositioning);
  EXPECT_EQ(m::beats.get(soms.data()), 3) << "the time signature stays";
}

TEST(DocumentBuilder, DynamicsAreStoredAsTheHostKeepsThem) {
  namespace ne = records::note_expression;
  namespace me = records::measure_expression;
  namespace ss = records::smart_shape;
  DocumentBuilder b;
  b.staff(4, "Viola", 1).measures(3);
  // expression() attaches to the entry just added, so entry 1 gets two expressions, stored at key2
  // 0 and 1 in the order they were added, and entry 2 gets none.
  b.voice(4, 1).note(kHalf, 0).expression(2, -14, -60).expression(5, 0, -90).note(kHalf, 1);
  // The second measure expression is stored at key2 1 even though its position 0 comes before
  // 1024, because records are keyed by the order they were added.
  b.measureExpression(4, 2, 1024, 3, -150).measureExpression(4, 2, 0, 1, -160, 6);
  b.hairpin(4, ss::kCrescendo, {1, 2048, -150}, {2, 1024, -155}).hairpin(4, ss::kDecrescendo, {3, 0, -150}, {3, 3072, -150});
  b.multimeasureRest(3, 180);
  const Document d = b.build();

  const auto entryFlags = [&](size_t index) { return ex::flags.get(d.frame({4, 1, 1})->data() + index * ex::kSize); };
  EXPECT_TRUE(entryFlags(0) & ex::kHasExpressions);
  EXPECT_FALSE(entryFlags(1) & ex::kHasExpressions);
  const Bytes& second = *d.record({ne::kTag, 1, 1, 0});
  EXPECT_EQ(ne::definition.get(second.data()), 5);
  EXPECT_EQ(ne::verticalOffset.get(second.data()), -90);
  EXPECT_EQ(ne::flags.get(second.data()), ne::kTextExpression);
  EXPECT_NE(d.record({ne::kTag, 1, 0, 0}), nullptr);

  const Bytes& later = *d.record({me::kTag, 2, 1, 0});
  EXPECT_EQ(later.size(), me::kSize);
  EXPECT_EQ(me::definition.get(later.data()), 1);
  EXPECT_EQ(me::position.get(later.data()), 0);
  EXPECT_EQ(me::horizontalOffset.get(later.data()), 6);
  // The flags hold the single-staff bit combined with the staff number 4, and the staff field
  // stores it again.
  EXPECT_EQ(me::flags.get(later.data()), me::kSingleStaff | 4) << "hosts before 2009 read the staff from the flags";
  EXPECT_EQ(me::staff.get(later.data()), 4);
  EXPECT_EQ(m::flags.get(d.record({m::kTag, 2, 0, 0})->data()), m::kHasMeasureExpressions);
  EXPECT_EQ(m::flags.get(d.record({m::kTag, 1, 0, 0})->data()), 0);

  const Bytes& crescendo = *d.record({ss::kTag, 1, 0, 0});
  EXPECT_EQ(ss::type.get(crescendo.data()), ss::kCrescendo);
  EXPECT_EQ(ss::staff.get(crescendo.data()), 4);
  EXPECT_EQ(ss::flags.get(crescendo.data()), 0) << "attached to measures";
  EXPECT_EQ(ss::start.position.get(crescendo.data()), 2048);
  EXPECT_EQ(ss::end.measure.get(crescendo.data()), 2);
  EXPECT_EQ(ss::end.verticalOffset.get(crescendo.data()), -155);
  EXPECT_EQ(ss::type.get(d.record({ss::kTag, 2, 0, 0})->data()), ss::kDecrescendo);
  // Only measures where a hairpin starts (1 and 3) get kHasSmartShapes; measure 2 holds only the
  // crescendo's end.
  for (int32_t measure : {1, 3}) EXPECT_EQ(m::positioning.get(d.record({m::kTag, measure, 0, 0})->data()), m::kHasSmartShapes);
  EXPECT_EQ(m::positioning.get(d.record({m::kTag, 2, 0, 0})->data()), 0) << "no hairpin starts in measure 2";

  EXPECT_EQ(records::multimeasure_rest::width.get(d.record({records::multimeasure_rest::kTag, 3, 0, 0})->data()), 180);
}

TEST(DocumentBuilder, RefusesLayoutAndDynamicsItCannotPlace) {
  namespace ss = records::smart_shape;
  DocumentBuilder b;
  b.staff(1, "Flute").measures(2);
  // The call throws because no entry exists to attach the expression to.
  EXPECT_THROW(b.voice(1, 1).expression(1, 0, 0), std::invalid_argument) << "no entry yet";
  EXPECT_THROW(b.beatChart(3, {{0, 20}}, 100), std::invalid_argument) << "no measure 3";
  EXPECT_THROW(b.beatChart(1, {}, 100), std::invalid_argument) << "no elements";
  EXPECT_THROW(b.beatChart(1, {{0, 20}, {0, 40}}, 100), std::invalid_argument) << "times must rise";
  // 4096 is the barline time of a 4/4 measure, so an element cannot sit there.
  EXPECT_THROW(b.beatChart(1, {{0, 20}, {4096, 40}}, 100), std::invalid_argument) << "the barline's time";
  EXPECT_THROW(b.positioning(1, 8), std::invalid_argument);
  EXPECT_THROW(b.measureWidth(1, -1), std::invalid_argument);
  EXPECT_THROW(b.noteExpression(7, 1, 0, 0), std::invalid_argument) << "no entry 7";
  EXPECT_THROW(b.measureExpression(2, 1, 0, 1, 0), std::invalid_argument) << "no staff 2";
  EXPECT_THROW(b.measureExpression(1, 1, 4096, 1, 0), std::invalid_argument) << "after the measure";
  // Only crescendos and decrescendos are accepted as hairpins.
  EXPECT_THROW(b.hairpin(1, ss::kCustomLine, {1, 0, 0}, {1, 1024, 0}), std::invalid_argument);
  EXPECT_THROW(b.hairpin(1, ss::kCrescendo, {2, 0, 0}, {1, 1024, 0}), std::invalid_argument) << "backwards";
  EXPECT_THROW(b.hairpin(1, ss::kCrescendo, {1, 0, 0}, {3, 0, 0}), std::invalid_argument) << "no measure 3";
  EXPECT_THROW(b.multimeasureRest(5, 100), std::invalid_argument);
  EXPECT_THROW(b.expressionDefinition(1, "p", 0, 24), std::invalid_argument) << "font 0 is not in the font table";
  b.font(0, "Maestro");
  EXPECT_THROW(b.expressionDefinition(0, "p", 0, 24), std::invalid_argument) << "numbers start at 1";
  EXPECT_THROW(b.expressionDefinition(1, "p", 0, 0), std::invalid_argument) << "no size";
  EXPECT_THROW(b.expressionDefinition(1, std::string(988, 'x'), 0, 12), std::invalid_argument)
      << "longer than the host reads a definition";
  // One staff (its record, its place in the global list, its name text's header and
  // text) and two measure records.
  EXPECT_TRUE(b.build().records().size() == 6u) << "nothing was added";
}

}  // namespace

