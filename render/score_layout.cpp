/*
 * Lays out a document's measures as systems and pages for drawing, giving each measure a place and
 * a header of clef, key and time signature. measureWidth picks each measure's width from its
 * records. layoutScore fills systems left to right with these widths plus header room, and starts
 * a new system when a measure would pass the right edge. closeSystem starts a new page when a
 * closed system would pass the bottom margin.
 */
#include "render/score_layout.h"

#include <algorithm>
#include <cstdlib>

#include "host/records/layouts.h"
#include "simhost/document/document_queries.h"

namespace render {

namespace {
namespace m = records::measure;
namespace bc = records::beatchart;

// Horizontal room added before a measure's notes for each header part; keyRoom shows how the key's
// room grows.
constexpr int32_t kClefRoom = 84;
constexpr int32_t kAccidentalRoom = 22;
constexpr int32_t kTimeRoom = 60;
constexpr int32_t kHeaderPad = 12;
constexpr int32_t kDefaultWidthPerQuarter = 72;  // the host's width for a measure never laid out

bool chartPositioned(uint16_t positioning) {
  const uint16_t mode = positioning & m::kPositioningModeMask;
  return mode == 2 || mode == 6;
}

struct TimeSignature {
  int16_t beats = 0;
  int16_t beatDuration = 0;
  bool operator==(const TimeSignature&) const = default;
};

TimeSignature timeOf(const simhost::Document& document, int32_t measure) {
  const simhost::Bytes* record = document.record({m::kTag, measure, 0, 0});
  if (!record) return {};
  return {m::beats.get(record->data()), m::beatDuration.get(record->data())};
}

// Room for up to seven accidentals plus one pad, e.g. key -3 gives 3*22+12 = 78; key 0 and keys of
// 16384 or above take none.
int32_t keyRoom(int32_t key) {
  if (key >= 16384) return 0;
  const int32_t count = std::min(std::abs(key), 7);
  return count == 0 ? 0 : count * kAccidentalRoom + kHeaderPad;
}

}  // namespace

// Tries, in order: a missing measure record, the beat chart header, the stored width, then a width
// from the measure's duration.
int32_t measureWidth(const simhost::Document& document, int32_t measure) {
  const simhost::Bytes* record = document.record({m::kTag, measure, 0, 0});
  if (!record) return 4 * kDefaultWidthPerQuarter;
  // In positioning modes 2 and 6, with beat chart records present, the chart header's total width
  // wins, never below 24.
  if (chartPositioned(m::positioning.get(record->data())) && document.record({bc::kTag, measure, 1, 0}))
    if (const simhost::Bytes* header = document.record({bc::kTag, measure, bc::kHeaderIndex, 0}))
      return std::max<int32_t>(bc::header::totalWidth.get(header->data()), 24);
  const int32_t width = m::width.get(record->data());
  if (width > 0) return width;
  // Gives 72 per 1024 duration units: 4096 gives 288, while 512 gives 36, which rises to the floor
  // of 48.
  const int32_t duration = simhost::measureDuration(document, measure).value_or(4096);
  return std::max<int32_t>(48, int32_t(int64_t(duration) * kDefaultWidthPerQuarter / 1024));
}

ScoreLayout layoutScore(const simhost::Document& document, std::optional<Range> measures,
                        std::optional<Range> slots) {
  ScoreLayout layout;
  const int32_t staffCount = int32_t(document.staves().size());
  // Slot and measure ranges are clamped to what the document holds.
  const Range shownSlots = slots.value_or(Range{1, staffCount});
  for (int32_t slot = std::max(1, shownSlots.first); slot <= std::min(staffCount, shownSlots.last); ++slot)
    layout.staffIds.push_back(document.staffIdAtSlot(slot));
  const Range shownMeasures = measures.value_or(Range{1, document.measureCount()});
  const int32_t firstMeasure = std::max(1, shownMeasures.first);
  const int32_t lastMeasure = std::min(document.measureCount(), shownMeasures.last);

  // At least one staff is counted, so a system keeps a height even when no slots are shown.
  const int32_t staves = std::max<int32_t>(1, int32_t(layout.staffIds.size()));
  const int32_t systemHeight = (staves - 1) * kStaffDistance + 96;
  const int32_t systemLeft = kMargin + kNameIndent;
  const int32_t systemRight = kPageWidth - kMargin;

  PageLayout page;
  int32_t top = kFirstSystemTop;
  std::optional<SystemPlace> system;
  TimeSignature previousTime{};
  std::optional<int32_t> previousKey;
  // Starts a new page only if this page already holds a system, so a system taller than a page
  // still stays alone on it.
  auto closeSystem = [&] {
    if (!system) return;
    if (!page.systems.empty() && system->top + systemHeight > kPageHeight - kMargin) {
      // A new page; a system taller than a page gets a page of its own that is as tall as it needs.
      layout.pages.push_back(std::move(page));
      page = PageLayout{};
      // Moves the system and its staves up to where a page's first system sits.
      const int32_t shift = system->top - kFirstSystemTop;
      system->top -= shift;
      for (int32_t& staffTop : system->staffTops) staffTop -= shift;
    }
    page.height = std::max(page.height, system->top + systemHeight + kMargin);
    top = system->top + systemHeight + kSystemGap;
    page.systems.push_back(std::move(*system));
    system.reset();
  };

  for (int32_t measure = firstMeasure; measure <= lastMeasure; ++measure) {
    const int32_t width = measureWidth(document, measure);
    const TimeSignature time = timeOf(document, measure);
    const int32_t key = simhost::measureKeySignature(document, measure).value_or(0);
    // The first shown measure always shows its time. A key change needs a known previous key,
    // since a system's first measure shows its key anyway.
    const bool timeChanges = measure == firstMeasure || !(time == previousTime);
    const bool keyChanges = previousKey && *previousKey != key;
    // If the measure does not fit, the second pass places it at the start of a new system, where
    // no fit check is made.
    for (int pass = 0; pass < 2; ++pass) {
      MeasurePlace place{measure, 0, width, 0, false, false, false};
      int32_t x = system ? system->right() : systemLeft;
      place.headerLeft = x;
      if (!system) {
        place.clef = true;
        place.key = true;
        x += kHeaderPad + kClefRoom + keyRoom(key);
      } else if (keyChanges) {
        place.key = true;
        x += kHeaderPad + keyRoom(key);
      }
      if (timeChanges) {
        place.time = true;
        x += kTimeRoom;
      }
      if (place.clef || place.key || place.time) x += kHeaderPad;
      place.left = x;
      // A system's first measure is never moved on, so a measure wider than the system stands
      // alone.
      if (system && x + width > systemRight && !system->measures.empty()) {
        closeSystem();
        continue;  // again at the start of a new system
      }
      if (!system) {
        system = SystemPlace{};
        system->top = top;
        system->left = systemLeft;
        for (int32_t i = 0; i < staves; ++i) system->staffTops.push_back(top + i * kStaffDistance);
      }
      system->measures.push_back(place);
      break;
    }
    previousTime = time;
    previousKey = key;
  }
  closeSystem();
  // Keeps the last page unless it is empty and an earlier page exists, so a layout with no
  // measures still has one page.
  if (!page.systems.empty() || layout.pages.empty()) layout.pages.push_back(std::move(page));
  return layout;
}

}  // namespace render
