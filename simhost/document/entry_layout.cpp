#include "simhost/document/entry_layout.h"

#include <algorithm>
#include <climits>
#include <vector>

// The host and the commands share one table of staff positions (clefs, keys,
// custom line sets), so a note is laid out where the commands measure it.
#include "host/records/staff_steps.h"
#include "simhost/document/document_queries.h"

namespace simhost {

namespace {

namespace ex = records::exentry;
namespace en = records::exnote;
namespace bc = records::beatchart;
namespace m = records::measure;
namespace st = records::staff;

constexpr int32_t kEvpuPerStep = 12;
constexpr int32_t kNoteheadWidth = 28;
constexpr int32_t kWholeNoteheadWidth = 40;  // whole notes and longer, which have no stem
constexpr int32_t kNoteheadHalfHeight = 12;  // a notehead is one space high
constexpr int32_t kStemLength = 84;          // 3.5 spaces beyond the outermost note
constexpr int32_t kRestWidth = 24;
constexpr int32_t kRestHalfHeight = 24;      // a rest spans two spaces around the middle line
// Without a beat chart the entries are spread over the measure width less a space at each end.
constexpr int32_t kLeadingSpace = 24;
constexpr int32_t kTrailingSpace = 24;
// A measure whose width is 0 (never laid out by hand) is as wide as 72 EVPU per quarter note.
constexpr int32_t kDefaultWidthPerQuarter = 72;
constexpr int32_t kQuarter = 1024;
constexpr int32_t kNonlinearKeys = 16384;  // key numbers from here on are nonlinear keys
constexpr uint16_t kChartModes[] = {2, 6};  // positioning modes that place notes by the beat chart

struct ChartPoint {
  int32_t time;
  int32_t position;
};

// The beat chart's elements and its barline, when the measure is positioned by
// it and it has at least one element.
std::vector<ChartPoint> chartPoints(const Document& document, int32_t measure, uint16_t positioning) {
  const uint16_t mode = positioning & m::kPositioningModeMask;
  if (std::find(std::begin(kChartModes), std::end(kChartModes), mode) == std::end(kChartModes)) return {};
  const Bytes* header = document.record({bc::kTag, measure, bc::kHeaderIndex, 0});
  if (!header) return {};
  std::vector<ChartPoint> points;
  for (int32_t index = 1;; ++index) {
    const Bytes* element = document.record({bc::kTag, measure, index, 0});
    if (!element) break;
    points.push_back({bc::element::time.get(element->data()), bc::element::position.get(element->data())});
  }
  if (points.empty()) return {};
  points.push_back({bc::header::totalDuration.get(header->data()), bc::header::totalWidth.get(header->data())});
  return points;
}

// The position of a time on the chart: an element's own position, or the
// straight line between the elements (or the barline) around it.
int32_t positionOnChart(const std::vector<ChartPoint>& points, int32_t time) {
  ChartPoint before{0, 0};
  for (const ChartPoint& point : points) {
    if (point.time >= time) {
      if (point.time == time || point.time <= before.time) return point.position;
      return before.position +
             int32_t(int64_t(point.position - before.position) * (time - before.time) / (point.time - before.time));
    }
    before = point;
  }
  return points.back().position;
}

int32_t positionByWidth(int32_t width, int32_t duration, int32_t time) {
  if (duration <= 0) return kLeadingSpace;
  if (width <= 0) width = int32_t(int64_t(duration) * kDefaultWidthPerQuarter / kQuarter);
  const int64_t usable = std::max(0, width - kLeadingSpace - kTrailingSpace);
  return kLeadingSpace + int32_t(usable * std::clamp(time, 0, duration) / duration);
}

// The entry's bytes in the staff and measure, any layer.
const uint8_t* findEntry(const Document& document, int32_t entryNumber, int32_t staffId, int32_t measure) {
  for (int32_t layer = 1; layer <= kLayers; ++layer) {
    const Bytes* frame = document.frame({staffId, measure, layer});
    if (!frame) continue;
    for (size_t at = 0; at + ex::kSize <= frame->size(); at += ex::kSize)
      if (ex::number.get(frame->data() + at) == entryNumber) return frame->data() + at;
  }
  return nullptr;
}

struct StaffGeometry {
  int16_t clef = 0;
  int32_t middleLineStep = -4;  // the middle of the staff: a rest sits there, stems turn there
  bool hidden = false;
};

StaffGeometry staffGeometry(const Document& document, int32_t staffId) {
  StaffGeometry geometry;
  const Bytes* record = document.record({st::kTag, staffId, 0, 0});
  if (!record) return geometry;
  const uint16_t notation = st::notation.get(record->data());
  geometry.clef = st::clef.get(record->data());
  geometry.hidden = (notation & st::kHidden) != 0;
  geometry.middleLineStep =
      records::middleLineStep((notation & st::kCustomLines) != 0, st::lineMask.get(record->data()));
  return geometry;
}

LayoutBox unite(const LayoutBox& a, const LayoutBox& b) {
  return {std::max(a.top, b.top), std::min(a.bottom, b.bottom), std::min(a.left, b.left), std::max(a.right, b.right)};
}

void layOutRest(EntryLayout& layout, int32_t x, int32_t middleLine) {
  layout.entry = {middleLine + kRestHalfHeight, middleLine - kRestHalfHeight, x, x + kRestWidth};
}

void layOutNotes(EntryLayout& layout, const uint8_t* entry, int32_t x, int32_t middleLine, int32_t key,
                 const StaffGeometry& staff) {
  const int count = std::min<int>(ex::noteCount.get(entry), ex::kMaxNotes);
  const int32_t tonic = key >= kNonlinearKeys ? 0 : records::tonicStep(key);
  const int32_t middleC = records::middleCStep(staff.clef);
  std::vector<int32_t> heights(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    heights[size_t(i)] = kEvpuPerStep * (tonic + en::displacement.get(entry + ex::noteOffset(i)) + middleC);
  const int32_t highest = *std::max_element(heights.begin(), heights.end());
  const int32_t lowest = *std::min_element(heights.begin(), heights.end());

  const bool stemmed = ex::duration.get(entry) < 4 * kQuarter;
  const int32_t headWidth = stemmed ? kNoteheadWidth : kWholeNoteheadWidth;
  const bool stemUp = middleLine - lowest > highest - middleLine;

  // Seconds: walking away from the stem's root, a note a step beyond one on the
  // usual side goes to the other side of the stem.
  std::vector<int> order(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) order[size_t(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return stemUp ? heights[size_t(a)] < heights[size_t(b)] : heights[size_t(a)] > heights[size_t(b)];
  });
  std::vector<bool> otherSide(static_cast<size_t>(count), false);
  for (size_t k = 1; k < order.size(); ++k) {
    const int previous = order[k - 1];
    const int current = order[k];
    otherSide[size_t(current)] =
        !otherSide[size_t(previous)] && std::abs(heights[size_t(current)] - heights[size_t(previous)]) == kEvpuPerStep;
  }

  bool first = true;
  for (int i = 0; i < count; ++i) {
    const int32_t left = otherSide[size_t(i)] ? (stemUp ? x + headWidth : x - headWidth) : x;
    const LayoutBox box{heights[size_t(i)] + kNoteheadHalfHeight, heights[size_t(i)] - kNoteheadHalfHeight, left,
                        left + headWidth};
    layout.notes[size_t(i)] = box;
    layout.entry = first ? box : unite(layout.entry, box);
    first = false;
  }
  if (!stemmed) return;
  if (stemUp)
    layout.entry.top = std::max({layout.entry.top, highest + kStemLength, middleLine});
  else
    layout.entry.bottom = std::min({layout.entry.bottom, lowest - kStemLength, middleLine});
}

}  // namespace

int32_t horizontalPositionOf(const Document& document, int32_t measure, int32_t time) {
  const Bytes* record = document.record({m::kTag, measure, 0, 0});
  if (!record) return positionByWidth(0, 0, time);
  const std::vector<ChartPoint> points = chartPoints(document, measure, m::positioning.get(record->data()));
  if (!points.empty()) return positionOnChart(points, time);
  return positionByWidth(m::width.get(record->data()), measureDuration(document, measure).value_or(0), time);
}

std::optional<EntryLayout> layoutEntry(const Document& document, int32_t entryNumber, int32_t staffId,
                                       int32_t measure) {
  if (!hasStaff(document, staffId) || !hasMeasure(document, measure)) return std::nullopt;
  const StaffGeometry staff = staffGeometry(document, staffId);
  if (staff.hidden) return std::nullopt;
  const uint8_t* entry = findEntry(document, entryNumber, staffId, measure);
  if (!entry) return std::nullopt;

  EntryLayout layout;
  layout.noteCount = ex::noteCount.get(entry);
  const int32_t x = horizontalPositionOf(document, measure, ex::position.get(entry)) + ex::horizontalOffset.get(entry);
  const int32_t middleLine = kEvpuPerStep * staff.middleLineStep;
  const bool isNote = (ex::flags.get(entry) & ex::kIsNote) != 0 && layout.noteCount > 0;
  if (isNote)
    layOutNotes(layout, entry, x, middleLine, measureKeySignature(document, measure).value_or(0), staff);
  else
    layOutRest(layout, x, middleLine);
  return layout;
}

void writeEntryMetrics(const EntryLayout& layout, uint8_t* metrics) {
  namespace em = records::entry_metrics;
  auto clamp16 = [](int32_t value) { return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); };
  std::fill(metrics, metrics + em::kSize, uint8_t(0));
  em::noteCount.set(metrics, clamp16(layout.noteCount));
  em::top.set(metrics, clamp16(layout.entry.top));
  em::bottom.set(metrics, clamp16(layout.entry.bottom));
  em::left.set(metrics, clamp16(layout.entry.left));
  em::right.set(metrics, clamp16(layout.entry.right));
  const int boxes = std::min<int32_t>(layout.noteCount, em::kMaxNotes);
  for (int i = 0; i < boxes; ++i) {
    const em::NoteBox note = em::note(i);
    const LayoutBox& box = layout.notes[size_t(i)];
    note.top.set(metrics, clamp16(box.top));
    note.bottom.set(metrics, clamp16(box.bottom));
    note.left.set(metrics, clamp16(box.left));
    note.right.set(metrics, clamp16(box.right));
  }
}

}  // namespace simhost
