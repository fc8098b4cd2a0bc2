#pragma once
// Tags of the records that the record access layer treats specially.
#include <cstdint>

#include "host/records/layouts.h"

namespace host::compat {

// The system record and its 2001 successor (EDTStaffSystemSpec2001): 22, 24 or 28
// bytes, the layout chosen by the version argument.
inline constexpr uint32_t kSystemTag = records::makeTag("SOSS");
inline constexpr uint32_t kSystem2001Tag = records::makeTag("SOS2");
// Text block (EDTTextBlock2004 at 26 bytes, the older form at 48).
inline constexpr uint32_t kTextBlockTag = records::makeTag("SOTX");
// Graphics hold record (EDTGfhold2004 at 10 bytes, the older form at 12).
inline constexpr uint32_t kGraphicsHoldTag = records::makeTag("SDGF");
// Shape expression (EDTShapeExpression2004 at 34 bytes, the older form at 12).
inline constexpr uint32_t kShapeExpressionTag = records::makeTag("otDO");

// 'SOSD' (66 bytes), which hosts without it stand in for with an 'otSD' other record.
inline constexpr uint32_t kSOSDTag = records::sosd::kTag;
inline constexpr uint32_t kSOSDOtherTag = records::sosd::kOtherTag;
inline constexpr uint16_t kSOSDSize = records::sosd::kSize;

// Records whose load some hosts report as failed although they filled the buffer.
struct ZeroTolerantRecord {
  uint32_t tag;
  uint16_t size;
};
inline constexpr ZeroTolerantRecord kZeroTolerantRecords[] = {
    {records::fill_then_fail::kFirstTag, records::fill_then_fail::kFirstSize},
    {records::fill_then_fail::kSecondTag, records::fill_then_fail::kSecondSize}};

}  // namespace host::compat
