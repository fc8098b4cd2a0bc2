// The align body on the replacement host, reached through its exported FX_
// functions as in Finale: the host keeps the record kinds the command writes, and
// one undo undoes the whole run.
#include <gtest/gtest.h>

#include "commands/align/align_body.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "simhost/fx/fx_exports.h"
#include "simhost/fx/sim_host.h"
#include "tests/commands/align/align_fixture.h"

namespace {

using namespace commands::align;
using aligntest::noteExpressionRecord;
using aligntest::singleStaffExpressionRecord;
using aligntest::smartShapeRecord;
namespace ex = records::exentry;
namespace ss = records::smart_shape;

constexpr uint32_t kHost2003 = 0x08000000;
constexpr uint32_t kHost2009 = 0x0E000000;

struct OnSimHost {
  explicit OnSimHost(simhost::Document document, uint32_t version) : sim(std::move(document)) {
    sim.setVersionNumber(version);
    sim.activate();
    definitions.add("p", true, true);
    definitions.add("f", true, true);
  }

  // Copies the layer-1 frame of the given staff and measure and ORs kHasExpressions into the flags
  // of each ex::kSize entry in it. It then writes the frame back. The frame must exist, since the
  // pointer is dereferenced.
  void markExpressions(int32_t staff, int32_t measure) {
    simhost::Bytes frame = *sim.document().frame({staff, measure, 1});
    for (size_t at = 0; at < frame.size(); at += ex::kSize)
      ex::flags.set(frame.data() + at, ex::flags.get(frame.data() + at) | ex::kHasExpressions);
    sim.document().setFrame({staff, measure, 1}, std::move(frame));
  }
  void put(uint32_t tag, int32_t key1, int32_t key2, aligntest::Bytes bytes) {
    sim.document().setRecord({tag, key1, key2, 0}, std::move(bytes));
  }
  // Returns null when the record is absent, so tests dereference it only where the run must have
  // written it.
  const simhost::Bytes* record(uint32_t tag, int32_t key1, int32_t key2) const {
    return sim.document().record({tag, key1, key2, 0});
  }

  // Builds a region of slot 1 only, from measure 1 to lastMeasure, each running to the measure's
  // end. It runs alignDynamics between StartFinaleEdit and EndFinaleEdit, so every change lands in
  // one edit block and a single undo reverts the whole run. The result is kept and returned only
  // after EndFinaleEdit, so the block is closed whether or not the run succeeds.
  AlignResult runInUndoBlock(const AlignOptions& options, int16_t lastMeasure) {
    namespace r = records::region;
    RegionRecord region{};
    r::firstSlot.set(region.data(), 1);
    r::lastSlot.set(region.data(), 1);
    r::firstMeasure.set(region.data(), 1);
    r::lastMeasure.set(region.data(), lastMeasure);
    r::endPosition.set(region.data(), r::kToMeasureEnd);
    fx.StartFinaleEdit("NV Align/Move");
    const AlignResult result =
        alignDynamics({fx, access, sim.versionYear()}, region, options, {}, definitions, messages);
    fx.EndFinaleEdit();
    return result;
  }

  simhost::SimHost sim;
  simhost::HostModuleLoader loader;
  host::FinaleHost fx{loader};
  host::compat::RecordAccess access{fx};
  aligntest::TableDefinitions definitions;
  aligntest::RecordingMessages messages;
};

TEST(AlignOnSimHost, NoteExpressionsAndHairpinOfA2003HostAlignAndUndo) {
  simhost::DocumentBuilder b;
  b.staff(1, "Flute").measures(1);
  b.voice(1, 1).note(simhost::kHalf, 0).note(simhost::kHalf, 0);  // entries 1 and 2, both middle C
  OnSimHost h(b.build(), kHost2003);
  h.markExpressions(1, 1);
  h.put(records::note_expression::kTag, 1, 0, noteExpressionRecord(1, 0, -60));  // -180
  h.put(records::note_expression::kTag, 2, 0, noteExpressionRecord(2, 0, -70));  // -190
  h.put(ss::kOlderTag, 1, 0, smartShapeRecord(ss::kCrescendo, 1, {1, 0, -160, 1, 3072, -150}, ss::kOlderSize));
  // A copy of the whole document, compared after undo to show the run left nothing behind.
  const simhost::Document before = h.sim.document();

  const AlignResult result = h.runInUndoBlock(AlignOptions{}, 1);
  ASSERT_TRUE(result.success);
  // The expected values fit a common height of -180. The inputs are -180, -190 and the hairpin's
  // start -160 counted from 12 EVPU lower (-172), which average to -180.67, kept as -180. Entry
  // 2's offset becomes -60 like entry 1's, and the hairpin moves both ends by -8, to -168 and
  // -158.
  EXPECT_EQ(*h.record(records::note_expression::kTag, 2, 0), noteExpressionRecord(2, 0, -60));
  EXPECT_EQ(*h.record(ss::kOlderTag, 1, 0),
            smartShapeRecord(ss::kCrescendo, 1, {1, 0, -168, 1, 3072, -158}, ss::kOlderSize));
  // After the run no entry frame is left open and no mass edit is still running.
  EXPECT_EQ(h.sim.openFrames(), 0u);
  EXPECT_EQ(h.sim.massEdits().running(), false);

  // One undo is enough because runInUndoBlock wrapped the whole run in a single edit block.
  ASSERT_TRUE(h.sim.undo());
  EXPECT_TRUE(h.sim.document() == before);
}

TEST(AlignOnSimHost, SingleStaffMeasureExpressionsOfA2009Host) {
  simhost::DocumentBuilder b;
  b.staff(1, "Flute").measures(1);
  OnSimHost h(b.build(), kHost2009);
  namespace m = records::measure;
  simhost::Bytes measure = *h.record(m::kTag, 1, 0);
  // set replaces the measure's flags with just this bit rather than OR-ing it in.
  m::flags.set(measure.data(), m::kHasMeasureExpressions);
  h.put(m::kTag, 1, 0, measure);
  h.put(records::measure_expression::kTag, 1, 0, singleStaffExpressionRecord(1, 0, -180, 1));
  h.put(records::measure_expression::kTag, 1, 1, singleStaffExpressionRecord(2, 2048, -200, 1));

  ASSERT_TRUE(h.runInUndoBlock(AlignOptions{}, 1).success);
  // Both single-staff expressions go to -190, the average of -180 and -200.
  EXPECT_EQ(*h.record(records::measure_expression::kTag, 1, 0), singleStaffExpressionRecord(1, 0, -190, 1));
  EXPECT_EQ(*h.record(records::measure_expression::kTag, 1, 1), singleStaffExpressionRecord(2, 2048, -190, 1));
}

}  // namespace
