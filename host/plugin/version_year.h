#pragma once
// Finale's release year, derived from the host version number Finale hands to
// FinaleExtensionVersion. Every version test of the plug-in compares this year.
#include <cstdint>

namespace host::plugin {

// The release year: 1997, 1998, 2000 .. 2003 for the early major releases (there
// was no 1999), then the major byte plus 1995 (0x09000000 is 2004).
int32_t versionYearOf(uint32_t hostVersionNumber);

// Hosts before this number keep smart shapes in their older record variant.
inline constexpr uint32_t kNewSmartShapeHostVersion = 0x09000000;
constexpr bool usesOlderSmartShapeRecord(uint32_t hostVersionNumber) {
  return hostVersionNumber < kNewSmartShapeHostVersion;
}

}  // namespace host::plugin
