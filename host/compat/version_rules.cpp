/*
 * Maps a record tag and the caller's buffer size to a version argument by table lookup. It also
 * returns a warning text when a rule had to change the version. kSystem2001Tag is looked up as
 * kSystemTag, so both share the same rows.
 */
#include "host/compat/version_rules.h"

#include "host/compat/compat_tags.h"
#include "host/records/layouts.h"

namespace host::compat {

namespace {
using enum VersionRule;

constexpr const char* kTextBlockAlert =
    "Warning to plug-in developer: EDTTextBlock2004 used with wrong version parameter";
constexpr const char* kGraphicsHoldAlert =
    "Warning to plug-in developer: EDTGfhold2004 used with wrong version parameter";
constexpr const char* kShapeExpressionAlert =
    "Warning to plug-in developer: EDTShapeExpression2004 used with wrong version parameter";

// Rows match on tag and exact size; a size with no row, for example 30 for the system record,
// leaves the version as given.
constexpr VersionRow kRows[] = {
    // tag, caller's size, rule, version, alert ('SOSS' rows also serve its 2001 successor)
    {kSystemTag, 28, AtLeast, 0x0A000000, nullptr},
    {kSystemTag, 24, AtLeast, 0x06000000, nullptr},
    {kSystemTag, 22, Set, 0x05000000, nullptr},
    {records::staff::kTag, 66, Set, 0x05000000, nullptr},
    {records::staff::kTag, 102, Set, 0x08000000, nullptr},
    {records::measure::kTag, 26, AtLeast, 0x0A000000, nullptr},
    {records::measure::kTag, 24, Set, 0x09000000, nullptr},
    {kTextBlockTag, 48, AtMost, 0x08000000, nullptr},
    {kTextBlockTag, 26, AtLeast, 0x09000000, kTextBlockAlert},
    {kGraphicsHoldTag, 12, AtMost, 0x08000000, nullptr},
    {kGraphicsHoldTag, 10, AtLeast, 0x09000000, kGraphicsHoldAlert},
    {kShapeExpressionTag, 12, AtMost, 0x08000000, nullptr},
    {kShapeExpressionTag, 34, AtLeast, 0x09000000, kShapeExpressionAlert},
};

uint32_t apply(const VersionRow& row, uint32_t version) {
  switch (row.rule) {
    case Set: return row.version;
    // AtLeast raises: a 28-byte system record asked with 0x06000000 is sent as 0x0A000000. AtMost
    // lowers in the same way, and Set replaces the version outright.
    case AtLeast: return version < row.version ? row.version : version;
    case AtMost: return version > row.version ? row.version : version;
  }
  return version;
}
}  // namespace

NormalisedVersion normaliseVersion(uint32_t tag, uint32_t size, uint32_t version) {
  // The system record's 2001 successor has the same three layouts.
  if (tag == kSystem2001Tag) tag = kSystemTag;
  for (const VersionRow& row : kRows) {
    if (row.tag != tag || row.size != size) continue;
    const uint32_t normalised = apply(row, version);
    // The first matching row decides, and its alert is returned only when the version was actually
    // changed, so a correct version stays silent.
    return {normalised, normalised != version ? row.alert : nullptr};
  }
  return {version, nullptr};
}

}  // namespace host::compat
