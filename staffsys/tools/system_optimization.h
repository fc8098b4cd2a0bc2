#pragma once
// Copy system optimization (command 116) and scale staff positions (command 114):
// whole staff systems, their staff lists and groups.
#include <cstdint>
#include <functional>
#include <vector>

#include "staffsys/model/staff_host.h"
#include "staffsys/tools/staff_messages.h"

namespace staffsys {

struct CopyOptions {
  int32_t from = 1;         // 0: the global list
  int32_t first = 2;
  int32_t last = 999;
  bool sameStavesOnly = true;
  bool toNotOptimized = false;
};

struct ToolResult {
  bool success = false;
  bool cancelled = false;
  int systemsChanged = 0;
};

// Progress for the n-th step of `total` (1-based); false when the user cancelled.
using StepProgress = std::function<bool(int step)>;

// Copies the staff list and groups of one system to a range of systems. The
// caller brackets it with a mass edit of one step per target (`progress`).
ToolResult copyOptimization(StaffHost& host, const CopyOptions& options, const StepProgress& progress,
                            const StaffNotices& notices);
// The number of target systems copyOptimization walks (for the mass edit's length).
int copyTargets(StaffHost& host, const CopyOptions& options);

struct ScaleOptions {
  int32_t from = 1;
  int32_t to = 9999;
  bool specifyPercentage = false;
  int32_t percentage = 100;
  int32_t bottom = 4000;  // EVPU, the absolute position of the bottom staff
  bool expand = true;
  bool compress = false;
  bool adjustSubsequent = true;
};
// The staves to scale: all, or those whose score slots lie from `firstSlot` to `lastSlot`.
struct StaffSelection {
  bool all = true;
  int32_t firstSlot = 0;
  int32_t lastSlot = 0;
};
ToolResult scaleStaffPositions(StaffHost& host, const ScaleOptions& options, const StaffSelection& selection,
                               const StaffNotices& notices);

struct AlignOptions {
  std::vector<int32_t> staves = {};  // staff ids; empty: every staff
  int32_t from = 1;
  int32_t to = 9999;
  bool firstPageEven = false;
  bool moveSubsequent = true;
};
ToolResult alignFacingPages(StaffHost& host, const AlignOptions& options, const StaffNotices& notices);

// The new positions of a staff list when the staves from index `first` to `last`
// (0-based, in list order) are scaled; nothing changes when the scale does not
// apply. Exposed for tests.
struct ScaleOutcome {
  bool skipped = false;  // no distances to scale (bottom 0, or every staff at one height)
  bool applied = false;
  int64_t percentage = 100;
};
ScaleOutcome scalePositions(std::vector<int32_t>& positions, size_t first, size_t last, const ScaleOptions& options);

}  // namespace staffsys
