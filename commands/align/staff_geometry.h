#pragma once
// Vertical geometry of a staff: where its top, middle and bottom lines are, where
// middle C sits for its clef, and the reference heights that expressions are
// measured from. Heights are EVPU from the top line of a normal five-line staff
// (12 per step, 24 per staff space, positive up). A staff with custom lines has
// one mask bit per line, a staff space apart, so its top line T counts spaces.
#include <cstdint>
#include <optional>

#include "host/compat/record_access.h"
#include "host/records/staff_steps.h"

namespace commands::align {

inline constexpr int32_t kEvpuPerStep = 12;
inline constexpr int32_t kEvpuPerSpace = 24;

struct StaffInfo {
  int32_t staff = 0;
  int16_t clef = 0;
  bool usesPercussionMap = false;
  bool percussionNotation = false;
  bool hidden = false;
  int32_t topLineStep = 0;       // T in staff spaces: 0 for a normal staff, negative when custom lines start lower
  int32_t middleLineStep = -4;   // steps: the middle of the staff, where a rest sits
  int32_t bottomLineSpace = -4;  // staff spaces: the bottom line
};

// The geometry of a normal staff or of one with these custom lines.
void setLines(StaffInfo& staff, bool customLines, uint32_t lineMask);

// The staff's record (EDTStaffSpec); nothing when the host has no record of it.
std::optional<StaffInfo> loadStaffInfo(host::compat::RecordAccess& records, int32_t staff);

// T of a staff, middle C of a clef, tonic of a key: the host's staff positions.
using records::bottomLineSpace;
using records::middleCStep;
using records::middleLineStep;
using records::tonicStep;
using records::topLineStep;

// The reference height of an entry (146-byte EXENTRY) for an expression: the
// staff position of its highest note, or of its lowest with `lowest`, or of the
// note with that id when one is given and found; a rest gives the middle of the
// staff (-48, the middle line, on a normal staff).
int32_t entryReferenceHeight(const uint8_t* entry, bool lowest, int32_t key, const StaffInfo& staff,
                             uint16_t noteId = 0);

// Default height for everything below the staff, D: 60 EVPU under its bottom line
// (-156 on a normal staff).
constexpr int32_t kBelowBottomLine = 60;
constexpr int32_t defaultBelowHeight(const StaffInfo& staff) {
  return kEvpuPerSpace * staff.bottomLineSpace - kBelowBottomLine;
}

// Reference height of a hairpin that is not attached to notes: 24 x T - adjustment
// - 12, measured from the top line.
constexpr int32_t hairpinReferenceHeight(int32_t topLineStep, int32_t adjustment) {
  return kEvpuPerSpace * topLineStep - adjustment - 12;
}

// The lowest height above the staff that keeps clear of its lines.
inline constexpr int32_t kClearAboveHeight = 20;

}  // namespace commands::align
