#pragma once
// The staff list of a staff system (TInstruments of TInstrRec): which staves a
// system shows, top to bottom, and where (EVPU below the system's top). System 0
// is the global list: the score order, used by scroll view and by every system
// that is not optimized.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "staffsys/model/staff_host.h"

namespace staffsys {

class TGroups;

struct TInstrRec {
  std::array<uint8_t, records::staff_usage::kSize> usage{};
  std::string name;
  bool hasNotes = false;

  int32_t staff() const { return records::staff_usage::staff.get(usage.data()); }
  int32_t position() const { return records::staff_usage::position.get(usage.data()); }
  void setPosition(int32_t position) { records::staff_usage::position.set(usage.data(), position); }
  static TInstrRec of(int32_t staff, int32_t position);
};

// How the staves are named when a list is loaded.
enum class StaffNames {
  plain,     // full name text, else abbreviated name text, else "[Staff id]"
  extended,  // the extended rules (group names, part numbers), once the plug-in was invoked
};

class TInstruments {
 public:
  explicit TInstruments(StaffHost& host) : host_(&host) {}

  // Reads indices 0, 1, 2, ... of the system's list up to the first missing one
  // (at most 1000). A staff listed twice is kept once, at its first place.
  void load(int32_t system, StaffNames names = StaffNames::plain);
  // Writes the list as indices 0..n-1 of the system and deletes the stored
  // records from index n upward while they exist. False when the host refused a write.
  bool save(int32_t system);
  bool save() { return save(system_); }

  int32_t system() const { return system_; }
  void setSystem(int32_t system) { system_ = system; }
  size_t loadedCount() const { return loaded_; }
  size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  std::vector<TInstrRec>& list() { return list_; }
  const std::vector<TInstrRec>& list() const { return list_; }
  void clear() { list_.clear(); }

  // 1-based index of a staff id; 0 when absent.
  int indexOf(int32_t staff) const;
  bool contains(int32_t staff) const { return indexOf(staff) != 0; }
  // The staff id at a 1-based index; 0 out of range.
  int32_t staffAt(int index) const;

  // Inserts staff `staff` below staff `after` (0: at the top), taking its gaps
  // from the global list `global`, and moves the staves below it.
  void insertAfter(int32_t staff, int32_t after, const TInstruments& global);
  // Removes a staff; the staves below move up by the space it took.
  void remove(int32_t staff);

  // Reloads the list when its last record, or that of `staff` (not 0), is no
  // longer in the document. True when it reloaded.
  bool reloadWhenMissing(int32_t staff = 0);

  // Creates a new staff as a copy of the staff at the 1-based index: a new staff
  // record (the host gives it an id and its place in the lists) with that staff's
  // content; with `copyNames` it gets its own copies of the name texts, else no
  // names; with `clearField12` the 16-bit field at byte 12 is cleared. Reloads the
  // list. Returns the new staff's id, 0 when the host refused.
  int32_t createCopy(int index, bool copyNames, bool clearField12);

  // The name of a staff by the plain rules (Windows-1252).
  static std::string plainName(StaffHost& host, int32_t staff);

 private:
  StaffHost* host_;
  int32_t system_ = 0;
  StaffNames names_ = StaffNames::plain;
  size_t loaded_ = 0;
  std::vector<TInstrRec> list_;
};

// The staff record's name texts.
struct StaffNameTexts {
  int32_t full = 0;
  int32_t abbreviated = 0;
  uint16_t flags = 0;
  bool found = false;
};
StaffNameTexts staffNameTexts(StaffHost& host, int32_t staff);

}  // namespace staffsys
