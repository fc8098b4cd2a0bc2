#pragma once
// Update groups in optimized systems (command 143): the groups of the systems
// that hold the selected measures follow the score's groups again.
#include <cstdint>
#include <functional>
#include <vector>

#include "staffsys/model/staff_host.h"
#include "staffsys/tools/staff_messages.h"

namespace staffsys {

struct UpdateGroupsOptions {
  std::vector<uint8_t> selectedGroups = {};  // one entry per score group; none selected: all
  bool rebuild = true;
  bool identifyByName = true;
  bool names = false;
  bool namePositions = false;
  bool instruments = false;
  bool brackets = true;
  bool otherFlags = true;
  bool addNew = false;
};

struct UpdateGroupsHost {
  StaffHost& staff;
  // The region's first and last measure.
  int32_t firstMeasure = 0;
  int32_t lastMeasure = 0;
  // Opens the mass edit for that many steps; false when the host refused.
  std::function<bool(int steps)> startMassEdit = {};
  std::function<bool(int step)> progress = {};  // false: cancelled
  std::function<void(bool cancelled)> endMassEdit = {};
};

struct UpdateGroupsResult {
  bool success = false;
  bool cancelled = false;
  int systemsChanged = 0;
};

UpdateGroupsResult updateGroups(UpdateGroupsHost& host, const UpdateGroupsOptions& options,
                                const StaffNotices& notices);

}  // namespace staffsys
