#pragma once
// Which record forms a host of a given version year keeps for what this command
// touches.
#include <cstdint>

#include "host/fx/fx_types.h"
#include "host/records/layouts.h"

namespace commands::align {

struct RecordForms {
  explicit RecordForms(int32_t versionYear)
      : noteExpressions(versionYear < 2009),
        singleStaffExpressions(versionYear >= 2009),
        entryMetrics(versionYear >= 2004),
        measureExpressionSize(versionYear >= 2009 ? records::measure_expression::kSize
                                                  : records::measure_expression::kOlderSize),
        measureExpressionVersion(versionYear >= 2009 ? fx::kInterfaceVersion : fx::kInterfaceVersion2004),
        smartShapeTag(versionYear >= 2004 ? records::smart_shape::kTag : records::smart_shape::kOlderTag),
        smartShapeSize(versionYear >= 2004 ? records::smart_shape::kSize : records::smart_shape::kOlderSize) {}

  // Before 2009 expressions of one entry are note-attached 'edED' records.
  bool noteExpressions;
  // From 2009 on every measure expression is a 24-byte single-staff record, and
  // what used to be note-attached is one of them.
  bool singleStaffExpressions;
  // From 2004 on an expression of an entry needs the entry's laid-out metrics.
  bool entryMetrics;
  uint16_t measureExpressionSize;
  uint32_t measureExpressionVersion;
  // Version year 2004 starts at host version number 0x09000000, where the smart
  // shape record moved to its newer tag and size.
  uint32_t smartShapeTag;
  uint16_t smartShapeSize;
};

}  // namespace commands::align
