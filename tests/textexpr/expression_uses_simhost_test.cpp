// The catalogue's walk over the uses of text expressions, on the replacement
// host reached through its exported FX_ functions: the record forms it keeps by
// host version, its entry frames and its mass edit with the user's Cancel.
#include <gtest/gtest.h>

#include <optional>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "host/records/record_kinds.h"
#include "simhost/document/document_builder.h"
#include "simhost/fx/fx_exports.h"
#include "simhost/fx/sim_host.h"
#include "textexpr/catalogue/expression_uses.h"

namespace {

namespace me = records::measure_expression;
namespace ne = records::note_expression;
namespace ex = records::exentry;

// Builds Flute and Oboe over three measures. Staff 1 measure 2 holds entries 1 and 2, and staff 2
// measure 3 layer 2 holds entry 3. The version number sets the host year. newer picks the
// measure-expression record size and should agree with that version. The constructor body emplaces
// and activates sim after the loader, fx and access members are built.
struct WalkOnSimHost {
  WalkOnSimHost(uint32_t versionNumber, bool newerRecords) : newer(newerRecords) {
    simhost::DocumentBuilder b;
    b.staff(1, "Flute").staff(2, "Oboe").measures(3);
    b.voice(1, 2).note(simhost::kHalf, 0).note(simhost::kHalf, 2);  // entries 1, 2
    b.voice(2, 3, 2).note(simhost::kWhole, 4);                      // entry 3, layer 2
    sim.emplace(b.build());
    sim->setVersionNumber(versionNumber);
    sim->activate();
  }

  // Sizes the record by form, kSize for newer and kOlderSize for older, and stores it at (measure,
  // index). It then sets the measure's flags word to kHasMeasureExpressions alone, replacing every
  // other flag bit. The measure record must exist, since its lookup is dereferenced unchecked.
  void measureExpression(int32_t measure, int32_t index, int16_t number, uint16_t flags = 0) {
    simhost::Bytes bytes(newer ? me::kSize : me::kOlderSize, 0);
    me::definition.set(bytes.data(), number);
    me::flags.set(bytes.data(), flags);
    sim->document().setRecord({me::kTag, measure, index, 0}, bytes);
    simhost::Bytes measureRecord = *sim->document().record({records::measure::kTag, measure, 0, 0});
    records::measure::flags.set(measureRecord.data(), records::measure::kHasMeasureExpressions);
    sim->document().setRecord({records::measure::kTag, measure, 0, 0}, measureRecord);
  }
  // Scans the frame in steps of ex::kSize for the entry numbered entry and ORs kHasExpressions
  // into its flags. The frame is written back before the note expression is stored under (entry,
  // index). text false leaves the flags 0, which makes it a shape.
  void noteExpression(int32_t staff, int32_t measure, int32_t layer, int32_t entry, int32_t index, int16_t number,
                      bool text = true) {
    simhost::Bytes frame = *sim->document().frame({staff, measure, layer});
    for (size_t at = 0; at < frame.size(); at += ex::kSize)
      if (ex::number.get(frame.data() + at) == entry)
        ex::flags.set(frame.data() + at, ex::flags.get(frame.data() + at) | ex::kHasExpressions);
    sim->document().setFrame({staff, measure, layer}, frame);
    simhost::Bytes bytes(ne::kSize, 0);
    ne::definition.set(bytes.data(), number);
    ne::flags.set(bytes.data(), text ? ne::kTextExpression : 0);
    sim->document().setRecord({ne::kTag, entry, index, 0}, bytes);
  }

  // "tag key1.key2=number" for every use the walk visits, and whether it finished.
  std::pair<std::vector<std::string>, bool> walk() {
    std::vector<std::string> seen;
    // The walk runs inside this mass edit. finish(!done) marks it failed whenever the walk stopped
    // before the end.
    textexpr::DocumentMassEdit massEdit(fx);
    const bool done = textexpr::visitExpressionUses(fx, access, massEdit, sim->versionYear(),
                                                    [&](const textexpr::ExpressionUse& use) {
                                                      seen.push_back(records::tagToText(use.tag) + " " +
                                                                     std::to_string(use.key1) + "." +
                                                                     std::to_string(use.key2) + "=" +
                                                                     std::to_string(use.definition()) + " " +
                                                                     std::to_string(use.record.size()));
                                                    });
    massEdit.finish(!done);
    return {seen, done};
  }

  bool newer;
  std::optional<simhost::SimHost> sim;
  simhost::HostModuleLoader loader;
  host::FinaleHost fx{loader};
  host::compat::RecordAccess access{fx};
};

// 0x08000000 gives the 12-byte older measure-expression record and 0x0E000000 the 24-byte newer
// one. Note expressions are 10 bytes in both. The shapes (flag 0x4000 and text false) are never
// reported. Uses come measure by measure, with measure 3's measure expression before its note
// expression.
TEST(ExpressionUsesOnSimHost, VisitsTextExpressionsInTheHostsRecordForm) {
  struct Case {
    uint32_t version;
    bool newer;
    const char* size;
  } cases[] = {{0x08000000, false, "12"}, {0x0E000000, true, "24"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    WalkOnSimHost h(c.version, c.newer);
    h.measureExpression(1, 0, 4);
    h.measureExpression(1, 1, 9, 0x4000);  // a shape
    h.measureExpression(1, 2, 5);
    h.measureExpression(3, 0, 2);
    h.noteExpression(1, 2, 1, 2, 0, 7);
    h.noteExpression(1, 2, 1, 2, 1, 3, false);  // a shape on a note
    h.noteExpression(2, 3, 2, 3, 0, 6);
    const auto [seen, done] = h.walk();
    EXPECT_TRUE(done);
    const std::string s = c.size;
    EXPECT_EQ(seen, (std::vector<std::string>{"otDY 1.0=4 " + s, "otDY 1.2=5 " + s, "edED 2.0=7 10",
                                              "otDY 3.0=2 " + s, "edED 3.0=6 10"}));
    // The whole walk ran in one mass edit, which ended without failing.
    ASSERT_TRUE(h.sim->massEdits().last());
    EXPECT_FALSE(h.sim->massEdits().last()->failed);
  }
}

TEST(ExpressionUsesOnSimHost, ARenumberedUseIsSavedInItsOwnForm) {
  WalkOnSimHost h(0x0E000000, true);
  h.measureExpression(2, 0, 4);
  // Sets the staff word after creation, so the save below can show whether the rest of the read
  // record survives.
  simhost::Bytes record = *h.sim->document().record({me::kTag, 2, 0, 0});
  me::staff.set(record.data(), 2);
  h.sim->document().setRecord({me::kTag, 2, 0, 0}, record);

  std::vector<textexpr::ExpressionUse> uses;
  {
    textexpr::DocumentMassEdit massEdit(h.fx);
    // Year 2009 reads the newer record form, which matches the 0x0E000000 host built above.
    textexpr::visitExpressionUses(h.fx, h.access, massEdit, 2009,
                                  [&](const textexpr::ExpressionUse& use) { uses.push_back(use); });
    massEdit.finish(false);
  }
  ASSERT_EQ(uses.size(), 1u);
  uses[0].setDefinition(1);
  // Only the definition number was changed, yet the staff word is still 2 afterwards. So the save
  // writes back the record as it was read, not a fresh one.
  ASSERT_TRUE(textexpr::saveExpressionUse(h.access, uses[0]));
  const simhost::Bytes& saved = *h.sim->document().record({me::kTag, 2, 0, 0});
  EXPECT_EQ(me::definition.get(saved.data()), 1);
  EXPECT_EQ(me::staff.get(saved.data()), 2);  // the rest of the record as it was
}

TEST(ExpressionUsesOnSimHost, CancelStopsTheWalkAndFailsTheMassEdit) {
  WalkOnSimHost h(0x08000000, false);
  h.measureExpression(1, 0, 4);
  h.measureExpression(3, 0, 2);
  // Only measure 1's use is seen before the cancel. The walk reports not done, the mass edit ends
  // failed, and no entry frame is left open.
  h.sim->massEdits().cancelAt(2);
  const auto [seen, done] = h.walk();
  EXPECT_FALSE(done);
  EXPECT_EQ(seen, (std::vector<std::string>{"otDY 1.0=4 12"}));
  EXPECT_TRUE(h.sim->massEdits().last()->failed);
  EXPECT_EQ(h.sim->openFrames(), 0u);
}

}  // namespace
