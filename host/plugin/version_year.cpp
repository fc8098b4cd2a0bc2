#include "host/plugin/version_year.h"

namespace host::plugin {
namespace {

struct EarlyRelease {
  uint32_t below;  // host version numbers below this one
  int32_t year;
};

// The majors 3 to 8 do not follow the year rule of the later releases.
constexpr EarlyRelease kEarlyReleases[] = {
    {0x04000000, 1997}, {0x05000000, 1998}, {0x06000000, 2000},
    {0x07000000, 2001}, {0x08000000, 2002}, {0x09000000, 2003},
};

constexpr int32_t kYearOfMajorZero = 1995;

}  // namespace

int32_t versionYearOf(uint32_t hostVersionNumber) {
  for (const EarlyRelease& release : kEarlyReleases)
    if (hostVersionNumber < release.below) return release.year;
  return static_cast<int32_t>(hostVersionNumber >> 24) + kYearOfMajorZero;
}

}  // namespace host::plugin
