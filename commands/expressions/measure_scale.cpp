/*
 * Converts between a time inside a measure and a horizontal offset by linear interpolation along a
 * rising polyline of (EDU, EVPU) points. loadMeasureScale builds the points from the measure's
 * beat chart records and falls back to a straight line from its width and duration.
 */
#include "commands/expressions/measure_scale.h"

#include <algorithm>

#include "host/records/layouts.h"

namespace commands::expressions {
namespace {

int32_t clamp16(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// y at x on the polyline through the points (x first, y second, x rising).
template <bool Forward>
int32_t along(const std::vector<std::pair<int32_t, int32_t>>& points, int32_t value) {
  // With Forward false the pairs are read as (y, x), so the same code gives the inverse mapping.
  const auto x = [](const std::pair<int32_t, int32_t>& p) { return Forward ? p.first : p.second; };
  const auto y = [](const std::pair<int32_t, int32_t>& p) { return Forward ? p.second : p.first; };
  size_t segment = 0;
  while (segment + 2 < points.size() && value > x(points[segment + 1])) ++segment;
  const auto& a = points[segment];
  const auto& b = points[segment + 1];
  const int64_t dx = int64_t(x(b)) - x(a);
  // A segment with equal x values returns its start y and avoids division by zero.
  if (dx == 0) return clamp16(y(a));
  return clamp16(y(a) + (int64_t(value) - x(a)) * (int64_t(y(b)) - y(a)) / dx);
}

}  // namespace

MeasureScale::MeasureScale(std::vector<std::pair<int32_t, int32_t>> points) : points_(std::move(points)) {
  if (points_.size() < 2) points_ = {{0, 0}, {1, 1}};
}

MeasureScale MeasureScale::proportional(int32_t duration, int32_t width) {
  // A non-positive duration or width yields one EVPU per EDU.
  if (duration <= 0 || width <= 0) return MeasureScale({{0, 0}, {1, 1}});
  return MeasureScale({{0, 0}, {duration, width}});
}

int32_t MeasureScale::evpuAt(int32_t edu) const { return along<true>(points_, edu); }
int32_t MeasureScale::eduAt(int32_t evpu) const { return along<false>(points_, evpu); }

MeasureScale loadMeasureScale(host::FinaleHost& fx, host::compat::RecordAccess& records, int32_t measure) {
  namespace bc = records::beatchart;
  namespace m = records::measure;
  uint8_t header[bc::kSize] = {};
  uint32_t size = sizeof header;
  if (records.load(bc::kTag, measure, bc::kHeaderIndex, header, &size)) {
    const int32_t duration = bc::header::totalDuration.get(header);
    const int32_t width = bc::header::totalWidth.get(header);
    std::vector<std::pair<int32_t, int32_t>> points{{0, 0}};
    bool usable = duration > 0 && width > 0;
    for (int32_t index = 1; usable && index <= 1000; ++index) {
      uint8_t element[bc::kSize] = {};
      size = sizeof element;
      if (!records.load(bc::kTag, measure, index, element, &size)) break;
      const int32_t time = bc::element::time.get(element);
      const int32_t position = bc::element::position.get(element);
      // A chart whose times or positions fall back is not used.
      if (time < points.back().first || position < points.back().second || time > duration || position > width) {
        usable = false;
        break;
      }
      // A time-0 element moves the start point instead of adding a second point at x 0.
      if (time == 0) points.back().second = position;
      else points.emplace_back(time, position);
    }
    // A chart with no elements still becomes the two points (0,0) and (duration, width).
    if (usable && points.back().first < duration) points.emplace_back(duration, width);
    if (usable && points.size() >= 2) return MeasureScale(std::move(points));
  }
  uint8_t record[m::kSize] = {};
  size = sizeof record;
  // A missing measure record gives width 0, so the result is one EVPU per EDU.
  const int32_t width = records.load(m::kTag, measure, 0, record, &size) ? m::width.get(record) : 0;
  return MeasureScale::proportional(fx.GetMeasureDuration(measure), width);
}

}  // namespace commands::expressions
