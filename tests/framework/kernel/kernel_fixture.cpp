/*
 * Builds the charted score the kernel tests run on and reads its charts and measure widths back.
 * `chartedScore` lets the builder make the notes, then rewrites each measure record and adds a
 * chart header at index 0 plus one element per quarter at indices 1 to 4.
 */
#include "tests/framework/kernel/kernel_fixture.h"

namespace kernel_test {

namespace bc = records::beatchart;
namespace ms = records::measure;

namespace {

// Writes four fields into a zeroed record of the chart size; every other byte stays 0.
simhost::Bytes chartRecord(int32_t a, int16_t b, int16_t c, int16_t d) {
  simhost::Bytes bytes(bc::kSize, 0);
  bc::element::time.set(bytes.data(), a);  // the header's fields lie at the same offsets
  bc::element::position.set(bytes.data(), b);
  bc::element::end.set(bytes.data(), c);
  bc::element::minimumPosition.set(bytes.data(), d);
  return bytes;
}

}  // namespace

simhost::Document chartedScore(int measures) {
  simhost::DocumentBuilder builder;
  builder.staff(1, "Flute").staff(2, "Oboe").measures(measures);
  for (int32_t m = 1; m <= measures; ++m) {
    simhost::DocumentBuilder::Voice voice = builder.voice(1, m);
    for (int i = 0; i < 4; ++i) voice.note(simhost::kQuarter, i);
  }
  simhost::Document document = builder.build();
  for (int32_t m = 1; m <= measures; ++m) {
    const simhost::RecordKey key{ms::kTag, m, 0, 0};
    simhost::Bytes record = *document.record(key);
    ms::width.set(record.data(), 224);
    ms::positioning.set(record.data(), 2);
    document.setRecord(key, record);
    // Elements step by 1024 per quarter, so the header's time of 4096 spans all four quarters.
    document.setRecord({bc::kTag, m, 0, 0}, chartRecord(4096, 200, 40, 0));
    const int16_t positions[] = {20, 65, 110, 155};
    for (int i = 0; i < 4; ++i) {
      // Each element ends where the next begins; the last ends at the barline, 200. Minimum
      // positions run 0, 10, 20, 30.
      const int16_t end = i < 3 ? positions[i + 1] : 200;
      document.setRecord({bc::kTag, m, i + 1, 0}, chartRecord(1024 * i, positions[i], end, int16_t(10 * i)));
    }
  }
  return document;
}

std::vector<simhost::Bytes> chartOf(const simhost::Document& document, int32_t measure) {
  std::vector<simhost::Bytes> chart;
  // Reading stops at the first missing index, so the result is empty without a header.
  for (int32_t index = 0;; ++index) {
    const simhost::Bytes* record = document.record({bc::kTag, measure, index, 0});
    if (!record) break;
    chart.push_back(*record);
  }
  return chart;
}

int16_t measureWidthOf(const simhost::Document& document, int32_t measure) {
  const simhost::Bytes* record = document.record({ms::kTag, measure, 0, 0});
  // A measure without a record gives width 0.
  return record ? ms::width.get(record->data()) : int16_t(0);
}

}  // namespace kernel_test
