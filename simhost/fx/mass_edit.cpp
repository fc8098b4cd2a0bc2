/*
 * Tracks one mass edit at a time in report_: start replaces it, progress updates it and end closes
 * it. Each of these changes is passed to the listener. A planned cancel fires once, at the first
 * report that reaches its value.
 */
#include "simhost/fx/mass_edit.h"

#include <cstring>

namespace simhost {

void MassEdits::tell() const {
  if (listener_) listener_(*report_);
}

int32_t MassEdits::start(const void* region, int32_t measureCount) {
  if (running() || !region || measureCount < 0) return 0;
  // Handles wrap from INT32_MAX back to 1, so 0 stays free as the failure value.
  lastHandle_ = lastHandle_ == INT32_MAX ? 1 : lastHandle_ + 1;
  MassEditReport report;
  report.handle = lastHandle_;
  // Copies a whole region record, so region must point at that many bytes.
  std::memcpy(report.region.data(), region, report.region.size());
  report.measureCount = measureCount;
  report_ = report;
  tell();
  return report.handle;
}

int32_t MassEdits::progress(int32_t handle, int32_t current) {
  if (!running() || report_->handle != handle) return 0;
  // After a cancel, further reports answer 0 without updating the report or telling the listener.
  if (report_->cancelled) return 0;
  report_->current = current;
  ++report_->progressCalls;
  if (cancelAt_ && current >= *cancelAt_) {
    report_->cancelled = true;
    cancelAt_.reset();
  }
  tell();
  return report_->cancelled ? 0 : 1;
}

int32_t MassEdits::end(int32_t handle, int32_t failed) {
  if (!running() || report_->handle != handle) return 0;
  // Once ended, running() is false, so a second end with the same handle answers 0.
  report_->ended = true;
  report_->failed = failed != 0;
  tell();
  return 1;
}

}  // namespace simhost
