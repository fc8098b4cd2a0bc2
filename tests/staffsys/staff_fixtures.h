#pragma once
// Scores with staff systems, pages and groups for the staff-system tests, and the
// plug-in's view of them through the replacement host.
#include <cstdint>
#include <string>
#include <vector>

#include "host/compat/record_access.h"
#include "simhost/document/document_builder.h"
#include "staffsys/model/staff_host.h"
#include "tests/simhost/test_host.h"

namespace staffsys::testing {

using simhost::Document;
using simhost::DocumentBuilder;

// The plug-in's staff host on a replacement host of that release year.
struct StaffOnHost {
  explicit StaffOnHost(Document document, int32_t year = 2009, int32_t language = 0)
      : plugin(std::move(document)), records(plugin.fx), staff{plugin.fx, records, language, year, true} {}
  simhost::testing::PluginOnHost plugin;
  host::compat::RecordAccess records;
  StaffHost staff;
  simhost::SimHost& host() { return plugin.host; }
  const Document& document() { return plugin.host.document(); }
};

struct StaffAt {
  int32_t id;
  int32_t position;
};

// Staves with the given ids and names at the given global positions, `measures`
// measures of 4/4.
inline DocumentBuilder scoreWith(const std::vector<std::pair<int32_t, std::string>>& staves,
                                 const std::vector<int32_t>& positions, int measures = 8) {
  DocumentBuilder b;
  for (const auto& [id, name] : staves) b.staff(id, name);
  b.measures(measures);
  for (size_t i = 0; i < staves.size() && i < positions.size(); ++i) b.staffPosition(staves[i].first, positions[i]);
  return b;
}

// The positions of a system's list in the document, top to bottom.
inline std::vector<StaffAt> listOf(const Document& document, int32_t system) {
  std::vector<StaffAt> list;
  namespace u = records::staff_usage;
  for (int32_t index = 0;; ++index) {
    const simhost::Bytes* usage = document.record({u::kTag, system, index, 0});
    if (!usage) break;
    list.push_back({u::staff.get(usage->data()), u::position.get(usage->data())});
  }
  return list;
}

inline bool operator==(const StaffAt& a, const StaffAt& b) { return a.id == b.id && a.position == b.position; }
inline std::ostream& operator<<(std::ostream& out, const StaffAt& s) { return out << s.id << "@" << s.position; }

}  // namespace staffsys::testing

namespace staffsys::testing {

// An orchestra-like score: `staves` staves with ids 1.. named "Staff 1".. at -250
// steps, 2 measures per system, `systems` systems on pages of `perPage` systems
// (page height 3000). Systems are not optimized until a test gives them staves.
inline DocumentBuilder systemsScore(int staves, int systems, int perPage = 2) {
  DocumentBuilder b;
  for (int i = 1; i <= staves; ++i) b.staff(i, "Staff " + std::to_string(i));
  b.measures(2 * systems);
  for (int i = 1; i <= staves; ++i) b.staffPosition(i, -250 * (i - 1));
  for (int s = 1; s <= systems; ++s) b.system(s, 2 * s - 1, 2 * s + 1, -200 - 900 * ((s - 1) % perPage));
  for (int p = 1; (p - 1) * perPage < systems; ++p) b.page(p, (p - 1) * perPage + 1, 3000);
  return b;
}

// Gives a system a staff list of its own.
inline void optimize(DocumentBuilder& b, int32_t system, const std::vector<StaffAt>& staves) {
  for (const StaffAt& s : staves) b.systemStaff(system, s.id, s.position);
}

inline bool optimizedFlag(const Document& document, int32_t system) {
  const simhost::Bytes* record = document.record({records::staff_system::kTag, system, 0, 0});
  return record && (records::staff_system::flags.get(record->data()) & records::staff_system::kOptimized) != 0;
}

}  // namespace staffsys::testing
