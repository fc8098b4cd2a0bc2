#pragma once
// Where a time of a measure (EDU from its start) stands horizontally (EVPU from its
// start), and back: through the measure's beat chart when it has one, else in
// proportion to the measure's width. Shared by the commands that turn a time into
// a distance on the page and a distance into a time.
#include <cstdint>
#include <utility>
#include <vector>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"

namespace commands::expressions {

class MeasureScale {
 public:
  // Points (EDU, EVPU), both rising; at least two.
  explicit MeasureScale(std::vector<std::pair<int32_t, int32_t>> points);
  // In proportion to the width: duration EDU over width EVPU.
  static MeasureScale proportional(int32_t duration, int32_t width);

  // Linear between the two points around the value, and beyond the ends along the
  // nearest segment; results are kept inside 16 bits.
  int32_t evpuAt(int32_t edu) const;
  int32_t eduAt(int32_t evpu) const;

 private:
  std::vector<std::pair<int32_t, int32_t>> points_;
};

// The scale of a measure of the document: its beat chart ('otBC', header and
// elements) when it has a usable one, else its width and duration. A measure
// without width or duration is scaled one EVPU per EDU.
MeasureScale loadMeasureScale(host::FinaleHost& fx, host::compat::RecordAccess& records, int32_t measure);

}  // namespace commands::expressions
