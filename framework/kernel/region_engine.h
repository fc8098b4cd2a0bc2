#pragma once
// The generic region engine: runs a command that has no body of its own over the
// current region, measure by measure.
//
// For each measure from the region's first to its last:
//   1. progress through the kernel's mass edit (stop and fail when cancelled);
//   2. the measure's duration and its 'SOMS' record;
//   3. the command's registered measure step (the beat-chart step: the whole work
//      of the beat-chart spacing commands); without one, a write-back of the
//      measure record (none for Compare);
//   4. unless the step handled the measure, for every staff slot of the region and
//      each of the four layers: load the entry frame, let the command's per-entry
//      rule change it, save it when changed, free it.
// Afterwards the measure step hands its totals to the kernel (report count,
// beat-chart refresh request), and the search-type commands Errors and Compare
// add their closing result line.
// A write the host refuses stops the run with a message and fails it.
namespace framework::kernel {

class TMiscKernel;

// True on success; false when cancelled, refused by the host, or there is no region.
bool runRegionEngine(TMiscKernel& kernel, int action);

}  // namespace framework::kernel
