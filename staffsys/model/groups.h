#pragma once
// The staff groups (brackets) of a staff system: TGroups of TGroupRec, read from
// and written to the 'SDNG' records of that system (system 0: the score's groups).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "staffsys/model/staff_host.h"

namespace staffsys {

class TInstruments;

struct TGroupRec {
  int16_t id = 0;
  uint8_t deleteMark = 0;
  std::array<uint8_t, records::staff_group::kSize> record{};
  std::string name;

  int32_t first() const { return records::staff_group::firstStaff.get(record.data()); }
  int32_t last() const { return records::staff_group::lastStaff.get(record.data()); }
  void setFirst(int32_t staff) { records::staff_group::firstStaff.set(record.data(), int16_t(staff)); }
  void setLast(int32_t staff) { records::staff_group::lastStaff.set(record.data(), int16_t(staff)); }
  int32_t fullNameText() const { return records::staff_group::fullNameText.get(record.data()); }
  int32_t shortNameText() const { return records::staff_group::shortNameText.get(record.data()); }
  int16_t bracketKind() const { return records::staff_group::bracketKind.get(record.data()); }
};

// The staves of a list as an order, for "lies inside the group's range" tests:
// the range of a group is its first staff's place to its last staff's place.
struct StaffOrder {
  std::vector<int32_t> staves;
  int place(int32_t staff) const;  // 1-based; 0 when absent
  static StaffOrder of(const TInstruments& list);
};
// True when the staff's place lies between the group's first and last (both present in the order).
bool inRange(const StaffOrder& order, const TGroupRec& group, int32_t staff);
// The number of staves of the order inside the group's range.
int rangeSize(const StaffOrder& order, const TGroupRec& group);

class TGroups {
 public:
  explicit TGroups(StaffHost& host) : host_(&host) {}

  struct LoadOptions {
    bool makeNames = false;      // an unnamed group is called "[Group id]"
    bool skipOneStaff = false;   // groups from a staff to itself are left out
    bool extendedNames = false;  // names by the extended rules (once the plug-in was invoked)
  };
  // Reads group ids 1..1000 of the system.
  void load(int32_t system, LoadOptions options);
  void load(int32_t system) { load(system, LoadOptions{}); }

  // Deletes the groups marked for deletion from the document and saves the
  // others under `system`. With score groups (or `force`), a group whose name
  // text is also one a score group uses first gets a copy of its own. Names
  // built by the extended rules are never written back: then the host alert
  // "Group names will not be saved - we loaded Quirebench names!" shows once.
  bool save(int32_t system, const TGroups* scoreGroups, bool force = false);

  int32_t system() const { return system_; }
  std::vector<TGroupRec>& list() { return list_; }
  const std::vector<TGroupRec>& list() const { return list_; }
  size_t loadedCount() const { return loaded_; }
  bool modified() const { return modified_; }
  void setModified(bool modified) { modified_ = modified; }
  bool extendedNames() const { return extendedNames_; }

  // Groups (not marked for deletion) whose first staff is `staff`, and the k-th of them (0-based).
  int countStartingAt(int32_t staff) const;
  const TGroupRec* startingAt(int32_t staff, int k) const;
  TGroupRec* find(int16_t id);
  // One above the highest id among the groups (1 when there are none).
  int16_t nextId() const;

  // Staff S leaves the system whose list (still holding S) is `list`.
  void adjustForRemoved(int32_t staff, const TInstruments& list);
  // Staff S joined the system list `list`; the global groups `scoreGroups` over
  // the global list `global` decide the brackets it joins.
  void regroupForInserted(int32_t staff, const TInstruments& list, const TInstruments& global,
                          const TGroups& scoreGroups);

  // The name of the smallest named group around the staff (by `order`) and a
  // blank, or "" (a prefix for staff lists).
  std::string smallestGroupPrefix(int32_t staff, const StaffOrder& order) const;

  // Once per host session: the alert about extended names.
  static void resetNameAlert();

 private:
  StaffHost* host_;
  int32_t system_ = 0;
  size_t loaded_ = 0;
  bool modified_ = false;
  bool extendedNames_ = false;
  std::vector<TGroupRec> list_;
};

// The extended name of a staff in a system (Windows-1252).
std::string extendedStaffName(StaffHost& host, int32_t staff, int32_t system);
// The extended name of a group of a system.
std::string extendedGroupName(StaffHost& host, const TGroupRec& group, int32_t system);

}  // namespace staffsys
