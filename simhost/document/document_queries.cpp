/*
 * Answers questions about measures, staves and regions by reading the document's records. The
 * helper measureRecord looks up a measure's record and rejects any record shorter than the older
 * layout, so both measure queries return nothing instead of reading past the end. regionFits
 * combines hasMeasure with the staff count to check a region's slot range, measure range and
 * positions.
 */
#include "simhost/document/document_queries.h"

#include "host/records/layouts.h"

namespace simhost {

namespace {
const Bytes* measureRecord(const Document& document, int32_t measure) {
  const Bytes* bytes = document.record(RecordKey{records::measure::kTag, measure, 0, 0});
  // Every field read below lies inside the older layout.
  if (!bytes || bytes->size() < records::measure::kOlderSize) return nullptr;
  return bytes;
}
}  // namespace

std::optional<int32_t> measureDuration(const Document& document, int32_t measure) {
  const Bytes* bytes = measureRecord(document, measure);
  if (!bytes) return std::nullopt;
  // Duration is beats times beat duration; for example, 3 beats of 1024 EDU give 3072.
  return int32_t(records::measure::beats.get(bytes->data())) * records::measure::beatDuration.get(bytes->data());
}

std::optional<int32_t> measureKeySignature(const Document& document, int32_t measure) {
  const Bytes* bytes = measureRecord(document, measure);
  if (!bytes) return std::nullopt;
  return records::measure::keySignature.get(bytes->data());
}

bool hasMeasure(const Document& document, int32_t measure) {
  // Measures are numbered from 1 to measureCount, so 0 and negative numbers fail.
  return measure >= 1 && measure <= document.measureCount();
}

// A slot of 0 counts as no staff.
bool hasStaff(const Document& document, int32_t staffId) { return document.slotOfStaff(staffId) != 0; }

bool regionFits(const Document& document, const uint8_t* region) {
  namespace r = records::region;
  if (!region) return false;
  const int32_t slots = static_cast<int32_t>(document.staves().size());
  const int32_t firstSlot = r::firstSlot.get(region), lastSlot = r::lastSlot.get(region);
  const int32_t firstMeasure = r::firstMeasure.get(region), lastMeasure = r::lastMeasure.get(region);
  const int32_t start = r::startPosition.get(region), end = r::endPosition.get(region);
  // Slots run from 1 up to the number of staves, and the first slot may equal the last.
  if (firstSlot < 1 || firstSlot > lastSlot || lastSlot > slots) return false;
  if (!hasMeasure(document, firstMeasure) || firstMeasure > lastMeasure || !hasMeasure(document, lastMeasure))
    return false;
  if (start < 0 || end < 0) return false;
  // Positions are compared only inside a single measure. For example, start 512 and end 256 fail
  // when both measures are 3, but pass across measures 2 to 3.
  return firstMeasure != lastMeasure || start <= end;
}

}  // namespace simhost
