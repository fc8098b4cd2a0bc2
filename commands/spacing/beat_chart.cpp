/*
 * Keeps a measure's beat chart in memory and moves it to and from the host's records through a
 * RecordStore. Helpers turn the header and elements into fixed-size record bytes and back,
 * clamping 32-bit working values to 16 bits on the way out. loadBeatChart reads the header at
 * kHeaderIndex, then elements from index 1 until a load fails. saveBeatChart writes them back at
 * consecutive indexes and deletes any higher indexes up to the stored count.
 */
#include "commands/spacing/beat_chart.h"

#include <algorithm>
#include <array>
#include <limits>

#include "host/records/layouts.h"

namespace commands::spacing {

namespace bc = records::beatchart;

int16_t saturate16(int32_t value) {
  // For example, 40000 is saved as 32767 and -40000 as -32768, rather than wrapping to a value of
  // the other sign.
  return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

namespace {

using RecordBytes = std::array<uint8_t, bc::kSize>;

RecordBytes headerBytes(const ChartHeader& h) {
  RecordBytes bytes{};
  bc::header::totalDuration.set(bytes.data(), h.totalDuration);
  bc::header::totalWidth.set(bytes.data(), saturate16(h.totalWidth));
  bc::header::minimumWidth.set(bytes.data(), saturate16(h.minimumWidth));
  bc::header::allotment.set(bytes.data(), saturate16(h.allotment));
  bc::header::carried.set(bytes.data(), h.carried);
  return bytes;
}

ChartHeader headerFrom(const RecordBytes& bytes) {
  return ChartHeader{bc::header::totalDuration.get(bytes.data()), bc::header::totalWidth.get(bytes.data()),
                     bc::header::minimumWidth.get(bytes.data()), bc::header::allotment.get(bytes.data()),
                     bc::header::carried.get(bytes.data())};
}

RecordBytes elementBytes(const ChartElement& e) {
  RecordBytes bytes{};
  bc::element::time.set(bytes.data(), e.time);
  bc::element::position.set(bytes.data(), saturate16(e.position));
  bc::element::end.set(bytes.data(), saturate16(e.end));
  bc::element::minimumPosition.set(bytes.data(), saturate16(e.minimumPosition));
  bc::element::carried.set(bytes.data(), e.carried);
  return bytes;
}

ChartElement elementFrom(const RecordBytes& bytes) {
  return ChartElement{bc::element::time.get(bytes.data()), bc::element::position.get(bytes.data()),
                      bc::element::end.get(bytes.data()), bc::element::minimumPosition.get(bytes.data()),
                      bc::element::carried.get(bytes.data())};
}

}  // namespace

BeatChart::BeatChart() {
  // Slot 0 is a placeholder so that element i lives at slots_[i]; reserving kMaxElements + 1 slots
  // covers a full chart.
  slots_.reserve(kMaxElements + 1);
  slots_.emplace_back();
}

void BeatChart::clear() {
  header = ChartHeader{};
  // resize(1) keeps the placeholder. The stored count is reset too, so a clear before a load
  // forgets earlier indexes.
  slots_.resize(1);
  storedCount_ = 0;
}

void BeatChart::append(const ChartElement& element) { slots_.push_back(element); }

void BeatChart::truncate(int count) {
  // A negative count, or one not below count(), leaves the chart unchanged.
  if (count >= 0 && count < this->count()) slots_.resize(static_cast<size_t>(count) + 1);
}

// Compacts in place and keeps order. Elements past the end of marks are always kept, and marks[0]
// is never read.
void BeatChart::removeMarked(const std::vector<char>& marks) {
  size_t kept = 1;
  for (size_t i = 1; i < slots_.size(); ++i)
    if (i >= marks.size() || !marks[i]) slots_[kept++] = slots_[i];
  slots_.resize(kept);
}

int currentElementCount(const BeatChart& chart) {
  // Starts at element 2 because the first element may sit at time 0; for example, times 0, 480, 0,
  // 960 give 2.
  for (int i = 2; i <= chart.count(); ++i)
    if (chart.element(i).time == 0) return i - 1;
  return chart.count();
}

ChartLoad loadBeatChart(RecordStore& store, int32_t measure, BeatChart& chart) {
  chart.clear();
  RecordBytes bytes{};
  if (!store.load(bc::kTag, measure, bc::kHeaderIndex, bytes)) return ChartLoad::Missing;
  chart.header = headerFrom(bytes);
  // Elements end at the first index the host has no record for.
  for (int32_t index = 1; index <= BeatChart::kMaxElements; ++index) {
    if (!store.load(bc::kTag, measure, index, bytes)) break;
    chart.append(elementFrom(bytes));
  }
  chart.setStoredCount(chart.count());
  // A full chart is probed one index further. A record there means the host holds more than can be
  // kept, yet the first kMaxElements elements stay loaded.
  if (chart.count() == BeatChart::kMaxElements && store.load(bc::kTag, measure, BeatChart::kMaxElements + 1, bytes))
    return ChartLoad::TooLong;
  return ChartLoad::Loaded;
}

ChartSave saveBeatChart(RecordStore& store, int32_t measure, BeatChart& chart) {
  ChartSave result;
  const RecordBytes header = headerBytes(chart.header);
  if (!store.save(bc::kTag, measure, bc::kHeaderIndex, header)) {
    result.ok = false;
    return result;
  }
  // A refused write stops the save at once; records written before it stay written, and nothing is
  // deleted.
  for (int i = 1; i <= chart.count(); ++i) {
    const RecordBytes element = elementBytes(chart.element(i));
    if (!store.save(bc::kTag, measure, i, element)) {
      result.ok = false;
      return result;
    }
  }
  // From the top down, so that a refused delete never leaves a gap below a kept index.
  int stored = std::max(chart.storedCount(), chart.count());
  while (stored > chart.count()) {
    if (!store.remove(bc::kTag, measure, stored)) {
      result.ok = false;
      break;
    }
    ++result.deleted;
    --stored;
  }
  // After a refused delete, the stored count stays at the highest index still held, so a later
  // save retries the deletion from there.
  chart.setStoredCount(stored);
  return result;
}

}  // namespace commands::spacing
