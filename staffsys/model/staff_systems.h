#pragma once
// The document's staff systems (TStaffSystems) and pages (TPages), read from the
// system records and the page records.
#include <array>
#include <cstdint>
#include <vector>

#include "host/records/layouts.h"
#include "staffsys/model/staff_host.h"

namespace staffsys {

// The system record in the form the plug-in reads and writes (24 bytes).
using SystemRecord = std::array<uint8_t, records::staff_system::kOlderSize>;

struct StaffSystem {
  int32_t number = 0;
  SystemRecord record{};
  int32_t firstMeasure() const { return records::staff_system::firstMeasure.get(record.data()); }
  int32_t endMeasure() const { return records::staff_system::endMeasure.get(record.data()); }  // exclusive
  int32_t top() const { return records::staff_system::top.get(record.data()); }
  bool optimized() const {
    return (records::staff_system::flags.get(record.data()) & records::staff_system::kOptimized) != 0;
  }
  // A system holds measures when it ends after it starts.
  bool valid() const { return firstMeasure() > 0 && firstMeasure() < endMeasure(); }
};

class TStaffSystems {
 public:
  explicit TStaffSystems(StaffHost& host) : host_(&host) {}
  // Reads systems 1, 2, ... up to the first missing one.
  void load();
  int count() const { return int(systems_.size()); }
  // 1-based; null out of range.
  const StaffSystem* at(int number) const;
  // The system holding the measure (0 when none).
  int systemOfMeasure(int32_t measure) const;
  // Writes the system record back and updates the list; the record's tag follows the host's year.
  bool save(int number, const SystemRecord& record);
  // The tag of system records on this host.
  uint32_t tag() const;

 private:
  StaffHost* host_;
  std::vector<StaffSystem> systems_;
};

struct Page {
  int32_t number = 0;
  int32_t firstSystem = 0;
  int32_t height = 0;  // EVPU
};

class TPages {
 public:
  explicit TPages(StaffHost& host) : host_(&host) {}
  // Reads pages 1, 2, ... up to the first missing one. A page whose first system
  // is not after the previous page's (or names no system of `systemCount` when
  // given) ends the list.
  void load(int systemCount = -1);
  int count() const { return int(pages_.size()); }
  const Page* at(int number) const;
  // The page holding the system (0 when none); a page's systems run to the next page's first.
  int pageOfSystem(int system) const;
  // The page's systems: first and one after the last.
  std::pair<int, int> systemsOf(int page, int systemCount) const;

 private:
  StaffHost* host_;
  std::vector<Page> pages_;
};

}  // namespace staffsys
