// The dynamics study (examples/dynamics.json) on the replacement host: the
// spacing commands and Align/Move, chosen through the dispatcher and run by the
// kernel against the host's exported FX_ functions, do their work on it and
// leave the rest of the score alone.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "commands/align/align_registration.h"
#include "commands/align/dynamics_glyphs.h"
#include "host/records/layouts.h"
#include "host/records/record_kinds.h"
#include "simhost/document/example_scores.h"
#include "tests/commands/align/align_fixture.h"
#include "tests/framework/kernel/kernel_fixture.h"

namespace {

using namespace commands;
using simhost::Bytes;
using simhost::RecordKey;
namespace bc = records::beatchart;
namespace m = records::measure;
namespace me = records::measure_expression;
namespace ne = records::note_expression;
namespace ss = records::smart_shape;
namespace ex = records::exentry;

constexpr uint32_t kHost2004 = 0x09000000;
constexpr int32_t kViolin = 1, kCello = 2;
constexpr int32_t kMeasures = 10;
constexpr int32_t kChartMeasures = 8;  // 9 and 10 are positioned by time

const Bytes& recordOf(const simhost::Document& d, uint32_t tag, int32_t key1, int32_t key2 = 0) {
  const Bytes* bytes = d.record({tag, key1, key2, 0});
  if (!bytes) throw std::runtime_error("no record " + records::tagToText(tag) + " " + std::to_string(key1) + "/" + std::to_string(key2));
  return *bytes;
}

// A measure's layout as the document holds it.
struct MeasureLayout {
  int32_t width, barline;
  std::vector<int32_t> positions;  // of elements 1..n
};
MeasureLayout layoutOf(const simhost::Document& d, int32_t measure) {
  MeasureLayout layout{m::width.get(recordOf(d, m::kTag, measure).data()), 0, {}};
  if (!d.record({bc::kTag, measure, 0, 0})) return layout;
  layout.barline = bc::header::totalWidth.get(recordOf(d, bc::kTag, measure).data());
  for (int32_t i = 1; d.record({bc::kTag, measure, i, 0}); ++i)
    layout.positions.push_back(bc::element::position.get(recordOf(d, bc::kTag, measure, i).data()));
  return layout;
}

// The study open in the replacement host, with the kernel and Align/Move wired
// as in the plug-in; commands are chosen like menu items, with Shift (their
// stored values, here the defaults), on every staff and measure.
class DynamicsStudy : public kernel_test::KernelOnHost {
 protected:
  DynamicsStudy() : KernelOnHost(simhost::exampleDynamics()) {
    // The catalogue marks a definition dynamic as the program-wide one does.
    for (const simhost::ExampleExpression& e : simhost::dynamicsStudyExpressions()) {
      const bool musicFont = e.font == "Maestro";
      const bool dynamic = (musicFont && align::isDynamicsGlyphText(e.text, e.font)) || align::namesGradualDynamic(e.text);
      definitions.add(std::string(e.text), dynamic, musicFont, std::string(e.font));
    }
    commands::align::registerAlignCommands(bodies, definitions);
  }

  bool runOnEverything(int32_t code) {
    sim.select(kernel_test::regionOf(1, 1, 2, kMeasures));
    return invoke(code, true);
  }

  const Bytes& record(uint32_t tag, int32_t key1, int32_t key2 = 0) const { return recordOf(sim.document(), tag, key1, key2); }
  // The entry of a staff and measure at a time.
  const uint8_t* entry(int32_t staff, int32_t measure, int32_t position) const {
    const Bytes& frame = *sim.document().frame({staff, measure, 1});
    for (size_t at = 0; at < frame.size(); at += ex::kSize)
      if (ex::position.get(frame.data() + at) == position) return frame.data() + at;
    throw std::runtime_error("no entry at " + std::to_string(position));
  }
  int32_t entryLeft(int32_t staff, int32_t measure, int32_t position) {
    uint8_t metrics[records::entry_metrics::kSize] = {};
    fx.GetEntryMetrics(ex::number.get(entry(staff, measure, position)), staff, measure, metrics, sizeof metrics);
    return records::entry_metrics::left.get(metrics);
  }

  aligntest::TableDefinitions definitions;
};

// The records that differ between two documents, by tag text and keys.
std::vector<std::string> changedRecords(const simhost::Document& before, const simhost::Document& after) {
  std::vector<std::string> changed;
  auto name = [](const RecordKey& k) { return records::tagToText(k.tag) + " " + std::to_string(k.key1) + "/" + std::to_string(k.key2); };
  for (const auto& [key, bytes] : after.records()) {
    const Bytes* old = before.record(key);
    if (!old || *old != bytes) changed.push_back(name(key));
  }
  for (const auto& [key, bytes] : before.records())
    if (!after.record(key)) changed.push_back(name(key) + " deleted");
  return changed;
}

TEST_F(DynamicsStudy, ExpandSpacingStretchesEveryChartAndTheHostPlacesNotesByIt) {
  const simhost::Document original = sim.document();
  const int32_t lastViolinNoteBefore = entryLeft(kViolin, 1, 2048);
  ASSERT_TRUE(runOnEverything(118));  // by 20

  for (int32_t measure = 1; measure <= kChartMeasures; ++measure) {
    SCOPED_TRACE("measure " + std::to_string(measure));
    const MeasureLayout before = layoutOf(original, measure);
    const MeasureLayout after = layoutOf(sim.document(), measure);
    EXPECT_EQ(after.barline, before.barline + 20);
    EXPECT_EQ(after.width, before.width + 20);
    ASSERT_EQ(after.positions.size(), before.positions.size());
    EXPECT_EQ(after.positions.front(), before.positions.front()) << "the first element stays";
    if (before.positions.size() > 1) {
      EXPECT_EQ(after.positions.back(), before.positions.back() + 20);
    }
  }
  for (int32_t measure : {9, 10}) EXPECT_EQ(layoutOf(sim.document(), measure).width, layoutOf(original, measure).width) << "positioned by time";
  EXPECT_EQ(entryLeft(kViolin, 1, 2048), lastViolinNoteBefore + 20);
}

TEST_F(DynamicsStudy, ProportionalityWidensTheSqueezedNotesOfMeasuresOneAndFive) {
  const simhost::Document before = sim.document();
  ASSERT_TRUE(runOnEverything(106));

  // Measure 1: the first quarter had 34 EVPU against the second's 70; it gets 15 more.
  const MeasureLayout first = layoutOf(sim.document(), 1);
  EXPECT_EQ(first.positions, (std::vector<int32_t>{24, 73, 143}));
  EXPECT_EQ(first.barline, 235);
  EXPECT_EQ(first.width, 259);
  // Measure 5: the eighth after the dotted quarter gets 7 more.
  const MeasureLayout fifth = layoutOf(sim.document(), 5);
  EXPECT_EQ(fifth.positions, (std::vector<int32_t>{24, 100, 121, 183}));
  EXPECT_EQ(fifth.barline, 243);
  EXPECT_EQ(changedRecords(before, sim.document()),
            (std::vector<std::string>{"SOMS 1/0", "SOMS 5/0", "otBC 1/0", "otBC 1/1", "otBC 1/2", "otBC 1/3",
                                      "otBC 5/0", "otBC 5/2", "otBC 5/3", "otBC 5/4"}));
}

// Heights in EVPU from the top line: a measure expression's offset, a hairpin's
// start offset from its line 12 EVPU under the top line (its end keeps its slant).
int32_t expressionHeight(const simhost::Document& d, int32_t measure, int32_t index) {
  return me::verticalOffset.get(recordOf(d, me::kTag, measure, index).data());
}
int32_t hairpinHeight(const simhost::Document& d, int32_t shape) {
  return ss::start.verticalOffset.get(recordOf(d, ss::kTag, shape).data()) - 12;
}

TEST_F(DynamicsStudy, AlignMovesEachStaffsDynamicsToOneLineAndUndoPutsThemBack) {
  const simhost::Document before = sim.document();
  ASSERT_TRUE(runOnEverything(129));

  // Violin: mf, f and the two hairpins at their average; "dolce" follows the
  // decrescendo beside it (+3).
  EXPECT_EQ(expressionHeight(sim.document(), 4, 0), -179);
  EXPECT_EQ(expressionHeight(sim.document(), 8, 0), -179);
  EXPECT_EQ(hairpinHeight(sim.document(), 1), -179);
  EXPECT_EQ(hairpinHeight(sim.document(), 2), -179);
  EXPECT_EQ(expressionHeight(sim.document(), 5, 0), -197);
  // Violoncello: the p too close to the staff comes down to the others.
  EXPECT_EQ(expressionHeight(sim.document(), 1, 0), -169);
  EXPECT_EQ(expressionHeight(sim.document(), 4, 1), -169);
  EXPECT_EQ(hairpinHeight(sim.document(), 3), -169);
  EXPECT_EQ(hairpinHeight(sim.document(), 4), -169);
  // From 2009 on the note-attached records are not the host's; they stay.
  for (const auto& [key, bytes] : sim.document().records())
    if (key.tag == ne::kTag) {
      EXPECT_EQ(*before.record(key), bytes) << "note expression of entry " << key.key1;
    }
  EXPECT_TRUE(shownTexts().empty());

  ASSERT_TRUE(sim.undo());
  EXPECT_TRUE(sim.document() == before);
}

TEST_F(DynamicsStudy, AlignOnA2004HostMeasuresEveryNoteAttachedDynamicThroughTheHostLayout) {
  setHostVersion(kHost2004);
  ASSERT_TRUE(runOnEverything(129));
  EXPECT_EQ(sim.callCount(fx::FunctionId::GetEntryMetrics), 4u) << "one call per note-attached expression";
  EXPECT_EQ(sim.callCount(fx::FunctionId::UpdateLayout), 0u) << "every entry could be measured";
  EXPECT_TRUE(shownTexts().empty());

  // Absolute heights: the expression's offset from its note (G4 -72, E4 -96, E5 -12, C3 -60).
  auto noteHeight = [&](int32_t staff, int32_t measure, int32_t position, int32_t noteCentre) {
    const int32_t number = ex::number.get(entry(staff, measure, position));
    return ne::verticalOffset.get(record(ne::kTag, number).data()) + noteCentre;
  };
  EXPECT_EQ(noteHeight(kViolin, 1, 0, -72), -166);
  EXPECT_EQ(noteHeight(kViolin, 6, 2048, -96), -166);
  EXPECT_EQ(noteHeight(kViolin, 7, 0, -12), -166);
  EXPECT_EQ(hairpinHeight(sim.document(), 1), -166);
  EXPECT_EQ(hairpinHeight(sim.document(), 2), -166);
  EXPECT_EQ(noteHeight(kCello, 7, 0, -60), -174);
  EXPECT_EQ(hairpinHeight(sim.document(), 3), -174);
  EXPECT_EQ(hairpinHeight(sim.document(), 4), -174);
}

}  // namespace
