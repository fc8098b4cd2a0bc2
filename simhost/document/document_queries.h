#pragma once
// Facts the host derives from the document's records: a measure's time
// signature and key, and whether staves, measures and regions exist.
#include <cstdint>
#include <optional>

#include "simhost/document/document.h"

namespace simhost {

// Duration of a measure in EDU from its 'SOMS' record (beats x beat duration);
// nothing when the measure has no record.
std::optional<int32_t> measureDuration(const Document& document, int32_t measure);

// The key signature of a measure from its 'SOMS' record; nothing when it has none.
std::optional<int32_t> measureKeySignature(const Document& document, int32_t measure);

bool hasMeasure(const Document& document, int32_t measure);
bool hasStaff(const Document& document, int32_t staffId);

// True when a 20-byte region record names existing slots and measures in order,
// with positions that are not negative and do not end before they start.
bool regionFits(const Document& document, const uint8_t* region);

}  // namespace simhost
