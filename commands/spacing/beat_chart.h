#pragma once
// A measure's beat chart in memory: the header and elements 1..n, loaded from and
// saved to the host's 'otBC' records. Values are held as 32-bit numbers while a
// command works on them and saturate to the record's 16 bits when saved.
#include <cstdint>
#include <vector>

#include "commands/spacing/record_store.h"

namespace commands::spacing {

// A working value as a 16-bit record field: clamped, never wrapped.
int16_t saturate16(int32_t value);

struct ChartHeader {
  int32_t totalDuration = 0;  // measure length, EDU
  int32_t totalWidth = 0;     // barline position, EVPU
  int32_t minimumWidth = 0;   // lowest allowed barline position
  int32_t allotment = 0;      // follows shifts made with allotment
  int16_t carried = 0;
  bool operator==(const ChartHeader&) const = default;
};

struct ChartElement {
  int32_t time = 0;             // EDU from the measure start
  int32_t position = 0;         // EVPU
  int32_t end = 0;              // next element's position; the barline for the last
  int32_t minimumPosition = 0;  // lowest allowed position
  int16_t carried = 0;
  bool operator==(const ChartElement&) const = default;
};

class BeatChart {
 public:
  // The host keeps more, but a chart longer than this is not edited (see ChartLoad).
  static constexpr int kMaxElements = 999;

  BeatChart();

  ChartHeader header;

  int count() const { return static_cast<int>(slots_.size()) - 1; }
  // Element i, 1-based as the host numbers them.
  ChartElement& element(int i) { return slots_[static_cast<size_t>(i)]; }
  const ChartElement& element(int i) const { return slots_[static_cast<size_t>(i)]; }

  void clear();
  void append(const ChartElement& element);
  // Keeps elements 1..count.
  void truncate(int count);
  // Drops every element i with marks[i] set (marks indexed 0..count()).
  void removeMarked(const std::vector<char>& marks);

  // How many element records the host held after the last load or save; a save
  // deletes the indexes above count() up to this.
  int storedCount() const { return storedCount_; }
  void setStoredCount(int count) { storedCount_ = count; }

  // Compares header and elements (not the stored count).
  bool sameContent(const BeatChart& other) const { return header == other.header && slots_ == other.slots_; }

 private:
  std::vector<ChartElement> slots_;  // slot 0 unused, so element i is slots_[i]
  int storedCount_ = 0;
};

// How many leading elements make up the chart as the host reads it: an element
// after the first whose time is 0 is left over from an earlier layout and ends
// the chart.
int currentElementCount(const BeatChart& chart);

enum class ChartLoad {
  Loaded,
  Missing,  // the host returned no header
  TooLong,  // the host holds more than kMaxElements elements: saving would leave the rest stale
};

ChartLoad loadBeatChart(RecordStore& store, int32_t measure, BeatChart& chart);

struct ChartSave {
  bool ok = true;       // false: the host refused a write; nothing was deleted
  int32_t deleted = 0;  // element records deleted from the top
};

// Writes the header and elements 1..n at consecutive indexes, then deletes the
// indexes n+1..storedCount from the top, so the host's elements stay dense.
ChartSave saveBeatChart(RecordStore& store, int32_t measure, BeatChart& chart);

}  // namespace commands::spacing
