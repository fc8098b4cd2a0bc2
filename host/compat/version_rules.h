#pragma once
// The version argument of a record load or save tells the host which layout the
// caller's buffer has. Callers pass the size of the layout they use; these rules
// bring the version argument in line with that size, so that every caller can
// pass the current interface version and still read an older layout.
#include <cstdint>

namespace host::compat {

enum class VersionRule : uint8_t {
  Set,      // the version becomes the rule's version
  AtLeast,  // raised to the rule's version when lower
  AtMost,   // lowered to the rule's version when higher
};

struct VersionRow {
  uint32_t tag;
  uint32_t size;  // the caller's buffer size
  VersionRule rule;
  uint32_t version;
  // Host alert shown when the rule changes the version, or null.
  const char* alert;
};

struct NormalisedVersion {
  uint32_t version;
  const char* alert;  // the alert to show (the version was wrong), or null
};

NormalisedVersion normaliseVersion(uint32_t tag, uint32_t size, uint32_t version);

}  // namespace host::compat
