/*
 * Builds a StaffInfo from the host's staff record and computes the height an entry-attached
 * expression is measured from. loadStaffInfo decodes the clef, percussion and hidden flags and
 * passes the line mask to setLines, which fills the three line positions. entryReferenceHeight
 * then reads the clef and middle-line step from that StaffInfo.
 */
#include "commands/align/staff_geometry.h"

#include <algorithm>

#include "host/records/layouts.h"

namespace commands::align {

void setLines(StaffInfo& staff, bool customLines, uint32_t lineMask) {
  staff.topLineStep = topLineStep(customLines, lineMask);
  staff.middleLineStep = middleLineStep(customLines, lineMask);
  staff.bottomLineSpace = bottomLineSpace(customLines, lineMask);
}

std::optional<StaffInfo> loadStaffInfo(host::compat::RecordAccess& records, int32_t staff) {
  namespace s = records::staff;
  uint8_t bytes[s::kOlderSize] = {};
  uint32_t size = sizeof bytes;
  // No record means no StaffInfo, rather than a default normal staff.
  if (!records.load(s::kTag, staff, 0, bytes, &size)) return std::nullopt;
  const uint16_t notation = s::notation.get(bytes);
  StaffInfo info;
  info.staff = staff;
  info.clef = s::clef.get(bytes);
  info.usesPercussionMap = s::percussionMap.get(bytes) != 0;
  info.percussionNotation = (notation & s::kPercussionNotation) != 0;
  info.hidden = (notation & s::kHidden) != 0;
  // The mask is used only when the custom-lines bit is set; otherwise the normal five-line
  // geometry applies.
  setLines(info, (notation & s::kCustomLines) != 0, s::lineMask.get(bytes));
  return info;
}

int32_t entryReferenceHeight(const uint8_t* entry, bool lowest, int32_t key, const StaffInfo& staff,
                             uint16_t noteId) {
  namespace e = records::exentry;
  namespace n = records::exnote;
  const bool isNote = (e::flags.get(entry) & e::kIsNote) != 0;
  // The count is capped at kMaxNotes so the loop never reads past the record's note slots.
  const int count = std::min<int>(e::noteCount.get(entry), e::kMaxNotes);
  // A rest, or an entry with no notes, gives the middle of the staff: 12 × -4 = -48 on a normal
  // staff.
  if (!isNote || count == 0) return kEvpuPerStep * staff.middleLineStep;

  auto stepOf = [&](int i) { return int32_t(n::displacement.get(entry + e::noteOffset(i))); };
  int32_t chosen = stepOf(0);
  // Starts from note 0 and keeps the highest displacement, or the lowest when lowest is set.
  for (int i = 1; i < count; ++i) chosen = lowest ? std::min(chosen, stepOf(i)) : std::max(chosen, stepOf(i));
  // A matching note id overrides that choice, and the last match wins. With no match the extreme
  // note stays.
  if (noteId != 0)
    for (int i = 0; i < count; ++i)
      if (n::noteId.get(entry + e::noteOffset(i)) == noteId) chosen = stepOf(i);
  // Displacements count from the key's tonic, and middle C's step for the clef is added, at 12
  // EVPU per step.
  return kEvpuPerStep * (tonicStep(key) + chosen) + kEvpuPerStep * middleCStep(staff.clef);
}

}  // namespace commands::align
