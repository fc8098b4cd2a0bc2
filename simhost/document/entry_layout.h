#pragma once
// Where the replacement host lays out an entry on the page, for FX_GetEntryMetrics.
// The host does not engrave; it follows a small, fixed model that is good enough
// for commands that ask whether something lies above or below the staff or near
// a note:
//
// - Heights are EVPU from the top line of a five-line staff (12 per step,
//   positive up). A note sits at the staff position of its key's tonic plus its
//   displacement, seen through the staff's clef. Noteheads are one space high.
// - Horizontal positions are EVPU from the measure's left edge: from the beat
//   chart when the measure is positioned by it (modes 2 and 6), otherwise spread
//   evenly by time over the measure width.
// - Stems by the usual rule: the note farthest from the middle line decides,
//   a tie or the middle line itself goes down; stems are 3.5 spaces long and reach
//   at least the middle line; notes of a whole note or longer have none.
// - In a chord, a note a second away from one on the stem's usual side goes to
//   the other side of the stem.
// docs/host.md gives the numbers.
#include <array>
#include <cstdint>
#include <optional>

#include "host/records/layouts.h"
#include "simhost/document/document.h"

namespace simhost {

struct LayoutBox {
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t left = 0;
  int32_t right = 0;
  bool operator==(const LayoutBox&) const = default;
};

struct EntryLayout {
  // The entry's note count as the entry holds it; boxes exist for the first twelve.
  int32_t noteCount = 0;
  LayoutBox entry;                                            // noteheads, stem and rest together
  std::array<LayoutBox, records::entry_metrics::kMaxNotes> notes{};  // in the entry's note order
};

// The layout of the entry with that number in the staff and measure (any layer);
// nothing when the entry is not there or the staff is hidden (hidden staves are
// not laid out).
std::optional<EntryLayout> layoutEntry(const Document& document, int32_t entryNumber, int32_t staffId,
                                       int32_t measure);

// The layout in the host's 'entry metrics' bytes (records::entry_metrics).
void writeEntryMetrics(const EntryLayout& layout, uint8_t* metrics);

// The horizontal position (EVPU from the measure's left edge) of a time (EDU from
// the measure start) in the measure, as the layout places entries.
int32_t horizontalPositionOf(const Document& document, int32_t measure, int32_t time);

}  // namespace simhost
