// The consistency check of the command properties finds each fault it looks for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "tests/properties/document_invariants.h"

namespace properties {
namespace {

using simhost::Document;
using testing::HasSubstr;

// Measure 1 holds two half notes and measure 2 one whole note in layer 1, so both frames are full
// and the document checked against itself has no faults.
Document twoMeasures() {
  simhost::DocumentBuilder b;
  b.staff(1, "Flute").measures(2);
  b.voice(1, 1).note(simhost::kHalf, 0).note(simhost::kHalf, 2);
  b.voice(1, 2).note(simhost::kWhole, 4);
  b.textBlock(1, 1, "espr.", 0, 30);
  return b.build();
}

TEST(DocumentInvariants, EachFaultIsFound) {
  namespace ex = records::exentry;
  struct Case {
    const char* fault;
    std::function<void(Document&)> damage;
  };
  // Each case damages a copy in one way and names a substring that some fault line must contain;
  // any other faults it causes are not checked.
  const Case cases[] = {
      {"entry 1 is in frame 1/1/1 and frame 1/2/1",
       [](Document& d) {
         simhost::Bytes m2 = *d.frame({1, 2, 1});
         // Measure 2's only entry takes number 1, already held by measure 1's first entry, so the
         // fault names frame 1/1/1 and then frame 1/2/1.
         ex::number.set(m2.data(), 1);
         d.setFrame({1, 2, 1}, m2);
       }},
      {"belongs to entry 99, which no frame holds",
       [](Document& d) { d.setRecord({records::tuplet::kTag, 99, 0, 0}, simhost::Bytes(records::tuplet::kSize, 0)); }},
      {"which does not exist",
       [](Document& d) {
         namespace tba = records::text_block_assignment;
         // Reads the block the assignment at staff 1, measure 1 shows, so the erased block is
         // exactly the one it names.
         const int16_t block = tba::textBlock.get(d.record({tba::kTag, 1, 1, 0})->data());
         d.eraseRecord({records::text_block::kTag, block, 0, 0});
       }},
      {"frame 1/2/1 filled its measure before and does not now",
       [](Document& d) {
         simhost::Bytes m2 = *d.frame({1, 2, 1});
         // Shortening the whole note to a half leaves measure 2's frame short, while it was full
         // in `whole`.
         ex::actualDuration.set(m2.data(), simhost::kHalf);
         d.setFrame({1, 2, 1}, m2);
       }},
  };
  const Document whole = twoMeasures();
  // The undamaged document must be fault-free, or the cases below could pass on a fault they did
  // not cause.
  ASSERT_EQ(documentFaults(whole, whole), std::vector<std::string>{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Document damaged = whole;
    c.damage(damaged);
    EXPECT_THAT(documentFaults(damaged, whole), testing::Contains(HasSubstr(c.fault)));
  }
}

}  // namespace
}  // namespace properties
