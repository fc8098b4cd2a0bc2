/*
 * Reads the staff systems and the pages of the document into lists numbered from 1, answers which
 * system holds a measure and which page holds a system, and writes system records back. Both loads
 * stop at the first record the host does not give. Systems are read and saved at the older 24-byte
 * size under a tag chosen by the host's year, so load and save always agree on the layout.
 */
#include "staffsys/model/staff_systems.h"

namespace staffsys {

namespace sy = records::staff_system;
namespace pg = records::page;

// Hosts from sy::kFromYear on keep system records under the newer tag; earlier hosts use the older
// tag.
uint32_t TStaffSystems::tag() const { return host_->versionYear >= sy::kFromYear ? sy::kTag : sy::kOlderTag; }

void TStaffSystems::load() {
  systems_.clear();
  for (int32_t number = 1; number <= INT16_MAX; ++number) {
    StaffSystem system;
    system.number = number;
    // The size is reset on every pass because the load may change it.
    uint32_t size = sy::kOlderSize;
    if (!host_->records.load(tag(), number, 0, system.record.data(), &size)) break;
    systems_.push_back(system);
  }
}

const StaffSystem* TStaffSystems::at(int number) const {
  if (number < 1 || number > count()) return nullptr;
  return &systems_[size_t(number) - 1];
}

int TStaffSystems::systemOfMeasure(int32_t measure) const {
  // The first valid system whose half-open range firstMeasure..endMeasure holds the measure wins.
  for (const StaffSystem& system : systems_)
    if (system.valid() && system.firstMeasure() <= measure && measure < system.endMeasure()) return system.number;
  return 0;
}

bool TStaffSystems::save(int number, const SystemRecord& record) {
  if (number < 1 || number > count()) return false;
  if (!host_->records.save(tag(), number, 0, record.data(), sy::kOlderSize)) return false;
  systems_[size_t(number) - 1].record = record;
  return true;
}

void TPages::load(int systemCount) {
  pages_.clear();
  int32_t previous = 0;
  for (int32_t number = 1; number <= INT16_MAX; ++number) {
    uint8_t record[pg::kSize] = {};
    uint32_t size = pg::kSize;
    if (!host_->records.load(pg::kTag, number, 0, record, &size)) break;
    Page page{number, pg::firstSystem.get(record), pg::height.get(record)};
    // First systems must rise from page to page, and must not pass systemCount when that is given.
    if (page.firstSystem <= previous || (systemCount >= 0 && page.firstSystem > systemCount)) break;
    previous = page.firstSystem;
    pages_.push_back(page);
  }
}

const Page* TPages::at(int number) const {
  if (number < 1 || number > count()) return nullptr;
  return &pages_[size_t(number) - 1];
}

int TPages::pageOfSystem(int system) const {
  int found = 0;
  // Pages come in rising order of first system, so the last page starting at or before the system
  // holds it. With first systems 1, 4 and 7, system 5 gives page 2.
  for (const Page& page : pages_)
    if (page.firstSystem <= system) found = page.number;
  return found;
}

std::pair<int, int> TPages::systemsOf(int page, int systemCount) const {
  const Page* p = at(page);
  if (!p) return {0, 0};
  const Page* next = at(page + 1);
  // The last page's systems run to the end, so its second value is systemCount + 1.
  return {p->firstSystem, next ? next->firstSystem : systemCount + 1};
}

}  // namespace staffsys
