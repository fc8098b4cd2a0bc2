#pragma once
// The selection a run works on, read from the host's 20-byte region record.
#include <array>
#include <cstdint>

#include "host/records/layouts.h"

namespace commands::align {

using RegionRecord = std::array<uint8_t, records::region::kSize>;

struct RegionBounds {
  int32_t firstSlot = 0;
  int32_t lastSlot = 0;
  int32_t firstMeasure = 0;
  int32_t lastMeasure = 0;
  int32_t startPosition = 0;  // EDU inside the first measure
  int32_t endPosition = 0;    // EDU inside the last measure

  static RegionBounds from(const RegionRecord& record) {
    namespace r = records::region;
    return RegionBounds{r::firstSlot.get(record.data()),    r::lastSlot.get(record.data()),
                        r::firstMeasure.get(record.data()), r::lastMeasure.get(record.data()),
                        r::startPosition.get(record.data()), r::endPosition.get(record.data())};
  }

  // True when the point (measure, EDU position) lies in the selection.
  bool contains(int32_t measure, int32_t position) const {
    if (measure < firstMeasure || measure > lastMeasure) return false;
    if (measure == firstMeasure && position < startPosition) return false;
    if (measure == lastMeasure && position > endPosition) return false;
    return true;
  }
};

}  // namespace commands::align
