// Align/Move (code 129) registered with the kernel: chosen like any kernel command, it
// aligns the selection inside the kernel's undo block and mass edit.
#include "commands/align/align_registration.h"
#include "tests/commands/align/align_fixture.h"
#include "tests/framework/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

namespace me = records::measure_expression;
namespace m = records::measure;

// One measure of one staff with two single-staff dynamics at -180 and -200 (Finale 2009).
simhost::Document twoDynamics() {
  // Two measures, so a selection across both can be made in the cancel test.
  simhost::DocumentBuilder b;
  b.staff(1, "Flute").measures(2);
  simhost::Document document = b.build();
  simhost::Bytes measure = *document.record({m::kTag, 1, 0, 0});
  // The builder does not set this flag, so it is set by hand for measure 1 to carry its two
  // expressions.
  m::flags.set(measure.data(), m::kHasMeasureExpressions);
  document.setRecord({m::kTag, 1, 0, 0}, measure);
  // Definitions 1 and 2 at positions 0 and 2048 on staff 1, at heights -180 and -200.
  document.setRecord({me::kTag, 1, 0, 0}, aligntest::singleStaffExpressionRecord(1, 0, -180, 1));
  document.setRecord({me::kTag, 1, 1, 0}, aligntest::singleStaffExpressionRecord(2, 2048, -200, 1));
  return document;
}

class AlignThroughTheKernel : public KernelOnHost {
 protected:
  AlignThroughTheKernel() : KernelOnHost(twoDynamics()) {
    // Rows 1 ("p") and 2 ("f") give the catalogue numbers the two records refer to, so both count
    // as dynamics.
    definitions.add("p", true, true);
    definitions.add("f", true, true);
    commands::align::registerAlignCommands(bodies, definitions);
  }
  aligntest::TableDefinitions definitions;
};

TEST_F(AlignThroughTheKernel, AlignsTheSelectionInOneUndoBlock) {
  const simhost::Document before = sim.document();
  sim.select(regionOf(1, 1, 1, 1));
  ASSERT_TRUE(invoke(129, true));
  // -190 is the average of -180 and -200, so both dynamics meet there.
  EXPECT_EQ(*sim.document().record({me::kTag, 1, 0, 0}), aligntest::singleStaffExpressionRecord(1, 0, -190, 1));
  EXPECT_EQ(*sim.document().record({me::kTag, 1, 1, 0}), aligntest::singleStaffExpressionRecord(2, 2048, -190, 1));
  EXPECT_EQ(sim.undoHistory(), (std::vector<std::string>{"NV Align/Move"}));
  ASSERT_TRUE(sim.massEdits().last());
  EXPECT_FALSE(sim.massEdits().last()->failed);
  EXPECT_EQ(sim.openFrames(), 0u);
  // A single undo brings back the whole document, which shows the run made one undo block.
  ASSERT_TRUE(sim.undo());
  EXPECT_TRUE(sim.document() == before);
}

TEST_F(AlignThroughTheKernel, CancelInTheProgressFailsTheRun) {
  const simhost::Document before = sim.document();
  sim.select(regionOf(1, 1, 1, 2));
  // The mass edit is cancelled at its first progress step. The run then reports failure and leaves
  // the document exactly as it was.
  sim.massEdits().cancelAt(1);
  EXPECT_FALSE(invoke(129, true));
  EXPECT_TRUE(sim.massEdits().last()->failed);
  EXPECT_TRUE(sim.document() == before);
}

}  // namespace
}  // namespace kernel_test
