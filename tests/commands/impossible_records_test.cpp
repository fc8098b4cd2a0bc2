// Editing commands chosen from the product menu on a document that holds one
// impossible record each: a beat chart whose times run backwards, a measure of no
// beats, a record cut short, a hairpin on a staff the score does not have, a
// definition whose text block is gone, an entry with more notes than an entry can
// hold. Whatever the command makes of it, the run must end (its result is
// recorded), close every undo block, mass edit and entry frame it opened, leave a
// document that still saves and loads, and one undo must restore the document
// exactly. Where the commands have a defined answer (a measure without a usable
// chart is left alone, an expression whose definition is beyond the catalogue is
// skipped silently) the row checks it too.
#include <gtest/gtest.h>

#include <climits>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "simhost/document/example_scores.h"
#include "simhost/document/stored_records.h"
#include "tests/commands/menu_session.h"

namespace menu_test {
namespace {

using simhost::Bytes;
using simhost::DocumentBuilder;
using simhost::kHalf;
using simhost::kQuarter;
using simhost::RecordKey;
namespace bc = records::beatchart;
namespace m = records::measure;
namespace ss = records::smart_shape;
namespace me = records::measure_expression;
namespace ne = records::note_expression;
namespace ex = records::exentry;

using Plant = std::function<void(Document&)>;

// --- planting helpers: they write whatever they are given, however impossible

const Bytes& storedRecord(const Document& document, const RecordKey& key) {
  // Returns a reference to the bytes stored under the key, or throws logic_error when the fixture
  // holds no such record. A plant that names a missing record then fails loudly instead of
  // silently planting nothing. Callers that change the bytes first copy them into a local Bytes
  // and write the copy back with setRecord.
  const Bytes* bytes = document.record(key);
  if (!bytes) throw std::logic_error("the fixture has no record to plant into");
  return *bytes;
}

// Rewrites one field of an existing record: it copies the stored bytes, sets the field at its
// offset and stores the copy under the same key. The static_cast to the field's own type lets rows
// pass plain int literals or INT_MAX/INT_MIN, narrowed to T. For example, -32768 passed for an
// int16_t field is stored as that int16_t value. storedRecord throws when the record is absent, so
// a plant can only edit records the builder made.
template <typename T, typename V>
void setField(Document& document, const RecordKey& key, records::Field<T> field, V value) {
  Bytes bytes = storedRecord(document, key);
  field.set(bytes.data(), static_cast<T>(value));
  document.setRecord(key, std::move(bytes));
}

// Keeps the record under its key but cuts its stored bytes to `size`, so every field past that
// offset is gone. This lets rows plant records that are too short for the layout the commands
// read.
void truncate(Document& document, const RecordKey& key, size_t size) {
  Bytes bytes = storedRecord(document, key);
  bytes.resize(size);
  document.setRecord(key, std::move(bytes));
}

// Index 0 is the chart header and indexes 1, 2, … are the elements, which is how plantElements and
// the spacing rows address them.
RecordKey chartKey(int32_t measure, int32_t index) { return {bc::kTag, measure, index, 0}; }
RecordKey measureKey(int32_t measure) { return {m::kTag, measure, 0, 0}; }

// Replaces a measure's chart elements by raw ones (time, position), each ending
// where the next begins.
void plantElements(Document& document, int32_t measure, const std::vector<std::pair<int32_t, int32_t>>& elements,
                   int32_t barline) {
  // Erases the existing elements from index 1 upward and stops at the first index with no record.
  // An element that sits past a gap would therefore survive.
  for (int32_t index = 1; document.record(chartKey(measure, index)); ++index) document.eraseRecord(chartKey(measure, index));
  for (size_t i = 0; i < elements.size(); ++i) {
    // Each element starts as a zero-filled record of the full element size, so any element field
    // that is not set below, such as the minimum position, is zero.
    Bytes bytes(bc::kSize, 0);
    bc::element::time.set(bytes.data(), elements[i].first);
    // The position field is 16 bits wide, so positions are narrowed to int16_t. The "at the
    // limits" rows therefore pass exactly ±32767/-32768.
    bc::element::position.set(bytes.data(), int16_t(elements[i].second));
    // Each element ends where the next one begins, and the last ends at the barline. For example,
    // {{0,20},{1024,40}} with barline 200 gives element 1 ending at 40 and element 2 ending at
    // 200.
    bc::element::end.set(bytes.data(), int16_t(i + 1 < elements.size() ? elements[i + 1].second : barline));
    document.setRecord(chartKey(measure, int32_t(i + 1)), std::move(bytes));
  }
  // The header's total width is set to the barline. This goes through setField, so the header
  // record must still exist when plantElements runs.
  setField(document, chartKey(measure, 0), bc::header::totalWidth, barline);
}

// --- the spacing commands

constexpr int32_t kSpacingCodes[] = {102, 103, 104, 106, 107, 118, 119};
// Only measure 2 is planted, so measures 1 and 3 of the same selection keep their well-formed
// charts and the commands meet the bad record between two ordinary ones.
constexpr int32_t kPlanted = 2;  // the measure that gets the impossible record

// One staff, three measures of 4/4 placed by their beat charts, four evenly
// spaced quarters each with a squeezed second quarter, so that every command
// finds something to do in every measure.
Document chartedScore() {
  // Builds a one-staff score through DocumentBuilder; build() yields the Document that each test
  // run then plants into.
  DocumentBuilder b;
  b.staff(1, "Flute").measures(3);
  for (int32_t measure = 1; measure <= 3; ++measure) {
    // Each measure holds four quarters with pitches 0, 2, 4, 2, giving the four entries that the
    // four chart elements below place.
    b.voice(1, measure).note(kQuarter, 0).note(kQuarter, 2).note(kQuarter, 4).note(kQuarter, 2);
    // The measure is given a width of 224 and is told to take its positions from its beat chart,
    // so the spacing commands read and rewrite the chart records that the rows corrupt.
    b.measureWidth(measure, 224).positioning(measure, simhost::kBeatChartPositioning);
    // The elements sit at times 0, 1024, 2048 and 3072, at positions 20, 40, 100 and 150, with the
    // barline at 200. Their widths run 20, 60, 50 and 50 units, so the spacing is uneven enough
    // for every command to change something.
    b.beatChart(measure, {{0, 20}, {1024, 40}, {2048, 100}, {3072, 150}}, 200);
  }
  return b.build();
}

// Keys of every record of the planted measure's chart, as planted.
std::vector<RecordKey> plantedChart(const Document& document) {
  // Scans all records for chart records of the planted measure: the header and every element,
  // whatever index they carry. The test calls this on the document taken before the run, so the
  // list is the chart as planted. Records the command adds later are not in it.
  std::vector<RecordKey> keys;
  for (const auto& [key, bytes] : document.records())
    if (key.tag == bc::kTag && key.key1 == kPlanted) keys.push_back(key);
  return keys;
}

// One planted defect for the spacing commands. The pitch and parts suites reuse this type with
// chartLeftAlone left false.
struct SpacingRow {
  const char* name;
  Plant plant;
  // The planted measure's chart has a defined answer: it is left as it is.
  bool chartLeftAlone = false;
};

// Lets googletest print a row by its name instead of dumping the std::function and the other
// members as bytes.
void PrintTo(const SpacingRow& row, std::ostream* out) { *out << row.name; }

// Each row plants one defect into measure 2 of chartedScore. Rows marked true also require every
// chart record of that measure to come through the run unchanged.
const SpacingRow kSpacingRows[] = {
    {"ChartWithAGapInItsElements", [](Document& d) { d.eraseRecord(chartKey(kPlanted, 2)); }, false},
    {"ChartElementsWithoutAHeader", [](Document& d) { d.eraseRecord(chartKey(kPlanted, 0)); }, true},
    {"ChartHeaderWithoutElements",
     [](Document& d) {
       // Removes all four elements and keeps the header, whose total width still says 200.
       for (int32_t i = 1; i <= 4; ++i) d.eraseRecord(chartKey(kPlanted, i));
     }, false},
    {"ChartWithNegativeTimes", [](Document& d) { plantElements(d, kPlanted, {{0, 20}, {-1024, 40}, {-2048, 100}}, 200); }, false},
    {"ChartWithDecreasingTimes",
     [](Document& d) { plantElements(d, kPlanted, {{0, 20}, {3072, 40}, {2048, 100}, {1024, 150}}, 200); }, false},
    {"ChartWithTimesAtTheLimits",
     [](Document& d) { plantElements(d, kPlanted, {{0, 20}, {INT_MAX, 40}, {INT_MIN, 100}, {INT_MAX, 150}}, 200); }, false},
    {"ChartWithPositionsAtTheLimits",
     [](Document& d) {
       // Positions jump between the int16_t extremes, and the barline is set to 32767, so every
       // element's width and end are at or beyond what an int16_t subtraction can hold.
       plantElements(d, kPlanted, {{0, 32767}, {1024, -32768}, {2048, 32767}, {3072, -32768}}, 32767);
       // Element 3's minimum position is set to the largest int16_t value, far past its own start
       // of 2048.
       setField(d, chartKey(kPlanted, 3), bc::element::minimumPosition, 32767);
       // The header claims a minimum width of -32768. It is combined with the widest measure width
       // on the next line.
       setField(d, chartKey(kPlanted, 0), bc::header::minimumWidth, -32768);
       setField(d, measureKey(kPlanted), m::width, 32767);
     }, false},
    {"ChartWithZeroTotalDuration", [](Document& d) { setField(d, chartKey(kPlanted, 0), bc::header::totalDuration, 0); }, false},
    {"ChartWithNegativeTotalDuration",
     [](Document& d) { setField(d, chartKey(kPlanted, 0), bc::header::totalDuration, -4096); }, false},
    {"ChartWithMinimumPositionsAboveTheBarline",
     [](Document& d) {
       // The minimum positions become 29999, 29998, 29997 and 29996, all far past the barline of
       // 200 and decreasing from element to element. The header's minimum width is set to 30000
       // next.
       for (int32_t i = 1; i <= 4; ++i) setField(d, chartKey(kPlanted, i), bc::element::minimumPosition, 30000 - i);
       setField(d, chartKey(kPlanted, 0), bc::header::minimumWidth, 30000);
     }, false},
    // Times that run backwards make the fitted layout grow with less free space,
    // so the fit has to search; a wide measure gives it thousands of candidates.
    {"ManyDecreasingTimesInTheWidestMeasure",
     [](Document& d) {
       // The first element is at time 0, then the times fall as 4096 - 4i: 4092 for i = 1, down to
       // 500 for i = 899. Positions climb from 10 to 909, so every time after the second runs
       // backwards.
       std::vector<std::pair<int32_t, int32_t>> elements;
       for (int32_t i = 0; i < 900; ++i) elements.push_back({i == 0 ? 0 : 4096 - i * 4, 10 + i});
       // The barline at 920 lies just past the last position of 909. The measure is then widened
       // to the int16_t maximum.
       plantElements(d, kPlanted, elements, 920);
       setField(d, measureKey(kPlanted), m::width, 32767);
     }, false},
    // One time that runs backwards among many short, unevenly spaced elements:
    // the fit searches, and proportionality widens many of them, fitting again each time.
    {"OneBackwardTimeAmongManyUnevenElements",
     [](Document& d) {
       // Element 2 at time 4000 is followed by element 3 at time 8, so this is the one backward
       // step. Every later time rises again from 12 in steps of 4.
       std::vector<std::pair<int32_t, int32_t>> elements{{0, 20}, {4000, 40}, {8, 60}};
       int32_t position = 60;
       // The loop adds elements until there are 999, which is 996 added here. The position grows
       // by 1 on every third pass and by 8 otherwise. Starting from 60, the positions run 61, 69,
       // 77, 78, …
       for (int32_t i = 0; elements.size() < 999; ++i) {
         position += i % 3 == 0 ? 1 : 8;
         elements.push_back({12 + i * 4, position});
       }
       // The barline is placed 10 units past the last planted position, so the final element has a
       // short but positive width.
       plantElements(d, kPlanted, elements, position + 10);
       setField(d, measureKey(kPlanted), m::width, 32767);
     },
     false},
    {"ChartLongerThanTheCommandsHold",
     [](Document& d) {
       // This builds 1001 elements with times 0, 4, …, 4000 and positions 10 to 1010, all in
       // order, behind a barline at 1020 in a measure 1044 wide. The row expects the commands to
       // leave this chart alone.
       std::vector<std::pair<int32_t, int32_t>> elements;
       for (int32_t i = 0; i < 1001; ++i) elements.push_back({i * 4, 10 + i});
       plantElements(d, kPlanted, elements, 1020);
       setField(d, measureKey(kPlanted), m::width, 1044);
     },
     true},
    {"TruncatedChartHeader", [](Document& d) { truncate(d, chartKey(kPlanted, 0), 3); }, false},
    {"TruncatedChartElement", [](Document& d) { truncate(d, chartKey(kPlanted, 2), 5); }, false},
    {"OversizedChartElement",
     [](Document& d) {
       // Element 2 grows to 400 bytes, padded with 0x7F, so the record is longer than the element
       // layout and its trailing bytes are not zero.
       Bytes bytes = storedRecord(d, chartKey(kPlanted, 2));
       bytes.resize(400, 0x7F);
       d.setRecord(chartKey(kPlanted, 2), std::move(bytes));
     }, false},
    {"MeasureOfZeroWidth", [](Document& d) { setField(d, measureKey(kPlanted), m::width, 0); }, false},
    {"MeasureOfNegativeWidth", [](Document& d) { setField(d, measureKey(kPlanted), m::width, -32768); }, false},
    {"MeasureOfZeroBeats", [](Document& d) { setField(d, measureKey(kPlanted), m::beats, 0); }, false},
    {"MeasureOfNegativeBeats", [](Document& d) { setField(d, measureKey(kPlanted), m::beats, -4); }, false},
    {"MeasureOfNegativeBeatDuration", [](Document& d) { setField(d, measureKey(kPlanted), m::beatDuration, -1024); }, false},
    {"TruncatedMeasureRecord", [](Document& d) { truncate(d, measureKey(kPlanted), 2); }, false},
    {"MissingMeasureRecord", [](Document& d) { d.eraseRecord(measureKey(kPlanted)); }, true},
};

// Whether the document file can hold the document. The file has no form for a
// record cut short or an entry of 200 notes, so a document planted with one does
// not save before the command either; the command must not be what stops it.
bool savesAndLoads(const Document& document) {
  // Reports true only when a save-and-load round trip reproduces the document exactly. Any
  // std::exception thrown while saving or loading counts as false rather than failing the test
  // here.
  try {
    return savedAndLoaded(document) == document;
  } catch (const std::exception&) {
    return false;
  }
}

// What every run must leave, however impossible the document.
void expectCleanEnd(MenuSession& finale, const Document& before) {
  // Every run, whatever it does with the defect, must finish far enough to record a result in the
  // session.
  EXPECT_TRUE(finale.finale.finale().lastResult().has_value()) << "the run ended without a result";
  // Every undo block the command opened must have been closed, and likewise every entry frame on
  // the next line.
  EXPECT_EQ(finale.host().openEditBlocks(), 0);
  EXPECT_EQ(finale.host().openFrames(), 0u);
  // A mass edit is checked only if the run began one; it must then be marked ended.
  if (const auto& massEdit = finale.host().massEdits().last()) {
    EXPECT_TRUE(massEdit->ended);
  }
  const Document& after = finale.document();
  // The saving check applies only when the planted document saved before the run, because
  // truncated records and 200-note entries already keep it from saving.
  if (savesAndLoads(before)) {
    EXPECT_TRUE(savesAndLoads(after)) << "the document no longer saves and loads";
  }
  // A run may leave at most one undo entry. None means the command must not have changed the
  // document at all.
  EXPECT_LE(finale.host().undoHistory().size(), 1u);
  if (finale.host().undoHistory().empty()) {
    EXPECT_TRUE(after == before) << "changes outside an undo block";
    return;
  }
  // ASSERT stops the row here if undo fails, so the comparisons below never run on a document that
  // was not rolled back.
  ASSERT_TRUE(finale.host().undo());
  // Listing the changed records first gives a readable failure naming the records that differ. The
  // whole-document comparison that follows also catches differences this list does not name.
  EXPECT_EQ(changedRecords(before, finale.document()), std::vector<std::string>{});
  EXPECT_TRUE(finale.document() == before);
}

class SpacingOnImpossibleRecords : public ::testing::TestWithParam<SpacingRow> {};

TEST_P(SpacingOnImpossibleRecords, EndsCleanlyAndUndoesExactly) {
  // The row is planted once. Each command code then runs in its own session started from that
  // planted document, with its own `before` snapshot.
  const SpacingRow& row = GetParam();
  Document planted = chartedScore();
  row.plant(planted);
  for (const int32_t code : kSpacingCodes) {
    SCOPED_TRACE("command " + std::to_string(code));
    // MenuSession is constructed from the host year and the document, and `before` is then taken
    // from the session itself. `before` is therefore whatever the session holds before the command
    // runs.
    MenuSession finale(2009, planted);
    const Document before = finale.document();
    finale.choose(code, region(1, 1, 1, 3), true);
    // For rows with a defined answer, every chart record of measure 2 that existed before must
    // still exist and match its earlier bytes exactly.
    if (row.chartLeftAlone) {
      for (const RecordKey& key : plantedChart(before)) {
        ASSERT_TRUE(finale.document().record(key));
        EXPECT_EQ(*before.record(key), *finale.document().record(key))
            << "chart record " << key.key2 << " of measure " << kPlanted << " changed";
      }
    }
    expectCleanEnd(finale, before);
  }
}

// The name generator turns each row's name into the test name, so a failure names the defect. This
// relies on the names being valid, distinct test identifiers.
INSTANTIATE_TEST_SUITE_P(Rows, SpacingOnImpossibleRecords, ::testing::ValuesIn(kSpacingRows),
                         [](const ::testing::TestParamInfo<SpacingRow>& info) { return std::string(info.param.name); });

// --- Align/Move

constexpr int32_t kFlute = 1, kOboe = 2;
// These are the definition numbers the builder assigns to p, f and dolce. The rows and the note
// and measure expressions refer to the definitions by them.
constexpr int16_t kP = 1, kF = 2, kDolce = 3;

// Flute and oboe, two measures of 4/4, dynamics under both staves: note-attached
// before 2009, single-staff measure expressions from 2009 on, a hairpin on each
// staff from 2004 on.
Document dynamicsScore(int32_t year) {
  // The score is built per year because the year decides where the builder puts the dynamics and
  // whether hairpins exist. The definitions are also written in the year's own record layout.
  DocumentBuilder b;
  b.staff(kFlute, "Flute").staff(kOboe, "Oboe").measures(2);
  b.document().setFont(0, "Maestro");
  b.document().setFont(1, "Times New Roman");
  addTextExpressionDefinition(b.document(), year, kP, "p", 0);
  addTextExpressionDefinition(b.document(), year, kF, "f", 0);
  addTextExpressionDefinition(b.document(), year, kDolce, "dolce", 1);
  for (const int32_t staff : {kFlute, kOboe}) {
    auto voice = b.voice(staff, 1);
    // Each staff gets two quarters followed by a three-note half-note chord, so lastEntry() is the
    // chord and lastEntry() - 1 is the second quarter.
    voice.note(kQuarter, 4).note(kQuarter, 2).chord(kHalf, {0, 4, 7});
    if (year < 2009) {
      // Before 2009 the dynamics hang on entries: p on the second quarter, and f and dolce on the
      // chord.
      b.noteExpression(voice.lastEntry() - 1, kP, -14, -90);
      b.noteExpression(voice.lastEntry(), kF, -14, -110);
      b.noteExpression(voice.lastEntry(), kDolce, 0, -80);
    } else {
      // From 2009 on the same three dynamics are measure expressions of measure 1: p at one
      // quarter into the measure, and f and dolce at one half.
      b.measureExpression(staff, 1, kQuarter, kP, -160);
      b.measureExpression(staff, 1, kHalf, kF, -180);
      b.measureExpression(staff, 1, kHalf, kDolce, -170);
    }
    b.voice(staff, 2).note(kHalf, 4).note(kHalf, 2);
    // Every year also puts a p at the start of measure 2 on each staff. The measure-expression
    // rows (key measure 2, index 0) need this record to exist on every year.
    b.measureExpression(staff, 2, 0, kP, -190);
    // The crescendo runs from the start of measure 1 to half-way through measure 2 at the same
    // vertical offset. It is added only from 2004 on, which is why the hairpin rows list only 2004
    // and 2009.
    if (year >= 2004) b.hairpin(staff, ss::kCrescendo, {1, 0, -168}, {2, kHalf, -168});
  }
  return b.build();
}

RecordKey hairpinKey(int32_t number) { return {ss::kTag, number, 0, 0}; }
RecordKey measureExpressionKey(int32_t measure, int32_t index) { return {me::kTag, measure, index, 0}; }

// The number of the flute's entry that carries expressions in measure 1: the
// third entry of the document (the chord).
constexpr int32_t kFluteChord = 3;

// The flute's first frame with its chord's bytes changed.
void editFluteChord(Document& d, const std::function<void(uint8_t*)>& edit) {
  // The frame is walked in whole entry records; bytes left over after the last full entry are
  // skipped. Every entry whose number is kFluteChord is edited, and the frame is written back.
  const simhost::FrameKey key{kFlute, 1, 1};
  Bytes frame = *d.frame(key);
  for (size_t at = 0; at + ex::kSize <= frame.size(); at += ex::kSize)
    if (ex::number.get(frame.data() + at) == kFluteChord) edit(frame.data() + at);
  d.setFrame(key, std::move(frame));
}

// The text block that holds a definition's formatted text (hosts of 2004 on).
int32_t textBlockOf(const Document& d, int32_t definition) {
  // Only hosts from 2004 on store this newer definition record. On an earlier year storedRecord
  // throws, so the rows that call this list no earlier year.
  const Bytes& newer = storedRecord(d, {simhost::kNewerDefinitionTag, definition, 0, 0});
  return records::expression_definition2004::textBlock.get(newer.data());
}

// One defect for the measure-expression alignment command, tried once per listed year, each time
// on a freshly built score.
struct AlignRow {
  const char* name;
  std::vector<int32_t> years;
  Plant plant;
  // The planted record has a defined answer: the command leaves it alone.
  std::optional<RecordKey> leftAlone;
  // The messages the run shows, where they are defined.
  std::optional<std::vector<std::string>> messages;
};

void PrintTo(const AlignRow& row, std::ostream* out) { *out << row.name; }

// An empty message list: rows that use it require a silent run, which differs from leaving
// messages unset.
const std::vector<std::string> kNoMessages;

const AlignRow kAlignRows[] = {
    {"HairpinOnAStaffTheScoreLacks", {2004, 2009},
     [](Document& d) { setField(d, hairpinKey(1), ss::staff, 42); }, hairpinKey(1), kNoMessages},
    {"HairpinEndingInAMeasureTheScoreLacks", {2004, 2009},
     [](Document& d) { setField(d, hairpinKey(1), ss::end.measure, 99); }, {}, {}},
    {"HairpinStartingInAMeasureTheScoreLacks", {2004, 2009},
     [](Document& d) { setField(d, hairpinKey(1), ss::start.measure, -7); }, {}, {}},
    {"HairpinEndingBeforeItStarts", {2004, 2009},
     [](Document& d) {
       setField(d, hairpinKey(1), ss::start.measure, 2);
       setField(d, hairpinKey(1), ss::end.measure, 1);
     },
     {}, {}},
    {"HairpinAtPositionsOutsideItsMeasures", {2004, 2009},
     [](Document& d) {
       setField(d, hairpinKey(1), ss::start.position, INT_MIN);
       setField(d, hairpinKey(1), ss::end.position, INT_MAX);
     },
     {}, {}},
    {"NoteAttachedHairpinOnAnEntryNoFrameHolds", {2004, 2009},
     [](Document& d) {
       setField(d, hairpinKey(1), ss::flags, ss::kNoteAttached);
       setField(d, hairpinKey(1), ss::start.entry, 999);
     },
     hairpinKey(1), kNoMessages},
    {"TruncatedHairpin", {2004, 2009}, [](Document& d) { truncate(d, hairpinKey(1), 6); }, {}, {}},
    {"MeasureExpressionOnAStaffTheScoreLacks", {2003, 2009},
     [](Document& d) {
       // The single-staff flag is set together with extra bits, and the staff field is set to 99
       // next, a staff that systemsScore-style builders never add here.
       setField(d, measureExpressionKey(2, 0), me::flags, me::kSingleStaff | 99);
       setField(d, measureExpressionKey(2, 0), me::staff, 99);
     },
     measureExpressionKey(2, 0), kNoMessages},
    {"MeasureExpressionWithADefinitionBeyondTheCatalogue", {2003, 2009},
     [](Document& d) { setField(d, measureExpressionKey(2, 0), me::definition, 999); }, measureExpressionKey(2, 0),
     kNoMessages},
    {"MeasureExpressionWithANegativeDefinition", {2003, 2009},
     [](Document& d) { setField(d, measureExpressionKey(2, 0), me::definition, -5); }, {}, {}},
    {"MeasureExpressionOutsideItsMeasure", {2003, 2009},
     [](Document& d) { setField(d, measureExpressionKey(2, 0), me::position, -32768); }, {}, {}},
    {"MeasureExpressionsInAMeasureTheScoreLacks", {2003, 2009},
     [](Document& d) { d.setRecord(measureExpressionKey(7, 0), storedRecord(d, measureExpressionKey(2, 0))); }, {}, {}},
    {"TruncatedMeasureExpression", {2003, 2009}, [](Document& d) { truncate(d, measureExpressionKey(2, 0), 3); }, {}, {}},
    {"StaffPositionOfAMeasureExpressionThatIsNotThere", {2003},
     [](Document& d) {
       // A zero-filled staff-position record is made that points at expression 40 of measure 2 on
       // the flute. The measure has no such expression, and the real expression is then flagged as
       // staff-positioned.
       Bytes position(records::measure_expression_position::kSize, 0);
       records::measure_expression_position::expression.set(position.data(), 40);
       records::measure_expression_position::staff.set(position.data(), kFlute);
       records::measure_expression_position::verticalOffset.set(position.data(), -30);
       d.setRecord({records::measure_expression_position::kTag, 2, 0, 0}, std::move(position));
       setField(d, measureExpressionKey(2, 0), me::flags, me::kStaffPositioned);
     },
     {}, {}},
    {"DefinitionWhoseTextBlockIsMissing", {2004, 2009},
     [](Document& d) {
       // The p definition's text block number is looked up, and both the block record and its text
       // are erased, so the definition names a block that no longer exists.
       const int32_t block = textBlockOf(d, kP);
       d.eraseRecord({records::text_block::kTag, block, 0, 0});
       d.eraseRecord({records::block_text::kTag, block, 0, 0});
     },
     {}, {}},
    {"DefinitionNamingTextBlockZero", {2004, 2009},
     [](Document& d) {
       setField(d, {simhost::kNewerDefinitionTag, kP, 0, 0}, records::expression_definition2004::textBlock, 0);
     },
     {}, {}},
    {"DefinitionWhoseBlockTextIsNotTerminated", {2004, 2009},
     [](Document& d) {
       // The last byte of f's block text is overwritten with a letter, so the stored text no
       // longer ends in a zero byte.
       const RecordKey key{records::block_text::kTag, textBlockOf(d, kF), 0, 0};
       Bytes text = storedRecord(d, key);
       text.back() = 'f';
       d.setRecord(key, std::move(text));
     },
     {}, {}},
    {"DefinitionWhoseTextIsNotTerminated", {2003, 2009},
     [](Document& d) {
       // The same overwrite is done on the older definition record of dolce, which holds its text
       // directly. The row therefore also runs on 2003.
       const RecordKey key{records::expression_definition::kTag, kDolce, 0, 0};
       Bytes text = storedRecord(d, key);
       text.back() = 'e';
       d.setRecord(key, std::move(text));
     },
     {}, {}},
    {"TruncatedNewerDefinition", {2004, 2009},
     [](Document& d) { truncate(d, {simhost::kNewerDefinitionTag, kF, 0, 0}, 3); }, {}, {}},
    {"EmptyBlockText", {2004, 2009},
     [](Document& d) { d.setRecord({records::block_text::kTag, textBlockOf(d, kDolce), 0, 0}, Bytes{}); }, {}, {}},
    {"TruncatedDefinition", {2003, 2009},
     [](Document& d) { truncate(d, {records::expression_definition::kTag, kF, 0, 0}, 3); }, {}, {}},
    {"NoteExpressionOnAnEntryNoFrameHolds", {2003, 2004},
     [](Document& d) { d.setRecord({ne::kTag, 999, 0, 0}, storedRecord(d, {ne::kTag, kFluteChord, 0, 0})); },
     RecordKey{ne::kTag, 999, 0, 0}, kNoMessages},
    {"NoteExpressionWithDefinitionZero", {2003, 2004},
     [](Document& d) { setField(d, {ne::kTag, kFluteChord, 0, 0}, ne::definition, 0); }, RecordKey{ne::kTag, kFluteChord, 0, 0},
     kNoMessages},
    {"EntryMarkedWithExpressionsItDoesNotHave", {2003, 2004},
     [](Document& d) {
       // Erases the chord's note expressions from index 0 up to the first gap. The entry's own
       // flags are left untouched, so it still claims to carry expressions.
       for (int32_t index = 0; d.record({ne::kTag, kFluteChord, index, 0}); ++index)
         d.eraseRecord({ne::kTag, kFluteChord, index, 0});
     },
     {}, {}},
    {"TruncatedNoteExpression", {2003, 2004}, [](Document& d) { truncate(d, {ne::kTag, kFluteChord, 0, 0}, 2); }, {}, {}},
    {"EntryWithMoreNotesThanAnEntryHolds", {2003, 2009},
     [](Document& d) { editFluteChord(d, [](uint8_t* entry) { ex::noteCount.set(entry, 200); }); }, {}, {}},
    // From 2004 on the entry's metrics report the 200 notes: the layout is
    // updated once, the metrics still say 200, so its expressions are skipped
    // with the metrics message.
    {"EntryWithMoreNotesThanAnEntryHoldsOnFinale2004", {2004},
     [](Document& d) { editFluteChord(d, [](uint8_t* entry) { ex::noteCount.set(entry, 200); }); },
     RecordKey{ne::kTag, kFluteChord, 0, 0},
     std::vector<std::string>{"Failed to get metrics information for measure 1 in one or more staves. This is needed "
                              "for aligning expressions. Make sure that all staves to be processed are visible in "
                              "page view. Please update the layout and retry!"}},
    {"EntryFrameCutShort", {2003, 2009},
     [](Document& d) {
       // Removes the last seven bytes of the flute's first frame, so the stored frame no longer
       // ends on a whole entry.
       const simhost::FrameKey key{kFlute, 1, 1};
       Bytes frame = *d.frame(key);
       frame.resize(frame.size() - 7);
       d.setFrame(key, std::move(frame));
     },
     {}, {}},
    {"StaffRecordMissing", {2003, 2009}, [](Document& d) { d.eraseRecord({records::staff::kTag, kFlute, 0, 0}); }, {}, {}},
    {"TruncatedStaffRecord", {2003, 2009}, [](Document& d) { truncate(d, {records::staff::kTag, kFlute, 0, 0}, 1); }, {}, {}},
    {"MeasureOfZeroBeats", {2003, 2009}, [](Document& d) { setField(d, measureKey(1), m::beats, 0); }, {}, {}},
    {"MeasureOfNegativeBeatDuration", {2003, 2009},
     [](Document& d) { setField(d, measureKey(2), m::beatDuration, -1024); }, {}, {}},
};

class AlignOnImpossibleRecords : public ::testing::TestWithParam<AlignRow> {};

TEST_P(AlignOnImpossibleRecords, EndsCleanlyAndUndoesExactly) {
  // Each listed year builds, plants and runs its own score. A row is therefore tested against
  // every record layout it names.
  const AlignRow& row = GetParam();
  for (const int32_t year : row.years) {
    SCOPED_TRACE("Finale " + std::to_string(year));
    Document planted = dynamicsScore(year);
    row.plant(planted);
    MenuSession finale(year, planted);
    const Document before = finale.document();
    // The command is chosen over the region built from 1, 1, 2, 2, and the final flag is set to
    // true, as in the spacing suite.
    finale.choose(129, region(1, 1, 2, 2), true);
    if (row.leftAlone) {
      ASSERT_TRUE(finale.document().record(*row.leftAlone));
      EXPECT_EQ(*before.record(*row.leftAlone), *finale.document().record(*row.leftAlone));
    }
    // Compared as an ordered list, so both the wording and the number of messages shown must
    // match.
    if (row.messages) {
      EXPECT_EQ(finale.messagesShown(), *row.messages);
    }
    expectCleanEnd(finale, before);
  }
}

// The name generator gives each row its own test name, as in the spacing suite.
INSTANTIATE_TEST_SUITE_P(Rows, AlignOnImpossibleRecords, ::testing::ValuesIn(kAlignRows),
                         [](const ::testing::TestParamInfo<AlignRow>& info) { return std::string(info.param.name); });

// --- the staff-system commands

namespace u = records::staff_usage;
namespace g = records::staff_group;
namespace sy = records::staff_system;

// Three staves, six measures in three systems of two measures on two pages; system
// 1 and 2 optimized, with groups, the score has groups too.
Document systemsScore() {
  // Three staves whose default positions step down by 250 each. The systems and pages below give
  // the staff-system commands lists, groups and page breaks to work on.
  DocumentBuilder b;
  b.staff(1, "Flute").staff(2, "Oboe").staff(3, "Horn").measures(6);
  b.staffPosition(2, -250).staffPosition(3, -500);
  // Read against the overview above, each system's measure range is half-open: system 1 holds
  // measures 1–2, system 2 holds 3–4 and system 3 holds 5–6. System 2 is the one lowered to -1200.
  b.system(1, 1, 3, -200).system(2, 3, 5, -1200).system(3, 5, 7, -200);
  // Page 1 begins with system 1 and page 2 with system 3. The page rows later move page 2's first
  // system to 1 or 40, or its height to 0.
  b.page(1, 1, 3000).page(2, 3, 3000);
  // System 1 lists flute and horn only, at 0 and -300, while system 2 lists all three staves.
  // These per-system lists are what the staff-usage rows corrupt.
  b.systemStaff(1, 1, 0).systemStaff(1, 3, -300).systemStaff(2, 1, 0).systemStaff(2, 2, -250).systemStaff(2, 3, -550);
  // Groups are keyed by system, with 0 for the score-wide groups, then by id. One of the
  // score-wide groups has an empty name, and system 2's group uses id 4.
  b.group(0, 1, 1, 2, "Winds").group(0, 2, 2, 3, "").group(1, 1, 1, 1, "Winds").group(2, 4, 1, 2, "Winds");
  // The only note in the score is a whole note on the oboe in measure 1.
  b.voice(2, 1).note(simhost::kWhole, 0);
  return b.build();
}

// The first argument is the system, with 0 meaning the global list. The index counts the staves
// within that list from 0.
RecordKey usageKey(int32_t system, int32_t index) { return {u::kTag, system, index, 0}; }
RecordKey groupKey(int32_t system, int32_t id) { return {g::kTag, system, id, 0}; }
RecordKey systemKey(int32_t system) { return {sy::kTag, system, 0, 0}; }

struct StaffSystemRow {
  const char* name;
  Plant plant;
};

void PrintTo(const StaffSystemRow& row, std::ostream* out) { *out << row.name; }

const StaffSystemRow kStaffSystemRows[] = {
    {"GapInASystemList", [](Document& d) { d.eraseRecord(usageKey(2, 1)); }},
    {"StaffListedTwice", [](Document& d) { setField(d, usageKey(2, 2), u::staff, 1); }},
    {"UnknownStaffInASystemList", [](Document& d) { setField(d, usageKey(2, 1), u::staff, 77); }},
    {"StaffIdZeroInTheGlobalList", [](Document& d) { setField(d, usageKey(0, 1), u::staff, 0); }},
    {"PositionsAtTheLimits",
     [](Document& d) {
       // The first two staves of system 1 are pushed to opposite int32_t limits, so any distance
       // taken between them overflows 32 bits.
       setField(d, usageKey(1, 0), u::position, INT32_MAX);
       setField(d, usageKey(1, 1), u::position, INT32_MIN);
     }},
    {"TruncatedStaffUsage", [](Document& d) { truncate(d, usageKey(2, 1), 5); }},
    {"GroupEndingAboveItsStart",
     [](Document& d) {
       // The group's first staff is now below its last, reversing its range.
       setField(d, groupKey(0, 1), g::firstStaff, 3);
       setField(d, groupKey(0, 1), g::lastStaff, 1);
     }},
    {"GroupOfUnknownStaves", [](Document& d) { setField(d, groupKey(0, 2), g::lastStaff, 99); }},
    {"GroupNamingAMissingText", [](Document& d) { setField(d, groupKey(0, 1), g::fullNameText, 4000); }},
    {"GroupNamingANegativeText", [](Document& d) { setField(d, groupKey(2, 4), g::shortNameText, -5); }},
    {"TruncatedGroup", [](Document& d) { truncate(d, groupKey(0, 1), 3); }},
    {"SystemEndingBeforeItStarts", [](Document& d) { setField(d, systemKey(2), sy::endMeasure, 1); }},
    {"SystemBeyondTheMeasures", [](Document& d) { setField(d, systemKey(3), sy::endMeasure, 32767); }},
    {"TruncatedSystem", [](Document& d) { truncate(d, systemKey(2), 4); }},
    {"PageNamingNoSystem", [](Document& d) { setField(d, {records::page::kTag, 2, 0, 0}, records::page::firstSystem, 40); }},
    {"PageOfNoHeight", [](Document& d) { setField(d, {records::page::kTag, 2, 0, 0}, records::page::height, 0); }},
    {"PagesOutOfOrder", [](Document& d) { setField(d, {records::page::kTag, 2, 0, 0}, records::page::firstSystem, 1); }},
    {"StaffNameTextMissing",
     [](Document& d) {
       // The flute's full-name text number is read from its staff record, and that block text is
       // erased, leaving the staff naming text that no longer exists.
       const int32_t text = records::staff::fullNameText.get(storedRecord(d, {records::staff::kTag, 1, 0, 0}).data());
       d.eraseRecord({records::block_text::kTag, text, 0, 0});
     }},
};

// One way of running a staff-system command: its code, and the options-dialog answers queued
// before it is chosen.
struct StaffSystemRun {
  int32_t code;
  std::vector<UserAction> dialog;
};

// Seven runs in all, spread over three command codes, each with different dialog answers. Every
// row is tried on each run.
const StaffSystemRun kStaffSystemRuns[] = {
    {116, {UserAction::type("Option0", "0"), UserAction::check("Option3", false), UserAction::check("Option4", true)}},
    {116, {UserAction::type("Option0", "2"), UserAction::type("Option1", "1"), UserAction::check("Option3", false)}},
    {114, {UserAction::selectTab("PageControl1", 0)}},
    {114, {UserAction::selectTab("PageControl1", 1), UserAction::check("Option7", true), UserAction::type("Option8", "150")}},
    {114, {UserAction::selectTab("PageControl1", 1)}},
    {143, {}},
    {143, {UserAction::check("Option1", false), UserAction::check("Option2", false), UserAction::check("Option3", true),
           UserAction::check("Option5", true), UserAction::check("Option8", true)}},
};

class StaffSystemsOnImpossibleRecords : public ::testing::TestWithParam<StaffSystemRow> {};

TEST_P(StaffSystemsOnImpossibleRecords, EndsCleanlyAndUndoesExactly) {
  // Each run plants into a freshly built score, so one run's changes never reach the next.
  for (const StaffSystemRun& run : kStaffSystemRuns) {
    SCOPED_TRACE("command " + std::to_string(run.code));
    Document planted = systemsScore();
    GetParam().plant(planted);
    MenuSession finale(2009, planted);
    const Document before = finale.document();
    // The dialog answers are queued before choose, which the session then replays when the command
    // opens its dialog.
    finale.answerOptionsDialog(run.dialog);
    // Any question is answered Yes, any message confirmed.
    for (int i = 0; i < 4; ++i) finale.finale.ui().answer("MsgDlg", {UserAction::close(6)});
    // Every staff the score still shows.
    finale.choose(run.code, region(1, 1, int16_t(finale.document().staves().size()), 6), false);
    // The clean-end checks apply to every code and dialog combination, whatever the planted
    // defect.
    expectCleanEnd(finale, before);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, StaffSystemsOnImpossibleRecords, ::testing::ValuesIn(kStaffSystemRows),
                         [](const ::testing::TestParamInfo<StaffSystemRow>& info) { return std::string(info.param.name); });

// --- Expressions (code 172)

namespace ta = records::text_block_assignment;
namespace sl = records::expression_staff_list;
namespace fd = records::font_defaults;

// Flute and oboe, two measures of 4/4 with notes, on a host of 2004: an f on
// every staff and a p on staff list 1 (the oboe) in measure 1, "dolce" on the
// flute in measure 2, and two text blocks on the flute in measure 2.
Document exprScore() {
  // This mirrors dynamicsScore's definitions but is always in the 2004 layout, matching the 2004
  // session the expression tests open.
  DocumentBuilder b;
  b.staff(kFlute, "Flute").staff(kOboe, "Oboe").measures(2);
  b.document().setFont(0, "Maestro");
  b.document().setFont(1, "Times New Roman");
  addTextExpressionDefinition(b.document(), 2004, kP, "p", 0);
  addTextExpressionDefinition(b.document(), 2004, kF, "f", 0);
  addTextExpressionDefinition(b.document(), 2004, kDolce, "dolce", 1);
  for (const int32_t staff : {kFlute, kOboe})
    for (const int32_t measure : {1, 2}) b.voice(staff, measure).note(kHalf, 4).note(kHalf, 2);
  b.expressionFontDefaults(1, 12);
  // The f is placed on staff list 0, and the p half-way through the measure on staff list 1,
  // flagged as staff-positioned.
  b.measureExpressionOnList(1, 0, kF, -100, 0);
  b.measureExpressionOnList(1, kHalf, kP, -120, 1, me::kStaffPositioned);
  // Staff list 1 holds the oboe only, and the oboe gets a staff position for that expression. The
  // staff-position rows corrupt this record.
  b.expressionStaffList(sl::kScoreTag, 1, kOboe);
  b.expressionStaffPosition(1, 1, kOboe, 0, 10);
  b.measureExpression(kFlute, 2, 0, kDolce, -60);
  // The first text block carries inline font and size commands ahead of its text, while the second
  // is plain. The text-block rows rewrite the first one's text.
  b.textBlock(kFlute, 2, "^font(Times New Roman)^size(14)Allegro", 0, 20);
  b.textBlock(kFlute, 2, "rit.", 100, 0);
  return b.build();
}

// Text-block assignments of the flute in measure 2, indexed 0 and 1 in the order the two blocks
// were added.
RecordKey assignmentKey(int32_t index) { return {ta::kTag, kFlute, 2, index}; }
// Reads the block number an assignment points to. It throws through storedRecord when the
// assignment is gone.
int32_t blockOf(const Document& d, int32_t index) { return ta::textBlock.get(storedRecord(d, assignmentKey(index)).data()); }
// Stores `text` as the block's bytes, followed by a zero byte unless `terminated` is false. For
// example, "rit." becomes 5 bytes, or 4 without the terminator.
void setBlockText(Document& d, int32_t index, const std::string& text, bool terminated = true) {
  Bytes bytes(text.begin(), text.end());
  if (terminated) bytes.push_back(0);
  d.setRecord({records::block_text::kTag, blockOf(d, index), 0, 0}, std::move(bytes));
}

struct ExprRow {
  const char* name;
  Plant plant;
  std::optional<RecordKey> leftAlone;  // the planted record stays as it was
};

void PrintTo(const ExprRow& row, std::ostream* out) { *out << row.name; }

// Each row plants one defect into exprScore. Rows with a key also require that record to stay byte
// for byte as planted.
const ExprRow kExprRows[] = {
    {"TextBlockThatIsNotThere", [](Document& d) { setField(d, assignmentKey(0), ta::textBlock, 999); }, assignmentKey(0)},
    {"TextBlockNumberZero", [](Document& d) { setField(d, assignmentKey(0), ta::textBlock, 0); }, assignmentKey(0)},
    {"UnclosedFontCommand", [](Document& d) { setBlockText(d, 0, "^font(Times New RomanAllegro"); }, assignmentKey(0)},
    {"BlockTextNotTerminated", [](Document& d) { setBlockText(d, 0, "Allegro", false); }, {}},
    {"BlockTextOverAThousandBytes", [](Document& d) { setBlockText(d, 0, std::string(1500, 'x')); }, assignmentKey(0)},
    {"BlockTextOfBlanksOnly", [](Document& d) { setBlockText(d, 0, "^size(12)   "); }, assignmentKey(0)},
    {"FontThatNoOneKnows", [](Document& d) { setBlockText(d, 0, "^font(,)^size(9999)Allegro"); }, {}},
    {"TruncatedTextBlockAssignment", [](Document& d) { truncate(d, assignmentKey(1), 3); }, {}},
    {"TruncatedTextBlockHeader", [](Document& d) { truncate(d, {records::text_block::kTag, blockOf(d, 0), 0, 0}, 1); }, {}},
    {"TruncatedFontDefaults", [](Document& d) { truncate(d, {fd::kTag, fd::kTextExpressions, 0, 0}, 1); }, {}},
    {"FontDefaultsOfNegativeSize", [](Document& d) { setField(d, {fd::kTag, fd::kTextExpressions, 0, 0}, fd::size, -5); }, {}},
    {"StaffListOfAStaffTheScoreLacks", [](Document& d) { d.setRecord({sl::kScoreTag, 1, 77, 0}, Bytes(12, 0)); }, {}},
    {"StaffPositionOfAnExpressionThatIsNotThere",
     [](Document& d) { setField(d, {records::measure_expression_position::kTag, 1, 0, 0},
                                records::measure_expression_position::expression, 9); },
     {}},
    {"StaffPositionOfANegativeExpression",
     [](Document& d) { setField(d, {records::measure_expression_position::kTag, 1, 0, 0},
                                records::measure_expression_position::expression, -1); },
     {}},
    {"ExpressionWithADefinitionBeyondTheCatalogue", [](Document& d) { setField(d, measureExpressionKey(1, 0), me::definition, 900); }, {}},
    {"ExpressionAtAPositionBeyondItsMeasure", [](Document& d) { setField(d, measureExpressionKey(1, 0), me::position, 30000); }, {}},
    {"ExpressionOnStaffListAtTheFlagLimit", [](Document& d) { setField(d, measureExpressionKey(1, 0), me::flags, 0x03FF); }, {}},
    {"TruncatedMeasureExpression", [](Document& d) { truncate(d, measureExpressionKey(1, 1), 3); }, {}},
    {"MeasureRecordMissing", [](Document& d) { d.eraseRecord(measureKey(1)); }, {}},
    {"MeasureOfZeroWidth", [](Document& d) { setField(d, measureKey(2), m::width, 0); }, {}},
    {"EntryFrameCutShort",
     [](Document& d) {
       const simhost::FrameKey key{kOboe, 1, 1};
       Bytes frame = *d.frame(key);
       frame.resize(frame.size() - 7);
       d.setFrame(key, std::move(frame));
     },
     {}},
};

// Everything the command does, in two runs: split and attach to notes with the
// text blocks converted, and multiplied by 1.5.
const std::vector<UserAction> kExprDialogs[] = {
    {UserAction::check("Option0", true), UserAction::check("Option3", true), UserAction::selectTab("PageControl1", 2),
     UserAction::check("Option12", true), UserAction::check("Option15", true)},
    {UserAction::check("Option0", true), UserAction::selectTab("PageControl1", 1), UserAction::type("Option11", "1.5")},
};

class ExprOnImpossibleRecords : public ::testing::TestWithParam<ExprRow> {};

TEST_P(ExprOnImpossibleRecords, EndsCleanlyAndUndoesExactly) {
  const ExprRow& row = GetParam();
  // Each dialog set gets its own freshly planted score and session, so the two runs never share
  // state.
  for (const std::vector<UserAction>& dialog : kExprDialogs) {
    Document planted = exprScore();
    row.plant(planted);
    MenuSession finale(2004, planted);
    const Document before = finale.document();
    finale.answerOptionsDialog(dialog);
    // The session always runs the 2004 layout that exprScore writes. The region and flag are fixed
    // for every row.
    finale.choose(172, region(1, 1, 2, 2), false);
    if (row.leftAlone) {
      ASSERT_TRUE(finale.document().record(*row.leftAlone));
      EXPECT_EQ(*before.record(*row.leftAlone), *finale.document().record(*row.leftAlone));
    }
    expectCleanEnd(finale, before);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ExprOnImpossibleRecords, ::testing::ValuesIn(kExprRows),
                         [](const ::testing::TestParamInfo<ExprRow>& info) { return std::string(info.param.name); });

// --- harp pedaling and calculate duration: notes and tempi no score can hold

namespace pt = records::playback_tempo;
namespace tc = records::tempo_change;
namespace xn = records::exnote;

// The harp example with a playback tempo, a tempo change in measure 3 and a
// definition that plays back as a tempo at measure 4.
Document pitchedScore() {
  // Starts from the shared harp example document and adds playback data on top of it, so all harp
  // content comes from simhost.
  DocumentBuilder b;
  b.document() = simhost::exampleHarp();
  // The playback tempo is 96, with a change to 120 at position 1024 of measure 3. The tempo rows
  // set these two records to zero or to the limits.
  b.playbackTempo(96).tempoChange(3, 1024, 120);
  b.font(0, "Times New Roman").expressionDefinition(1, "Allegro", 0, 12);
  // Definition 1 plays back as a tempo of 132, and a measure expression of staff 1 uses it at the
  // start of measure 4.
  b.tempoPlayback(1, 132).measureExpression(1, 4, 0, 1, 40);
  return b.build();
}

// Sets a field of note `note` of the first entry of a frame.
template <typename V>
void setNoteField(Document& d, const simhost::FrameKey& frame, int note, records::Field<int16_t> field, V value) {
  Bytes bytes = *d.frame(frame);
  // The value is narrowed to int16_t, so -32768 here is the smallest note field value.
  field.set(bytes.data() + ex::noteOffset(note), int16_t(value));
  d.setFrame(frame, std::move(bytes));
}

// The tempo change lives under measure 3 and the playback tempo under key 0, matching where
// pitchedScore put them.
const RecordKey kTempoChange{tc::kTag, 3, 0, 0};
const RecordKey kPlaybackTempo{pt::kTag, 0, 0, 0};

// Each row plants one defect into pitchedScore. chartLeftAlone stays false, since there is no
// chart to check here.
const SpacingRow kPitchRows[] = {
    {"NoteFarAboveTheKeys", [](Document& d) { setNoteField(d, {1, 2, 1}, 0, xn::displacement, 200); }},
    {"NoteFarBelowTheKeys", [](Document& d) { setNoteField(d, {1, 3, 1}, 0, xn::displacement, -32768); }},
    {"AlterationBeyondADoubleSharp", [](Document& d) { setNoteField(d, {1, 4, 1}, 1, xn::alteration, 30); }},
    {"AlterationBeyondADoubleFlat", [](Document& d) { setNoteField(d, {2, 1, 1}, 0, xn::alteration, -32768); }},
    {"EntryClaimingMoreNotesThanItHolds",
     [](Document& d) {
       // The first entry of frame {1, 4, 1} now claims 200 notes, far more than the frame's bytes
       // hold.
       Bytes bytes = *d.frame({1, 4, 1});
       ex::noteCount.set(bytes.data(), 200);
       d.setFrame({1, 4, 1}, std::move(bytes));
     }},
    {"MeasureWithoutBeats", [](Document& d) { setField(d, measureKey(3), m::beats, 0); }},
    {"PlaybackTempoOfZero", [](Document& d) { setField(d, kPlaybackTempo, pt::tempo, 0); }},
    {"PlaybackTempoWithANegativeUnit", [](Document& d) { setField(d, kPlaybackTempo, pt::unit, -1024); }},
    {"TruncatedPlaybackTempo", [](Document& d) { truncate(d, kPlaybackTempo, 1); }},
    {"TempoChangeOfZero", [](Document& d) { setField(d, kTempoChange, tc::value, 0); }},
    {"TempoChangeAtTheLimits",
     [](Document& d) {
       // The value, position and flags of the tempo change are all set to extremes at once, with
       // every flag bit set.
       setField(d, kTempoChange, tc::value, INT32_MIN);
       setField(d, kTempoChange, tc::position, INT32_MAX);
       setField(d, kTempoChange, tc::flags, 0xFFFF);
     }},
    {"TempoChangeBeforeTheMeasure", [](Document& d) { setField(d, kTempoChange, tc::position, -4096); }},
    {"TruncatedTempoChange", [](Document& d) { truncate(d, kTempoChange, 3); }},
    {"TempoExpressionOfNoUnit",
     [](Document& d) { setField(d, {records::expression_definition::kTag, 1, 0, 0}, records::expression_definition::playback2, 0); }},
    {"TempoExpressionWithoutDefinition", [](Document& d) { d.eraseRecord({records::expression_definition::kTag, 1, 0, 0}); }},
};

// One run of a pitch or duration command: its code, the host year and the dialog answers.
struct PitchRun {
  int32_t code;
  int32_t year;
  std::vector<UserAction> dialog;
};

// Five runs over two codes, on three host years, some with dialog answers. Each planted row is
// tried on all of them.
const PitchRun kPitchRuns[] = {
    {147, 2009, {}},
    {147, 2004, {UserAction::check("Option0", true), UserAction::check("Option2", true)}},
    {147, 2009, {UserAction::check("Option6", false), UserAction::type("Option5", "2")}},
    {183, 2009, {}},
    {183, 2003, {}},
};

class PitchCommandsOnImpossibleRecords : public ::testing::TestWithParam<SpacingRow> {};

TEST_P(PitchCommandsOnImpossibleRecords, EndsCleanlyAndUndoesExactly) {
  for (const PitchRun& run : kPitchRuns) {
    SCOPED_TRACE("command " + std::to_string(run.code) + " on " + std::to_string(run.year));
    // Each run plants into a freshly built score, so the runs stay independent.
    Document planted = pitchedScore();
    GetParam().plant(planted);
    MenuSession finale(run.year, planted);
    const Document before = finale.document();
    finale.answerOptionsDialog(run.dialog);
    // Four message answers are queued before choose, so up to four message boxes can be dismissed
    // without blocking the run.
    for (int i = 0; i < 4; ++i) finale.finale.ui().answer("MsgDlg", {UserAction::close(1)});
    // The region uses 1, 1, 2, 8, so the harp example's measures up to 8 are inside it.
    finale.choose(run.code, region(1, 1, 2, 8), false);
    expectCleanEnd(finale, before);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, PitchCommandsOnImpossibleRecords, ::testing::ValuesIn(kPitchRows),
                         [](const ::testing::TestParamInfo<SpacingRow>& info) { return std::string(info.param.name); });


// --- Process extracted parts (code 126) on the winds example

// Edits the first entry of a frame of the winds example.
void editFirstEntry(Document& d, const simhost::FrameKey& frame, const std::function<void(uint8_t*)>& edit) {
  // The frame begins with its first entry, so `edit` receives that entry's bytes. The frame is
  // written back afterwards.
  Bytes bytes = *d.frame(frame);
  edit(bytes.data());
  d.setFrame(frame, std::move(bytes));
}

// A slur from the first to the second entry of the flutes' measure 1.
Bytes slurOnTheFlutes(const Document& d, int16_t staff) {
  // The slur's start and end entries are the numbers of the first two entry records of frame {1,
  // 1, 1}. The staff is taken as given, so the rows can pass a staff the score lacks.
  const Bytes& frame = *d.frame({1, 1, 1});
  Bytes slur(ss::kSize, 0);
  ss::type.set(slur.data(), ss::kSlur);
  // The slur is marked note-attached and direction-frozen, so its start and end refer to entry
  // numbers rather than positions.
  ss::flags.set(slur.data(), ss::kNoteAttached | ss::kDirectionFrozen);
  ss::staff.set(slur.data(), staff);
  ss::start.measure.set(slur.data(), 1);
  ss::start.entry.set(slur.data(), ex::number.get(frame.data()));
  ss::end.measure.set(slur.data(), 1);
  ss::end.entry.set(slur.data(), ex::number.get(frame.data() + ex::kSize));
  return slur;
}

// Each row plants one defect into the winds example, and the parts command then runs it through
// all three dialog sets.
const SpacingRow kPartsRows[] = {
    {"EntryClaimingMoreNotesThanItHolds",
     [](Document& d) { editFirstEntry(d, {1, 1, 1}, [](uint8_t* e) { ex::noteCount.set(e, 200); }); }},
    {"EntryOfNegativeDuration",
     [](Document& d) {
       // The entry's duration and actual duration are both set to -1024, so the two fields agree
       // with each other but not with the measure.
       editFirstEntry(d, {1, 1, 1}, [](uint8_t* e) {
         ex::duration.set(e, -1024);
         ex::actualDuration.set(e, -1024);
       });
     }},
    {"RestsOfNoDuration",
     [](Document& d) {
       editFirstEntry(d, {1, 2, 2}, [](uint8_t* e) {
         ex::duration.set(e, 0);
         ex::actualDuration.set(e, 0);
       });
     }},
    {"MeasureWithoutBeats", [](Document& d) { setField(d, measureKey(2), m::beats, 0); }},
    {"SlurOnAStaffTheScoreLacks", [](Document& d) { d.setRecord({ss::kTag, 1, 0, 0}, slurOnTheFlutes(d, 77)); }},
    {"TruncatedSlur",
     [](Document& d) {
       // The slur is stored whole first, then cut to 6 bytes, so the record exists under its key
       // but is too short for a slur.
       d.setRecord({ss::kTag, 1, 0, 0}, slurOnTheFlutes(d, 1));
       truncate(d, {ss::kTag, 1, 0, 0}, 6);
     }},
    {"ExpressionOfAMissingDefinition",
     [](Document& d) {
       // A note expression for definition 999 is created on the first flute entry, and that
       // entry's has-expressions flag is set so the entry claims the record.
       const int32_t entry = ex::number.get(d.frame({1, 1, 1})->data());
       Bytes expression(ne::kSize, 0);
       ne::definition.set(expression.data(), 999);
       ne::flags.set(expression.data(), ne::kTextExpression);
       d.setRecord({ne::kTag, entry, 0, 0}, expression);
       editFirstEntry(d, {1, 1, 1}, [](uint8_t* e) { ex::flags.set(e, ex::flags.get(e) | ex::kHasExpressions); });
     }},
    {"TupletRecordCutShort",
     [](Document& d) {
       // A tuplet record of 0xFF bytes is cut to 3 bytes, and the first entry is flagged as
       // starting a tuplet, so the command has to read the short record.
       const int32_t entry = ex::number.get(d.frame({1, 1, 1})->data());
       d.setRecord({records::tuplet::kTag, entry, 0, 0}, Bytes(records::tuplet::kSize, 0xFF));
       truncate(d, {records::tuplet::kTag, entry, 0, 0}, 3);
       editFirstEntry(d, {1, 1, 1}, [](uint8_t* e) { ex::flags.set(e, ex::flags.get(e) | ex::kTupletStart); });
     }},
};

class PartsOnImpossibleRecords : public ::testing::TestWithParam<SpacingRow> {};

TEST_P(PartsOnImpossibleRecords, EndsCleanlyAndUndoesExactly) {
  // Three dialog sets: the defaults, two typed and selected options, and an options tab whose text
  // field is left empty.
  const std::vector<UserAction> dialogs[] = {
      {},
      {UserAction::type("Option0", "2"), UserAction::select("Option1", 1)},
      {UserAction::selectTab("PageControl1", 2), UserAction::check("Option11", true), UserAction::type("Option12", "")},
  };
  for (const std::vector<UserAction>& dialog : dialogs) {
    Document planted = simhost::exampleWinds();
    GetParam().plant(planted);
    MenuSession finale(2009, planted);
    const Document before = finale.document();
    finale.answerOptionsDialog(dialog);
    // One message answer is queued, so a single message box shown by the run is dismissed.
    finale.finale.ui().answer("MsgDlg", {UserAction::close(1)});
    // The region reaches every staff the planted document lists and measure 4.
    finale.choose(126, region(1, 1, int16_t(finale.document().staves().size()), 4), false);
    expectCleanEnd(finale, before);
  }
}

// The test name comes from the row's name, as in the other suites.
INSTANTIATE_TEST_SUITE_P(Rows, PartsOnImpossibleRecords, ::testing::ValuesIn(kPartsRows),
                         [](const ::testing::TestParamInfo<SpacingRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace menu_test
