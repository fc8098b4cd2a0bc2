#pragma once
// Small beat charts for the spacing tests: an in-memory record store, builders for
// charts and measure records, and a comparison that names the differing field.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "commands/spacing/beat_chart.h"
#include "commands/spacing/record_store.h"
#include "host/records/layouts.h"
#include "host/records/record_kinds.h"

namespace spacing_test {

using commands::spacing::RecordStore;
namespace bc = records::beatchart;

class MemoryStore : public RecordStore {
 public:
  using Key = std::tuple<uint32_t, int32_t, int32_t>;
  std::map<Key, std::vector<uint8_t>> records;
  std::vector<std::string> log;      // writes and deletes in order: "save otBC 2/3", "remove otBC 2/5"
  std::set<Key> refuse;              // writes and deletes of these keys fail
  int loads = 0;

  bool load(uint32_t tag, int32_t key1, int32_t key2, std::span<uint8_t> bytes) override {
    ++loads;
    const auto found = records.find({tag, key1, key2});
    if (found == records.end()) return false;
    std::fill(bytes.begin(), bytes.end(), 0);
    std::copy_n(found->second.begin(), std::min(found->second.size(), bytes.size()), bytes.begin());
    return true;
  }
  bool save(uint32_t tag, int32_t key1, int32_t key2, std::span<const uint8_t> bytes) override {
    if (refuse.count({tag, key1, key2})) return false;
    log.push_back("save " + records::tagToText(tag) + " " + std::to_string(key1) + "/" + std::to_string(key2));
    records[{tag, key1, key2}] = std::vector<uint8_t>(bytes.begin(), bytes.end());
    return true;
  }
  bool remove(uint32_t tag, int32_t key1, int32_t key2) override {
    if (refuse.count({tag, key1, key2})) return false;
    log.push_back("remove " + records::tagToText(tag) + " " + std::to_string(key1) + "/" + std::to_string(key2));
    return records.erase({tag, key1, key2}) == 1;
  }
  // Writes of the beat chart only (saves of other records left out).
  std::vector<std::string> chartLog() const {
    std::vector<std::string> out;
    for (const std::string& line : log)
      if (line.find("otBC") != std::string::npos) out.push_back(line);
    return out;
  }
};

struct Element {
  int32_t time = 0;
  int32_t position = 0;
  int32_t end = 0;
  int32_t minimumPosition = 0;
  bool operator==(const Element&) const = default;
};

struct Chart {
  int32_t totalDuration = 0;
  int32_t totalWidth = 0;
  int32_t minimumWidth = 0;
  int32_t allotment = 0;
  std::vector<Element> elements;
};

// A chart whose ends follow the positions: each end is the next position, the
// last end the barline. Elements are {time, position, minimum position}.
struct Placed {
  int32_t time, position, minimumPosition;
};
inline Chart consistentChart(int32_t totalDuration, int32_t barline, int32_t minimumWidth,
                             std::vector<Placed> placed, int32_t allotment = 0) {
  Chart chart{totalDuration, barline, minimumWidth, allotment, {}};
  for (size_t i = 0; i < placed.size(); ++i) {
    const int32_t end = i + 1 < placed.size() ? placed[i + 1].position : barline;
    chart.elements.push_back({placed[i].time, placed[i].position, end, placed[i].minimumPosition});
  }
  return chart;
}

// Four quarter notes at 20, 65, 110, 155, barline 200, minimum steps of 10: with a
// measure width of 224 its fitted positions are its positions.
inline Chart fourQuarters() {
  return consistentChart(4096, 200, 40, {{0, 20, 0}, {1024, 65, 10}, {2048, 110, 20}, {3072, 155, 30}});
}
inline constexpr int16_t kFourQuartersWidth = 224;

inline std::vector<uint8_t> chartRecord(int32_t a, int32_t b, int32_t c, int32_t d) {
  std::vector<uint8_t> bytes(bc::kSize, 0);
  bc::element::time.set(bytes.data(), a);  // same offsets as the header's fields
  bc::element::position.set(bytes.data(), static_cast<int16_t>(b));
  bc::element::end.set(bytes.data(), static_cast<int16_t>(c));
  bc::element::minimumPosition.set(bytes.data(), static_cast<int16_t>(d));
  return bytes;
}

inline void storeChart(MemoryStore& store, int32_t measure, const Chart& chart) {
  store.records[{bc::kTag, measure, 0}] =
      chartRecord(chart.totalDuration, chart.totalWidth, chart.minimumWidth, chart.allotment);
  for (size_t i = 0; i < chart.elements.size(); ++i) {
    const Element& e = chart.elements[i];
    store.records[{bc::kTag, measure, int32_t(i + 1)}] = chartRecord(e.time, e.position, e.end, e.minimumPosition);
  }
}

// The chart as the host holds it; fails the test when its element indexes have a gap.
inline Chart storedChart(const MemoryStore& store, int32_t measure) {
  Chart chart;
  int32_t highest = 0;
  for (const auto& [key, bytes] : store.records) {
    const auto& [tag, key1, key2] = key;
    if (tag != bc::kTag || key1 != measure) continue;
    if (key2 == 0) {
      chart.totalDuration = bc::header::totalDuration.get(bytes.data());
      chart.totalWidth = bc::header::totalWidth.get(bytes.data());
      chart.minimumWidth = bc::header::minimumWidth.get(bytes.data());
      chart.allotment = bc::header::allotment.get(bytes.data());
      continue;
    }
    highest = std::max(highest, key2);
    chart.elements.push_back({bc::element::time.get(bytes.data()), bc::element::position.get(bytes.data()),
                              bc::element::end.get(bytes.data()), bc::element::minimumPosition.get(bytes.data())});
  }
  EXPECT_EQ(highest, int32_t(chart.elements.size())) << "measure " << measure << ": element indexes have a gap";
  return chart;
}

inline std::string describeElement(const Element& e);
inline void PrintTo(const Element& e, std::ostream* out) { *out << describeElement(e); }

inline std::string describeElement(const Element& e) {
  std::ostringstream out;
  out << "{time " << e.time << ", position " << e.position << ", end " << e.end << ", minimum " << e.minimumPosition
      << "}";
  return out.str();
}

// Compares two charts field by field, naming the element and field that differ.
inline void expectChart(const Chart& actual, const Chart& expected, const std::string& where) {
  EXPECT_EQ(actual.totalDuration, expected.totalDuration) << where << ": total duration";
  EXPECT_EQ(actual.totalWidth, expected.totalWidth) << where << ": total width (barline)";
  EXPECT_EQ(actual.minimumWidth, expected.minimumWidth) << where << ": minimum width";
  EXPECT_EQ(actual.allotment, expected.allotment) << where << ": allotment";
  ASSERT_EQ(actual.elements.size(), expected.elements.size()) << where << ": element count";
  for (size_t i = 0; i < actual.elements.size(); ++i)
    EXPECT_EQ(actual.elements[i], expected.elements[i])
        << where << ": element " << i + 1 << " is " << describeElement(actual.elements[i]) << ", expected "
        << describeElement(expected.elements[i]);
}

inline std::vector<uint8_t> measureRecord(int16_t width, uint16_t positioning = 2, uint16_t flags = 0) {
  std::vector<uint8_t> bytes(records::measure::kSize, 0);
  records::measure::width.set(bytes.data(), width);
  records::measure::positioning.set(bytes.data(), positioning);
  records::measure::flags.set(bytes.data(), flags);
  return bytes;
}

}  // namespace spacing_test
